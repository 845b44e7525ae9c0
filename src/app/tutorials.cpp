#include "app/tutorials.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <thread>

#include "platform/archive.h"
#include "platform/prompts.h"
#include "store/options_ini.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

const QString kAnimation = QStringLiteral("正在下载：");
const QChar kSquare = u'■';
constexpr int kSquares = 8;

// Rounded to one decimal place, written without trailing zeros.
QString one_decimal(double v) {
    QString s = QString::number(std::round(v * 10.0) / 10.0, 'f', 1);
    if (s.endsWith(QStringLiteral(".0"))) s.chop(2);
    return s;
}

// Below 1024 only when clearly below, so exactly 1024 of a unit moves to the next one.
bool below_1024(double v) {
    return v < 1024.0 - 0.0000001;
}

}  // namespace

QString tutorial_stem(TutorialVideo video) {
    switch (video) {
        case TutorialVideo::School:
            return QStringLiteral("xxsz");
        case TutorialVideo::Subjects:
            return QStringLiteral("kmsz");
        case TutorialVideo::Assignments:
            return QStringLiteral("rksz");
        case TutorialVideo::ClassHeads:
            return QStringLiteral("bzrcz");
        case TutorialVideo::Conditions:
            return QStringLiteral("tjsz");
        case TutorialVideo::Exclusions:
            return QStringLiteral("ypkc");
        case TutorialVideo::Scheduling:
            return QStringLiteral("zdpk");
        case TutorialVideo::Attendance:
            return QStringLiteral("kqdj");
    }
    return {};
}

QString tutorial_folder() {
    return program_folder() + QStringLiteral("/视频教程");
}

QString tutorial_package_path() {
    return program_folder() + QStringLiteral("/视频教程.zip");
}

bool is_video_name(const QString& name) {
    static const QStringList suffixes = {
        QStringLiteral("mp4"),  QStringLiteral("m4v"), QStringLiteral("mkv"),
        QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mov"),
        QStringLiteral("wmv"),  QStringLiteral("flv"), QStringLiteral("mpg"),
        QStringLiteral("mpeg"), QStringLiteral("ogv"), QStringLiteral("3gp")};
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && suffixes.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

QString find_tutorial(TutorialVideo video) {
    const QString stem = tutorial_stem(video);
    // What is found goes to the desktop's opener, which runs programs and launchers as readily
    // as it plays videos: only a video by its name, and no link that may lead anywhere.
    const QFileInfoList files =
        QDir(tutorial_folder())
            .entryInfoList(QDir::Files | QDir::Readable | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& f : files) {
        if (f.completeBaseName() == stem && is_video_name(f.fileName())) return f.filePath();
    }
    return {};
}

TutorialStep tutorial_step(bool tutorial_present, bool package_present) {
    if (tutorial_present) return TutorialStep::Open;
    return package_present ? TutorialStep::Unpack : TutorialStep::OfferDownload;
}

bool unpack_tutorial_package(const std::atomic<bool>* stop, TutorialUnpackBlock* blocked) {
    const QString package = tutorial_package_path();
    TutorialUnpackBlock found;
    bool unpacked = false;
    // The unpack settles an earlier move first too; asked here, a move that cannot be settled
    // is told apart from a package that does not unpack.
    if (settle_interrupted_unpack(tutorial_folder())) {
        unpacked = unpack_zip_archive(package, tutorial_folder(), {}, stop, &found.in_the_way);
        // A move whose own take-back could not finish leaves what it set aside as an earlier
        // one would: named, with the package kept, since the package is not at fault.
        const QString staging = unpack_staging_folder(tutorial_folder());
        if (!unpacked && found.in_the_way.isEmpty() && QFileInfo::exists(staging)) {
            found.unsettled = staging;
        }
    } else {
        found.unsettled = unpack_staging_folder(tutorial_folder());
    }
    if ((stop == nullptr || !stop->load()) && found.empty()) QFile::remove(package);
    if (blocked != nullptr) *blocked = found;
    return unpacked;
}

QString tutorial_unpack_failed_message(const TutorialUnpackBlock& blocked) {
    if (!blocked.unsettled.isEmpty()) {
        return QStringLiteral(
                   "视频教程无法解压:上次解压视频教程没有完成,也无法自动收尾,它留下的文件"
                   "(包括被替换下来的旧文件)都保存在这个文件夹里:\r\n") +
               blocked.unsettled + QStringLiteral("\r\n请查看并移走这个文件夹后再打开视频教程。");
    }
    if (blocked.in_the_way.isEmpty()) return kTutorialUnpackFailed;
    return QStringLiteral("视频教程无法解压,这个位置已被占用:\r\n") + blocked.in_the_way +
           QStringLiteral("\r\n请移走它后再打开视频教程。");
}

namespace {

// Unpacks the package on a worker while the window's events keep running, so a large package
// freezes nothing. A launcher asked again meanwhile leaves the package to the unpack under way.
// The events may end the program: its loop then ends before the worker did, and the unpack is
// stopped instead of waited for, leaving the package for the next time; nothing is reported.
// What in the tutorial folder stopped a failed unpack comes through `blocked`.
std::optional<bool> unpack_tutorial_package_on_worker(TutorialUnpackBlock& blocked) {
    static bool unpacking = false;
    if (unpacking) return std::nullopt;
    unpacking = true;
    QEventLoop loop;
    std::atomic<bool> whole{false};
    std::atomic<bool> stop{false};
    bool reported = false;
    std::thread worker([&] {
        whole.store(unpack_tutorial_package(&stop, &blocked));
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                reported = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    if (!reported) stop.store(true);
    worker.join();
    unpacking = false;
    if (!reported) return std::nullopt;
    return whole.load();
}

}  // namespace

void play_tutorial(TutorialVideo video, const std::function<void()>& download) {
    const QString tutorial = find_tutorial(video);
    switch (tutorial_step(!tutorial.isEmpty(), QFileInfo::exists(tutorial_package_path()))) {
        case TutorialStep::Open:
            prompts().open_document(tutorial);
            return;
        case TutorialStep::Unpack: {
            // The tutorial is opened only once the whole package is unpacked.
            TutorialUnpackBlock blocked;
            const std::optional<bool> unpacked_whole = unpack_tutorial_package_on_worker(blocked);
            if (!unpacked_whole) return;
            if (!*unpacked_whole) {
                prompts().information(tutorial_unpack_failed_message(blocked), QString());
                return;
            }
            const QString unpacked = find_tutorial(video);
            if (!unpacked.isEmpty()) prompts().open_document(unpacked);
            return;
        }
        case TutorialStep::OfferDownload:
            if (prompts().question(kOfferTutorialDownload, QString()) && download) download();
            return;
    }
}

FtpAccount tutorial_server(const OptionsIni& options) {
    FtpAccount account;
    account.host = options.tutorial_host();
    account.port = options.tutorial_port();
    account.user = options.tutorial_user();
    account.password = options.tutorial_password();
    return account;
}

QString tutorial_connect_failed_message(const FtpAccount& server) {
    if (server.host.isEmpty()) {
        return kTutorialConnectFailed + QStringLiteral("\r\n没有设置视频教程服务器,请在") +
               OptionsIni().file().path() +
               QStringLiteral("的[视频教程]里填写服务器、用户名、密码和端口。");
    }
    return kTutorialConnectFailed + QStringLiteral("\r\n视频教程服务器:") + ftp_url(server);
}

std::optional<FtpEntry> find_tutorial_package(const QList<FtpEntry>& entries) {
    for (const FtpEntry& e : entries) {
        if (e.name.contains(QStringLiteral("QHPKSP"))) return e;
    }
    return std::nullopt;
}

QString transfer_size_text(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + u'B';
    const double kb = static_cast<double>(bytes) / 1024.0;
    if (below_1024(kb)) return one_decimal(kb) + QStringLiteral("KB");
    const double mb = static_cast<double>(bytes) / 1048576.0;
    if (below_1024(mb)) return one_decimal(mb) + QStringLiteral("MB");
    return one_decimal(static_cast<double>(bytes) / 1073741824.0) + QStringLiteral("GB");
}

QString remaining_time_text(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = seconds % 3600 / 60;
    const qint64 s = seconds % 60;
    QString text;
    if (h != 0) text += QString::number(h) + u'时';
    if (m != 0) text += QString::number(m) + u'分';
    return text + QString::number(s) + u'秒';
}

int progress_bar_width(qint64 done, qint64 size) {
    if (size <= 0 || done <= 0) return 0;
    if (done >= size) return kProgressBarFull;
    // The fraction cut to four decimal places, as the bar has always been measured.
    const double fraction = std::trunc(static_cast<double>(done) / size * 10000.0) / 10000.0;
    return static_cast<int>(fraction * kProgressBarFull);
}

DownloadProgress download_progress(qint64 size, qint64 done, qint64 speed, qint64 elapsed_ms) {
    // A size no file can have would make the time to go more seconds than a number holds.
    size = plausible_size(size);
    const qint64 remaining = std::max<qint64>(0, size - done);
    const qint64 elapsed = elapsed_ms / 1000;
    QString time = kUnknownRemainingTime;
    if (speed > 0 && elapsed > 0 && done > 0 && size > 0) {
        const double average =
            std::trunc(std::round(static_cast<double>(done) / elapsed * 10.0) / 10.0);
        if (average > 0) {
            const double seconds = std::trunc(std::round(remaining / average * 10.0) / 10.0);
            time = remaining_time_text(static_cast<qint64>(seconds));
        }
    }
    DownloadProgress p;
    p.text = transfer_size_text(done) + u'/' + transfer_size_text(size) + QStringLiteral(" (") +
             QString::number(speed / 1024) + QStringLiteral("KB/s) 剩余时间:") + time;
    p.bar_width = progress_bar_width(done, size);
    return p;
}

QString next_download_animation(const QString& current) {
    const QString text = current.isEmpty() ? kAnimation : current;
    if (!text.startsWith(kAnimation)) return current;
    const QString squares = text.mid(kAnimation.size());
    if (squares.size() > kSquares || squares.count(kSquare) != squares.size()) return current;
    const qsizetype next = squares.size() == kSquares ? 1 : squares.size() + 1;
    return kAnimation + QString(next, kSquare);
}

}  // namespace qinghe
