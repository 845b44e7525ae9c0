// 下载视频教程: fetches the tutorial package from the tutorial server, showing its progress.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <atomic>
#include <optional>
#include <thread>

#include "platform/file_transfer.h"
#include "timetable/shell.h"

class QLabel;
class QTimer;

namespace qinghe {

struct TutorialUnpackBlock;

inline const QString kTutorialPackageMissing =
    QStringLiteral("很抱歉，在网上没有找到本软件的视频教程，请过一段时间再看看。");
inline const QString kTutorialDownloaded = QStringLiteral("视频教程下载完毕,现在可以打开视频！");
inline const QString kTutorialDownloadFailed = QStringLiteral("视频教程下载失败,请换个时间重试！");

// The user can only watch or close it. Closing stops the listing, the transfer or the unpack
// and waits for it, so nothing of them outlives the window.
class TutorialDownloadWindow : public QDialog {
    Q_OBJECT
  public:
    // `video` is the tutorial opened once the package is unpacked.
    TutorialDownloadWindow(FtpAccount server, TutorialVideo video, QWidget* parent = nullptr);
    ~TutorialDownloadWindow() override;

    // Lists the server on a worker (a second time when the first fails), then finds the
    // package and starts the transfer; without a listing it says which server failed and
    // closes. The window stays usable, and closable, meanwhile.
    void begin();
    bool listing() const { return listing_.running(); }

    // The ticks of the progress timer (1000 ms) and the animation timer (200 ms).
    void show_download_progress();
    void animate_download_label();

    bool transferring() const { return download_.state() == FileDownload::State::Running; }

    // Every way of closing ends here: the transfer stops first.
    void done(int result) override;

  private:
    void listed(const std::optional<QList<FtpEntry>>& entries);
    void download_tutorial(const QList<FtpEntry>& entries);
    void unpacked(bool whole, const TutorialUnpackBlock& blocked);
    void stop_workers();
    // Runs on the window's thread once the transfer ended.
    void finish_tutorial_download(FileDownload::State state);
    void stop_timers();

    FtpAccount server_;
    TutorialVideo video_;
    QLabel* animation_;  // 透明标签2
    QLabel* bar_;        // 图片框2 inside 图片框3
    QLabel* progress_;   // 速度透明标签
    QTimer* animation_timer_;
    QTimer* progress_timer_;
    qint64 size_ = 0;
    QElapsedTimer started_;
    bool closing_ = false;
    FtpListing listing_;
    FileDownload download_;
    std::thread unpack_worker_;
    std::atomic<bool> unpack_stop_{false};
};

// Opens the window modally on the tutorial server of the options file.
void open_tutorial_download_window(TutorialVideo video, QWidget* parent);

}  // namespace qinghe
