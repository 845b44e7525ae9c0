/*
 * Runs the tutorial download window against small servers on the local machine and checks what the
 * user is told, which timers still run and what stays on disk. A test fills the served folder,
 * starts a server on it, opens the window on that server's account and calls begin(). It then
 * polls through wait_until, which keeps the event loop going, until a message appears, the
 * transfer starts or the window closes. Messages and opened videos are read back from the prompt
 * recorder, and files from a temporary home. A second fixture clicks the tutorial button of four
 * setup windows and compares the topics that the shell recorded.
 */
#include "app/tutorial_download_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/tutorials.h"
#include "scheduling/conditions_window.h"
#include "setup/assignment_window.h"
#include "setup/school_setup.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "store/options_ini.h"
#include "support/local_ftp_server.h"
#include "support/prompt_recorder.h"
#include "support/silent_server.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "support/zip_files.h"

namespace qinghe {
namespace {

// Waits in short steps, bounded in total, until `done` holds.
bool wait_until(const std::function<bool()>& done, int steps = 3000) {
    // qWait handles events while it waits, so timers and results posted to the window get through;
    // a plain sleep would block them. The default of 3000 steps of 10 ms gives up after about 30
    // s.
    for (int i = 0; i < steps && !done(); ++i) QTest::qWait(10);
    // Asked once more so that a condition met during the last wait still counts. `done` therefore
    // runs again after it has held, and must bear repeated calls.
    return done();
}

// Keeps the served folder, the recorder and the window under test together. A test calls open_on()
// before it uses label() or timer(), since both dereference `window`.
class TutorialDownloadTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test starts without its
    // served folder.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(served)); }

    // The package as the server offers it: the school tutorial and a filler that makes the
    // transfer last while the test looks at it.
    void serve_package(const QString& name) {
        ASSERT_TRUE(test::write_zip(served + u'/' + name,
                                    {{QStringLiteral("xxsz.mp4"), "school video"},
                                     {QStringLiteral("filler.bin"), QByteArray(96 * 1024, 'f')}}));
    }
    // Only shows the window; the test calls begin() itself. When called again in a loop, the new
    // window is built before the assignment destroys the previous one.
    void open_on(const FtpAccount& server) {
        window = std::make_unique<TutorialDownloadWindow>(server, TutorialVideo::School);
        window->show();
    }
    QLabel* label(const char16_t* name) const {
        return test::child<QLabel>(*window, QString::fromUtf16(name));
    }
    QTimer* timer(const char16_t* name) const {
        return test::child<QTimer>(*window, QString::fromUtf16(name));
    }
    // The paths handed to the desktop's opener, in the order they were asked for. The recorder
    // keeps the path of an OpenDocument prompt in `initial`.
    QStringList opened() const {
        QStringList out;
        for (const auto& s : prompts.shown()) {
            if (s.kind == PromptRecorder::Kind::OpenDocument) out.append(s.initial);
        }
        return out;
    }
    // Neither the package nor anything of its transfer beside it.
    bool no_package_left() const {
        // Names that start with a dot count as hidden on Unix, so without QDir::Hidden the list
        // would be empty even with a partial transfer there.
        return !QFileInfo::exists(tutorial_package_path()) &&
               QDir(QFileInfo(tutorial_package_path()).path())
                   .entryList({QStringLiteral(".qinghe-*")}, QDir::Files | QDir::Hidden)
                   .isEmpty();
    }

    // The order of these members matters: `served` is initialised from `home`, and `window`,
    // declared last, is destroyed first, while the recorder and the temporary home still exist.
    test::TempHome home;
    test::ScopedNoQuitOnLastWindow keep_running;
    PromptRecorder prompts;
    QString served = home.file(QStringLiteral("served"));
    std::unique_ptr<TutorialDownloadWindow> window;
};

TEST_F(TutorialDownloadTest, AServerWithoutThePackageSaysSoAndKeepsTheWindow) {
    // A file of another name makes the listing succeed with something in it, so the message must
    // come from the missing package and not from a failed connection.
    test::put_file_bytes(served + QStringLiteral("/other.zip"), "x");
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    // This waits for the message rather than for the window to close, because here the window
    // stays open.
    ASSERT_TRUE(wait_until([&] { return !prompts.messages().isEmpty(); }));
    EXPECT_EQ(prompts.messages(), QStringList{kTutorialPackageMissing});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(timer(u"时钟1")->isActive());
    EXPECT_FALSE(timer(u"下载速度时钟")->isActive());
    EXPECT_FALSE(window->transferring());
}

// A failed connection names the server that was tried, or, with none set, where one is set.
TEST_F(TutorialDownloadTest, ARefusedConnectionSaysWhichServerAndCloses) {
    FtpAccount gone;
    {
        // The inner block ends the server but keeps its account, which leaves an address on this
        // machine where nothing listens any more.
        test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
        ASSERT_GT(server.port(), 0);
        gone = server.account();
    }
    const struct {
        FtpAccount server;
        QString names;
    } table[] = {
        {gone, QStringLiteral("视频教程服务器:ftp://127.0.0.1:%1/").arg(gone.port)},
        {FtpAccount{}, OptionsIni().file().path() + QStringLiteral("的[视频教程]里填写服务器")},
    };
    // The recorder is cleared for each row, so the count of one message below belongs to that row
    // alone.
    for (const auto& row : table) {
        prompts.clear();
        open_on(row.server);
        window->begin();
        ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith(kTutorialConnectFailed));
        EXPECT_TRUE(prompts.messages()[0].contains(row.names))
            << prompts.messages()[0].toStdString();
    }
}

// A stalled server holds up nothing but the listing, which closing the window ends at once.
TEST_F(TutorialDownloadTest, AStalledServerLeavesTheWindowFreeToClose) {
    test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    FtpAccount stalled;
    stalled.host = QStringLiteral("127.0.0.1");
    stalled.port = silent.port();
    // One hour is far longer than the test runs, so only close() can be what ends the listing, not
    // its timeout.
    stalled.listing_timeout_ms = 3600 * 1000;
    open_on(stalled);
    window->begin();
    EXPECT_TRUE(window->listing());
    ASSERT_TRUE(silent.accept());
    // Events are handled while the listing still hangs, and the window must come through that
    // open.
    QTest::qWait(20);
    EXPECT_TRUE(window->isVisible());
    window->close();
    // No events are handled between close() and these checks, so the listing and its thread must
    // have ended by the time close() returns.
    EXPECT_FALSE(window->listing());
    EXPECT_EQ(FileDownload::running_threads(), 0);
    EXPECT_TRUE(silent.closed_by_peer());
    // Gives anything the ended listing may have posted a chance to arrive before the check that no
    // message was shown.
    QTest::qWait(20);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// A package that would unpack to far more than it holds is refused after the download and
// leaves nothing behind.
TEST_F(TutorialDownloadTest, APackageThatUnpacksToTooMuchIsRefusedAndRemoved) {
    // 64 << 20 is 67,108,864 zero bytes, a run that compresses to a small fraction of its size.
    ASSERT_TRUE(test::write_zip(served + QStringLiteral("/QHPKSP.zip"),
                                {{QStringLiteral("xxsz.mp4"), QByteArray(64 << 20, '\0')}}, true));
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompts.messages(), QStringList{kTutorialUnpackFailed});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(no_package_left());
    // The temporary home starts without a tutorial folder, so a refused package must create
    // neither that folder nor the staging folder beside it.
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder()));
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder() + QStringLiteral(".unpacking")));
}

// A link in the tutorial folder where the package puts a video would stop every download the
// same way: the message after the download names it, and the package stays, so the try after
// the link was moved unpacks it without another download.
TEST_F(TutorialDownloadTest, ALinkInAVideosPlaceIsNamedAndTheDownloadedPackageKept) {
    serve_package(QStringLiteral("QHPKSP.zip"));
    const QString link = tutorial_folder() + u"/xxsz.mp4"_qs;
    // The link's target lies outside the tutorial folder and has content of its own, so the check
    // further down can tell whether the unpack wrote through the link.
    test::put_file_bytes(home.file(u"elsewhere.mp4"_qs), "elsewhere");
    ASSERT_TRUE(QDir().mkpath(tutorial_folder()));
    ASSERT_TRUE(QFile::link(home.file(u"elsewhere.mp4"_qs), link));
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompts.messages(), QStringList{u"视频教程无法解压,这个位置已被占用:\r\n"_qs + link +
                                              u"\r\n请移走它后再打开视频教程。"_qs});
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(test::file_bytes(home.file(u"elsewhere.mp4"_qs)), "elsewhere");
    EXPECT_TRUE(QFileInfo::exists(tutorial_package_path()));

    prompts.clear();
    // Removing a symbolic link removes the link itself and leaves its target.
    ASSERT_TRUE(QFile::remove(link));
    // The callback that would start a download is empty, so the video can only come from the
    // package that was kept. `link` now names the path of an ordinary unpacked file.
    play_tutorial(TutorialVideo::School, [] {});
    EXPECT_EQ(opened(), QStringList{link});
    EXPECT_EQ(test::file_bytes(link), "school video");
    EXPECT_TRUE(no_package_left());
}

// Files set aside by a move into the tutorial folder with no journal left to tell of them (as
// an earlier version could leave them) are the user's to look at: after the download the window
// says that the last unpack could not be finished and names the folder that keeps them; the
// package and those files stay.
TEST_F(TutorialDownloadTest, FilesSetAsideThatNoJournalNamesStopTheUnpackAndAreNamed) {
    serve_package(QStringLiteral("QHPKSP.zip"));
    const QString staging = tutorial_folder() + u".unpacking"_qs;
    // Both staging subfolders exist, with a file in `old`, but no journal is written. That is the
    // state the unpack must not try to settle on its own.
    ASSERT_TRUE(QDir().mkpath(staging + u"/old"_qs));
    ASSERT_TRUE(QDir().mkpath(staging + u"/new"_qs));
    test::put_file_bytes(staging + u"/old/0"_qs, "the old school video");
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"));
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompts.messages(),
              QStringList{u"视频教程无法解压:上次解压视频教程没有完成,也无法自动收尾,它留下的文件"
                          "(包括被替换下来的旧文件)都保存在这个文件夹里:\r\n"_qs +
                          staging + u"\r\n请查看并移走这个文件夹后再打开视频教程。"_qs});
    EXPECT_TRUE(opened().isEmpty());
    // Comparing the bytes with the served file shows that the package was kept whole, which its
    // mere existence would not.
    EXPECT_EQ(test::file_bytes(tutorial_package_path()),
              test::file_bytes(served + QStringLiteral("/QHPKSP.zip")));
    EXPECT_EQ(test::file_bytes(staging + u"/old/0"_qs), "the old school video");
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder() + u"/xxsz.mp4"_qs));
}

// Servers without MLSD are listed by LIST or NLST; without a size in the listing the transfer
// gives it.
TEST_F(TutorialDownloadTest, ADownloadShowsProgressUnpacksOpensAndDeletesThePackage) {
    serve_package(QStringLiteral("QHPKSP-2.zip"));
    // The size comes from the served file, so the total shown in the window can be checked even
    // where the listing gives none.
    const qint64 size = QFileInfo(served + QStringLiteral("/QHPKSP-2.zip")).size();
    // The server refuses the commands in each row: none, then MLSD, which leaves LIST, then both,
    // which leaves NLST. NLST returns bare names, so the last row is the one without a size.
    const QStringList table[] = {{}, {u"MLSD"_qs}, {u"MLSD"_qs, u"LIST"_qs}};
    for (const QStringList& unknown : table) {
        SCOPED_TRACE(unknown.join(u',').toStdString());
        prompts.clear();
        // Without this, the file checks below could pass on what the previous row unpacked.
        QDir(tutorial_folder()).removeRecursively();
        test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"), 32768,
                                    unknown);
        ASSERT_GT(server.port(), 0);
        open_on(server.account());
        window->begin();
        // The wait also ends if the window closes, so an early failure shows at the next check
        // instead of after the full 30 s.
        ASSERT_TRUE(
            wait_until([&] { return timer(u"时钟1")->isActive() || !window->isVisible(); }));
        EXPECT_TRUE(timer(u"时钟1")->isActive());
        EXPECT_EQ(timer(u"时钟1")->interval(), 200);
        EXPECT_EQ(timer(u"下载速度时钟")->interval(), 1000);
        EXPECT_TRUE(label(u"速度透明标签")->isVisible());

        // No events are handled between the wait and this direct call, so the label takes its
        // first step and shows one square; another step would show two.
        window->animate_download_label();
        EXPECT_EQ(label(u"透明标签2")->text(), QStringLiteral("正在下载：■"));
        ASSERT_TRUE(wait_until([&] { return window->isVisible() && window->transferring(); }));
        // The progress is refreshed by hand at each poll. The bar keeps width 0 until enough bytes
        // have arrived for one pixel.
        ASSERT_TRUE(wait_until([&] {
            window->show_download_progress();
            return label(u"图片框2")->width() > 0 || !window->isVisible();
        }));
        // The text has the form "1MB/2MB (256KB/s)", so the slash before and the bracket after tie
        // the match to the total.
        EXPECT_TRUE(label(u"速度透明标签")
                        ->text()
                        .contains(u'/' + transfer_size_text(size) + QStringLiteral(" (")));

        ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
        EXPECT_EQ(prompts.messages(), QStringList{kTutorialDownloaded});
        // value(0) gives an empty string when nothing was opened, so the check fails cleanly
        // instead of reading past the list.
        EXPECT_EQ(opened().value(0), tutorial_folder() + QStringLiteral("/xxsz.mp4"));
        EXPECT_EQ(test::file_bytes(tutorial_folder() + QStringLiteral("/xxsz.mp4")),
                  "school video");
        EXPECT_EQ(QFileInfo(tutorial_folder() + QStringLiteral("/filler.bin")).size(), 96 * 1024);
        EXPECT_TRUE(no_package_left());
        EXPECT_FALSE(timer(u"时钟1")->isActive());
        EXPECT_FALSE(timer(u"下载速度时钟")->isActive());
        EXPECT_EQ(label(u"图片框2")->width(), kProgressBarFull);
    }
}

TEST_F(TutorialDownloadTest, ClosingTheWindowCancelsTheTransfer) {
    serve_package(QStringLiteral("QHPKSP.zip"));
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"), 4096);
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    // Closing only once the transfer runs tests the cancelling of the download itself, not of the
    // listing.
    ASSERT_TRUE(wait_until([&] { return window->transferring(); }));
    window->close();
    // Checked straight after close(), with no events in between: close() must not return while the
    // download thread still runs.
    EXPECT_FALSE(window->transferring());
    EXPECT_EQ(FileDownload::running_threads(), 0);
    // Whatever the ended transfer posted finds a closed window and does nothing.
    QTest::qWait(50);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_TRUE(no_package_left());
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder()));
    EXPECT_FALSE(timer(u"时钟1")->isActive());
    window.reset();
    EXPECT_EQ(FileDownload::running_threads(), 0);
}

TEST_F(TutorialDownloadTest, ALostConnectionStopsTheTimersAndSaysSo) {
    serve_package(QStringLiteral("QHPKSP.zip"));
    test::LocalFtpServer server(served, QStringLiteral("qh"), QStringLiteral("kmtq472"), 4096);
    ASSERT_GT(server.port(), 0);
    open_on(server.account());
    window->begin();
    ASSERT_TRUE(wait_until([&] { return window->transferring(); }));
    server.stop();
    ASSERT_TRUE(wait_until([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompts.messages(), QStringList{kTutorialDownloadFailed});
    EXPECT_FALSE(timer(u"时钟1")->isActive());
    EXPECT_FALSE(timer(u"下载速度时钟")->isActive());
    // A partial package left here would be taken for a complete one at the next try, since the
    // launcher unpacks whatever stands at that path.
    EXPECT_TRUE(no_package_left());
    EXPECT_TRUE(opened().isEmpty());
}

// The ▶ buttons of the four setup windows ask the shell for their topic once.
class TutorialButtonTest : public test::WindowTest<QWidget> {};

TEST_F(TutorialButtonTest, EachWindowsButtonAsksForItsTopicOnceAndIsThenDisabled) {
    test::FixtureSchool school;
    school.grades = {{2, QStringLiteral("3+3+0")}};
    school.subjects = {{QStringLiteral("语文"), {4}}};
    open_school(school);
    // The rows hold functions that build the windows, not the windows themselves, so each window
    // is made in its own turn after the school is open.
    const struct {
        std::function<std::unique_ptr<QWidget>()> make;
        TutorialVideo video;
    } table[] = {
        {[&] { return std::make_unique<SchoolSetupWindow>(tt, reload_timetable); },
         TutorialVideo::School},
        {[&] { return std::make_unique<SubjectSettingsWindow>(tt); }, TutorialVideo::Subjects},
        {[&] { return std::make_unique<AssignmentWindow>(tt); }, TutorialVideo::Assignments},
        {[&] { return std::make_unique<ConditionsWindow>(tt); }, TutorialVideo::Conditions},
    };
    // The shell's record grows across the windows, so `expected` does too: after the second row it
    // is School, Subjects. A request made twice would lengthen the record and fail the comparison.
    std::vector<TutorialVideo> expected;
    for (const auto& row : table) {
        std::unique_ptr<QWidget> w = row.make();
        w->show();
        auto* button = test::child<QAbstractButton>(*w, QStringLiteral("图形按钮1"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The first click disables the button, so this one must add no request.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->isEnabled());
        expected.push_back(row.video);
        EXPECT_EQ(tt.shell().tutorials(), expected);
        w->close();
    }
}

}  // namespace
}  // namespace qinghe
