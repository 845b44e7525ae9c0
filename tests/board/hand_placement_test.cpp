#include "board/hand_placement.h"

#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/lesson_filter.h"
#include "board/master_grid_click.h"
#include "scheduling/engine.h"
#include "setup/add_assignment.h"
#include "store/item_store.h"
#include "support/fixture_board.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// Two classes, four periods a day, two days: columns 1 and 3 are 七(1)班, 2 and 4 七(2)班.
// 美术 is part-time; 美术鉴赏 is a full-time subject whose name starts the same way.
test::FixtureSchool small_school() {
    // The four periods are rows 2 to 5, so (2, 1) is 七(1)班's first on Monday and (5, 3) its last
    // on Tuesday.
    test::FixtureSchool school;
    school.grades = {{2, u"2+2+0"_s}};
    school.days = 2;
    school.subjects = {
        {u"语文"_s, {3}}, {u"数学"_s, {2}}, {u"美术"_s, {1}, true}, {u"美术鉴赏"_s, {1}}};
    // 李四 teaches 数学 in both classes, so a period he has in one is closed to him in the other. 美术鉴赏
    // is given to 七(1)班 alone, which leaves 七(2)班 as the case of a lesson without a teacher.
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                       {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}},
                       {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}, {u"七(1)班"_s, u"美术鉴赏"_s}}}};
    return school;
}

// The window as the board sees it: follows the clicked class with the subject it shows.
struct FakePanel : PreplacePanel {
    OpenTimetable* tt = nullptr;
    QString subject;
    QString followed;
    // No real count is negative, so a test that expects 0 cannot pass unless show_remaining was
    // called.
    int remaining = -1;
    // Choosing the same subject again for the clicked class moves that class's item to the end of
    // the tally list, which is the item the rest of the click works on.
    void follow_class(const QString& class_name) override {
        followed = class_name;
        const StoreBatch file = tt->document().batch();
        show_preplace_lesson_info(*tt, file, class_name, subject);
    }
    void show_remaining(int n) override { remaining = n; }
};

// Holds one timetable and one set of window state for each test. Tests that loop over cases reuse
// both, so whatever a case leaves in windows or in the lock carries into the next one unless it is
// reset.
class HandPlacement : public ::testing::Test {
  protected:
    // Writes the file anew and loads it, so a second call in the same test starts again from the
    // school as described. A failed ASSERT leaves only this helper, not the test that called it.
    void open(const test::FixtureSchool& school) {
        path = home.file(u"预排.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }
    // Registering the panel is what makes a click place lessons, and the call at the end gives the
    // chosen lesson its item. The file must already be open, since path is read here.
    void open_window(const QString& class_name, const QString& subject) {
        panel.tt = &tt;
        panel.subject = subject;
        windows.preplace = &panel;
        const StoreBatch file(path, kDataPassword);
        show_preplace_lesson_info(tt, file, class_name, subject);
    }
    // Needs a lesson to have been chosen first: last() may not be called on an empty list.
    const LessonEntry& chosen() const { return tt.teacher_assignment_list.last(); }
    QString text(int r, int c) const { return tt.grid.text(r, c); }

    // Members are destroyed in reverse order, so the folder declared first outlasts the timetable
    // whose file it holds.
    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
    FakePanel panel;
    QString path;
};

TEST_F(HandPlacement, TheWindowOffersTheFullTimeSubjectsByWholeName) {
    open(small_school());
    const StoreBatch file(path, kDataPassword);
    // Matching 美术 by the start of the name would drop 美术鉴赏 as well.
    EXPECT_EQ(full_time_subjects(file), (QStringList{u"语文"_s, u"数学"_s, u"美术鉴赏"_s}));
}

TEST_F(HandPlacement, ChoosingALessonShowsItsTeacherAndPeriodsAndMovesItsItemLast) {
    open(small_school());
    const StoreBatch file(path, kDataPassword);
    PreplaceInfo info = show_preplace_lesson_info(tt, file, u"七(2)班"_s, u"数学"_s);
    EXPECT_EQ(s(info.teacher), "李四");
    EXPECT_EQ(info.total, 2);
    EXPECT_EQ(info.remaining, 2);
    show_preplace_lesson_info(tt, file, u"七(1)班"_s, u"语文"_s);
    // The week has three periods of 语文, so a count of 1 can only come back from this item and not
    // from the assignment.
    tt.teacher_assignment_list.last().number = 1;  // two placed meanwhile
    info = show_preplace_lesson_info(tt, file, u"七(2)班"_s, u"数学"_s);
    info = show_preplace_lesson_info(tt, file, u"七(1)班"_s, u"语文"_s);
    EXPECT_EQ(info.remaining, 1) << "the item's own count, not the weekly periods";
    // Four choices of two lessons leave two items: choosing a lesson again moves its item and adds
    // none.
    EXPECT_EQ(tt.teacher_assignment_list.size(), 2);
    EXPECT_EQ(s(chosen().subject), "语文");
    // Nobody teaches 美术鉴赏 in 七(2)班: nothing can be placed.
    info = show_preplace_lesson_info(tt, file, u"七(2)班"_s, u"美术鉴赏"_s);
    // With no teacher the remaining count must be 0, although the subject itself has a weekly
    // period.
    EXPECT_EQ(info.teacher, QString());
    EXPECT_EQ(info.remaining, 0);
}

TEST_F(HandPlacement, PlacingFollowsTheClassTakesOutAndStopsAtZero) {
    open(small_school());
    open_window(u"七(1)班"_s, u"数学"_s);
    // 七(1)班 has two periods of 数学, so these two clicks use them up and the third, on row 4, finds
    // none left.
    master_grid_click(tt, windows, 2, 1);
    master_grid_click(tt, windows, 3, 1);
    EXPECT_EQ(text(2, 1), lesson_text(u"数学"_s, u"李四"_s));
    EXPECT_TRUE(tt.grid.is_fixed(3, 1));
    EXPECT_EQ(panel.remaining, 0);
    master_grid_click(tt, windows, 4, 1);
    EXPECT_EQ(text(4, 1), QString()) << "all periods are placed";

    // A column of the other class: the window follows it and places that class's lesson, in a
    // period its teacher has free.
    master_grid_click(tt, windows, 4, 2);
    EXPECT_EQ(s(panel.followed), "七(2)班");
    EXPECT_EQ(text(4, 2), lesson_text(u"数学"_s, u"李四"_s));
    EXPECT_EQ(panel.remaining, 1);

    // Clicking a placed lesson takes it out again.
    master_grid_click(tt, windows, 4, 2);
    EXPECT_EQ(text(4, 2), QString());
    EXPECT_FALSE(tt.grid.is_fixed(4, 2));
    EXPECT_EQ(panel.remaining, 2);
    // The two lessons left are those in column 1; the one taken out of column 2 no longer counts.
    EXPECT_EQ(s(tt.shell().status(2)), "已排节数:2");
}

TEST_F(HandPlacement, AnOrdinaryLessonNeverVanishesUnderThePlacementWindow) {
    test::FixtureSchool school = small_school();
    school.placed = {{2, 1, u"数学"_s, u"李四"_s}};
    open(school);
    open_window(u"七(1)班"_s, u"数学"_s);
    // The cell holds the very lesson the window offers, so only the missing fixed mark tells it
    // from one that a click would take out.
    master_grid_click(tt, windows, 2, 1);
    EXPECT_EQ(text(2, 1), lesson_text(u"数学"_s, u"李四"_s));
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    // One of the two periods is on the board already: one more only, never a third.
    master_grid_click(tt, windows, 3, 1);
    master_grid_click(tt, windows, 4, 1);
    EXPECT_EQ(test::lessons_of(tt.grid).count(lesson_text(u"数学"_s, u"李四"_s)), 2);
}

// A lesson placed and taken out again leaves the unplaced lessons and the counts as they were:
// before any run they hold nothing of the week, on a scheduled board every lesson not on it.
TEST_F(HandPlacement, PlacingAndTakingOutAgainLeavesTheUnplacedLessonsAsTheyWere) {
    // The same two clicks run in both directions. With an empty board the placed count goes 0, 1,
    // 0; with one ordinary and one hand-placed lesson it goes 2, 1, 2.
    struct Case {
        const char* name;
        QList<test::FixtureLesson> placed;  // ordinary lessons a run left
        QList<test::FixtureLesson> hand_placed;
    };
    const Case cases[] = {
        {"before any run: placed, then taken out", {}, {}},
        {"on a scheduled board: taken out, then placed back",
         {{3, 1, u"语文"_s, u"张三"_s}},
         {{2, 1, u"数学"_s, u"李四"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureSchool school = small_school();
        school.placed = c.placed;
        school.hand_placed = c.hand_placed;
        open(school);
        open_window(u"七(1)班"_s, u"数学"_s);
        // These are copies by value, taken after the lesson is chosen, so the comparison covers
        // the two clicks and nothing before them.
        const QList<LessonEntry> unplaced = tt.lesson_list;
        const int unplaced_count = tt.unplaced_period_count;
        const int placed_count = tt.placed_period_count;
        const QStringList texts = tt.grid.texts();

        master_grid_click(tt, windows, 2, 1);
        EXPECT_NE(tt.grid.texts(), texts) << "the first click placed or took out";
        // Checked between the clicks too, since two opposite errors in the counter would cancel
        // out by the end.
        EXPECT_EQ(tt.placed_period_count, count_lessons(tt.grid));
        master_grid_click(tt, windows, 2, 1);

        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(tt.lesson_list, unplaced);
        EXPECT_EQ(tt.unplaced_period_count, unplaced_count);
        EXPECT_EQ(tt.placed_period_count, placed_count);
        EXPECT_EQ(tt.placed_period_count, count_lessons(tt.grid));
    }
}

TEST_F(HandPlacement, FixAndReleaseKeepTheTallyItemInStep) {
    test::FixtureSchool school = small_school();
    // Sets this assignment apart from the subject's three weekly periods: the tally must read 5 -
    // 1 = 4 after a fix, where the subject's figure would give 2.
    school.teachers[0].assignments[0].periods = 5;
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}};
    open(school);
    // Loading an ordinary lesson makes no tally item; the first fix has to create it.
    ASSERT_TRUE(tt.teacher_assignment_list.isEmpty());
    windows.hand_mode = HandMode::Fix;
    master_grid_click(tt, windows, 2, 1);
    ASSERT_EQ(tt.teacher_assignment_list.size(), 1);
    EXPECT_EQ(tt.teacher_assignment_list[0].number, 4);
    EXPECT_TRUE(tt.grid.is_fixed(2, 1));
    master_grid_click(tt, windows, 2, 1);
    EXPECT_EQ(tt.teacher_assignment_list[0].number, 4) << "a second fix counts once";
    master_grid_click(tt, windows, 2, 3);
    EXPECT_EQ(text(2, 3), QString()) << "an empty cell is not fixed";
    EXPECT_FALSE(tt.grid.is_fixed(2, 3));

    windows.hand_mode = HandMode::Release;
    // Releasing gives the period back to the tally, 4 + 1 = 5, while the lesson itself stays on
    // the board as an ordinary one.
    master_grid_click(tt, windows, 2, 1);
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(text(2, 1), lesson_text(u"语文"_s, u"张三"_s));
    EXPECT_EQ(tt.teacher_assignment_list[0].number, 5);
}

// Each mode wins over the ones after it: lock, fix, release, placement, exclusions, picking.
TEST_F(HandPlacement, TheClickGoesToTheFirstModeThatApplies) {
    // Each case switches on its own mode together with later ones, and the clicked cell is picked
    // so that the outcomes differ. Release is tried on (3, 1), which holds the window's own
    // lesson: placement would have emptied it, while release keeps the text and clears the mark.
    struct Case {
        const char* name;
        bool locked;
        HandMode mode;
        bool placing;
        bool excluding;
        GridPos clicked;
        const char* text;  // of the clicked cell afterwards
        bool fixed;
    };
    const Case cases[] = {
        {"locked before everything",
         true,
         HandMode::Fix,
         true,
         true,
         {2, 1},
         "语文\r\n\r\n张三",
         false},
        {"fix before placing", false, HandMode::Fix, true, true, {2, 1}, "语文\r\n\r\n张三", true},
        {"release before placing",
         false,
         HandMode::Release,
         true,
         true,
         {3, 1},
         "数学\r\n\r\n李四",
         false},
        {"placing before exclusions",
         false,
         HandMode::None,
         true,
         true,
         {4, 1},
         "数学\r\n\r\n李四",
         true},
        {"exclusions before picking", false, HandMode::None, false, true, {4, 1}, "不排", false},
        {"picking last", false, HandMode::None, false, false, {4, 1}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureSchool school = small_school();
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}};
        school.hand_placed = {{3, 1, u"数学"_s, u"李四"_s}};
        open(school);
        if (c.placing) open_window(u"七(1)班"_s, u"数学"_s);
        windows.hand_mode = c.mode;
        tt.exclusion_edit_mode = c.excluding;
        // The lock comes last, after the file is loaded and the lesson chosen, so that it bears on
        // the click alone.
        tt.set_locked(c.locked);
        master_grid_click(tt, windows, c.clicked.row, c.clicked.col);
        EXPECT_EQ(s(text(c.clicked.row, c.clicked.col)), c.text);
        EXPECT_EQ(tt.grid.is_fixed(c.clicked.row, c.clicked.col), c.fixed);
        // Drops the panel and the hand mode and unlocks before the next case loads its file. The
        // exclusion mode needs no reset, as each case sets it.
        windows = {};
        tt.set_locked(false);
    }
}

TEST_F(HandPlacement, AHandPlacedCellSaysWhyWhilePlacing) {
    test::FixtureSchool school = small_school();
    school.hand_placed = {{3, 1, u"语文"_s, u"张三"_s}};
    open(school);
    open_window(u"七(1)班"_s, u"数学"_s);
    // The window offers 数学 but the cell holds a fixed 语文, so the click neither removes nor
    // replaces it and explains itself in the status bar.
    master_grid_click(tt, windows, 3, 1);
    EXPECT_EQ(s(tt.shell().status(3)), "提示:褐绿色背景的为手排课,不能调整");
    EXPECT_EQ(text(3, 1), lesson_text(u"语文"_s, u"张三"_s)) << "another lesson is not taken out";
}

// The teacher's unplaced lessons, all items summed.
int unplaced_of(const OpenTimetable& tt, const QString& teacher) {
    int n = 0;
    for (const LessonEntry& e : tt.lesson_list) {
        if (e.teacher != teacher) continue;
        for (const QString& item : e.subject.split(u',', Qt::SkipEmptyParts)) {
            n += item.split(u' ').value(2).toInt();
        }
    }
    return n;
}

// The lessons of the week as the file's assignments count them: every one is on the board or
// among the unplaced lessons.
int accounted_lessons(const OpenTimetable& tt) {
    // Relies on lesson_list holding one entry per teacher: unplaced_of already sums all entries of
    // a teacher, so a second one would be counted twice.
    int unplaced = 0;
    for (const LessonEntry& e : tt.lesson_list) unplaced += unplaced_of(tt, e.teacher);
    return count_lessons(tt.grid) + unplaced;
}

TEST_F(HandPlacement, EveryLessonIsAccountedForAfterEachCommand) {
    test::FixtureSchool school = small_school();
    school.hand_placed = {{2, 1, u"语文"_s, u"张三"_s}, {2, 2, u"数学"_s, u"李四"_s}};
    open(school);
    run_auto_schedule(tt, 3);
    // In the order of the teachers: 张三 3, 李四 2 + 2, 王五 3 + 1, which makes 11 lessons.
    const int weekly = 3 + 2 + 2 + 3 + 1;
    ASSERT_EQ(accounted_lessons(tt), weekly);
    // Taking the board's lessons from the total leaves the sum read from the entries themselves,
    // which gives a figure independent of the stored counter it is compared with.
    const auto unplaced_count = [this] { return accounted_lessons(tt) - count_lessons(tt.grid); };
    EXPECT_EQ(tt.unplaced_period_count, unplaced_count());

    // The steps run in order on one board, each starting from what the one before left.
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"take out a hand-placed lesson",
         [&] {
             // The chosen lesson must be the one in the clicked cell, or the click would not take
             // it out.
             open_window(u"七(1)班"_s, u"语文"_s);
             master_grid_click(tt, windows, 2, 1);
         }},
        {"place it back", [&] { master_grid_click(tt, windows, 2, 1); }},
        {"remove all", [&] { remove_all_hand_placed_lessons(tt); }},
        {"save and reopen",
         [&] {
             windows = {};
             // A failed ASSERT leaves only this lambda, and the checks after the step still run.
             ASSERT_TRUE(save_timetable(tt));
             ASSERT_TRUE(load_timetable_file(tt, path, true));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(accounted_lessons(tt), weekly);
        EXPECT_EQ(tt.unplaced_period_count, unplaced_count());
        EXPECT_EQ(tt.placed_period_count, count_lessons(tt.grid));
    }
}

TEST_F(HandPlacement, RemovingReleasingAndClearingAllHandPlacedLessons) {
    test::FixtureSchool school = small_school();
    school.hand_placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 1, u"语文"_s, u"张三"_s}};
    school.placed = {{4, 1, u"数学"_s, u"李四"_s}};
    open(school);
    // Gives 张三 one unplaced period beforehand, so the two removed lessons have to be added to an
    // existing item: 1 + 2 = 3, in the text as well as in the counter.
    tt.lesson_list = {LessonEntry{u"张三"_s, u"七(1)班 语文 1 节"_s}};
    tt.unplaced_period_count = 1;

    EXPECT_EQ(remove_all_hand_placed_lessons(tt), 2);
    EXPECT_EQ(s(tt.lesson_list[0].subject), "七(1)班 语文 3 节");
    EXPECT_EQ(tt.unplaced_period_count, 3);
    EXPECT_EQ(text(2, 1), QString());
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::white);
    EXPECT_EQ(text(4, 1), lesson_text(u"数学"_s, u"李四"_s)) << "ordinary lessons stay";
    EXPECT_TRUE(tt.teacher_assignment_list.isEmpty());

    // Brings back both hand-placed lessons and discards the unplaced entry set by hand above,
    // which is why the last count is 2 and not 3.
    open(school);
    release_all_hand_placed_lessons(tt);
    EXPECT_EQ(text(2, 1), lesson_text(u"语文"_s, u"张三"_s));
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));

    open(school);
    tt.set_locked(true);
    // The refusal is reported by the return value, and the same call succeeds once the lock is
    // off.
    EXPECT_FALSE(clear_hand_placed_lessons(tt));
    EXPECT_TRUE(tt.grid.is_fixed(2, 1)) << "a locked timetable keeps them";
    tt.set_locked(false);
    EXPECT_TRUE(clear_hand_placed_lessons(tt));
    EXPECT_EQ(text(2, 1), QString());
    EXPECT_EQ(tt.unplaced_period_count, 2) << "the cleared lessons are unplaced again";
}

TEST_F(HandPlacement, TheSaveWritesTheHandPlacedLessonsRowByRow) {
    test::FixtureSchool school = small_school();
    school.hand_placed = {{3, 2, u"数学"_s, u"李四"_s}, {2, 4, u"语文"_s, u"王五"_s}};
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}};
    open(school);
    ASSERT_TRUE(save_hand_placed_lessons(tt));
    // The order is by row and then column, so (2, 4) precedes (3, 2) although the school lists
    // them the other way round. The ordinary lesson at (2, 1) is left out.
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)),
              "2,4,语文,王五|3,2,数学,李四");

    // The folder does not exist, so the write fails; the user must be told as well as the caller.
    const QString gone = home.file(u"没有的文件夹/预排.PKB"_s);
    tt.set_current_timetable_path(gone);
    EXPECT_FALSE(save_hand_placed_lessons(tt));
    EXPECT_TRUE(prompts.last_message().startsWith(u"预排的课未能保存"_s));
}

// A hand-placed lesson stays where it was put through an automatic run and a save and reopen,
// and the run places the rest around it.
TEST_F(HandPlacement, AHandPlacedLessonSurvivesTheRunAndTheReopen) {
    test::FixtureSchool school = small_school();
    open(school);
    open_window(u"七(1)班"_s, u"语文"_s);
    master_grid_click(tt, windows, 5, 3);
    windows = {};
    // Saving and reopening before the run makes the run work from the mark read back from the
    // file, not from the one the click left in memory.
    ASSERT_TRUE(save_timetable(tt));
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    run_auto_schedule(tt, 5);
    EXPECT_EQ(text(5, 3), lesson_text(u"语文"_s, u"张三"_s));
    EXPECT_TRUE(tt.grid.is_fixed(5, 3));
    ASSERT_TRUE(save_timetable(tt));
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    EXPECT_TRUE(tt.grid.is_fixed(5, 3));
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(test::check_schedule(tt, file), QStringList{});
    // The run may leave some lessons unplaced, so the board and the unplaced entries are added up
    // to the three weekly periods. 张三 teaches nothing else, so his entries hold only this lesson.
    EXPECT_EQ(test::lessons_of(tt.grid).count(lesson_text(u"语文"_s, u"张三"_s)) +
                  unplaced_of(tt, u"张三"_s),
              3);
}

}  // namespace
}  // namespace qinghe
