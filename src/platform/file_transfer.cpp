#include "platform/file_transfer.h"

#include <curl/curl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include "platform/curl_library.h"

namespace qinghe {
namespace {

std::atomic<int> live_threads{0};

// Opened by the first transfer (platform/curl_library.h); without it every transfer fails.
using Curl = CurlLibrary;

struct CurlDeleter {
    void operator()(CURL* c) const { curl_library()->easy_cleanup(c); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// The settings every transfer of ours shares; the strings are copied by libcurl.
CurlHandle open_curl(const FtpAccount& account, const QString& url) {
    const Curl* lib = curl_library();
    if (lib == nullptr) return nullptr;
    CurlHandle curl(lib->easy_init());
    if (!curl) return curl;
    CURL* c = curl.get();
    lib->easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    if (!account.user.isEmpty()) {
        lib->easy_setopt(c, CURLOPT_USERNAME, account.user.toUtf8().constData());
        lib->easy_setopt(c, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    }
    lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(account.connect_timeout_ms));
    lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A server that stops sending for a minute has dropped the transfer.
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    return curl;
}

size_t append_to_buffer(char* data, size_t size, size_t count, void* buffer) {
    static_cast<QByteArray*>(buffer)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t write_to_file(char* data, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->write(data, static_cast<qint64>(size * count));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

qint64 now_ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

int download_progress_callback(void* self, long long, long long now, long long, long long) {
    auto* d = static_cast<FileDownload*>(self);
    d->received_.store(now);
    const qint64 t = now_ms();
    if (t - d->sample_ms_ >= 1000) {
        d->speed_.store((now - d->sample_bytes_) * 1000 / (t - d->sample_ms_));
        d->sample_bytes_ = now;
        d->sample_ms_ = t;
    }
    return d->cancel_.load() ? 1 : 0;
}

QString ftp_url(const FtpAccount& account, const QString& name) {
    return QStringLiteral("ftp://") + account.host + u':' + QString::number(account.port) + u'/' +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QList<FtpEntry> parse_mlsd_listing(const QByteArray& reply) {
    QList<FtpEntry> entries;
    for (QByteArray line : reply.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Facts, then one blank, then the name, which may itself hold blanks.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0) continue;
        FtpEntry entry;
        entry.name = QString::fromUtf8(line.mid(blank + 1));
        QByteArray type;
        for (const QByteArray& fact : line.left(blank).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = fact.left(eq).toLower();
            if (key == "type") type = fact.mid(eq + 1).toLower();
            if (key == "size") entry.size = fact.mid(eq + 1).toLongLong();
        }
        if (entry.name.isEmpty() || type == "cdir" || type == "pdir") continue;
        entries.append(entry);
    }
    return entries;
}

std::optional<QList<FtpEntry>> list_ftp_directory(const FtpAccount& account) {
    if (account.host.isEmpty()) return std::nullopt;
    CurlHandle curl = open_curl(account, ftp_url(account));
    if (!curl) return std::nullopt;
    const Curl* lib = curl_library();
    QByteArray reply;
    lib->easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "MLSD");
    lib->easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_to_buffer);
    lib->easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    lib->easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 20000L);
    if (lib->easy_perform(curl.get()) != CURLE_OK) return std::nullopt;
    return parse_mlsd_listing(reply);
}

FileDownload::~FileDownload() {
    cancel();
}

bool FileDownload::start(const FtpAccount& account, const QString& remote_name,
                         const QString& local_path, Finished finished) {
    std::lock_guard lock(mutex_);
    if (state_.load() == State::Running || account.host.isEmpty()) return false;
    if (worker_.joinable()) worker_.join();
    cancel_.store(false);
    received_.store(0);
    speed_.store(0);
    sample_bytes_ = 0;
    sample_ms_ = now_ms();
    state_.store(State::Running);
    ++live_threads;
    worker_ = std::thread(&FileDownload::run, this, account, remote_name, local_path,
                          std::move(finished));
    return true;
}

void FileDownload::cancel() {
    std::lock_guard lock(mutex_);
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

int FileDownload::running_threads() {
    return live_threads.load();
}

void FileDownload::run(FtpAccount account, QString remote_name, QString local_path,
                       Finished finished) {
    const QString part = local_path + QStringLiteral(".part");
    State result = State::Failed;
    {
        QFile file(part);
        CurlHandle curl = open_curl(account, ftp_url(account, remote_name));
        if (curl && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const Curl* lib = curl_library();
            CURL* c = curl.get();
            lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, write_to_file);
            lib->easy_setopt(c, CURLOPT_WRITEDATA, &file);
            lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, download_progress_callback);
            lib->easy_setopt(c, CURLOPT_XFERINFODATA, this);
            const CURLcode code = lib->easy_perform(c);
            const bool flushed = file.flush();
            file.close();
            if (cancel_.load()) {
                result = State::Cancelled;
            } else if (code == CURLE_OK && flushed && file.error() == QFile::NoError) {
                QFile::remove(local_path);
                if (QFile::rename(part, local_path)) result = State::Done;
            }
        }
    }
    if (result != State::Done) QFile::remove(part);
    speed_.store(0);
    state_.store(result);
    if (finished) finished(result);
    --live_threads;
}

}  // namespace qinghe
