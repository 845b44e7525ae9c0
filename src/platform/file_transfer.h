// FTP listing and download through libcurl; a download runs on a worker thread of its own.
#pragma once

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
};

struct FtpEntry {
    QString name;
    qint64 size = 0;
    bool operator==(const FtpEntry&) const = default;
};

// "ftp://" host ":" port "/" and the name, percent-encoded.
QString ftp_url(const FtpAccount& account, const QString& name = {});
// The entries of an MLSD reply that are files or folders, in reply order.
QList<FtpEntry> parse_mlsd_listing(const QByteArray& reply);
// The server's start directory; nothing when no connection or no listing could be had.
std::optional<QList<FtpEntry>> list_ftp_directory(const FtpAccount& account);

// One download at a time. The file arrives under a ".part" name and takes its own name only
// once it is whole, so a broken transfer never leaves a file that looks complete.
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

    // Worker threads of all downloads still running, for the tests of a closed window.
    static int running_threads();

  private:
    void run(FtpAccount account, QString remote_name, QString local_path, Finished finished);
    friend int download_progress_callback(void*, long long, long long, long long, long long);

    std::mutex mutex_;
    std::thread worker_;
    std::atomic<State> state_{State::Idle};
    std::atomic<bool> cancel_{false};
    std::atomic<qint64> received_{0};
    std::atomic<qint64> speed_{0};
    // Speed sample, touched only by the worker.
    qint64 sample_bytes_ = 0;
    qint64 sample_ms_ = 0;
};

}  // namespace qinghe
