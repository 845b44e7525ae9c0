// Work done on the board and not saved yet: what counts as such work, and the question every way
// out of the open timetable asks before it would drop it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "board/board_checks.h"
#include "board/board_windows.h"
#include "board/hand_placement.h"
#include "board/lesson_filter.h"
#include "board/master_grid_click.h"
#include "platform/file_io.h"
#include "setup/rename.h"
#include "setup/school_setup.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using Answer = Prompts::Answer;
using Kind = PromptRecorder::Kind;
using test::s;

// Expected in this file only where nothing is unsaved, from the window's ✕ and from the tray;
// 文件|退出 quits without it, and with unsaved work the question about saving stands in its place.
const QString kExitQuestion = u"确认要退出程序吗?"_s;

// Two classes on two days of four periods. Every lesson is placed but the first period of
// 七(1)班 on Monday, which stays free; 七(2)班 has one lesson placed by hand.
test::FixtureSchool small_week() {
    test::FixtureSchool f;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    // Four lessons of each subject fill a class's eight periods (2 days × 4). 七(1)班 has four 数学
    // but only three 语文 placed below, so one 语文 is left over for the free cell (2,1), the cell
    // that many steps here work on.
    f.subjects = {{u"语文"_s, {4}}, {u"数学"_s, {4}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}}},
                  {u"赵六"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    // Columns: 1 七(1)班 Monday, 2 七(2)班 Monday, 3 七(1)班 Tuesday, 4 七(2)班 Tuesday.
    f.placed = {
        {3, 1, u"数学"_s, u"李四"_s}, {4, 1, u"语文"_s, u"张三"_s}, {5, 1, u"数学"_s, u"李四"_s},
        {2, 3, u"语文"_s, u"张三"_s}, {3, 3, u"数学"_s, u"李四"_s}, {4, 3, u"语文"_s, u"张三"_s},
        {5, 3, u"数学"_s, u"李四"_s}, {3, 2, u"数学"_s, u"赵六"_s}, {4, 2, u"语文"_s, u"王五"_s},
        {5, 2, u"数学"_s, u"赵六"_s}, {2, 4, u"语文"_s, u"王五"_s}, {3, 4, u"数学"_s, u"赵六"_s},
        {4, 4, u"语文"_s, u"王五"_s}, {5, 4, u"数学"_s, u"赵六"_s}};
    // Kept apart from the lessons above, though it fills (2,2) and completes the four 语文 of 七(2)班.
    // It gives the step that releases hand-placed lessons something to release.
    f.hand_placed = {{2, 2, u"语文"_s, u"王五"_s}};
    f.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,理科组,"_s},
               {u"老师分组"_s, u"文科组"_s, u"张三,"_s}};
    return f;
}

// ---------------------------------------------------------------------------------------------
// What counts as work not saved.

class ChangedSinceSaved : public ::testing::Test {
  protected:
    void SetUp() override {
        path = home.file(u"课表.PKB"_s);
        ASSERT_TRUE(small_week().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Prompts from the loading itself would otherwise stand ahead of those a test looks at.
        prompts.clear();
    }

    // Declared first, so the temporary folder exists before the timetable is constructed and is
    // destroyed after it.
    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    QString path;
};

// The board windows the steps below would have open; none of them is.
BoardWindows board_windows;

// Each row starts from a fresh load with nothing unsaved, takes its step and compares the flag
// with the expected value. Rows that count as a change go on to a save, which must clear the flag
// again.
TEST_F(ChangedSinceSaved, EveryChangeOfTheTimetableCountsAndNothingThatOnlyShowsIt) {
    struct Case {
        const char* step;
        // Returns void, as the ASSERT macros inside some steps require. A failed ASSERT leaves
        // only the step, not the test: the failure is recorded and the loop still checks the flag.
        std::function<void(OpenTimetable&)> take;
        bool changed;
    };
    const Case cases[] = {
        {"picking a lesson", [](OpenTimetable& t) { master_grid_click(t, board_windows, 3, 1); },
         false},
        {"picking and dropping it again",
         [](OpenTimetable& t) {
             master_grid_click(t, board_windows, 3, 1);
             master_grid_click(t, board_windows, 3, 1);
         },
         false},
        {"switching the layout twice",
         [](OpenTimetable& t) {
             // Two switches bring back the orientation the row began with, so the row speaks for
             // the pair and not for a single switch.
             toggle_header_orientation(t);
             toggle_header_orientation(t);
         },
         false},
        {"filtering the lessons shown",
         [](OpenTimetable& t) {
             const StoreBatch file = t.document().batch();
             // The flag is read only after the filter has been put on and closed again, so neither
             // half may leave a mark.
             apply_lesson_filter(t, file, FilterMode::Subject, true, u"语文"_s);
             close_lesson_filter(t, board_windows);
         },
         false},
        {"checking for clashes", [](OpenTimetable& t) { check_teacher_clashes(t); }, false},
        {"a swap of two lessons",
         [](OpenTimetable& t) {
             // The clicks of the rows before are remembered across the opening; a fresh pick.
             t.clicks = {};
             master_grid_click(t, board_windows, 3, 1);
             // The first cell the pick allows, whichever the rules find.
             std::optional<GridPos> target;
             // The pick shows its allowed targets by background colour, so they are read off the
             // grid. The test on target keeps the first match; without it a later cell would
             // replace it.
             t.grid.for_each_data_cell([&](int r, int c) {
                 if (!target && t.grid.background(r, c) == grid_colour::swap_target) {
                     target = GridPos{r, c};
                 }
             });
             // Dereferencing an empty optional below would be undefined, so the step ends here if
             // the pick allowed no swap.
             ASSERT_TRUE(target);
             master_grid_click(t, board_windows, target->row, target->col);
             // Proves that the lesson 数学 of 李四 really left (3,1); otherwise the row could not tell
             // a swap that counts from a click that did nothing.
             ASSERT_NE(t.grid.text(3, 1), lesson_text(u"数学"_s, u"李四"_s));
         },
         true},
        {"an excluded position set",
         [](OpenTimetable& t) {
             // In this mode a click on the free cell marks it as excluded instead of picking a
             // lesson.
             t.exclusion_edit_mode = true;
             master_grid_click(t, board_windows, 2, 1);
             ASSERT_EQ(t.grid.text(2, 1), kExcludedText);
         },
         true},
        {"a lesson placed by hand",
         [](OpenTimetable& t) {
             const StoreBatch file = t.document().batch();
             // Three of the four 语文 lessons are on the grid: one is left to place.
             show_preplace_lesson_info(t, file, u"七(1)班"_s, u"语文"_s);
             // The call names a cell but no lesson, so the lesson info has to be shown before it.
             // (2,1) is the one free cell of 七(1)班.
             place_hand_lesson(t, board_windows.preplace, {2, 1});
             ASSERT_TRUE(t.grid.is_fixed(2, 1));
         },
         true},
        {"a lesson fixed where it stands",
         [](OpenTimetable& t) {
             // The mode lives in the board_windows shared by the tests here, and loading a
             // timetable does not touch that object. Left at Fix, it would change what the clicks
             // of later rows and tests do, hence the None after the click.
             board_windows.hand_mode = HandMode::Fix;
             master_grid_click(t, board_windows, 3, 1);
             board_windows.hand_mode = HandMode::None;
             ASSERT_TRUE(t.grid.is_fixed(3, 1));
         },
         true},
        {"the hand-placed lessons released",
         [](OpenTimetable& t) { release_all_hand_placed_lessons(t); }, true},
        {"an entry in the adjustment log",
         [](OpenTimetable& t) {
             t.unplaced_period_count = 0;  // the log is kept once every lesson is placed
             log_adjustment(t, u"七(1)班"_s, u"张三"_s);
         },
         true},
        {"a teacher renamed in the setup",
         [](OpenTimetable& t) {
             rename_in_timetable(t, RenameKind::Teacher, u"张三"_s, u"张山"_s);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        ASSERT_FALSE(tt.changed_since_saved()) << "a timetable just opened holds no new work";
        c.take(tt);
        EXPECT_EQ(tt.changed_since_saved(), c.changed);
        // These rows saved nothing, so the file is still the one the next row needs.
        if (!c.changed) continue;
        ensure_default_layout(tt);
        ASSERT_TRUE(save_timetable(tt));
        EXPECT_FALSE(tt.changed_since_saved()) << "the save holds it all";
        // The save has put the step's change into the file. Without a fresh copy the next row
        // would inherit it: after the exclusion row, for example, (2,1) would no longer be free
        // for the lesson placed by hand.
        ASSERT_TRUE(small_week().write(path));
    }
}

TEST_F(ChangedSinceSaved, ASaveThatFailsKeepsTheWorkCountedAsNotSaved) {
    tt.exclusion_edit_mode = true;
    master_grid_click(tt, board_windows, 2, 1);
    ASSERT_TRUE(tt.changed_since_saved());
    // The file has to go first, because mkpath cannot make a folder where a file of that name
    // stands.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file was: no one can write it
    EXPECT_FALSE(save_timetable(tt));
    // The flag may be cleared only once the write has succeeded; cleared earlier, this work would
    // later be dropped without a question.
    EXPECT_TRUE(tt.changed_since_saved());
}

// A new school profile is read back with the board from the file; unsaved work is asked about
// first, and 取消 calls the whole save of the profile off.
TEST_F(ChangedSinceSaved, ANewSchoolProfileAsksBeforeAnythingIsWritten) {
    struct Case {
        const char* answer;
        Answer reply;
        // Checked twice: as the result of save_school_setup and as the new school name found in
        // the file.
        bool profile_saved;
        // Whether (2,1) is still excluded on the board afterwards. With 否 the profile is written
        // and the board read back from a file that never got the mark, so it is gone; with 是 the
        // mark was saved first and comes back.
        bool kept_on_board;
        bool in_file;
    };
    const Case cases[] = {
        {"是", Answer::Yes, true, true, true},
        {"否", Answer::No, true, false, false},
        {"取消", Answer::Cancel, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The round before may have left the new school name or the exclusion in the file.
        ASSERT_TRUE(small_week().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        tt.exclusion_edit_mode = true;
        master_grid_click(tt, board_windows, 2, 1);
        tt.exclusion_edit_mode = false;
        // Read from the file and not from the board, so the unsaved exclusion is not part of it;
        // the school name is the one thing edited.
        SchoolSetupContent content = load_school_setup(StoreBatch(path, kDataPassword));
        content.school_name = u"新校名"_s;
        const QByteArray before = *read_whole_file(path);
        prompts.clear();
        // The answer must be queued before the call, since the question comes up while
        // save_school_setup is running.
        prompts.answer_question_or_cancel(c.reply);
        EXPECT_EQ(save_school_setup(tt, content, reload_timetable, settle_unsaved_changes),
                  c.profile_saved);
        EXPECT_EQ(s(prompts.shown().front().text), "课表已经修改,要保存吗?");
        EXPECT_EQ(read_store_item(path, kDataPassword, u"学校名称"_s, u"校名"_s) == u"新校名"_s,
                  c.profile_saved);
        if (!c.profile_saved) {
            // Compared byte for byte, so 取消 may not leave even a partly written profile behind.
            EXPECT_EQ(*read_whole_file(path), before);
        }
        EXPECT_EQ(tt.grid.text(2, 1) == kExcludedText, c.kept_on_board);
        // Split into entries so that "2,1" has to match a whole position; a plain text search
        // would also find it inside "12,1".
        EXPECT_EQ(read_store_item(path, kDataPassword, u"排除设置"_s, u"排除位置"_s)
                      .split(u'|')
                      .contains(u"2,1"_s),
                  c.in_file);
        // Unsaved work remains only where the mark is on the board but not in the file. 是 gives
        // true and not true, so false; 否 gives false at once; 取消 gives true and not false, so
        // true.
        EXPECT_EQ(tt.changed_since_saved(), c.kept_on_board && !c.in_file);
    }
    // Nothing unsaved: the profile is written without a question.
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    // The last round, 取消, left the mark on the board; the load above has replaced that state. No
    // answer is queued, as no prompt is expected.
    prompts.clear();
    EXPECT_TRUE(save_school_setup(tt, load_school_setup(StoreBatch(path, kDataPassword)),
                                  reload_timetable, settle_unsaved_changes));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The ways out of the open timetable.

class WaysOut : public ::testing::Test {
  protected:
    // A window on the timetable, with one cell made "不排" since it was opened, or none.
    void start(bool with_change) {
        // The old window goes before the timetable it was built on is loaded anew, and its
        // recorded exit codes are dropped with it.
        window.reset();
        ended.clear();
        ASSERT_TRUE(small_week().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        // Records the exit code instead of ending the program, so the test process lives on and
        // can see how often the end was asked for.
        window->set_program_end([this](int code) { ended.push_back(code); });
        window->show();
        QApplication::processEvents();
        if (with_change) {
            // Turned on through the menu command, as a user would do it, since a real window is on
            // the timetable here.
            window->commands().item(u"设置|设置不排的节次"_s)->trigger();
            master_grid_click(tt, board_windows, 2, 1);
            ASSERT_EQ(tt.grid.text(2, 1), kExcludedText);
        }
        prompts.clear();
    }
    // The excluded positions the file holds.
    QString stored_exclusions() const {
        // Read from disk and not from tt, so it shows what a save really wrote.
        return read_store_item(path, kDataPassword, u"排除设置"_s, u"排除位置"_s);
    }

    test::TempHome home;
    PromptRecorder prompts;
    OpenTimetable tt;
    // The initialiser uses home, which therefore has to be declared earlier. In the same way
    // window comes after tt, so that it is destroyed before the timetable it was built on.
    QString path = home.file(u"课表.PKB"_s);
    std::unique_ptr<MainWindow> window;
    // A vector: Qt 6.4 compares an emptied QList with an empty one by handing memcmp a null
    // pointer, which UBSan reports.
    std::vector<int> ended;
};

// One way out of the open timetable: take sets it off, while quits and next say what must follow
// once it is let go on. Both tests that loop over kWays build their expectations from these
// fields.
struct Way {
    const char* name;
    std::function<void(MainWindow&)> take;
    // Quits the program when let go on; otherwise the next step is asked for with this kind.
    bool quits;
    // Empty for the ways that quit. An empty optional equals no kind of prompt, so for them every
    // recorded prompt is compared by its text.
    std::optional<Kind> next = std::nullopt;
};

const Way kWays[] = {
    {"the window's ✕", [](MainWindow& w) { w.close(); }, true},
    {"文件|退出", [](MainWindow& w) { w.commands().item(u"文件|退出"_s)->trigger(); }, true},
    {"the tray's 退出程序", [](MainWindow& w) { w.commands().item(u"托盘|退出程序"_s)->trigger(); },
     true},
    {"文件|打开", [](MainWindow& w) { w.commands().item(u"文件|打开"_s)->trigger(); }, false,
     Kind::OpenFile},
    {"the tool bar's 打开", [](MainWindow& w) { w.dispatch_toolbar_button(ToolButton::Open); },
     false, Kind::OpenFile},
    {"文件|新建", [](MainWindow& w) { w.commands().item(u"文件|新建"_s)->trigger(); }, false,
     Kind::InputText},
};

// Runs each of the six ways with each of the four replies, 24 rounds in all, each on a newly
// written file and a new window. It checks the prompts, the program end, the file and the board.
TEST_F(WaysOut, UnsavedWorkIsSavedDroppedOrKeptAsTheUserAnswers) {
    struct Reply {
        const char* what;
        Answer answer;
        bool save_fails = false;
        // Whether the way out is carried through after the answer. A failed save stops it just as
        // 取消 does, since going on would lose the work.
        bool goes_on;
        bool saved;
    };
    const Reply replies[] = {
        {"是", Answer::Yes, false, true, true},
        {"否", Answer::No, false, true, false},
        {"取消", Answer::Cancel, false, false, false},
        {"是, but the file cannot be written", Answer::Yes, true, false, false},
    };
    for (const Way& way : kWays) {
        for (const Reply& r : replies) {
            SCOPED_TRACE(std::string(way.name) + ", " + r.what);
            start(true);
            // Taken before the answer, so that a round which must not save can be held to exactly
            // the same stored text.
            const QString before = stored_exclusions();
            if (r.save_fails) {
                QFile::remove(path);
                ASSERT_TRUE(QDir().mkpath(path));
            }
            prompts.answer_question_or_cancel(r.answer);
            way.take(*window);

            ASSERT_FALSE(prompts.shown().isEmpty());
            EXPECT_EQ(prompts.shown().front().kind, Kind::QuestionOrCancel);
            EXPECT_EQ(s(prompts.shown().front().text), "课表已经修改,要保存吗?");
            QStringList after_question;
            // Starts at 1 because the question itself, at 0, has been checked above. A prompt of
            // the kind the way leads to is reduced to "next step", as its wording does not matter
            // here.
            for (qsizetype i = 1; i < prompts.shown().size(); ++i) {
                const PromptRecorder::Shown& shown = prompts.shown()[i];
                after_question << (shown.kind == way.next ? u"next step"_s : shown.text);
            }
            QStringList expected;
            if (r.answer == Answer::Yes) {
                expected << (r.save_fails ? u"保存失败,课表文件无法写入!\r\n"_s + path
                                          : u"已经保存!"_s);
            }
            // For 文件|打开 answered with 是 the list is "已经保存!" and then "next step"; for the window's
            // ✕ it is the save notice alone.
            if (r.goes_on && !way.quits) expected << u"next step"_s;
            EXPECT_EQ(after_question, expected) << "never the exit question as well";

            // Exactly one program end with code 0, or none; a second call would show up as a
            // further element.
            EXPECT_EQ(ended, r.goes_on && way.quits ? std::vector<int>{0} : std::vector<int>{});
            EXPECT_EQ(window->isVisible(), !(r.goes_on && way.quits));
            if (r.save_fails) {
                EXPECT_TRUE(QFileInfo(path).isDir());
                // The folder has to be cleared away, or the next start() could not write its file
                // under the same path.
                QDir(path).removeRecursively();
            } else {
                EXPECT_EQ(stored_exclusions().contains(u"2,1"_s), r.saved);
                if (!r.saved) {
                    EXPECT_EQ(stored_exclusions(), before);
                }
            }
            // Whatever the answer, the board still holds the work; only a save makes it saved.
            EXPECT_EQ(tt.changed_since_saved(), !r.saved);
            // This holds for 打开 and 新建 as well: no path or name was queued for their next step, so
            // the open timetable is not replaced.
            EXPECT_EQ(tt.grid.text(2, 1), kExcludedText);
        }
    }
}

TEST_F(WaysOut, WithoutUnsavedWorkOnlyTheUsualQuestionsAreAsked) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        start(false);
        // Agrees to the exit question where one comes; for the other ways the answer is simply not
        // used.
        prompts.answer_question(true);
        way.take(*window);
        QStringList shown;
        for (const PromptRecorder::Shown& p : prompts.shown()) {
            shown << (p.kind == way.next ? u"next step"_s : p.text);
        }
        // True for the window's ✕ and the tray. The menu entry is told apart by its name in kWays,
        // so renaming that row would change what is expected here.
        const bool asks_to_exit = QString::fromUtf8(way.name) != u"文件|退出"_s && way.quits;
        QStringList expected;
        if (asks_to_exit) expected << kExitQuestion;
        if (!way.quits) expected << u"next step"_s;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(ended, way.quits ? std::vector<int>{0} : std::vector<int>{});
    }
}

// Follows 文件|打开 to its end: the work is saved to the first file, then the second is loaded in its
// place.
TEST_F(WaysOut, OpeningAnotherTimetableAfterSavingStartsItWithNothingUnsaved) {
    start(true);
    const QString other = home.file(u"另一个.PKB"_s);
    ASSERT_TRUE(small_week().write(other));
    prompts.answer_question_or_cancel(Answer::Yes);
    // Both answers are queued up front, because the question and the choice of a file come up
    // within the single trigger below.
    prompts.answer_path(other);
    window->commands().item(u"文件|打开"_s)->trigger();
    EXPECT_EQ(tt.current_timetable_path(), other);
    EXPECT_FALSE(tt.changed_since_saved());
    // Here path still names the first file, which must have received the exclusion, while the
    // board now shows the second, where (2,1) was never excluded.
    EXPECT_TRUE(stored_exclusions().contains(u"2,1"_s));
    EXPECT_NE(tt.grid.text(2, 1), kExcludedText);
}

}  // namespace
}  // namespace qinghe
