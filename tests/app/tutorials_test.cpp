#include "app/tutorials.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/interface_style.h"
#include "store/options_ini.h"
#include "support/fault_injection.h"
#include "support/prompt_recorder.h"
#include "support/recording_skin_kit.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

TEST(TutorialTexts, SizesCountInStepsOf1024) {
    const struct {
        qint64 bytes;
        const char* text;
    } table[] = {
        {0, "0B"},          {512, "512B"},       {1023, "1023B"},     {1024, "1KB"},
        {1536, "1.5KB"},    {12800, "12.5KB"},   {1048575, "1024KB"}, {1048576, "1MB"},
        {1572864, "1.5MB"}, {1073741824, "1GB"}, {5368709120, "5GB"}, {1288490189, "1.2GB"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(transfer_size_text(row.bytes), QString::fromUtf8(row.text)) << row.bytes;
    }
}

TEST(TutorialTexts, RemainingTimeInHoursMinutesAndSeconds) {
    const struct {
        qint64 seconds;
        const char* text;
    } table[] = {
        {3725, "1时2分5秒"}, {120, "2分0秒"}, {59, "59秒"},
        {3600, "1时0秒"},    {0, "0秒"},      {90061, "25时1分1秒"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(remaining_time_text(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
    }
}

TEST(TutorialTexts, TheBarFillsItsFrameAndNeverLeavesIt) {
    const struct {
        qint64 done, size;
        int width;
    } table[] = {
        {0, 1000, 0},      {500, 1000, 191},  {1, 3, 127}, {999, 1000, 381},
        {1000, 1000, 382}, {2000, 1000, 382}, {10, 0, 0},  {-5, 1000, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(progress_bar_width(row.done, row.size), row.width) << row.done << "/" << row.size;
    }
}

TEST(TutorialTexts, ProgressNeverDividesByZero) {
    const struct {
        qint64 size, done, speed, elapsed_ms;
        const char* text;
        int width;
    } table[] = {
        // 1 MB of 2 MB in 4 s: 262144 B/s on average, 4 s to go.
        {2097152, 1048576, 262144, 4000, "1MB/2MB (256KB/s) 剩余时间:4秒", 191},
        {2097152, 1048576, 1023, 4000, "1MB/2MB (0KB/s) 剩余时间:4秒", 191},
        // Nothing yet, no elapsed second, no speed, no size.
        {2097152, 0, 0, 0, "0B/2MB (0KB/s) 剩余时间:下载中断,未知时间", 0},
        {2097152, 1048576, 262144, 999, "1MB/2MB (256KB/s) 剩余时间:下载中断,未知时间", 191},
        {2097152, 1048576, 0, 4000, "1MB/2MB (0KB/s) 剩余时间:下载中断,未知时间", 191},
        {0, 512, 2048, 4000, "512B/0B (2KB/s) 剩余时间:下载中断,未知时间", 0},
        // An average below one byte a second knows no end either.
        {2097152, 3, 1, 9000, "3B/2MB (0KB/s) 剩余时间:下载中断,未知时间", 0},
        // A size no file can have, as a server may list it, is no size: at a byte a second it
        // would be more seconds to go than a number holds.
        {INT64_MAX, 1, 1, 1000, "1B/0B (0KB/s) 剩余时间:下载中断,未知时间", 0},
        {kLargestFileSize + 1, 1, 1, 1000, "1B/0B (0KB/s) 剩余时间:下载中断,未知时间", 0},
        {-2097152, 1048576, 262144, 4000, "1MB/0B (256KB/s) 剩余时间:下载中断,未知时间", 0},
        // The largest size believed is still a size.
        {kLargestFileSize, kLargestFileSize, 1024, 3600000,
         "8388608GB/8388608GB (1KB/s) 剩余时间:0秒", 382},
    };
    for (const auto& row : table) {
        const DownloadProgress p = download_progress(row.size, row.done, row.speed, row.elapsed_ms);
        EXPECT_EQ(p.text, QString::fromUtf8(row.text));
        EXPECT_EQ(p.bar_width, row.width) << row.text;
    }
}

TEST(TutorialTexts, TheAnimationCyclesThroughOneToEightSquares) {
    QString text;
    QStringList seen;
    for (int i = 0; i < 10; ++i) {
        text = next_download_animation(text);
        seen.append(text);
    }
    const QString head = QStringLiteral("正在下载：");
    QStringList expected;
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}) expected.append(head + QString(k, u'■'));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(next_download_animation(QStringLiteral("别的")), QStringLiteral("别的"));
}

TEST(TutorialLauncher, DecidesByWhatIsThere) {
    const struct {
        bool tutorial, package;
        TutorialStep step;
    } table[] = {
        {true, true, TutorialStep::Open},
        {true, false, TutorialStep::Open},
        {false, true, TutorialStep::Unpack},
        {false, false, TutorialStep::OfferDownload},
    };
    for (const auto& row : table) {
        EXPECT_EQ(tutorial_step(row.tutorial, row.package), row.step)
            << row.tutorial << row.package;
    }
}

TEST(TutorialLauncher, EveryTopicHasItsOwnStem) {
    const QStringList stems = {
        tutorial_stem(TutorialVideo::School),      tutorial_stem(TutorialVideo::Subjects),
        tutorial_stem(TutorialVideo::Assignments), tutorial_stem(TutorialVideo::ClassHeads),
        tutorial_stem(TutorialVideo::Conditions),  tutorial_stem(TutorialVideo::Exclusions),
        tutorial_stem(TutorialVideo::Scheduling),  tutorial_stem(TutorialVideo::Attendance),
    };
    EXPECT_EQ(stems, (QStringList{u"xxsz"_qs, u"kmsz"_qs, u"rksz"_qs, u"bzrcz"_qs, u"tjsz"_qs,
                                  u"ypkc"_qs, u"zdpk"_qs, u"kqdj"_qs}));
}

class TutorialLauncherTest : public ::testing::Test {
  protected:
    void put_tutorial(const QString& name) {
        ASSERT_TRUE(QDir().mkpath(tutorial_folder()));
        test::put_file_bytes(tutorial_folder() + u'/' + name, "video");
    }
    // An old video of one topic in the tutorial folder, nothing set aside beside it, and a
    // package that replaces it and brings two more.
    void put_old_video_and_package() {
        QDir(tutorial_folder()).removeRecursively();
        QDir(tutorial_folder() + u".unpacking"_qs).removeRecursively();
        put_tutorial(u"kmsz.mp4"_qs);
        ASSERT_TRUE(test::write_zip(tutorial_package_path(), {{u"xxsz.mp4"_qs, "school"},
                                                              {u"kmsz.mp4"_qs, "subjects"},
                                                              {u"rksz.mp4"_qs, "assignments"}}));
    }
    // Plays the topic; true when the download was asked for.
    bool play(TutorialVideo video) {
        bool download = false;
        play_tutorial(video, [&] { download = true; });
        return download;
    }
    QStringList opened() const {
        QStringList out;
        for (const auto& s : prompts.shown()) {
            if (s.kind == PromptRecorder::Kind::OpenDocument) out.append(s.initial);
        }
        return out;
    }

    test::TempHome home;
    PromptRecorder prompts;
};

TEST_F(TutorialLauncherTest, OpensThePresentTutorialOfItsOwnTopic) {
    put_tutorial(QStringLiteral("xxsz2.mp4"));
    put_tutorial(QStringLiteral("kmsz.mp4"));
    put_tutorial(QStringLiteral("xxsz.mp4"));
    EXPECT_FALSE(play(TutorialVideo::School));
    EXPECT_EQ(opened(), QStringList{tutorial_folder() + QStringLiteral("/xxsz.mp4")});
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Only a video is handed to the desktop's opener: a launcher, a script or a link of the
// topic's name is never opened, and without a video the download is offered.
TEST_F(TutorialLauncherTest, OnlyAVideoOfTheTopicIsOpened) {
    const struct {
        QStringList files;
        QStringList links;  // name, then what it points to
        QString opened;     // "" when the download is offered instead
    } table[] = {
        {{u"xxsz.desktop"_qs}, {}, {}},
        {{u"xxsz.sh"_qs, u"xxsz"_qs, u"xxsz.exe"_qs, u"xxsz.mp4.desktop"_qs}, {}, {}},
        {{u"xxsz.desktop"_qs, u"xxsz.webm"_qs}, {}, u"xxsz.webm"_qs},
        {{u"xxsz.MP4"_qs}, {}, u"xxsz.MP4"_qs},
        {{u"evil.desktop"_qs}, {u"xxsz.mp4"_qs, u"evil.desktop"_qs}, {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.files.join(u' ').toStdString());
        QDir(tutorial_folder()).removeRecursively();
        prompts.clear();
        for (const QString& f : row.files) put_tutorial(f);
        if (!row.links.isEmpty()) {
            ASSERT_TRUE(QFile::link(tutorial_folder() + u'/' + row.links[1],
                                    tutorial_folder() + u'/' + row.links[0]));
        }
        prompts.answer_question(false);
        play(TutorialVideo::School);
        if (row.opened.isEmpty()) {
            EXPECT_TRUE(opened().isEmpty());
            EXPECT_EQ(prompts.messages(), QStringList{kOfferTutorialDownload});
        } else {
            EXPECT_EQ(opened(), QStringList{tutorial_folder() + u'/' + row.opened});
        }
    }
}

TEST_F(TutorialLauncherTest, UnpacksThePackageWholeThenDeletesItAndOpens) {
    ASSERT_TRUE(test::write_zip(tutorial_package_path(),
                                {{QStringLiteral("kmsz.mp4"), "subjects"},
                                 {QStringLiteral("zdpk.mp4"), QByteArray(70000, 'z')}}));
    // The unpack runs off the window's thread, which goes on handling its events meanwhile.
    bool events_ran = false;
    QTimer::singleShot(0, [&] { events_ran = true; });
    EXPECT_FALSE(play(TutorialVideo::Scheduling));
    EXPECT_TRUE(events_ran);
    EXPECT_EQ(opened(), QStringList{tutorial_folder() + QStringLiteral("/zdpk.mp4")});
    EXPECT_EQ(test::file_bytes(tutorial_folder() + QStringLiteral("/zdpk.mp4")),
              QByteArray(70000, 'z'));
    EXPECT_EQ(test::file_bytes(tutorial_folder() + QStringLiteral("/kmsz.mp4")), "subjects");
    EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));
}

// The program may end while the package is unpacked: the unpack stops instead of holding up
// the end until the whole package is in, nothing is reported or opened, and the package stays
// for the next time, which unpacks it whole.
TEST_F(TutorialLauncherTest, EndingTheProgramStopsTheUnpackAndKeepsThePackage) {
    // Each entry is synced to the disk on its own, far longer than the events take to end.
    QList<std::pair<QString, QByteArray>> entries;
    for (int i = 0; i < 16; ++i) {
        entries.append({QStringLiteral("part%1.bin").arg(i), QByteArray(512 * 1024, 'a' + i)});
    }
    entries.append({QStringLiteral("zdpk.mp4"), "scheduling"});
    ASSERT_TRUE(test::write_zip(tutorial_package_path(), entries));
    const QByteArray package = test::file_bytes(tutorial_package_path());
    // Run as the program runs: inside its event loop, which the end leaves.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        play(TutorialVideo::Scheduling);
    });
    QCoreApplication::exec();
    EXPECT_EQ(test::file_bytes(tutorial_package_path()), package);
    EXPECT_TRUE(QDir(tutorial_folder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder() + QStringLiteral(".unpacking")));
    EXPECT_TRUE(prompts.shown().isEmpty());

    EXPECT_FALSE(play(TutorialVideo::Scheduling));
    EXPECT_EQ(opened(), QStringList{tutorial_folder() + QStringLiteral("/zdpk.mp4")});
    EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));
}

TEST_F(TutorialLauncherTest, ADamagedPackageIsReportedAndDeleted) {
    test::put_file_bytes(tutorial_package_path(), "not a zip at all");
    EXPECT_FALSE(play(TutorialVideo::School));
    EXPECT_EQ(prompts.messages(), QStringList{kTutorialUnpackFailed});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));

    // So is one that would unpack to far more than it holds, leaving nothing unpacked.
    prompts.clear();
    ASSERT_TRUE(test::write_zip(tutorial_package_path(),
                                {{QStringLiteral("kmsz.mp4"), "subjects"},
                                 {QStringLiteral("xxsz.mp4"), QByteArray(64 << 20, '\0')}},
                                true));
    EXPECT_FALSE(play(TutorialVideo::School));
    EXPECT_EQ(prompts.messages(), QStringList{kTutorialUnpackFailed});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder()));
}

// A link, file or folder in the tutorial folder where an entry goes stops every package the
// same way: the message names it, and the package stays for the try after it was moved, which
// unpacks it whole.
TEST_F(TutorialLauncherTest, WhatStandsInAnEntrysPlaceIsNamedAndThePackageKept) {
    const struct {
        const char* what;
        std::function<void()> put;  // puts it in the way
        QString in_the_way;         // under the tutorial folder
    } table[] = {
        {"a link in the video's place",
         [this] {
             put_tutorial(u"other.txt"_qs);
             ASSERT_TRUE(QFile::link(tutorial_folder() + u"/other.txt"_qs,
                                     tutorial_folder() + u"/kmsz.mp4"_qs));
         },
         u"kmsz.mp4"_qs},
        {"a link on the video's way",
         [this] {
             ASSERT_TRUE(QDir().mkpath(home.file(u"elsewhere"_qs)));
             ASSERT_TRUE(QDir().mkpath(tutorial_folder()));
             ASSERT_TRUE(QFile::link(home.file(u"elsewhere"_qs), tutorial_folder() + u"/高级"_qs));
         },
         u"高级"_qs},
        {"a folder in the video's place",
         [this] { ASSERT_TRUE(QDir().mkpath(tutorial_folder() + u"/kmsz.mp4"_qs)); },
         u"kmsz.mp4"_qs},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        QDir(tutorial_folder()).removeRecursively();
        prompts.clear();
        ASSERT_TRUE(test::write_zip(tutorial_package_path(),
                                    {{u"kmsz.mp4"_qs, "subjects"}, {u"高级/zdpk.mp4"_qs, "auto"}}));
        row.put();
        EXPECT_FALSE(play(TutorialVideo::Subjects));
        const QString path = tutorial_folder() + u'/' + row.in_the_way;
        EXPECT_EQ(prompts.messages(), QStringList{u"视频教程无法解压,这个位置已被占用:\r\n"_qs +
                                                  path + u"\r\n请移走它后再打开视频教程。"_qs});
        EXPECT_TRUE(opened().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(tutorial_package_path()));

        prompts.clear();
        if (QFileInfo(path).isSymLink()) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
        EXPECT_FALSE(play(TutorialVideo::Subjects));
        EXPECT_EQ(opened(), QStringList{tutorial_folder() + u"/kmsz.mp4"_qs});
        EXPECT_EQ(test::file_bytes(tutorial_folder() + u"/高级/zdpk.mp4"_qs), "auto");
        EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));
    }
}

// A move into the tutorial folder that a crash stopped and whose journal was torn cannot be
// settled, and every unpack stops at it: the launcher says so and names the folder that keeps
// what was set aside, instead of calling the package broken, and keeps the package and every
// file. Once the user has moved that folder away, the package unpacks.
TEST_F(TutorialLauncherTest, AMoveThatCannotBeSettledIsNamedAndThePackageKept) {
    put_old_video_and_package();
    const QStringList points = test::fault_points_of([] { unpack_tutorial_package(); });
    const qsizetype set_aside = points.indexOf(u"unpack set aside"_qs);
    ASSERT_GT(set_aside, 0);
    put_old_video_and_package();
    ASSERT_TRUE(
        test::run_killed_at(static_cast<int>(set_aside), [] { unpack_tutorial_package(); }));
    const QString journal = tutorial_folder() + u".unpacking/move"_qs;
    const QByteArray torn = test::file_bytes(journal).chopped(7);
    test::put_file_bytes(journal, torn);
    const QByteArray package = test::file_bytes(tutorial_package_path());
    const QString message =
        u"视频教程无法解压:上次解压视频教程没有完成,也无法自动收尾,它留下的文件"
        "(包括被替换下来的旧文件)都保存在这个文件夹里:\r\n"_qs +
        tutorial_folder() + u".unpacking\r\n请查看并移走这个文件夹后再打开视频教程。"_qs;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        prompts.clear();
        EXPECT_FALSE(play(TutorialVideo::Assignments));
        EXPECT_EQ(prompts.messages(), QStringList{message});
        EXPECT_TRUE(opened().isEmpty());
        EXPECT_EQ(test::file_bytes(tutorial_package_path()), package);
        EXPECT_EQ(test::file_bytes(journal), torn);
        EXPECT_EQ(test::file_bytes(tutorial_folder() + u"/kmsz.mp4"_qs), "video");
        EXPECT_EQ(test::file_bytes(tutorial_folder() + u"/xxsz.mp4"_qs), "school");
        EXPECT_FALSE(QFileInfo::exists(tutorial_folder() + u"/rksz.mp4"_qs));
    }

    prompts.clear();
    ASSERT_TRUE(QDir(tutorial_folder() + u".unpacking"_qs).removeRecursively());
    EXPECT_FALSE(play(TutorialVideo::Assignments));
    EXPECT_EQ(opened(), QStringList{tutorial_folder() + u"/rksz.mp4"_qs});
    EXPECT_EQ(test::file_bytes(tutorial_folder() + u"/kmsz.mp4"_qs), "subjects");
    EXPECT_FALSE(QFileInfo::exists(tutorial_package_path()));
}

// The unpack's own move fails on a disk that refuses every step from some step on, so its
// take-back may fail too: whenever a failed unpack leaves files set aside, the folder that holds
// them is named and the package kept, never the package blamed and deleted.
TEST_F(TutorialLauncherTest, AMoveItsOwnTakeBackCannotUndoIsNamedAndThePackageKept) {
    const QString staging = tutorial_folder() + u".unpacking"_qs;
    put_old_video_and_package();
    const int steps = test::steps_of([] { unpack_tutorial_package(); });
    const QString message =
        u"视频教程无法解压:上次解压视频教程没有完成,也无法自动收尾,它留下的文件"
        "(包括被替换下来的旧文件)都保存在这个文件夹里:\r\n"_qs +
        staging + u"\r\n请查看并移走这个文件夹后再打开视频教程。"_qs;
    int left_set_aside = 0;
    for (int first = 0; first < steps; ++first) {
        SCOPED_TRACE(first);
        put_old_video_and_package();
        const QByteArray package = test::file_bytes(tutorial_package_path());
        prompts.clear();
        {
            test::FailingSteps failing(first, -1);
            play(TutorialVideo::Assignments);
        }
        // An unpack that went through opens its video; what it could not clear away is named
        // at the next try.
        if (!QFileInfo::exists(staging) || !opened().isEmpty()) continue;
        ++left_set_aside;
        EXPECT_EQ(prompts.messages(), QStringList{message});
        EXPECT_EQ(test::file_bytes(tutorial_package_path()), package);
    }
    EXPECT_GT(left_set_aside, 0) << "some failing step leaves files set aside";
}

TEST_F(TutorialLauncherTest, WithNothingThereOffersTheDownload) {
    prompts.answer_question(false);
    EXPECT_FALSE(play(TutorialVideo::Attendance));
    prompts.answer_question(true);
    EXPECT_TRUE(play(TutorialVideo::Attendance));
    EXPECT_EQ(prompts.messages(), (QStringList{kOfferTutorialDownload, kOfferTutorialDownload}));
    EXPECT_TRUE(opened().isEmpty());
}

TEST(TutorialServer, ComesFromTheOptionsWithItsDefaults) {
    test::TempHome home;
    OptionsIni options;
    FtpAccount a = tutorial_server(options);
    EXPECT_EQ(a.host, QString());
    EXPECT_EQ(a.user, QString());
    EXPECT_EQ(a.password, QStringLiteral("kmtq472"));
    EXPECT_EQ(a.port, 21);
    const QString section = QStringLiteral("视频教程");
    ASSERT_TRUE(
        options.file().write(section, QStringLiteral("服务器"), QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(options.file().write(section, QStringLiteral("用户名"), QStringLiteral("qh")));
    ASSERT_TRUE(options.file().write(section, QStringLiteral("端口"), QStringLiteral("2121")));
    a = tutorial_server(options);
    EXPECT_EQ(a.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a.user, QStringLiteral("qh"));
    EXPECT_EQ(a.port, 2121);
    for (const char* bad : {"0", "65536", "x", ""}) {
        ASSERT_TRUE(options.file().write(section, QStringLiteral("端口"), QString::fromUtf8(bad)));
        EXPECT_EQ(tutorial_server(options).port, 21) << bad;
    }
    EXPECT_EQ(
        find_tutorial_package({{u"a.zip"_qs, 1}, {u"视频QHPKSP.zip"_qs, 2}, {u"QHPKSP.zip"_qs, 3}}),
        (FtpEntry{u"视频QHPKSP.zip"_qs, 2}));
    EXPECT_FALSE(find_tutorial_package({{u"qhpksp.zip"_qs, 1}}));
}

TEST(InterfaceStyle, PassesTheOptionsToTheKit) {
    const struct {
        const char* style;
        const char* shadow;  // nullptr: no key
        const char* hue;
        QStringList calls;
    } table[] = {
        {"风格7", "是", "10", {u"attach 7"_qs, u"shadow on"_qs, u"hue 10 0 0"_qs}},
        {"", "否", "abc", {u"attach 1"_qs, u"hue 0 0 0"_qs}},
        {"风格21", nullptr, "-180", {u"attach 1"_qs, u"hue -180 0 0"_qs}},
        {"风格20", "真", "", {u"attach 20"_qs, u"hue 0 0 0"_qs}},
    };
    for (const auto& row : table) {
        test::TempHome home;
        test::RecordingSkinKit kit;
        OptionsIni options;
        const QString section = QStringLiteral("界面风格");
        ASSERT_TRUE(options.file().write(section, u"风格类型"_qs, QString::fromUtf8(row.style)));
        ASSERT_TRUE(options.file().write(section, u"色调值"_qs, QString::fromUtf8(row.hue)));
        if (row.shadow) {
            ASSERT_TRUE(
                options.file().write(section, u"启用阴影"_qs, QString::fromUtf8(row.shadow)));
        }
        apply_interface_style(options);
        EXPECT_EQ(kit.calls, row.calls) << row.style;
    }
}

}  // namespace
}  // namespace qinghe
