// The tutorial videos: finding and starting one, unpacking the downloaded package, and the
// texts the download window shows while the package arrives.
#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "platform/file_transfer.h"
#include "timetable/shell.h"

namespace qinghe {

class OptionsIni;

inline const QString kOfferTutorialDownload = QStringLiteral("没有下载视频帮助,现在要下载吗?");
inline const QString kTutorialConnectFailed = QStringLiteral("连接失败，请换个时间重试！");
inline const QString kTutorialUnpackFailed = QStringLiteral("视频教程无法解压,请重新下载视频教程!");

// The file stem of a topic's tutorial ("xxsz" for the school setup, …).
QString tutorial_stem(TutorialVideo video);
// "视频教程" in the program folder, and the downloaded package beside it.
QString tutorial_folder();
QString tutorial_package_path();
// Whether a file name ends in the suffix of a video (".mp4", ".webm", …, in any case).
bool is_video_name(const QString& name);
// The topic's tutorial: the first video file (no link), by name, in the tutorial folder whose
// name before its last suffix is the stem; "" when there is none.
QString find_tutorial(TutorialVideo video);

enum class TutorialStep {
    Open,           // the tutorial is there
    Unpack,         // the package is there: unpack it, delete it, then open the tutorial
    OfferDownload,  // neither: ask whether to fetch the package
};
TutorialStep tutorial_step(bool tutorial_present, bool package_present);

// Why the tutorial folder, not the package, stopped an unpack; every package would then fail the
// same way, so the package is kept and the message says what to move.
struct TutorialUnpackBlock {
    QString in_the_way;  // a link, file or folder standing where an entry goes
    QString unsettled;   // the staging folder of an earlier move that could not be settled
    bool empty() const { return in_the_way.isEmpty() && unsettled.isEmpty(); }
};

// Unpacks the package completely into the tutorial folder and deletes it. A package that does
// not unpack (or asks for more than a tutorial package may take) is deleted too, so the next
// try offers a fresh download, and leaves nothing in the folder; false then. When the tutorial
// folder stops it (something in an entry's place, or an earlier move that cannot be settled)
// the package is kept for the next try and `blocked` (when given) says what. `stop` ends it
// early, leaving the package.
bool unpack_tutorial_package(const std::atomic<bool>* stop = nullptr,
                             TutorialUnpackBlock* blocked = nullptr);
// What a failed unpack tells: kTutorialUnpackFailed, or what in the tutorial folder stopped it
// and that it is to be moved.
QString tutorial_unpack_failed_message(const TutorialUnpackBlock& blocked);

// A launcher: opens the topic's tutorial, unpacking the package first when only that is there,
// or asks whether to download and runs `download` on Yes.
void play_tutorial(TutorialVideo video, const std::function<void()>& download);

// The tutorial server of the options file.
FtpAccount tutorial_server(const OptionsIni& options);
// "连接失败，请换个时间重试！" and the server that was tried, or, with none set, where one is
// set: the section 视频教程 of the options file.
QString tutorial_connect_failed_message(const FtpAccount& server);
// The package on the server: the first entry whose name holds "QHPKSP".
std::optional<FtpEntry> find_tutorial_package(const QList<FtpEntry>& entries);

// A byte count as the download window shows it: "512B", "1.5KB", "1MB", "2.3GB".
QString transfer_size_text(qint64 bytes);
// Seconds as hours, minutes and seconds: "1时2分5秒", "2分0秒", "59秒", "1时0秒".
QString remaining_time_text(qint64 seconds);
inline const QString kUnknownRemainingTime = QStringLiteral("下载中断,未知时间");
// Width of the bar inside its 384-pixel frame: 0 … 382.
inline constexpr int kProgressBarFull = 382;
int progress_bar_width(qint64 done, qint64 size);

struct DownloadProgress {
    QString text;
    int bar_width = 0;
};
// The progress line and the bar for `done` of `size` bytes, `speed` bytes per second now,
// `elapsed_ms` since the start. Without a speed, an elapsed second, a byte or a size the time
// is unknown; without a size the bar stays at 0.
DownloadProgress download_progress(qint64 size, qint64 done, qint64 speed, qint64 elapsed_ms);

// The animation's next text: "正在下载：" with one square more, back to one after eight.
QString next_download_animation(const QString& current);

}  // namespace qinghe
