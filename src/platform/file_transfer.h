// FTP listing and download through libcurl; a download runs on a worker thread of its own.
#pragma once

#include <curl/system.h>

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace qinghe {

struct FtpAccount {
    QString host;
    int port = 21;
    QString user;  // empty: the anonymous login
    QString password;
    int connect_timeout_ms = 2000;
    int listing_timeout_ms = 20000;  // for the whole of one listing
};

struct FtpEntry {
    QString name;
    qint64 size = 0;  // 0 when the listing gives none, or none a file can have
    bool operator==(const FtpEntry&) const = default;
};

// The largest size a server is believed: 2^53 bytes (8 PiB) is beyond any disk a package
// comes from, and the largest count the progress, worked out in doubles, still holds exactly.
inline constexpr qint64 kLargestFileSize = qint64{1} << 53;
// A size as a server gave it, or 0 (unknown) for a negative or an impossible one.
constexpr qint64 plausible_size(qint64 size) {
    return size < 0 || size > kLargestFileSize ? 0 : size;
}

// "ftp://" host ":" port "/" and the name, percent-encoded.
QString ftp_url(const FtpAccount& account, const QString& name = {});
// The entries of an MLSD reply that are files or folders, in reply order.
QList<FtpEntry> parse_mlsd_listing(const QByteArray& reply);
// The entries of a LIST reply in the Unix ("-rw-r--r-- 1 o g 1536 Jan 01 00:00 name") or the
// DOS form ("01-01-24 12:00AM 1536 name", "<DIR>" for a folder), in reply order.
QList<FtpEntry> parse_list_listing(const QByteArray& reply);
// The names of an NLST reply, without sizes.
QList<FtpEntry> parse_nlst_listing(const QByteArray& reply);

// Stops a transfer from another thread at once: the transfer's progress checks the flag, and
// its open connections are shut down, so a transfer waiting on a silent server wakes too.
class TransferStop {
  public:
    void request();
    bool requested() const { return requested_.load(); }
    void reset() { requested_.store(false); }
    // For the transfer: a connection it opened, or -1 when the stop came first; its closing.
    int open_socket(int family, int type, int protocol);
    int close_socket(int socket);

  private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    QList<int> sockets_;
};

// The server's start directory by MLSD, or by LIST or NLST where the server has no MLSD;
// nothing when no connection or no listing could be had, or `stop` was requested.
std::optional<QList<FtpEntry>> list_ftp_directory(const FtpAccount& account,
                                                  TransferStop* stop = nullptr);

// One listing at a time on a worker thread, so a silent server never holds up the caller.
class FtpListing {
  public:
    // Runs on the worker thread with the entries, or nothing when none could be had.
    using Finished = std::function<void(std::optional<QList<FtpEntry>>)>;

    FtpListing() = default;
    // Stops a running listing and waits for its thread.
    ~FtpListing();
    FtpListing(const FtpListing&) = delete;
    FtpListing& operator=(const FtpListing&) = delete;

    // Tries up to `attempts` times. False when a listing is running already.
    bool start(const FtpAccount& account, int attempts, Finished finished);
    // Stops the listing and waits until its thread has ended; nothing is then reported.
    void cancel();
    bool running() const { return running_.load(); }

  private:
    std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    TransferStop stop_;
};

// One download at a time. The file arrives under a temporary name beside it and replaces the
// old one only once it is whole and on the disk, so a broken transfer never leaves a file
// that looks complete, and there is always either the old file or the new one.
class FileDownload {
  public:
    enum class State { Idle, Running, Done, Failed, Cancelled };
    // Runs on the worker thread when the transfer ends, with its final state.
    using Finished = std::function<void(State)>;

    FileDownload() = default;
    // Cancels a running transfer and waits for its thread.
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // False when a transfer is running already or the account has no host.
    bool start(const FtpAccount& account, const QString& remote_name, const QString& local_path,
               Finished finished);
    // Stops the transfer and waits until its thread has ended.
    void cancel();

    State state() const { return state_.load(); }
    qint64 received() const { return received_.load(); }
    // Bytes per second over the last second or so; 0 while nothing arrives.
    qint64 speed() const { return speed_.load(); }
    // The size the server gave for the file once the transfer began; 0 while unknown (and for
    // a size no file can have).
    qint64 total() const { return total_.load(); }

    // Worker threads of all downloads and listings still running, for the tests of a closed
    // window.
    static int running_threads();

  private:
    void run(FtpAccount account, QString remote_name, QString local_path, Finished finished);
    // Called by curl with its own byte counts.
    friend int download_progress_callback(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::mutex mutex_;
    std::thread worker_;
    std::atomic<State> state_{State::Idle};
    TransferStop stop_;
    std::atomic<qint64> received_{0};
    std::atomic<qint64> total_{0};
    std::atomic<qint64> speed_{0};
    // Speed sample, touched only by the worker.
    qint64 sample_bytes_ = 0;
    qint64 sample_ms_ = 0;
};

}  // namespace qinghe
