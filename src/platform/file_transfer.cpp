/*
 * Fetches directory listings and files over FTP with libcurl, on worker threads that another
 * thread can stop. Both kinds of transfer get their handle from open_curl, which routes socket
 * opening and closing through a TransferStop, so a stop request reaches a connection that is
 * blocked. A listing turns the reply into entries with the parser that matches the command; a
 * download streams into a ReplacingFile and commits it at the end. Starting joins the previous
 * worker before the stop flag and counters are reset, and cancelling or destroying an object waits
 * for its worker, which uses the object throughout.
 */
#include "platform/file_transfer.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/curl_library.h"
#include "platform/file_io.h"

namespace qinghe {
namespace {

// Shared by listings and downloads. It is raised before a worker is created and lowered as the
// worker's last step, so a worker still inside its callback counts as running.
std::atomic<int> live_threads{0};

// Opened by the first transfer (platform/curl_library.h); without it every transfer fails.
using Curl = CurlLibrary;

struct CurlDeleter {
    // A handle exists only if the library was opened, and unique_ptr skips the deleter for null,
    // so the library pointer needs no check here.
    void operator()(CURL* c) const { curl_library()->easy_cleanup(c); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// A stop that came first yields -1, handed to libcurl as CURL_SOCKET_BAD, so the connection
// attempt fails instead of starting after the stop.
curl_socket_t open_stoppable_socket(void* stop, curlsocktype, curl_sockaddr* address) {
    const int fd = static_cast<TransferStop*>(stop)->open_socket(address->family, address->socktype,
                                                                 address->protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int close_stoppable_socket(void* stop, curl_socket_t socket) {
    return static_cast<TransferStop*>(stop)->close_socket(socket);
}

// A nonzero result makes libcurl abort the transfer, which covers a stop that arrives while no
// socket is open.
int listing_progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TransferStop*>(stop)->requested() ? 1 : 0;
}

// The settings every transfer of ours shares; the strings are copied by libcurl. Every
// connection goes through `stop`, which can shut it down from another thread.
CurlHandle open_curl(const FtpAccount& account, const QString& url, TransferStop& stop) {
    const Curl* lib = curl_library();
    // A null handle tells the caller that the library or a handle could not be had; both callers
    // test for it before setting anything.
    if (lib == nullptr) return nullptr;
    CurlHandle curl(lib->easy_init());
    if (!curl) return curl;
    CURL* c = curl.get();
    // The open and close callbacks belong together: a socket closed without close_stoppable_socket
    // would leave its number in the stop's list. The handle keeps a pointer to `stop`, so `stop`
    // must outlive the handle, whose cleanup can still close a connection.
    lib->set<CURLOPT_OPENSOCKETFUNCTION>(c, open_stoppable_socket);
    lib->set<CURLOPT_OPENSOCKETDATA>(c, &stop);
    lib->set<CURLOPT_CLOSESOCKETFUNCTION>(c, close_stoppable_socket);
    lib->set<CURLOPT_CLOSESOCKETDATA>(c, &stop);
    lib->set<CURLOPT_URL>(c, url.toUtf8().constData());
    lib->set<CURLOPT_PROTOCOLS_STR>(c, "ftp");
    if (!account.user.isEmpty()) {
        lib->set<CURLOPT_USERNAME>(c, account.user.toUtf8().constData());
        lib->set<CURLOPT_PASSWORD>(c, account.password.toUtf8().constData());
    }
    lib->set<CURLOPT_CONNECTTIMEOUT_MS>(c, account.connect_timeout_ms);
    // Transfers run on worker threads, where libcurl must not use signals for its timeouts.
    lib->set<CURLOPT_NOSIGNAL>(c, 1L);
    // A server that stops sending for a minute has dropped the transfer.
    lib->set<CURLOPT_LOW_SPEED_LIMIT>(c, 1L);
    lib->set<CURLOPT_LOW_SPEED_TIME>(c, 60L);
    return curl;
}

size_t append_to_buffer(char* data, size_t size, size_t count, void* buffer) {
    static_cast<QByteArray*>(buffer)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// libcurl takes a count other than the one it passed as a write error and ends the transfer, so a
// failed or short write cannot end in CURLE_OK.
size_t write_to_file(char* data, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->write(data, static_cast<qint64>(size * count));
    return n < 0 ? 0 : static_cast<size_t>(n);
}

// Milliseconds since the first call, used only for differences. The static is initialised once
// even when several workers arrive together.
qint64 now_ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

// The flag is set and the sockets are shut down under one lock. A concurrent open_socket therefore
// either sees the flag and refuses, or has already listed its socket for this loop. The sockets
// are only shut down here; closing stays with close_socket, so libcurl never holds a number that
// was closed behind its back.
void TransferStop::request() {
    std::lock_guard lock(mutex_);
    requested_.store(true);
    for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
}

int TransferStop::open_socket(int family, int type, int protocol) {
    std::lock_guard lock(mutex_);
    if (requested_.load()) return -1;
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd >= 0) sockets_.append(fd);
    return fd;
}

int TransferStop::close_socket(int socket) {
    // Closed under the lock, so a stop never shuts down a number the system gave out again.
    std::lock_guard lock(mutex_);
    sockets_.removeOne(socket);
    return ::close(socket);
}

int download_progress_callback(void* self, curl_off_t total, curl_off_t now, curl_off_t,
                               curl_off_t) {
    auto* d = static_cast<FileDownload*>(self);
    d->received_.store(now);
    // An unknown or impossible size leaves the last good total in place instead of overwriting it
    // with 0.
    if (plausible_size(total) > 0) d->total_.store(total);
    const qint64 t = now_ms();
    // The speed is renewed only after at least a second, which also keeps the divisor above zero.
    // With 3000000 new bytes in 1500 ms it is 3000000 * 1000 / 1500 = 2000000 bytes per second.
    if (t - d->sample_ms_ >= 1000) {
        d->speed_.store((now - d->sample_bytes_) * 1000 / (t - d->sample_ms_));
        d->sample_bytes_ = now;
        d->sample_ms_ = t;
    }
    return d->stop_.requested() ? 1 : 0;
}

// The whole name is encoded, a slash included, so it stays one path segment: "a b#1.zip" becomes
// "a%20b%231.zip". An empty name leaves the URL at the start directory.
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
        // A line without a blank, or with nothing before it, has no facts and is skipped.
        if (blank <= 0) continue;
        FtpEntry entry;
        entry.name = QString::fromUtf8(line.mid(blank + 1));
        QByteArray type;
        // For "type=file;size=1536; a b.txt" the facts are type and size, the empty piece after
        // the last semicolon has no equals sign and is passed over, and the name is "a b.txt".
        // Keys are compared in lower case.
        for (const QByteArray& fact : line.left(blank).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = fact.left(eq).toLower();
            if (key == "type") type = fact.mid(eq + 1).toLower();
            if (key == "size") entry.size = plausible_size(fact.mid(eq + 1).toLongLong());
        }
        // The types cdir and pdir stand for the listed directory itself and its parent, not for
        // entries in it.
        if (entry.name.isEmpty() || type == "cdir" || type == "pdir") continue;
        entries.append(entry);
    }
    return entries;
}

namespace {

// Splits a line into its first `count` blank-separated fields and the rest after them, blanks
// inside the rest kept; nothing when the line has fewer fields.
std::optional<std::pair<QList<QByteArray>, QByteArray>> split_fields(const QByteArray& line,
                                                                     int count) {
    QList<QByteArray> fields;
    qsizetype i = 0;
    while (fields.size() < count) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // No characters were consumed, so the line ended before `count` fields were found.
        if (i == start) return std::nullopt;
        fields.append(line.mid(start, i - start));
    }
    // One blank separates the last field from the name; further blanks belong to the name.
    if (i < line.size()) ++i;
    return std::make_pair(fields, line.mid(i));
}

// Accepts both line endings and drops empty lines, so the parsers may read the first character of
// a line unchecked.
QList<QByteArray> reply_lines(const QByteArray& reply) {
    QList<QByteArray> lines;
    for (QByteArray line : reply.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

bool is_dot_name(const QString& name) {
    return name == QStringLiteral(".") || name == QStringLiteral("..");
}

}  // namespace

QList<FtpEntry> parse_list_listing(const QByteArray& reply) {
    QList<FtpEntry> entries;
    for (const QByteArray& line : reply_lines(reply)) {
        FtpEntry entry;
        const char kind = line[0];
        // The first character gives the file type in a Unix mode column, which is ten characters
        // long; a shorter line cannot hold one plus a name.
        if (QByteArrayLiteral("-dlbcps").contains(kind) && line.size() > 10) {
            // Unix: mode, links, owner, group, size, month, day, time or year, name.
            const auto fields = split_fields(line, 8);
            if (!fields) continue;
            QByteArray name = fields->second;
            if (kind == 'l') {
                // A link is listed as "name -> target"; "a -> b" is kept as "a", the name the
                // server knows it by.
                const qsizetype arrow = name.indexOf(" -> ");
                if (arrow > 0) name.truncate(arrow);
            }
            entry.name = QString::fromUtf8(name);
            // Field 4, counted from zero, is the size: 1536 in "-rw-r--r-- 1 o g 1536 Jan 01 00:00
            // name". Text that is no number gives 0, meaning unknown.
            entry.size = plausible_size(fields->first[4].toLongLong());
        } else if (line[0] >= '0' && line[0] <= '9') {
            // DOS: date, time, size or <DIR>, name.
            const auto fields = split_fields(line, 3);
            if (!fields) continue;
            // The name stands after the padding of the size column.
            entry.name = QString::fromUtf8(fields->second.trimmed());
            if (fields->first[2] != "<DIR>") {
                entry.size = plausible_size(fields->first[2].toLongLong());
            }
        } else {
            continue;  // "total 12" and other lines that name nothing
        }
        if (entry.name.isEmpty() || is_dot_name(entry.name)) continue;
        entries.append(entry);
    }
    return entries;
}

QList<FtpEntry> parse_nlst_listing(const QByteArray& reply) {
    QList<FtpEntry> entries;
    for (const QByteArray& line : reply_lines(reply)) {
        // Some servers answer with the path they were asked for in front.
        QString name = QString::fromUtf8(line);
        if (name.startsWith(QStringLiteral("./"))) name.remove(0, 2);
        if (name.isEmpty() || is_dot_name(name)) continue;
        entries.append({name, 0});
    }
    return entries;
}

namespace {

// A reply that says the server cannot be had at all: another listing command would fare no
// better.
bool unreachable(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_LOGIN_DENIED:
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_FAILED_INIT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Commands are tried from the most exact format to the barest, with a fresh handle for each. A
// command the server refuses leads to the next; a stop, a timeout or a failed login ends the
// search. A successful but empty reply is an answer too, and gives an empty list rather than
// nothing.
std::optional<QList<FtpEntry>> list_ftp_directory(const FtpAccount& account, TransferStop* stop) {
    if (account.host.isEmpty()) return std::nullopt;
    TransferStop own_stop;
    TransferStop& s = stop != nullptr ? *stop : own_stop;
    const struct {
        const char* command;
        QList<FtpEntry> (*parse)(const QByteArray&);
    } commands[] = {
        {"MLSD", parse_mlsd_listing},
        {"LIST", parse_list_listing},
        {"NLST", parse_nlst_listing},
    };
    for (const auto& command : commands) {
        if (s.requested()) return std::nullopt;
        CurlHandle curl = open_curl(account, ftp_url(account), s);
        if (!curl) return std::nullopt;
        const Curl* lib = curl_library();
        QByteArray reply;
        lib->set<CURLOPT_CUSTOMREQUEST>(curl.get(), command.command);
        lib->set<CURLOPT_WRITEFUNCTION>(curl.get(), append_to_buffer);
        lib->set<CURLOPT_WRITEDATA>(curl.get(), &reply);
        lib->set<CURLOPT_TIMEOUT_MS>(curl.get(), account.listing_timeout_ms);
        lib->set<CURLOPT_NOPROGRESS>(curl.get(), 0L);
        lib->set<CURLOPT_XFERINFOFUNCTION>(curl.get(), listing_progress);
        lib->set<CURLOPT_XFERINFODATA>(curl.get(), &s);
        const CURLcode code = lib->easy_perform(curl.get());
        if (code == CURLE_OK) return command.parse(reply);
        if (s.requested() || unreachable(code)) return std::nullopt;
    }
    return std::nullopt;
}

FtpListing::~FtpListing() {
    cancel();
}

bool FtpListing::start(const FtpAccount& account, int attempts, Finished finished) {
    std::lock_guard lock(mutex_);
    if (running_.load()) return false;
    // A worker that has finished is still joinable, and assigning over a joinable std::thread
    // would terminate the program. The join also ensures that the old worker no longer reads the
    // stop flag when it is reset.
    if (worker_.joinable()) worker_.join();
    stop_.reset();
    running_.store(true);
    ++live_threads;
    worker_ = std::thread([this, account, attempts, finished = std::move(finished)] {
        std::optional<QList<FtpEntry>> entries;
        for (int i = 0; i < attempts && !entries && !stop_.requested(); ++i) {
            entries = list_ftp_directory(account, &stop_);
        }
        // Cleared before the callback, so running() is already false when the result is reported.
        running_.store(false);
        // The callback runs on the worker itself, so it must not call start or cancel on this
        // object: both would join the very thread they run on.
        if (!stop_.requested() && finished) finished(std::move(entries));
        --live_threads;
    });
    return true;
}

void FtpListing::cancel() {
    std::lock_guard lock(mutex_);
    // The request comes before the join, so the wait lasts only until the worker notices the stop.
    // The mutex is held meanwhile, and a start from another thread waits for it.
    stop_.request();
    if (worker_.joinable()) worker_.join();
}

FileDownload::~FileDownload() {
    cancel();
}

bool FileDownload::start(const FtpAccount& account, const QString& remote_name,
                         const QString& local_path, Finished finished) {
    std::lock_guard lock(mutex_);
    if (state_.load() == State::Running || account.host.isEmpty()) return false;
    if (worker_.joinable()) worker_.join();
    stop_.reset();
    received_.store(0);
    total_.store(0);
    speed_.store(0);
    // The sample fields are plain integers; they are written here while no worker exists, and
    // creating the thread makes them visible to it.
    sample_bytes_ = 0;
    sample_ms_ = now_ms();
    // Set before the thread exists, so a worker that fails at once cannot have its final state
    // overwritten with Running.
    state_.store(State::Running);
    ++live_threads;
    worker_ = std::thread(&FileDownload::run, this, account, remote_name, local_path,
                          std::move(finished));
    return true;
}

void FileDownload::cancel() {
    std::lock_guard lock(mutex_);
    stop_.request();
    if (worker_.joinable()) worker_.join();
}

int FileDownload::running_threads() {
    return live_threads.load();
}

void FileDownload::run(FtpAccount account, QString remote_name, QString local_path,
                       Finished finished) {
    // Stays Failed when there is no handle, the temporary file cannot be made, the transfer breaks
    // or the commit fails.
    State result = State::Failed;
    {
        // Renamed over the old file, once on the disk, only when the transfer is whole: the
        // old file stays until then, and no moment is without one. A link in the file's place
        // is no file of ours: it goes, so that nothing is written where it leads.
        if (QFileInfo(local_path).isSymLink()) QFile::remove(local_path);
        ReplacingFile file(local_path);
        // Declared after the file, so the handle, which is given a pointer to the file's device,
        // is destroyed first.
        CurlHandle curl = open_curl(account, ftp_url(account, remote_name), stop_);
        if (curl && file.open()) {
            const Curl* lib = curl_library();
            CURL* c = curl.get();
            lib->set<CURLOPT_WRITEFUNCTION>(c, write_to_file);
            lib->set<CURLOPT_WRITEDATA>(c, &file.device());
            lib->set<CURLOPT_NOPROGRESS>(c, 0L);
            lib->set<CURLOPT_XFERINFOFUNCTION>(c, download_progress_callback);
            lib->set<CURLOPT_XFERINFODATA>(c, this);
            const CURLcode code = lib->easy_perform(c);
            // Checked before the result code, so a stop seen here leaves even a fully received
            // file uncommitted, and the old one stays.
            if (stop_.requested()) {
                result = State::Cancelled;
            } else if (code == CURLE_OK && file.commit()) {
                result = State::Done;
            }
        }
    }
    speed_.store(0);
    // Published after the block above has ended, so an uncommitted temporary file is already
    // removed when the final state is seen. The callback follows, and finds the speed at 0 and the
    // state final.
    state_.store(result);
    if (finished) finished(result);
    --live_threads;
}

}  // namespace qinghe
