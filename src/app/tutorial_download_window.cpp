#include "app/tutorial_download_window.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "app/tutorials.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "store/options_ini.h"

namespace qinghe {

TutorialDownloadWindow::TutorialDownloadWindow(FtpAccount server, TutorialVideo video,
                                               QWidget* parent)
    : QDialog(parent),
      server_(std::move(server)),
      video_(video),
      animation_(new QLabel(this)),
      progress_(new QLabel(this)),
      animation_timer_(new QTimer(this)),
      progress_timer_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("下载视频教程"));
    setFixedSize(420, 120);
    animation_->setObjectName(QStringLiteral("透明标签2"));
    animation_->setGeometry(18, 12, 384, 22);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("图片框3"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(18, 42, 384, 20);
    bar_ = new QLabel(frame);
    bar_->setObjectName(QStringLiteral("图片框2"));
    bar_->setAutoFillBackground(true);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, QColor(0x31, 0x6A, 0xC5));
    bar_->setPalette(palette);
    bar_->setGeometry(1, 1, 0, 18);
    progress_->setObjectName(QStringLiteral("速度透明标签"));
    progress_->setGeometry(18, 72, 384, 22);
    progress_->hide();
    animation_timer_->setObjectName(QStringLiteral("时钟1"));
    progress_timer_->setObjectName(QStringLiteral("下载速度时钟"));
    connect(animation_timer_, &QTimer::timeout, this, [this] { animate_download_label(); });
    connect(progress_timer_, &QTimer::timeout, this, [this] { show_download_progress(); });
    fit_width_to_title(this);
}

TutorialDownloadWindow::~TutorialDownloadWindow() {
    closing_ = true;
    stop_workers();
}

void TutorialDownloadWindow::stop_workers() {
    listing_.cancel();
    download_.cancel();
    unpack_stop_.store(true);
    if (unpack_worker_.joinable()) unpack_worker_.join();
}

void TutorialDownloadWindow::begin() {
    // What the workers report is taken up on the window's thread. Posted to the window, it is
    // dropped with the window should that be gone by then, and the window never goes before
    // its workers have ended (its destructor waits for them). Posted even when nothing was
    // started, so it arrives once the window runs.
    const auto post = [this](std::optional<QList<FtpEntry>> entries) {
        QMetaObject::invokeMethod(
            this, [this, entries = std::move(entries)] { listed(entries); }, Qt::QueuedConnection);
    };
    if (server_.host.isEmpty() || !listing_.start(server_, 2, post)) post(std::nullopt);
}

void TutorialDownloadWindow::listed(const std::optional<QList<FtpEntry>>& entries) {
    if (closing_) return;
    if (!entries) {
        prompts().information(tutorial_connect_failed_message(server_), QString());
        reject();
        return;
    }
    download_tutorial(*entries);
}

void TutorialDownloadWindow::download_tutorial(const QList<FtpEntry>& entries) {
    animation_timer_->start(200);
    const std::optional<FtpEntry> package = find_tutorial_package(entries);
    if (!package) {
        prompts().information(kTutorialPackageMissing, QString());
        animation_timer_->stop();
        return;
    }
    size_ = package->size;
    started_.start();
    // The completion arrives on the worker thread; the window takes it up on its own thread.
    const bool started = download_.start(
        server_, package->name, tutorial_package_path(), [this](FileDownload::State state) {
            QMetaObject::invokeMethod(
                this, [this, state] { finish_tutorial_download(state); }, Qt::QueuedConnection);
        });
    if (!started) {
        finish_tutorial_download(FileDownload::State::Failed);
        return;
    }
    progress_timer_->start(1000);
    progress_->show();
}

void TutorialDownloadWindow::show_download_progress() {
    // A listing without sizes leaves the size to the transfer, which learns it as it begins.
    if (size_ <= 0) size_ = download_.total();
    const DownloadProgress p =
        download_progress(size_, download_.received(), download_.speed(), started_.elapsed());
    progress_->setText(p.text);
    bar_->resize(p.bar_width, bar_->height());
}

void TutorialDownloadWindow::animate_download_label() {
    animation_->setText(next_download_animation(animation_->text()));
}

void TutorialDownloadWindow::stop_timers() {
    animation_timer_->stop();
    progress_timer_->stop();
}

void TutorialDownloadWindow::finish_tutorial_download(FileDownload::State state) {
    if (closing_) return;
    stop_timers();
    if (state != FileDownload::State::Done) {
        prompts().information(kTutorialDownloadFailed, QString());
        reject();
        return;
    }
    show_download_progress();
    // Unpacked whole (and the package deleted) before the tutorial opens, off the window's
    // thread: a large package takes a while.
    unpack_stop_.store(false);
    if (unpack_worker_.joinable()) unpack_worker_.join();
    unpack_worker_ = std::thread([this] {
        TutorialUnpackBlock blocked;
        const bool whole = unpack_tutorial_package(&unpack_stop_, &blocked);
        QMetaObject::invokeMethod(
            this, [this, whole, blocked] { unpacked(whole, blocked); }, Qt::QueuedConnection);
    });
}

void TutorialDownloadWindow::unpacked(bool whole, const TutorialUnpackBlock& blocked) {
    if (closing_) return;
    if (unpack_worker_.joinable()) unpack_worker_.join();
    if (!whole) {
        prompts().information(tutorial_unpack_failed_message(blocked), QString());
        reject();
        return;
    }
    const QString tutorial = find_tutorial(video_);
    if (!tutorial.isEmpty()) prompts().open_document(tutorial);
    prompts().information(kTutorialDownloaded, QString());
    accept();
}

void TutorialDownloadWindow::done(int result) {
    closing_ = true;
    stop_timers();
    stop_workers();
    QDialog::done(result);
}

void open_tutorial_download_window(TutorialVideo video, QWidget* parent) {
    TutorialDownloadWindow window(tutorial_server(OptionsIni()), video, parent);
    window.show();
    window.begin();
    window.exec();
}

}  // namespace qinghe
