/*
 * Drives start_main_window in a temporary home and checks what it does, in which order, and what
 * it leaves on disk. Many tests pass it a recording double of the program's windows, whose step
 * list joins window calls and shell calls into one sequence, each stamped with the program files
 * present at that moment. Later tests pass the Qt windows, and the last ones launch the built
 * program as a separate process. The path functions follow the temporary home in force when they
 * are called, so a test can switch to a fresh folder by making another home.
 */
#include "app/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/main_window.h"
#include "app/startup_qt.h"
#include "app/tutorials.h"
#include "platform/skin_kit.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/crashed_write.h"
#include "support/fault_injection.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/read_only_path.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/zip_files.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// Records what start-up asked of the shell, with the files of the program folder that existed
// at that moment: O "配置.ini", F "课表文件", D the launcher entry.
class StepShell : public RecordingShell {
  public:
    explicit StepShell(std::function<void(const QString&)> note) : note_(std::move(note)) {}
    void open(ShellWindow window) override {
        // The base class runs first because the tests also read its records, such as opened() and
        // exit_code(); the note only adds the place in the common sequence.
        RecordingShell::open(window);
        // Only the school setup window becomes a step; opening another window leaves the sequence
        // unchanged, so the expected lists need not name it.
        if (window == ShellWindow::SchoolSetup) note_(QStringLiteral("school setup"));
    }
    void show_page(int page) override {
        RecordingShell::show_page(page);
        note_(QStringLiteral("page ") + QString::number(page));
    }
    void exclusion_mode_changed(bool on) override {
        note_(on ? QStringLiteral("exclusion on") : QStringLiteral("exclusion off"));
    }
    void end_program(int code) override {
        RecordingShell::end_program(code);
        note_(QStringLiteral("end ") + QString::number(code));
    }

  private:
    std::function<void(const QString&)> note_;
};

// Takes the place of the program's windows without showing any. A test sets login_succeeds before
// the start, and afterwards reads the steps, the shell and the timetable.
class RecordingWindows : public ProgramWindows {
  public:
    // The timetable gets its shell here, before a start can use it, so what start-up does through
    // the timetable lands in the same list as the direct window calls.
    RecordingWindows() { tt.set_shell(&shell); }

    bool run_login() override {
        // Noted before the result is returned, so a refused login is still visible as a step.
        note(QStringLiteral("login"));
        return login_succeeds;
    }
    void apply_interface_style() override { note(QStringLiteral("style")); }
    OpenTimetable& timetable() override { return tt; }
    void show_tray_icon() override { note(QStringLiteral("tray")); }
    // Adds no step, so the expected sequences stay silent about the icon. The bytes written are no
    // real image; the launcher entry test compares them as they are.
    bool save_program_icon(const QString& path) override {
        if (!icon_saved) return false;
        test::put_file_bytes(path, "icon");
        return true;
    }
    void show_main_window(bool maximized) override {
        note(maximized ? QStringLiteral("show maximized") : QStringLiteral("show normal"));
    }

    // Appends the step, a space and one letter for each thing that exists: "tray OFD" when the
    // options file, the timetable folder and the launcher entry are all there, "login -" when none
    // is. The files are looked up at the moment of the call, which is what lets a test prove order
    // on disk as well as order of calls.
    void note(const QString& step) {
        QString files;
        if (QFileInfo::exists(options_path())) files += u'O';
        if (QFileInfo::exists(timetable_folder())) files += u'F';
        if (QFileInfo::exists(desktop_entry_path())) files += u'D';
        steps.append(step + u' ' + (files.isEmpty() ? QStringLiteral("-") : files));
    }
    // The tray icon counts as shown too, so a start that ends early must not have reached even
    // that. filter() matches substrings, and the space in "show " covers both "show maximized" and
    // "show normal".
    bool shown() const {
        return steps.filter(QStringLiteral("show ")).size() + steps.filter(u"tray"_qs).size() > 0;
    }

    bool login_succeeds = true;
    bool icon_saved = true;
    QStringList steps;
    // Member order matters: the callback appends to steps, which is declared earlier and so
    // outlives the shell, and tt is declared later, so it is destroyed before the shell it was
    // given.
    StepShell shell{[this](const QString& step) { note(step); }};
    OpenTimetable tt;
};

// The main windows there are, shown or not.
qsizetype main_windows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::count_if(windows.begin(), windows.end(),
                         [](QWidget* w) { return qobject_cast<MainWindow*>(w) != nullptr; });
}

using test::ScopedDataHome;

// Each test gets its own home, data folder, prompt recorder and lock. A lock taken by a successful
// start stays with the fixture until the test ends, which is how later starts on the same folder
// come to be refused.
class StartupTest : public ::testing::Test {
  public:
    // An empty login file turns the login off, while a missing one still brings up the login
    // window, so the file has to exist.
    void switch_login_off() { test::put_file_bytes(login_path(), QByteArray()); }
    void put_account(const QString& name, const QString& password) {
        // Starts from an empty file, so the account does not mix with what an earlier call left
        // there.
        test::put_file_bytes(login_path(), QByteArray());
        StoreBatch file(login_path(), kDataPassword);
        ASSERT_TRUE(file.write(u"登录设置"_qs, u"用户名"_qs, name));
        ASSERT_TRUE(file.write(u"登录设置"_qs, u"登录密码"_qs, password));
        ASSERT_TRUE(file.commit());
    }
    // A small timetable recorded as the one used last.
    QString put_last_timetable() {
        // A test that calls this has the timetable folder and, through set_last_timetable, the
        // options file before the start. Its steps therefore begin with "OF", and the start no
        // longer counts as one without options.
        QDir().mkpath(timetable_folder());
        const QString path = timetable_folder() + QStringLiteral("/初一课表.PKB");
        test::FixtureSchool school;
        school.grades = {{2, QStringLiteral("3+3+0")}};
        school.subjects = {{QStringLiteral("语文"), {5}}};
        school.teachers = {{QStringLiteral("张三"), {{QStringLiteral("七(1)班"), u"语文"_qs}}}};
        EXPECT_TRUE(school.write(path));
        EXPECT_TRUE(OptionsIni().set_last_timetable(path));
        return path;
    }
    // The options file is stored in GBK, so it is decoded before it is compared with the texts
    // here.
    QString options_text() const { return decode_gbk(test::file_bytes(options_path())); }

    // Declared before data_home, whose initializer asks it for a path.
    test::TempHome home;
    ScopedDataHome data_home{home.file(QStringLiteral("xdg"))};
    PromptRecorder prompts;
    RecordingWindows windows;
    InstanceLock lock;
};

TEST_F(StartupTest, AFirstStartRunsEveryStepInItsOrder) {
    // With no timetable recorded, the start asks for a name; the answer becomes the file name,
    // with .PKB added, that is checked below.
    prompts.answer_text(QStringLiteral("初一课表"));
    ASSERT_TRUE(start_main_window(windows, lock));

    // The login comes before any file is made; the style reads the options just written; the
    // folder and the launcher entry are there before the timetable is made; the window shows
    // last, after the tray icon.
    EXPECT_EQ(windows.steps,
              (QStringList{u"login -"_qs, u"style O"_qs, u"school setup OFD"_qs, u"tray OFD"_qs,
                           u"exclusion off OFD"_qs, u"page 0 OFD"_qs, u"show maximized OFD"_qs}));
    // Compares only what stands before the section of the last timetable, because that section
    // holds a path that differs from run to run.
    EXPECT_EQ(options_text().left(options_text().indexOf(QStringLiteral("[最后操作课表]"))),
              QStringLiteral("[界面风格]\r\n是否启用=是\r\n色调值=10\r\n风格类型=风格1\r\n"));
    EXPECT_EQ(windows.tt.current_timetable_path(), timetable_folder() + u"/初一课表.PKB"_qs);
    EXPECT_EQ(prompts.messages(), QStringList{});
    // The fixture's lock is still held after the start returned, and a second lock object is
    // refused even within the same process.
    EXPECT_EQ(InstanceLock().acquire(), InstanceLock::State::Taken);
}

TEST_F(StartupTest, TheTimetableUsedLastIsOpened) {
    switch_login_off();
    const QString path = put_last_timetable();
    ASSERT_TRUE(start_main_window(windows, lock));
    EXPECT_EQ(windows.tt.current_timetable_path(), path);
    EXPECT_EQ(windows.shell.caption(), u"青禾排课系统 - "_qs + path);
    EXPECT_EQ(windows.shell.opened(ShellWindow::SchoolSetup), 0);
    // Shows that the contents of the file were read; the path and the caption alone would not
    // prove that.
    EXPECT_FALSE(windows.tt.grade_class_counts.isEmpty());
    EXPECT_EQ(prompts.shown().size(), 0);
}

// The temporary a write of `target` killed half-way leaves beside it; "" when none.
QString leftover_of_crash(const QString& target) {
    // Lists the folder before and after the crash and keeps the difference, because other
    // temporaries may already lie there, such as the held one in the test below.
    const QDir folder = QFileInfo(target).dir();
    const auto temporaries = [&] {
        // The names begin with a dot, so they are listed only with QDir::Hidden.
        return folder.entryList({u".qinghe-*"_qs}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    const QStringList before = temporaries();
    if (!test::crash_while_writing(target)) return {};
    QStringList after = temporaries();
    for (const QString& name : before) after.removeAll(name);
    // Anything but exactly one new name gives an empty string as well, so the callers' checks for
    // emptiness also catch an unexpected second file.
    return after.size() == 1 ? folder.filePath(after.first()) : QString();
}

// Writes that crashed left their temporaries beside the options file and the timetables: the
// start removes them; a second start, refused, touches nothing.
TEST_F(StartupTest, TheStartRemovesWhatCrashedWritesLeftInTheProgramFolder) {
    switch_login_off();
    const QString path = put_last_timetable();
    // A write under way in another process holds its temporary.
    const QString held = leftover_of_crash(timetable_folder() + u"/乙.PKB"_qs);
    ASSERT_FALSE(held.isEmpty());
    const int held_fd = ::open(QFile::encodeName(held), O_RDONLY);
    ASSERT_GE(held_fd, 0);
    // flock belongs to the open file description, not to the process. The start opens the file
    // anew and so meets this lock as it would one of another process. LOCK_NB makes the call fail
    // here instead of waiting.
    ASSERT_EQ(::flock(held_fd, LOCK_EX | LOCK_NB), 0);
    const QString leftovers[] = {leftover_of_crash(program_folder() + u"/配置.ini"_qs),
                                 leftover_of_crash(timetable_folder() + u"/甲.PKB"_qs)};
    for (const QString& leftover : leftovers) ASSERT_FALSE(leftover.isEmpty());
    // A user's file that only looks like a temporary stays.
    const QString notes = timetable_folder() + u"/.qinghe-notes1"_qs;
    test::put_file_bytes(notes, "笔记");

    ASSERT_TRUE(start_main_window(windows, lock));
    for (const QString& leftover : leftovers) EXPECT_FALSE(QFileInfo::exists(leftover));
    // The held temporary lies in the same folder as one that was removed; the lock is what sets
    // them apart.
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_EQ(test::file_bytes(notes), "笔记");
    EXPECT_EQ(windows.tt.current_timetable_path(), path);
    ::close(held_fd);

    // Made after the first start, which would otherwise have removed it. The fixture's lock is
    // still held, so the second start is refused and must leave the file alone.
    const QString later = leftover_of_crash(timetable_folder() + u"/甲.PKB"_qs);
    ASSERT_FALSE(later.isEmpty());
    RecordingWindows second;
    InstanceLock second_lock;
    EXPECT_FALSE(start_main_window(second, second_lock));
    EXPECT_TRUE(QFileInfo::exists(later));
}

// A crash while the tutorial package moved into the tutorial folder, one video set aside and
// its new one not yet in place: the start finishes the move before anything looks for a video.
TEST_F(StartupTest, TheStartFinishesAMoveOfTutorialsThatACrashCutShort) {
    switch_login_off();
    put_last_timetable();
    const QStringList stems = {u"xxsz"_qs, u"kmsz"_qs, u"rksz"_qs};
    // Puts back the full starting state: no unpacking folder, three old videos and a package with
    // three new ones. It is called again before the killed run, so the positions found in the
    // first run fit the second.
    const auto put_old_videos_and_package = [&] {
        QDir(tutorial_folder() + u".unpacking"_qs).removeRecursively();
        QDir().mkpath(tutorial_folder());
        QList<std::pair<QString, QByteArray>> package;
        for (const QString& stem : stems) {
            test::put_file_bytes(tutorial_folder() + u'/' + stem + u".mp4"_qs, "old");
            package.append({stem + u".mp4"_qs, "new " + stem.toUtf8()});
        }
        ASSERT_TRUE(test::write_zip(tutorial_package_path(), package));
    };
    put_old_videos_and_package();
    // Lists the fault points the unpacking passes, in order, so the place to kill it can be looked
    // up by name instead of being a fixed number.
    const QStringList points = test::fault_points_of([] { unpack_tutorial_package(); });
    // Killed with the second video set aside and the new one not yet moved in.
    const qsizetype second_move =
        points.indexOf(u"unpack move in"_qs, points.indexOf(u"unpack move in"_qs) + 1);
    // The inner search finds the first "unpack move in" and the outer one starts just behind it:
    // with hits at 4 and 7, it starts at 5 and gives 7. With one hit or none the result is -1,
    // which stops the test here.
    ASSERT_GT(second_move, 0) << test::s(points.join(u' '));
    put_old_videos_and_package();
    ASSERT_TRUE(
        test::run_killed_at(static_cast<int>(second_move), [] { unpack_tutorial_package(); }));
    // Proves that the kill struck in the gap: the old video is already set aside and the new one
    // is not in place, so none is found.
    ASSERT_TRUE(find_tutorial(TutorialVideo::Subjects).isEmpty());

    ASSERT_TRUE(start_main_window(windows, lock));
    // All three must be new, both the one moved before the kill and those still waiting, so the
    // start has to resume the move rather than undo it.
    for (const QString& stem : stems) {
        EXPECT_EQ(test::file_bytes(tutorial_folder() + u'/' + stem + u".mp4"_qs),
                  "new " + stem.toUtf8());
    }
    EXPECT_FALSE(QFileInfo::exists(tutorial_folder() + u".unpacking"_qs));
}

TEST_F(StartupTest, TheLoginFileDecidesWhetherTheLoginWindowIsShown) {
    struct Case {
        const char* what;
        std::function<void(StartupTest&)> prepare;
        // What the login answers if it is asked. With the login switched off it is false and the
        // start still goes on, which shows that nobody asked.
        bool login_succeeds;
        bool login_shown;
        // What start_main_window returns, and also whether anything was shown.
        bool goes_on;
    };
    const Case cases[] = {
        {"no login file", [](StartupTest&) {}, true, true, true},
        {"login switched off", [](StartupTest& t) { t.switch_login_off(); }, false, false, true},
        {"an account", [](StartupTest& t) { t.put_account(u"张老师"_qs, u"pw"_qs); }, true, true,
         true},
        {"an account, login cancelled",
         [](StartupTest& t) { t.put_account(u"张老师"_qs, u"pw"_qs); }, false, true, false},
        {"no login file, login cancelled", [](StartupTest&) {}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A home, data folder and lock for each case, so that no options file, launcher entry or
        // held lock carries over into the next one.
        test::TempHome case_home;
        ScopedDataHome case_data(case_home.file(QStringLiteral("xdg")));
        InstanceLock case_lock;
        RecordingWindows w;
        w.login_succeeds = c.login_succeeds;
        // Runs after case_home is made, because login_path() has to point into the home of this
        // case.
        c.prepare(*this);
        // With a timetable on record no name is asked for, so the login alone decides how the case
        // ends.
        put_last_timetable();
        EXPECT_EQ(start_main_window(w, case_lock), c.goes_on);
        EXPECT_EQ(w.steps.filter(QStringLiteral("login")).size(), c.login_shown ? 1 : 0);
        EXPECT_EQ(w.shown(), c.goes_on);
        if (!c.goes_on) {
            // Nothing after the refused login happens: no window, no first-start file.
            EXPECT_EQ(w.steps, QStringList{u"login OF"_qs});
            // The options file exists already, written by put_last_timetable, so its missing style
            // section is what shows that the start wrote nothing into it.
            EXPECT_FALSE(options_text().contains(u"界面风格"_qs));
            EXPECT_FALSE(QFileInfo::exists(desktop_entry_path()));
        }
    }
}

TEST_F(StartupTest, ASecondStartOnTheSameFolderShowsTheMessageAndDoesNothingElse) {
    InstanceLock first;
    // Held by a lock of its own, so the fixture's lock, passed to the start, is the one that meets
    // a taken folder.
    ASSERT_EQ(first.acquire(), InstanceLock::State::Held);
    EXPECT_FALSE(start_main_window(windows, lock));
    EXPECT_EQ(prompts.messages(), QStringList{u"本程序已经打开,不能重复运行本程序!"_qs});
    // Not even the login was asked: the lock is tried before the first window step and before any
    // file is made.
    EXPECT_EQ(windows.steps, QStringList{});
    EXPECT_FALSE(QFileInfo::exists(options_path()));
    EXPECT_FALSE(QFileInfo::exists(timetable_folder()));
    EXPECT_FALSE(QFileInfo::exists(desktop_entry_path()));
}

TEST_F(StartupTest, ALongRunningProgramKeepsItsLock) {
    InstanceLock first;
    ASSERT_EQ(first.acquire(), InstanceLock::State::Held);
    // A program that has run for a day still holds the folder: only a dead owner frees it.
    QFile file(InstanceLock::path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sets the time of the lock file a day back, so a rule that freed locks by their age would
    // report Held in the check below.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(InstanceLock().acquire(), InstanceLock::State::Taken);
}

TEST_F(StartupTest, RefusingToNameAFirstTimetableEndsBeforeAnythingIsShown) {
    switch_login_off();
    // The name prompt is cancelled and the question that follows is refused; these are the two
    // prompts counted at the end. This ends the program with code 0 and not with an error.
    prompts.answer_text(std::nullopt);
    prompts.answer_question(false);
    EXPECT_FALSE(start_main_window(windows, lock));
    EXPECT_EQ(windows.shell.exit_code(), 0);
    EXPECT_FALSE(windows.shown());
    EXPECT_EQ(prompts.shown().size(), 2);
}

TEST_F(StartupTest, ACancelledChoiceForAMissingTimetableStillShowsTheWindow) {
    switch_login_off();
    // The path is recorded but no such file is made, so the start has to ask for another one.
    ASSERT_TRUE(OptionsIni().set_last_timetable(timetable_folder() + u"/不在了.PKB"_qs));
    ASSERT_TRUE(start_main_window(windows, lock));
    EXPECT_FALSE(windows.tt.is_open());
    // One prompt only, the choice of a file. No answer was queued and the choice counts as
    // cancelled; unlike a refused first name, this does not stop the start.
    EXPECT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptRecorder::Kind::OpenFile);
    EXPECT_TRUE(windows.shown());
}

// The options file exists before each start, so the start must not add the first-start style. That
// is why the cases without a style key expect no style step.
TEST_F(StartupTest, AnExistingOptionsFileIsKeptAndDecidesTheStyleAndTheStartOptions) {
    struct Case {
        const char* what;
        QString style_on;   // 界面风格 / 是否启用, not written when null
        // In these cases only 假 changes the result. 否 under this key still gives a maximized
        // window, and "0" under the next key still gives page 0, while 否 does switch the style
        // off.
        QString maximized;  // 系统设置 / 启动最大化
        QString home_page;  // 系统设置 / 启动显示主页
        bool style_applied;
        // The last two steps joined by '|': the page chosen, then the way the window is shown.
        QString last_steps;
    };
    const Case cases[] = {
        {"style on, nothing else", u"是"_qs, {}, {}, true, u"page 0 OFD|show maximized OFD"_qs},
        {"style off", u"否"_qs, {}, {}, false, u"page 0 OFD|show maximized OFD"_qs},
        {"no style key", {}, {}, {}, false, u"page 0 OFD|show maximized OFD"_qs},
        {"normal size", {}, u"假"_qs, {}, false, u"page 0 OFD|show normal OFD"_qs},
        {"maximised", {}, u"真"_qs, {}, false, u"page 0 OFD|show maximized OFD"_qs},
        {"master grid page", {}, {}, u"假"_qs, false, u"page 1 OFD|show maximized OFD"_qs},
        {"any other word", {}, u"否"_qs, u"0"_qs, false, u"page 0 OFD|show maximized OFD"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome case_home;
        ScopedDataHome case_data(case_home.file(QStringLiteral("xdg")));
        InstanceLock case_lock;
        RecordingWindows w;
        switch_login_off();
        put_last_timetable();
        // Writes into the file that put_last_timetable made. A null value skips its key
        // altogether, which tests the default and not an empty value.
        IniFile ini(options_path());
        if (!c.style_on.isNull()) {
            ASSERT_TRUE(ini.write(u"界面风格"_qs, u"是否启用"_qs, c.style_on));
        }
        if (!c.maximized.isNull()) {
            ASSERT_TRUE(ini.write(u"系统设置"_qs, u"启动最大化"_qs, c.maximized));
        }
        if (!c.home_page.isNull()) {
            ASSERT_TRUE(ini.write(u"系统设置"_qs, u"启动显示主页"_qs, c.home_page));
        }
        // Taken after all the writes; the start opens the timetable and must still leave every
        // character of the file as it was.
        const QString before = options_text();

        ASSERT_TRUE(start_main_window(w, case_lock));
        EXPECT_EQ(options_text(), before);
        EXPECT_EQ(w.steps.filter(QStringLiteral("style")).size(), c.style_applied ? 1 : 0);
        EXPECT_EQ(w.steps.mid(w.steps.size() - 2).join(u'|'), c.last_steps);
    }
}

// An options file that cannot be written is said once, with its path, and the first start
// goes on with the timetable just named instead of asking for a name again and again.
TEST_F(StartupTest, AnOptionsFileThatCannotBeWrittenIsReportedWithItsPath) {
    switch_login_off();
    ASSERT_TRUE(QDir().mkpath(options_path()));  // a folder where the file belongs
    prompts.answer_text(QStringLiteral("初一课表"));
    ASSERT_TRUE(start_main_window(windows, lock));

    EXPECT_EQ(prompts.messages(),
              QStringList{u"配置文件不能写入,本次所做的设置和打开的课表都不会被记住:\r\n"_qs +
                          options_path()});
    EXPECT_EQ(prompts.shown().size(), 2);  // the report and the one name asked
    // The queued name was used up, so the prompt was really answered and not refused by default.
    EXPECT_EQ(prompts.unanswered(), 0);
    EXPECT_EQ(windows.tt.current_timetable_path(), timetable_folder() + u"/初一课表.PKB"_qs);
    EXPECT_TRUE(windows.shown());
    // The folder in the way is still there; the start did not replace it with a file.
    EXPECT_TRUE(QFileInfo(options_path()).isDir());
}

TEST_F(StartupTest, AReadOnlyOptionsFileIsReportedWithItsPath) {
    switch_login_off();
    put_last_timetable();
    const test::ReadOnlyPath read_only(options_path());
    // Where the path cannot be made read-only the test has nothing to show, so it is skipped with
    // the reason.
    if (!read_only.failure().isEmpty()) GTEST_SKIP() << read_only.failure().toStdString();
    ASSERT_FALSE(QFileInfo(options_path()).isWritable());
    const QByteArray before = test::file_bytes(options_path());
    ASSERT_TRUE(start_main_window(windows, lock));
    // The path was already on record, so no name is asked for, yet the report still comes, with
    // the same text as when a folder stands in the way.
    EXPECT_EQ(prompts.messages(),
              QStringList{u"配置文件不能写入,本次所做的设置和打开的课表都不会被记住:\r\n"_qs +
                          options_path()});
    EXPECT_EQ(test::file_bytes(options_path()), before);
    EXPECT_TRUE(windows.tt.is_open());
}

TEST_F(StartupTest, TheLauncherEntryIsMadeOnceAndAnExistingOneIsKept) {
    switch_login_off();
    put_last_timetable();
    ASSERT_TRUE(start_main_window(windows, lock));
    // The places are written out here rather than taken from the same functions, so a change to
    // either path fails the test.
    EXPECT_EQ(desktop_entry_path(), home.file(QStringLiteral("xdg/applications/qinghe.desktop")));
    const QString entry = QString::fromUtf8(test::file_bytes(desktop_entry_path()));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The line breaks on both sides make this match a whole line, not a piece of a longer value.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=青禾排课系统\n")));
    EXPECT_TRUE(
        entry.contains(u"\nExec=\""_qs + QCoreApplication::applicationFilePath() + u"\"\n"_qs));
    EXPECT_EQ(desktop_icon_path(),
              home.file(QStringLiteral("xdg/icons/hicolor/128x128/apps/qinghe.png")));
    EXPECT_TRUE(entry.contains(u"\nIcon="_qs + desktop_icon_path() + u'\n'));
    EXPECT_EQ(test::file_bytes(desktop_icon_path()), QByteArray("icon"));

    test::put_file_bytes(desktop_entry_path(), "mine");
    // An existing entry counts as success and keeps its contents, although the program path given
    // now is a different one.
    EXPECT_TRUE(ensure_desktop_entry(QStringLiteral("/elsewhere/qinghe")));
    EXPECT_EQ(test::file_bytes(desktop_entry_path()), QByteArray("mine"));
}

TEST_F(StartupTest, TheLauncherEntryQuotesTheProgramPathByTheDesktopEntryRules) {
    struct Case {
        QString program;
        // Two rounds of escaping add up: in /x/a"b/q the quote becomes \" inside the quotes and
        // then \\" as a value. A single backslash becomes two and then four.
        QString exec;      // the Exec line as it must stand in the file
        // Not quoted, so only the second round applies: % and $ stay as they are, and one
        // backslash becomes two.
        QString try_exec;  // the TryExec line
    };
    // Inside the quotes ", `, $ and \ get a backslash, % is doubled, and then every backslash
    // of the value is doubled once more.
    const Case cases[] = {
        {u"/opt/青禾/qinghe"_qs, u"Exec=\"/opt/青禾/qinghe\""_qs, u"TryExec=/opt/青禾/qinghe"_qs},
        {u"/home/a b/qinghe"_qs, u"Exec=\"/home/a b/qinghe\""_qs, u"TryExec=/home/a b/qinghe"_qs},
        {u"/x/$HOME/q"_qs, u"Exec=\"/x/\\\\$HOME/q\""_qs, u"TryExec=/x/$HOME/q"_qs},
        {u"/x/100%/q"_qs, u"Exec=\"/x/100%%/q\""_qs, u"TryExec=/x/100%/q"_qs},
        {u"/x/a\"b/q"_qs, u"Exec=\"/x/a\\\\\"b/q\""_qs, u"TryExec=/x/a\"b/q"_qs},
        {u"/x/a`b/q"_qs, u"Exec=\"/x/a\\\\`b/q\""_qs, u"TryExec=/x/a`b/q"_qs},
        {u"/x/a\\b/q"_qs, u"Exec=\"/x/a\\\\\\\\b/q\""_qs, u"TryExec=/x/a\\\\b/q"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        // Split into lines so that contains() compares whole lines; a correct beginning followed
        // by something more would fail.
        const QStringList lines = desktop_entry_text(c.program).split(u'\n');
        EXPECT_TRUE(lines.contains(c.exec)) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(c.try_exec)) << lines.join(u'|').toStdString();
    }

    // Without an icon image the entry names none; an icon path is a plain string value.
    EXPECT_FALSE(desktop_entry_text(u"/p"_qs).contains(u"Icon="_qs));
    EXPECT_TRUE(desktop_entry_text(u"/p"_qs, u"/i\\c.png"_qs)
                    .split(u'\n')
                    .contains(u"Icon=/i\\\\c.png"_qs));
    // A line break in the icon path spoils the whole entry, not just its Icon line.
    EXPECT_EQ(desktop_entry_text(u"/p"_qs, u"/i\nc.png"_qs), QString());

    // A line break would end the entry's line and let the rest of the path become keys.
    for (const QString& bad : {u"/x/a\nExec=rm/q"_qs, u"/x/a\rb"_qs, u"/x/a\tb"_qs, QString()}) {
        EXPECT_EQ(desktop_entry_text(bad), QString());
        EXPECT_FALSE(ensure_desktop_entry(bad));
        EXPECT_FALSE(QFileInfo::exists(desktop_entry_path()));
    }
}

TEST_F(StartupTest, TheMainWindowShowsOnlyOnceStartUpGotThrough) {
    switch_login_off();
    put_last_timetable();
    // Turns the home page off, which shows in the window itself as page 1 being the current one.
    ASSERT_TRUE(OptionsIni().set_start_show_home(false));
    OpenTimetable tt;
    MainWindow window(tt);
    // This constructor is given a window that exists already; the test after the next comment
    // covers the one that builds its own.
    QtProgramWindows real(window, tt);
    ASSERT_TRUE(start_main_window(real, lock));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    EXPECT_TRUE(tt.is_open());
    EXPECT_EQ(window.windowTitle(), u"青禾排课系统 - "_qs + tt.current_timetable_path());
    // Here the icon comes from the Qt windows, so it must load as an image of this size.
    EXPECT_EQ(QImage(desktop_icon_path()).size(), QSize(128, 128));

    test::TempHome second_home;
    InstanceLock second_lock;
    InstanceLock holder;
    // The fixture's lock is still held, but second_home has moved the program folder, so this lock
    // can be taken. It then makes the second start fail.
    ASSERT_EQ(holder.acquire(), InstanceLock::State::Held);
    OpenTimetable tt2;
    MainWindow refused(tt2);
    QtProgramWindows refused_windows(refused, tt2);
    EXPECT_FALSE(start_main_window(refused_windows, second_lock));
    EXPECT_FALSE(refused.isVisible());
    EXPECT_EQ(prompts.last_message(), u"本程序已经打开,不能重复运行本程序!"_qs);
}

// The program's own windows build the main window once the login and the interface style are
// done, so none of it is dressed twice; a start that ends early builds none at all.
TEST_F(StartupTest, TheProgramsOwnMainWindowIsBuiltOnceTheStyleIsOn) {
    // Counts the main windows there are when the style is attached.
    class CountingKit final : public SkinKit {
      public:
        // Installs itself and remembers the kit it displaced, which the destructor puts back, so
        // later tests do not call into a destroyed object.
        CountingKit() : previous_(install_skin_kit(this)) {}
        ~CountingKit() override { install_skin_kit(previous_); }
        // One number per call, so the list shows both how often the style was attached and how
        // many main windows existed each time.
        void attach_style(int) override { windows_at_attach.append(main_windows()); }
        void set_shadow(bool) override {}
        void adjust_hue(int, int, int) override {}
        QList<qsizetype> windows_at_attach;

      private:
        SkinKit* previous_;
    };
    switch_login_off();
    put_last_timetable();
    // Needed because put_last_timetable has already made an options file; the start would keep it
    // without a style, and the kit would not be called.
    ASSERT_TRUE(OptionsIni().write_first_start_style());
    CountingKit kit;
    {
        OpenTimetable tt;
        QtProgramWindows own(tt);
        ASSERT_TRUE(start_main_window(own, lock));
        // One entry with the value 0: the style was attached once, before the main window was
        // built.
        EXPECT_EQ(kit.windows_at_attach, QList<qsizetype>{0});
        EXPECT_EQ(main_windows(), 1);
        MainWindow& window = own.window();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isMaximized());
        // The timetable now reports to this window. The cast gives the address of the Shell part,
        // which need not equal that of the whole window.
        EXPECT_EQ(&tt.shell(), static_cast<Shell*>(&window));
        EXPECT_EQ(window.windowTitle(), u"青禾排课系统 - "_qs + tt.current_timetable_path());
    }
    // The window went away with the block, so it belonged to `own`; the count of 0 after the
    // refused start relies on that as well.
    EXPECT_EQ(main_windows(), 0);

    // A second start on the same folder ends before anything of it is built.
    InstanceLock second_lock;
    OpenTimetable tt;
    QtProgramWindows refused(tt);
    EXPECT_FALSE(start_main_window(refused, second_lock));
    EXPECT_EQ(main_windows(), 0);
    EXPECT_EQ(prompts.last_message(), u"本程序已经打开,不能重复运行本程序!"_qs);
}

TEST_F(StartupTest, TheLoginWindowDecidesWhetherStartUpGoesOn) {
    OpenTimetable tt;
    MainWindow window(tt);
    QtProgramWindows real(window, tt);
    for (const char* button : {"按钮1", "按钮2"}) {
        SCOPED_TRACE(button);
        // The window is modal: the click comes from the event loop it runs.
        QTimer::singleShot(0, [button] {
            // By the time the timer fires, run_login is inside its dialog, which is then the
            // active modal widget.
            auto* login = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(login, nullptr);
            QTest::mouseClick(login->findChild<QPushButton*>(QString::fromUtf8(button)),
                              Qt::LeftButton);
        });
        // Returns only after the click has closed the dialog, so the timer has to be set first.
        // 按钮1 accepts the login and 按钮2 refuses it.
        EXPECT_EQ(real.run_login(), std::string(button) == "按钮1");
        EXPECT_FALSE(window.isVisible());
    }
}

// ---- The program itself ----

QString log_text(const QString& path) {
    return QString::fromUtf8(test::file_bytes(path));
}

// Runs the program on `home` without a person: no display, prompts logged and refused.
void prepare(QProcess& program, const test::TempHome& home, const QString& log) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The same home and data folder as in the test process, so InstanceLock::path() and
    // desktop_entry_path() called here name the files of the launched program.
    env.insert(QStringLiteral("QINGHE_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("xdg")));
    // Nothing of a test run may land in the real home.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QINGHE_PROMPTS_LOG"), log);
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(QINGHE_PROGRAM));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
}

// Waits until the lock file names `pid` as its holder, or the program ends, or time runs out.
bool wait_for_lock_of(const QProcess& program) {
    const QByteArray pid = QByteArray::number(program.processId());
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        // The first line must equal the whole process number; a search for 123 inside the text
        // would also accept 1234.
        if (test::file_bytes(InstanceLock::path()).split('\n').value(0) == pid) return true;
        // Waits with the event loop running, so QProcess can notice the end of the program and
        // state() changes, which ends the loop early.
        QTest::qWait(20);
    }
    return false;
}

class ProgramRun : public StartupTest {
  public:
    // A failed ASSERT leaves the test at once, perhaps with a program still running. It is stopped
    // here, before the base fixture takes down the home it works in.
    ~ProgramRun() override {
        for (QProcess* p : {&first, &third}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
    QProcess first;
    QProcess third;
};

TEST_F(ProgramRun, ASecondStartShowsTheMessageAndEndsWhileTheFirstRunsOn) {
    switch_login_off();
    put_last_timetable();
    prepare(first, home, home.file(u"first.log"_qs));
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(wait_for_lock_of(first)) << log_text(home.file(u"first.log"_qs)).toStdString();

    QProcess second;
    prepare(second, home, home.file(u"second.log"_qs));
    second.start();
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The log holds this one line and no more, so the refused start asked nothing else.
    EXPECT_EQ(log_text(home.file(u"second.log"_qs)), u"\t本程序已经打开,不能重复运行本程序!\n"_qs);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(log_text(home.file(u"first.log"_qs)), QString());

    // A program that died leaves its lock file behind; the next start takes it over.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(InstanceLock::path()));
    prepare(third, home, home.file(u"third.log"_qs));
    third.start();
    ASSERT_TRUE(third.waitForStarted());
    // The lock file now names the third process, so it was taken over and not merely found.
    EXPECT_TRUE(wait_for_lock_of(third));
    EXPECT_EQ(log_text(home.file(u"third.log"_qs)), QString());
}

TEST_F(ProgramRun, StartsThatEndEarlyLeaveWithExitCodeZero) {
    // No first timetable named: the name and the first-use question are refused.
    switch_login_off();
    QProcess program;
    prepare(program, home, home.file(u"run.log"_qs));
    program.start();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(
        log_text(home.file(u"run.log"_qs)).contains(u"首次使用本软件必须设置一个课表名"_qs));
    // An orderly end removes the lock file, unlike the killed program in the test above.
    EXPECT_FALSE(QFileInfo::exists(InstanceLock::path()));
    // The launcher entry is made before the first timetable is asked for, so it stays although the
    // start ended early.
    EXPECT_TRUE(QFileInfo::exists(desktop_entry_path()));
}

TEST_F(ProgramRun, AStartLoadsNoLibcurlWhichOnlyTheDownloadOpens) {
    // The dynamic loader names every library it loads; the start ends once the window shows.
    switch_login_off();
    put_last_timetable();
    QProcess program;
    prepare(program, home, home.file(u"run.log"_qs));
    QProcessEnvironment env = program.processEnvironment();
    env.insert(QStringLiteral("QINGHE_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    // Makes the loader of glibc report on standard error the files it handles, with "file=" before
    // each name.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    program.setProcessEnvironment(env);
    // prepare() forwards the error channel to that of the test; it has to be separate for the
    // report to be read below.
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardOutputFile(QString());
    program.start();
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_EQ(program.exitCode(), 0);
    const QString loaded = QString::fromLocal8Bit(program.readAllStandardError());
    // Guards the check that follows: with no report at all, libcurl would be missing from it too
    // and the test would pass without proving anything.
    ASSERT_TRUE(loaded.contains(u"file=libQt6Widgets"_qs)) << "the loader said nothing";
    EXPECT_FALSE(loaded.contains(u"file=libcurl"_qs));
    // The libraries linked as usual are loaded by the start like any other.
    EXPECT_TRUE(loaded.contains(u"file=libsqlcipher"_qs));
}

}  // namespace
}  // namespace qinghe
