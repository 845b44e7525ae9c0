/*
 * Drives the window that shows one class's or one teacher's week against a small school built in
 * memory, written to a temporary file and loaded back. Most tests load the school, open the
 * window, click in it, and then compare three things that must agree: the window's cells, the
 * master grid, and the list of waiting lessons with its counts. A move takes two clicks: the first
 * picks a lesson and colours the possible targets, the second carries it out or is refused. Saving
 * and loading again shows that a move reaches the file. The last tests check the list functions
 * and the per-subject statistics.
 */
#include "board/personal_timetable.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/timetable_lifecycle.h"
#include "board/board_test_helpers.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::lesson;
using test::s;
using namespace Qt::Literals::StringLiterals;

// The test names follow what a colour means after a pick: blue takes the picked lesson, yellow
// refuses it, green is the picked cell itself, and white carries no mark.
constexpr Colorref kWhite = grid_colour::white;
constexpr Colorref kBlue = grid_colour::swap_target;
constexpr Colorref kYellow = grid_colour::blocked_target;
constexpr Colorref kGreen = grid_colour::picked;

// One grade of two classes, three morning and two afternoon periods, two days. Master columns
// 1 and 3 are 七(1)班 on Monday and Tuesday, 2 and 4 七(2)班; row r is period r - 1.
//
//   七(1)班      Monday      Tuesday            七(2)班 Monday
//   period 1    语文 张三    语文 张三            数学 李明华
//   period 2    数学 李明    数学 李明            语文 张三
//   period 3                英语 王五 (hand-placed)
//   period 4    英语 王五
//   period 5                不排
//
// Waiting for 七(1)班: 语文 张三 twice and 数学 李明 once.
test::FixtureSchool base_school() {
    test::FixtureSchool school;
    school.grades = {{2, u"3+2+0"_s}};
    school.days = 2;
    school.subjects = {{u"语文"_s, {4}}, {u"数学"_s, {3}}, {u"英语"_s, {2}}};
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                       {u"李明"_s, {{u"七(1)班"_s, u"数学"_s}}},
                       {u"李明华"_s, {{u"七(2)班"_s, u"数学"_s}}},
                       {u"王五"_s, {{u"七(1)班"_s, u"英语"_s}, {u"七(2)班"_s, u"英语"_s}}}};
    // Entries are {master row, master column, subject, teacher}: {5, 1} is row 5, so period 4, in
    // Monday's column of 七(1)班. 张三 stands in {2, 1} and {3, 2}, so he is busy in both of Monday's
    // first two periods, and the colour tests rely on that.
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 1, u"数学"_s, u"李明"_s},
                     {5, 1, u"英语"_s, u"王五"_s}, {2, 3, u"语文"_s, u"张三"_s},
                     {3, 3, u"数学"_s, u"李明"_s}, {2, 2, u"数学"_s, u"李明华"_s},
                     {3, 2, u"语文"_s, u"张三"_s}};
    // Kept apart from the placed lessons because a hand-placed one has its own colour, refuses to
    // move and survives clear_auto_placed_lessons.
    school.hand_placed = {{4, 3, u"英语"_s, u"王五"_s}};
    school.excluded = {{6, 3}};
    // The last row stores the total of the rows above it, 2 + 1 = 3. A test that changes what
    // waits and reads the total afterwards has to keep the two in step.
    school.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 2 节"_s},
                    {u"未排课程"_s, u"李明"_s, u"七(1)班 数学 1 节"_s},
                    {u"未排课程"_s, u"未排总节数"_s, u"3"_s}};
    return school;
}

// Tests call open() first and show() second, since the window is built over the timetable already
// loaded into tt. A test that loops over cases also calls view.reset() at the end of a round, so
// that no window is left over the board when the next open() reloads it.
class PersonalTimetableTest : public ::testing::Test {
  protected:
    // The ASSERT lines leave only this function when they fail; the calling test runs on. Prompts
    // raised while loading are dropped, so a test that counts prompts counts those of its own
    // clicks.
    void open(const test::FixtureSchool& school) {
        path = home.file(u"班级.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }
    // The mode reaches the window only through tt.class_view_mode, so it is set before
    // construction. Without a current cell the window starts with the first class or teacher; with
    // one, it starts with the class or teacher found there.
    void show(const QString& mode, std::optional<GridPos> current = std::nullopt) {
        tt.class_view_mode = mode;
        view = std::make_unique<PersonalTimetable>(tt, windows, current);
    }
    // The window's cell of a weekday and period, and the master cell of 七(1)班 there.
    GridPos cell(int day, int period) const { return {view->row_of_period(period), day}; }
    // The row goes through row_of_period because the noon row shifts the afternoon down: period 4
    // is row 5 when the morning has three periods.
    Colorref window_colour(int day, int period) const {
        return view->background(view->row_of_period(period), day);
    }
    // Row 1 is period 0's place, so a period sits one row further down, and each day takes two
    // columns because the school has two classes. Day 2, period 3 gives row 4, column (2 - 1) * 2
    // + 1 = 3. A school with another number of classes needs another factor.
    Colorref master_colour(int day, int period) const {
        return tt.grid.background(period + 1, (day - 1) * 2 + 1);
    }
    QString master_text(int day, int period) const {
        return tt.grid.text(period + 1, (day - 1) * 2 + 1);
    }
    void click(GridPos at) { view->click(at.row, at.col); }
    // Names a waiting lesson by the period beside it. In the base school buffer(1) and buffer(2)
    // are the two 语文 of 张三, and buffer(3) is the 数学 of 李明.
    GridPos buffer(int period) const {
        return {view->row_of_period(period), view->buffer_column()};
    }
    // Lessons of 七(1)班 on the grid and waiting: always its weekly periods, 4 + 3 + 2.
    int class_one_lessons() const {
        int n = 0;
        // A cell counts only if split_lesson can take its text apart, so empty cells and the 不排
        // cell of Tuesday add nothing. The base school gives 6 here.
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (tt.grid.class_of_column(c) == u"七(1)班" && split_lesson(tt.grid.text(r, c))) ++n;
        });
        // One entry holds all the waiting items of a teacher, for several classes perhaps, so the
        // class is checked per item and the item's count is added, not 1. The base school gives 2
        // + 1 = 3, for 9 in all.
        for (const LessonEntry& e : tt.lesson_list) {
            for (const UnplacedItem& item : unplaced_items(e)) {
                if (item.class_name == u"七(1)班") n += item.count;
            }
        }
        return n;
    }

    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
    QString path;
    // Declared last so that it is destroyed first: closing the window still clears
    // windows.personal_timetable and the marks on tt's grid, so both must outlive it.
    std::unique_ptr<PersonalTimetable> view;
};

// ---- Layout ----

TEST(PersonalTimetableLayout, PeriodsSitAroundTheNoonRowForEveryDayCount) {
    struct Case {
        const char* periods;
        int days;
        int noon_row;
        int rows;
        QStringList heads;
    };
    // The noon row follows the morning, so it is the morning periods plus 1. The rows are the
    // heading, the noon row and all periods: 4+3+0 gives noon row 5 and 7 + 2 = 9 rows. The 缓冲区 is
    // always the last heading, after the weekdays.
    const Case cases[] = {
        {"3+2+0", 5, 4, 7, {"星期一", "星期二", "星期三", "星期四", "星期五", "缓冲区"}},
        {"4+3+0", 6, 5, 9, {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "缓冲区"}},
        {"2+2+2",
         7,
         3,
         8,
         {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日", "缓冲区"}},
        // No days stored: five, as everywhere on the board.
        {"3+3+0", 0, 4, 8, {"星期一", "星期二", "星期三", "星期四", "星期五", "缓冲区"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods);
        test::TempHome home;
        PromptRecorder prompts;
        RecordedTimetable tt;
        BoardWindows windows;
        test::FixtureSchool school;
        school.grades = {{1, QString::fromUtf8(c.periods)}};
        school.days = c.days;
        const QString path = home.file(u"a.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        tt.class_view_mode = kClassViewMode;
        PersonalTimetable view(tt, windows, std::nullopt);
        EXPECT_EQ(view.noon_row(), c.noon_row);
        EXPECT_EQ(view.row_count(), c.rows);
        EXPECT_EQ(view.column_count(), c.heads.size() + 1);
        EXPECT_EQ(view.text(0, 0), u"→星期\r\n↓ 节次 "_s);
        QStringList heads;
        for (int col = 1; col < view.column_count(); ++col) heads.append(view.text(0, col));
        EXPECT_EQ(heads, c.heads);
        EXPECT_EQ(view.text(c.noon_row, 0), u"中午"_s);
        EXPECT_EQ(view.text(c.noon_row, 1), u"午          间          休          息"_s);
        // One span covers the noon row from column 1 to the last column, one row high; column 0
        // keeps its own label 中午.
        EXPECT_EQ(view.spans(), (QList<CellSpan>{{c.noon_row, 1, 1, view.column_count() - 1}}));
        // Above noon the row number is the period; below it the period is one less than the row.
        // With 3+2+0, row 3 is 第3节 and row 5 is 第4节, so row_of_period(4) is 5, while the noon row
        // 4 answers with period 0.
        EXPECT_EQ(view.text(c.noon_row - 1, 0), u"第%1节"_s.arg(c.noon_row - 1));
        EXPECT_EQ(view.text(c.noon_row + 1, 0), u"第%1节"_s.arg(c.noon_row));
        EXPECT_EQ(view.row_of_period(c.noon_row), c.noon_row + 1);
        EXPECT_EQ(view.period_of_row(c.noon_row), 0);
    }
}

TEST_F(PersonalTimetableTest, AClassWeekShowsItsLessonsColoursAndWaitingLessons) {
    open(base_school());
    show(kClassViewMode);
    EXPECT_EQ(view->caption(), u"班级课表 查看、调整"_s);
    EXPECT_EQ(view->shown_name(), u"七(1)班"_s);
    EXPECT_EQ(view->choices(), (QStringList{u"七(1)班"_s, u"七(2)班"_s}));
    EXPECT_EQ(view->text(1, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(view->text(5, 1), lesson(u"英语", u"王五")) << "period 4 sits below the noon row";
    EXPECT_EQ(window_colour(2, 3), grid_colour::fixed_lesson);
    EXPECT_EQ(view->text(3, 2), lesson(u"英语", u"王五"));
    EXPECT_EQ(view->text(6, 2), QString()) << "不排 shows empty";
    EXPECT_EQ(window_colour(2, 5), grid_colour::excluded);
    EXPECT_EQ(window_colour(1, 3), kWhite);
    // The 缓冲区 shows one lesson per cell, so an item of 2 节 fills two cells. 语文 takes rows 1 and 2,
    // 数学 takes row 3, and row 5, the next period after noon, stays empty.
    const int b = view->buffer_column();
    EXPECT_EQ(view->text(1, b), lesson(u"语文", u"张三"));
    EXPECT_EQ(view->text(2, b), lesson(u"语文", u"张三"));
    EXPECT_EQ(view->text(3, b), lesson(u"数学", u"李明"));
    EXPECT_EQ(view->text(5, b), QString());
    // Three lessons on Monday and three on Tuesday. The hand-placed 英语 is counted, the 不排 cell is
    // not.
    EXPECT_EQ(view->placed_label(), u"已排 6 节"_s);
    EXPECT_EQ(view->unplaced_label(), u"未排 3 节"_s);
    EXPECT_TRUE(windows.personal_timetable);
}

TEST_F(PersonalTimetableTest, ABufferLongerThanTheWeekShowsWhatFitsAndCountsAll) {
    test::FixtureSchool school = base_school();
    // Only 张三's item changes; the stored total stays 3. The label must still say 10, which is 9 语文
    // and 1 数学, though the column has room for just five lessons and 数学 is not seen at all.
    school.extra[0].value = u"七(1)班 语文 9 节"_s;
    open(school);
    show(kClassViewMode);
    const int b = view->buffer_column();
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(view->text(view->row_of_period(p), b), lesson(u"语文", u"张三")) << p;
    }
    EXPECT_EQ(view->text(view->noon_row(), b), QString()) << "the noon row stays free";
    EXPECT_EQ(view->unplaced_label(), u"未排 10 节"_s);
}

TEST_F(PersonalTimetableTest, TheClassListIsTheMasterGridsEvenWithoutAStoredSchoolType) {
    test::FixtureSchool school = base_school();
    school.type = u"小学"_s;
    school.grades = {{1, u"3+2+0"_s}, {1, u"3+2+0"_s}};
    // The file is first written whole and then loses its school type in a store of its own. The
    // inner block ends that store before the file is loaded.
    ASSERT_TRUE(school.write(home.file(u"班级.PKB"_s)));
    {
        StoreBatch file(home.file(u"班级.PKB"_s), kDataPassword);
        ASSERT_TRUE(file.remove_key(u"学校类型"_s, u"类型"_s));
        ASSERT_TRUE(file.commit());
    }
    path = home.file(u"班级.PKB"_s);
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    show(kClassViewMode);
    QStringList master;
    // The first class_count() columns are Monday's, so they name each class once and in the grid's
    // order. The expected names come from the grid because the test is about the two lists
    // agreeing, not about how a class is named.
    for (int c = 1; c <= tt.grid.class_count(); ++c) master.append(tt.grid.class_of_column(c));
    EXPECT_EQ(view->choices(), master);
    view->choose(master.last());
    EXPECT_EQ(view->text(0, 1), u"星期一"_s);
    EXPECT_EQ(view->shown_name(), master.last());
}

TEST_F(PersonalTimetableTest, ATeacherSeesOnlyLessonsUnderHisWholeName) {
    open(base_school());
    // Master cell {3, 1} holds the 数学 of 李明, which is why the window opens on him and not on the
    // first teacher. 李明华, whose name begins with his, teaches Monday period 1 and would show up in
    // row 1 if names were matched by their beginning.
    show(kTeacherViewMode, GridPos{3, 1});
    EXPECT_EQ(view->caption(), u"教师课表 查看、调整"_s);
    EXPECT_EQ(view->shown_name(), u"李明"_s);
    EXPECT_EQ(view->text(2, 1), lesson(u"数学", u"七(1)班"));
    EXPECT_EQ(view->text(2, 2), lesson(u"数学", u"七(1)班"));
    EXPECT_EQ(view->text(1, 1), QString()) << "李明华's lesson is not 李明's";
    EXPECT_EQ(view->placed_label(), u"已排 2 节"_s);
    // A teacher's week does not count waiting lessons: one 数学 of 李明 waits in the base school, yet
    // the label says 0 and the 缓冲区 beside period 1 is empty.
    EXPECT_EQ(view->unplaced_label(), u"未排 0 节"_s);
    for (int c = 1; c <= view->buffer_column(); ++c) EXPECT_EQ(view->text(1, c).isEmpty(), true);
    view->set_current(2, 1);
    EXPECT_EQ(view->background(2, 1), kGreen);
    // Moving to the noon row takes the green from the former cell without passing it on, since no
    // lesson can stand there.
    view->set_current(view->noon_row(), 1);
    EXPECT_EQ(view->background(2, 1), kWhite);
    EXPECT_EQ(view->background(view->noon_row(), 1), kWhite);
}

TEST_F(PersonalTimetableTest, SteppingVisitsEveryClassOrTeacherOnceAndWraps) {
    open(base_school());
    show(kClassViewMode);
    QStringList seen{view->shown_name()};
    for (int i = 0; i < 2; ++i) {
        view->show_next();
        seen.append(view->shown_name());
    }
    // Two steps through two classes end at the first again, so the list holds both classes and the
    // wrap.
    EXPECT_EQ(seen, (QStringList{u"七(1)班"_s, u"七(2)班"_s, u"七(1)班"_s}));
    view->show_previous();
    EXPECT_EQ(view->shown_name(), u"七(2)班"_s);
    EXPECT_EQ(view->text(1, 1), lesson(u"数学", u"李明华"));
    // Changing the class fills the cells anew, and the noon text must survive that.
    EXPECT_EQ(view->text(view->noon_row(), 1), kNoonText);
    EXPECT_EQ(view->previous_caption(), u"上一班"_s);

    show(kTeacherViewMode);
    EXPECT_EQ(view->shown_name(), u"张三"_s);
    EXPECT_EQ(view->previous_caption(), u"前一位"_s);
    EXPECT_EQ(view->next_caption(), u"后一位"_s);
    // The teachers run 张三, 李明, 李明华, 王五, so one step back from the first lands on 王五. His Monday
    // lesson is period 4, hence row 5.
    view->show_previous();
    EXPECT_EQ(view->shown_name(), u"王五"_s) << "before the first comes the last";
    EXPECT_EQ(view->text(5, 1), lesson(u"英语", u"七(1)班"));
    view->show_next();
    EXPECT_EQ(view->shown_name(), u"张三"_s);
}

TEST_F(PersonalTimetableTest, TheRightButtonSwitchesBetweenALessonsTeacherAndClass) {
    open(base_school());
    show(kClassViewMode);
    view->right_click(4, 1);  // period 3, empty
    EXPECT_EQ(view->mode(), PersonalTimetable::Mode::Class);
    EXPECT_EQ(view->shown_name(), u"七(1)班"_s);

    // The cell holds 语文 of 张三, so the window turns to his week. The new mode is also written to
    // tt.class_view_mode, and the action button changes with it.
    view->right_click(1, 1);
    EXPECT_EQ(view->mode(), PersonalTimetable::Mode::Teacher);
    EXPECT_EQ(tt.class_view_mode, kTeacherViewMode);
    EXPECT_EQ(view->caption(), u"教师课表 查看、调整"_s);
    EXPECT_EQ(view->shown_name(), u"张三"_s);
    EXPECT_EQ(view->action_caption(), u"安排代课"_s);
    EXPECT_EQ(view->text(2, 1), lesson(u"语文", u"七(2)班"));

    // Row 2 of 张三's week is his lesson in 七(2)班. The window goes to that lesson's class, not back
    // to 七(1)班 where the first right click was made.
    view->right_click(2, 1);
    EXPECT_EQ(view->mode(), PersonalTimetable::Mode::Class);
    EXPECT_EQ(view->shown_name(), u"七(2)班"_s);
    EXPECT_EQ(view->action_caption(), u"排课统计"_s);
    EXPECT_EQ(view->text(2, 1), lesson(u"语文", u"张三"));
    view->show_next();
    EXPECT_EQ(view->shown_name(), u"七(1)班"_s) << "stepping goes on from the class shown";
}

// ---- Opening and closing ----

TEST_F(PersonalTimetableTest, OpeningAndClosingForgetTheMasterGridsPick) {
    open(base_school());
    // Picking 语文 of 张三 on the master grid colours the empty Monday period 3 blue. Opening the
    // window must drop both the pick and the colour, or a later click would act on a pick made
    // before the window opened.
    master_grid_click(tt, windows, 2, 1);
    ASSERT_TRUE(tt.clicks.pick.has_value());
    ASSERT_EQ(tt.grid.background(4, 1), kBlue);
    show(kClassViewMode);
    EXPECT_FALSE(tt.clicks.pick.has_value());
    EXPECT_EQ(tt.grid.background(4, 1), kWhite);

    // This pick belongs to the window but colours the master grid too, so closing has to clean up
    // a grid that the window does not own.
    click(buffer(1));
    ASSERT_EQ(master_colour(1, 3), kBlue);
    view.reset();
    EXPECT_FALSE(windows.personal_timetable);
    EXPECT_EQ(master_colour(1, 3), kWhite) << "no blue cell outlives the window";
    const QString before = master_text(1, 3);
    master_grid_click(tt, windows, 2, 1);
    master_grid_click(tt, windows, 4, 1);
    EXPECT_EQ(tt.clicks.pick, (GridPos{4, 1})) << "a click after the window picks afresh";
}

// ---- Picking in the 缓冲区 ----

TEST_F(PersonalTimetableTest, ABufferPickColoursBothGridsAndTakesNoPartOfFixedCells) {
    open(base_school());
    show(kClassViewMode);
    click(buffer(1));
    EXPECT_EQ(view->background(1, view->buffer_column()), kGreen);
    struct Expect {
        int day, period;
        Colorref colour;
    };
    // All ten cells of the class's two days. Monday period 2 is refused because of a lesson in
    // another class, 语文 of 张三 in 七(2)班. Fixed and excluded cells keep their own colours, so those
    // colours also mean that the cell is no target.
    const Expect expected[] = {
        {1, 1, kYellow},                 // 张三 already teaches here
        {1, 2, kYellow},                 // 张三 teaches 七(2)班 then
        {1, 3, kBlue},   {1, 4, kBlue},  // 王五's lesson would go to the 缓冲区
        {1, 5, kBlue},   {2, 1, kYellow},
        {2, 2, kBlue},   {2, 3, grid_colour::fixed_lesson},
        {2, 4, kBlue},   {2, 5, grid_colour::excluded},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(master_colour(e.day, e.period), e.colour) << e.day << "," << e.period;
        EXPECT_EQ(window_colour(e.day, e.period), e.colour) << e.day << "," << e.period;
    }
    EXPECT_EQ(tt.grid.background(2, 2), kWhite) << "another class is not judged";
    // Picking only colours the cells; the reason for a refusal comes when a refused cell is
    // clicked.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PersonalTimetableTest, EachRefusalOfABufferPickRefusesAndAllowsWhereItShould) {
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> conditions;
        QList<GridPos> excluded;
        int day, period;
        bool refused;
    };
    const QString sub = u"科目条件"_s, tea = u"教师条件"_s;
    // The picked lesson is 语文 of 张三. On Monday 七(1)班 has one 语文 already and 张三 teaches twice, once
    // in each class, so a subject limit of 1 and a teacher limit of 2 are reached, and one more is
    // not. Of five periods the last two are 4 and 5 and the first two 1 and 2, so period 3 fails
    // both rules. A row ending in 否 does not bind here, and 应用语文 is not 语文.
    const Case cases[] = {
        {"no rule", {}, {}, 1, 3, false},
        {"another class has 不排 then", {}, {{4, 2}}, 1, 3, true},
        {"subject daily limit reached", {{sub, u"语文,一天不超过,1,是|"_s}}, {}, 1, 3, true},
        {"subject daily limit not reached", {{sub, u"语文,一天不超过,2,是|"_s}}, {}, 1, 3, false},
        {"subject limit not flagged for adjusting",
         {{sub, u"语文,一天不超过,1,否|"_s}},
         {},
         1,
         3,
         false},
        {"teacher daily limit reached", {{tea, u"张三,一天不超过,2,是|"_s}}, {}, 1, 3, true},
        {"teacher daily limit not reached", {{tea, u"张三,一天不超过,3,是|"_s}}, {}, 1, 3, false},
        {"teacher refused in the morning",
         {{tea, u"张三,不排在,星期一上午,是|"_s}},
         {},
         1,
         3,
         true},
        {"the afternoon stays open", {{tea, u"张三,不排在,星期一上午,是|"_s}}, {}, 1, 5, false},
        {"a bare weekday covers the day", {{tea, u"张三,不排在,星期一,是|"_s}}, {}, 1, 5, true},
        {"another weekday stays open", {{tea, u"张三,不排在,星期一,是|"_s}}, {}, 2, 4, false},
        {"only the last periods", {{sub, u"语文,排在后,2,是|"_s}}, {}, 1, 3, true},
        {"a last period", {{sub, u"语文,排在后,2,是|"_s}}, {}, 1, 4, false},
        {"only the first periods", {{sub, u"语文,排在前,2,是|"_s}}, {}, 1, 3, true},
        {"a first period", {{sub, u"语文,排在前,2,是|"_s}}, {}, 2, 2, false},
        {"another subject's rule", {{sub, u"应用语文,排在前,1,是|"_s}}, {}, 1, 3, false},
        // Every flagged row binds: the first of each pair lets the period through.
        {"the second of two subject daily limits",
         {{sub, u"语文,一天不超过,2,是|语文,一天不超过,1,是|"_s}},
         {},
         1,
         3,
         true},
        {"the second of two teacher daily limits",
         {{tea, u"张三,一天不超过,3,是|张三,一天不超过,2,是|"_s}},
         {},
         1,
         3,
         true},
        {"the second of two excluded times",
         {{tea, u"张三,不排在,星期二,是|张三,不排在,星期一上午,是|"_s}},
         {},
         1,
         3,
         true},
        {"the second of two last-period rules",
         {{sub, u"语文,排在后,4,是|语文,排在后,2,是|"_s}},
         {},
         1,
         3,
         true},
        {"the second of two first-period rules",
         {{sub, u"语文,排在前,4,是|语文,排在前,2,是|"_s}},
         {},
         1,
         3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureSchool school = base_school();
        school.conditions = c.conditions;
        // Added to the base school's own 不排 cell, not put in its place. {4, 2} is Monday period 3
        // of 七(2)班, which refuses the same period to 七(1)班.
        school.excluded.append(c.excluded);
        open(school);
        show(kClassViewMode);
        click(buffer(1));
        const Colorref want = c.refused ? kYellow : kBlue;
        EXPECT_EQ(master_colour(c.day, c.period), want);
        EXPECT_EQ(window_colour(c.day, c.period), want);
        view.reset();
    }
}

// ---- Moves and their bookkeeping ----

TEST_F(PersonalTimetableTest, MovesFromTheBufferKeepEveryLessonAndEveryCount) {
    struct Case {
        const char* name;
        int buffer_period;  // the 缓冲区 cell picked
        int day, period;    // the target
        QString lesson_list;
        int unplaced;
        int placed_change;
        QString buffer_top;
    };
    // A move to an empty cell takes one lesson off the list: 3 - 1 = 2 wait and one more is
    // placed. A move onto a lesson takes one off and puts the displaced one on: 3 - 1 + 1 = 3 wait
    // and the placed count stays. A teacher already waiting has his count raised, 李明 from 1 to 2;
    // 王五, who had no entry, gets one at the end.
    const Case cases[] = {
        {"an item of two onto an empty period", 1, 1, 3,
         u"张三:七(1)班 语文 1 节;李明:七(1)班 数学 1 节"_s, 2, 1, lesson(u"语文", u"张三")},
        {"the teacher's last lesson goes and his entry with it", 3, 1, 3,
         u"张三:七(1)班 语文 2 节"_s, 2, 1, lesson(u"语文", u"张三")},
        {"onto a lesson, which takes the buffer place", 1, 1, 4,
         u"张三:七(1)班 语文 1 节;李明:七(1)班 数学 1 节;王五:七(1)班 英语 1 节"_s, 3, 0,
         lesson(u"语文", u"张三")},
        {"onto a lesson of a teacher already waiting", 1, 2, 2,
         u"张三:七(1)班 语文 1 节;李明:七(1)班 数学 2 节"_s, 3, 0, lesson(u"语文", u"张三")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(base_school());
        const int placed_before = tt.placed_period_count;
        show(kClassViewMode);
        // Both texts are read before the clicks, since the move changes the two cells they come
        // from.
        const QString moving = view->text(buffer(c.buffer_period).row, view->buffer_column());
        const QString displaced = master_text(c.day, c.period);
        click(buffer(c.buffer_period));
        click(cell(c.day, c.period));
        EXPECT_EQ(master_text(c.day, c.period), moving);
        QStringList list;
        for (const LessonEntry& e : tt.lesson_list) list.append(e.teacher + u':' + e.subject);
        EXPECT_EQ(list.join(u';'), c.lesson_list);
        EXPECT_EQ(tt.unplaced_period_count, c.unplaced);
        EXPECT_EQ(count_unplaced_lessons(tt.lesson_list), c.unplaced);
        EXPECT_EQ(tt.placed_period_count, placed_before + c.placed_change);
        EXPECT_EQ(class_one_lessons(), 9) << "placed + waiting = the weekly periods";
        EXPECT_EQ(view->unplaced_label(), u"未排 %1 节"_s.arg(c.unplaced));
        // The label counts the class alone and starts from 6. The timetable's own count is
        // compared with its value before the move instead.
        EXPECT_EQ(view->placed_label(), u"已排 %1 节"_s.arg(6 + c.placed_change));
        EXPECT_EQ(tt.shell().status(2),
                  u"已排:%1节 未排:%2节"_s.arg(tt.placed_period_count).arg(c.unplaced));
        EXPECT_EQ(view->text(1, view->buffer_column()), c.buffer_top);
        // The first two targets are empty, so nothing is displaced. For the others the place in
        // the column is left open: the lesson has to appear in one of the five cells.
        if (split_lesson(displaced)) {
            bool shown = false;
            for (int p = 1; p <= 5; ++p) {
                shown |= view->text(view->row_of_period(p), view->buffer_column()) == displaced;
            }
            EXPECT_TRUE(shown) << "the displaced lesson waits in the 缓冲区";
        }
        EXPECT_EQ(window_colour(c.day, c.period), kGreen) << "the moved lesson is picked again";
        EXPECT_EQ(s(tt.swap_logs.classes()), "") << "nothing is logged while lessons wait";
        view.reset();
    }
}

TEST_F(PersonalTimetableTest, TheLastWaitingLessonMovedInIsSavedAndReadBack) {
    test::FixtureSchool school = base_school();
    school.extra = {{u"未排课程"_s, u"李明"_s, u"七(1)班 数学 1 节"_s},
                    {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    open(school);
    show(kClassViewMode);
    click(buffer(1));
    click(cell(1, 3));
    EXPECT_EQ(master_text(1, 3), lesson(u"数学", u"李明"));
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(tt.unplaced_period_count, 0);
    view.reset();
    ASSERT_TRUE(save_timetable(tt));
    // A second timetable reads the same file, so nothing left in the first one's memory can make
    // the checks pass.
    RecordedTimetable again;
    ASSERT_TRUE(load_timetable_file(again, path, true));
    EXPECT_TRUE(again.lesson_list.isEmpty());
    EXPECT_EQ(again.unplaced_period_count, 0);
    EXPECT_EQ(again.grid.text(4, 1), lesson(u"数学", u"李明"));
    // The emptied list must still leave a stored total of 0, in place of the 1 the file began
    // with.
    EXPECT_EQ(StoreBatch(path, kDataPassword).read(u"未排课程"_s, u"未排总节数"_s), u"0"_s);
}

TEST_F(PersonalTimetableTest, WaitingLessonsMovedAroundAreSavedAndReadBackTheSame) {
    open(base_school());
    show(kClassViewMode);
    click(buffer(1));
    click(cell(1, 4));  // 王五's 英语 goes to the 缓冲区
    // A copy taken after the move: 语文, 数学 and the displaced 英语 wait once each, which is the 3
    // expected after loading.
    const QList<LessonEntry> waiting = tt.lesson_list;
    view.reset();
    ASSERT_TRUE(save_timetable(tt));
    RecordedTimetable again;
    ASSERT_TRUE(load_timetable_file(again, path, true));
    QStringList before, after;
    for (const LessonEntry& e : waiting) before.append(e.teacher + u':' + e.subject);
    for (const LessonEntry& e : again.lesson_list) after.append(e.teacher + u':' + e.subject);
    // The order of the teachers in the file is not part of the check, so both lists are sorted
    // before they are compared.
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
    EXPECT_EQ(again.unplaced_period_count, 3);
}

TEST_F(PersonalTimetableTest, AWeekdayPickIsJudgedByTheMasterGridAndSwapsThere) {
    test::FixtureSchool school = base_school();
    school.extra.clear();  // nothing waits: swaps are logged
    open(school);
    show(kClassViewMode);
    // The yellow on Tuesday period 1 comes from the way back: its 语文 of 张三 would land in Monday
    // period 2, where he teaches 七(2)班. Both lessons of an exchange must fit their new place, not
    // only the picked one.
    click(cell(1, 2));  // 数学 李明 on Monday
    EXPECT_EQ(window_colour(1, 2), kGreen);
    EXPECT_EQ(master_colour(1, 2), kGreen);
    EXPECT_EQ(master_colour(1, 3), kBlue);
    EXPECT_EQ(window_colour(1, 3), kBlue);
    EXPECT_EQ(window_colour(2, 1), kYellow) << "张三 would teach 七(2)班 at the same time";
    EXPECT_FALSE(tt.clicks.pick.has_value()) << "the master grid's own pick stays untouched";

    click(cell(1, 4));  // onto 英语 王五
    EXPECT_EQ(master_text(1, 2), lesson(u"英语", u"王五"));
    EXPECT_EQ(master_text(1, 4), lesson(u"数学", u"李明"));
    EXPECT_EQ(window_colour(1, 4), kGreen);
    EXPECT_EQ(s(tt.swap_logs.classes()), "七(1)班,");
    // The logs are plain text with a comma after each name. The window splits them into names, so
    // the last comma must not add to the counts of 1 class and 2 teachers.
    EXPECT_EQ(s(tt.swap_logs.teachers()), "王五,李明,");
    EXPECT_EQ(view->logs().classes, QStringList{u"七(1)班"_s});
    EXPECT_EQ(view->class_log_label(), u"共 1 班"_s);
    EXPECT_EQ(view->teacher_log_label(), u"共 2 人"_s);

    // The moved lesson is picked again after the exchange, so one more click on it is a second
    // click on the picked cell and ends the pick.
    click(cell(1, 4));  // the same cell again drops every mark
    EXPECT_EQ(window_colour(1, 3), kWhite);
    EXPECT_EQ(master_colour(1, 3), kWhite);
    EXPECT_EQ(master_colour(1, 4), kWhite);

    // A yellow cell explains itself and moves nothing.
    click(cell(1, 2));
    ASSERT_EQ(window_colour(2, 1), kYellow);
    click(cell(2, 1));
    EXPECT_EQ(master_text(2, 1), lesson(u"语文", u"张三"));
    // Prompts were last cleared in open(), so a count of 1 also shows that the picks and the
    // exchange before this raised none.
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown().first().text.endsWith(u",所以不能调换!"_s));
}

TEST_F(PersonalTimetableTest, AHandPlacedLessonCanBePickedButNeverMoves) {
    open(base_school());
    show(kClassViewMode);
    click(cell(2, 3));
    // The pick does not paint a hand-placed cell green; it keeps its colour, and the next click on
    // an empty cell moves nothing.
    EXPECT_EQ(window_colour(2, 3), grid_colour::fixed_lesson);
    click(cell(1, 3));
    EXPECT_EQ(master_text(2, 3), lesson(u"英语", u"王五"));
    EXPECT_EQ(master_text(1, 3), QString());
}

TEST_F(PersonalTimetableTest, NothingMovesWhileLockedOrInATeachersWeek) {
    open(base_school());
    show(kClassViewMode);
    click(buffer(1));
    // Locked only after the pick, so it is the second click, the one that would move the lesson,
    // that has to respect the lock.
    tt.locked = true;
    click(cell(1, 3));
    EXPECT_EQ(master_text(1, 3), QString());
    EXPECT_EQ(tt.unplaced_period_count, 3);
    tt.locked = false;

    show(kTeacherViewMode);
    click({1, 1});
    click({4, 1});
    EXPECT_EQ(master_text(1, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(tt.grid.background(2, 1), kWhite);
}

// The window follows the board: what another command changed after a pick is never undone or
// doubled by the move the pick prepared.
TEST_F(PersonalTimetableTest, AMoveJudgedOnAnOlderBoardDoesNothing) {
    struct Case {
        const char* name;
        std::function<void(OpenTimetable&)> change;
        QString shown_after;
    };
    const Case cases[] = {
        {"a lesson written into the target",
         [](OpenTimetable& tt) { tt.grid.set_text(4, 1, lesson(u"英语", u"王五")); },
         lesson(u"英语", u"王五")},
        {"the waiting lesson taken elsewhere",
         [](OpenTimetable& tt) {
             tt.lesson_list.removeFirst();
             tt.unplaced_period_count -= 2;
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(base_school());
        show(kClassViewMode);
        click(buffer(1));
        ASSERT_EQ(master_colour(1, 3), kBlue);
        c.change(tt);
        // Copied after the change, so the checks below compare with the newer board: the click may
        // neither add nor take a lesson.
        const QList<LessonEntry> waiting = tt.lesson_list;
        const int unplaced = tt.unplaced_period_count;
        // With the target blue again, colour alone would let the move through. It has to be
        // stopped by comparing the pick with the board as it is now.
        tt.grid.set_background(4, 1, kBlue);  // as if the colour had stayed
        click(cell(1, 3));
        EXPECT_EQ(master_text(1, 3), c.shown_after);
        EXPECT_EQ(view->text(cell(1, 3).row, 1), c.shown_after) << "the window shows the board";
        EXPECT_EQ(tt.lesson_list, waiting);
        EXPECT_EQ(tt.unplaced_period_count, unplaced);
        view.reset();
    }
}

TEST_F(PersonalTimetableTest, TheWindowFollowsTheBoardAsItChanges) {
    open(base_school());
    show(kClassViewMode);
    // The test neither reopens nor refreshes the window, so the new texts and the label have to
    // follow from the change to the board. Only the hand-placed 英语 of Tuesday is left, hence 已排 1.
    clear_auto_placed_lessons(tt);
    EXPECT_EQ(view->text(1, 1), QString());
    EXPECT_EQ(view->text(3, 2), lesson(u"英语", u"王五")) << "hand-placed lessons stay";
    EXPECT_EQ(view->placed_label(), u"已排 1 节"_s);
}

// A teacher renamed in 教师任课 is shown on the board under his new name at once, and the file
// takes it at the next save: the teachers' list names him as the board does, before the window
// opens or while it is open, and his week is found under that name. 李明华 keeps his name.
TEST_F(PersonalTimetableTest, TheTeachersListNamesATeacherRenamedAsTheBoardDoes) {
    for (const bool open_first : {false, true}) {
        SCOPED_TRACE(open_first ? "renamed while the window is open" : "renamed before");
        open(base_school());
        if (open_first) show(kTeacherViewMode, GridPos{3, 1});
        rename_in_timetable(tt, RenameKind::Teacher, u"李明"_s, u"李铭"_s);
        if (!open_first) show(kTeacherViewMode, GridPos{3, 1});
        // The new name takes the old one's place in the order, and 李明华 stays whole though his name
        // begins with the replaced one.
        EXPECT_EQ(view->choices(), (QStringList{u"张三"_s, u"李铭"_s, u"李明华"_s, u"王五"_s}));
        view->choose(u"李铭"_s);
        EXPECT_EQ(view->shown_name(), u"李铭"_s);
        EXPECT_EQ(view->text(2, 1), lesson(u"数学", u"七(1)班"));
        EXPECT_EQ(view->placed_label(), u"已排 2 节"_s);
        view.reset();
    }
}

// The counts are views of the logs too: none may still tell of the deleted names.
TEST_F(PersonalTimetableTest, DeletingTheLogsEmptiesTheListsAndTheirCounts) {
    test::FixtureSchool school = base_school();
    school.extra.clear();
    open(school);
    // Written straight into the logs before the window opens, so the names need not come from real
    // exchanges.
    tt.swap_logs.set_classes(u"七(1)班,七(2)班,"_s);
    tt.swap_logs.set_teachers(u"张三,"_s);
    show(kClassViewMode);
    EXPECT_EQ(view->logs().classes, (QStringList{u"七(1)班"_s, u"七(2)班"_s}));
    EXPECT_EQ(view->class_log_label(), u"共 2 班"_s);
    // The answer is prepared beforehand because delete_logs asks before it deletes.
    prompts.answer_question(true);
    EXPECT_TRUE(view->delete_logs());
    EXPECT_TRUE(view->logs().classes.isEmpty());
    EXPECT_TRUE(view->logs().teachers.isEmpty());
    EXPECT_EQ(view->class_log_label(), u"共 0 班"_s);
    EXPECT_EQ(view->teacher_log_label(), u"共 0 人"_s);
    EXPECT_EQ(tt.swap_logs.classes(), QString());
}

// ---- The lists of waiting lessons ----

TEST(UnplacedLessons, ItemsAreFoundByWholeNamesAndCountedOnce) {
    struct Case {
        const char* name;
        QString before;
        bool taken;
        QString after;
    };
    const Case cases[] = {
        {"count falls", u"七(1)班 数学 3 节"_s, true, u"七(1)班 数学 2 节"_s},
        {"the last goes with its entry", u"七(1)班 数学 1 节"_s, true, QString()},
        {"the last item goes", u"七(2)班 数学 1 节,七(1)班 数学 1 节"_s, true,
         u"七(2)班 数学 1 节"_s},
        {"a longer subject is another subject", u"七(1)班 应用数学 2 节"_s, false,
         u"七(1)班 应用数学 2 节"_s},
        {"only the first equal item gives", u"七(1)班 数学 2 节,七(1)班 数学 2 节"_s, true,
         u"七(1)班 数学 1 节,七(1)班 数学 2 节"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 李明华 stands first on purpose: a search by the beginning of a name would find him before
        // 李明 and lower his 5.
        QList<LessonEntry> list{{u"李明华"_s, u"七(1)班 数学 5 节"_s}, {u"李明"_s, c.before}};
        EXPECT_EQ(take_unplaced_lesson(list, u"李明"_s, u"七(1)班"_s, u"数学"_s), c.taken);
        EXPECT_EQ(list[0].subject, u"七(1)班 数学 5 节"_s) << "李明华 is not 李明";
        // When the last item goes, its entry leaves the list, so a list of one stands for the
        // empty text in the table.
        EXPECT_EQ(list.size() == 2 ? list[1].subject : QString(), c.after);
    }
    QList<LessonEntry> list{{u"李明华"_s, u"七(1)班 数学 5 节"_s}};
    // The first call makes an entry for 李明, the second raises its count to 2, and the third adds
    // an item for the other class after a comma. The total is 5 + 2 + 1 = 8.
    add_unplaced_lesson(list, u"李明"_s, u"七(1)班"_s, u"数学"_s);
    add_unplaced_lesson(list, u"李明"_s, u"七(1)班"_s, u"数学"_s);
    add_unplaced_lesson(list, u"李明"_s, u"七(2)班"_s, u"数学"_s);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].subject, u"七(1)班 数学 2 节,七(2)班 数学 1 节"_s);
    EXPECT_EQ(count_unplaced_lessons(list), 8);
}

// ---- Statistics ----

TEST_F(PersonalTimetableTest, StatisticsCountTheWeekAndTheBufferPerSubject) {
    open(base_school());
    show(kClassViewMode);
    EXPECT_EQ(placement_statistics_caption(*view), u"七(1)班排课情况统计"_s);
    const QList<SubjectPlacement> rows = placement_statistics(*view);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].subject, u"语文"_s);
    // Total is placed plus waiting, 2 + 2 for 语文. For 英语 the hand-placed lesson counts as placed,
    // so both of its lessons are on the grid.
    EXPECT_EQ((std::tuple{rows[0].total, rows[0].placed, rows[0].buffered}), std::tuple(4, 2, 2));
    EXPECT_EQ(rows[1].subject, u"数学"_s);
    EXPECT_EQ((std::tuple{rows[1].total, rows[1].placed, rows[1].buffered}), std::tuple(3, 2, 1));
    EXPECT_EQ(rows[2].subject, u"英语"_s);
    EXPECT_EQ((std::tuple{rows[2].total, rows[2].placed, rows[2].buffered}), std::tuple(2, 2, 0));

    clear_auto_placed_lessons(tt);
    // clear_auto_placed_lessons leaves the hand-placed 英语 of Tuesday period 3, so it is removed
    // here together with its colour; otherwise the statistics would still have a row.
    tt.grid.set_text(4, 3, QString());
    tt.grid.set_background(4, 3, kWhite);
    EXPECT_TRUE(placement_statistics(*view).isEmpty()) << "a class without lessons";
}

}  // namespace
}  // namespace qinghe
