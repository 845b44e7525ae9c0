// What a request reads before it runs: the setup checks, each teacher's assignments, position
// conditions and the teacher order; and the menu command that starts it.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scheduling/engine.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// Setup checks.

TEST_F(EngineTest, MissingSetupEndsTheRequestBeforeAnythingChanges) {
    // The last two fields are how many times the case expects each settings window to open. A 0
    // counts too: it proves that the request asks for one missing thing and not for both.
    struct Case {
        const char* name;
        FixtureSchool school;
        const char* message;
        int school_setup, subject_settings;
    };
    const FixtureTeacher teacher = jia("语文", 1);
    // Builds a school of one grade with one valid teacher, so that only the periods, classes, days
    // or subjects can be missing. The subject list is left empty when subjects is false.
    auto school = [&](int classes, QString periods, int days, bool subjects) {
        FixtureSchool f;
        f.grades = {{classes, periods}};
        f.days = days;
        if (subjects) f.subjects = {{"语文", {1}}};
        f.teachers = {teacher};
        return f;
    };
    // Several cases lack more than one thing or share a message, so the order of the checks shows.
    // With "0+0+0", no classes and no days, the answer is still the message about periods.
    const Case cases[] = {
        {"no periods", school(1, "0+0+0", 1, true), "请设置好每天上课节数!", 1, 0},
        {"no periods and no classes: the periods come first", school(0, "0+0+0", 0, true),
         "请设置好每天上课节数!", 1, 0},
        {"no school days", school(1, "2+0+0", 0, true), "请设置好各年级的班级数!", 1, 0},
        {"no classes", school(0, "2+0+0", 1, true), "请设置好各年级的班级数!", 1, 0},
        {"no subjects", school(1, "2+0+0", 1, false), "请设置好科目信息!", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shell for each case starts the window counts at zero. Sharing one would add the
        // openings of earlier cases to the later expectations.
        RecordingShell shell;
        tt.set_shell(&shell);
        load(c.school);
        // The lesson goes into the last cell of whatever grid the case produced. It is written
        // after load, so the comparison of texts below would notice a grid that was cleared or
        // rebuilt.
        tt.grid.set_text(tt.grid.row_count() - 1, tt.grid.column_count() - 1,
                         lesson_text("语文", "甲"));
        // One list entry and the count 4 are marks set by hand. The count does not match the
        // single lesson on the board, so a recount would show as well as a reset.
        tt.lesson_list = {LessonEntry{"甲", "七(1)班 语文 1 节"}};
        tt.placed_period_count = 4;
        const QStringList texts = tt.grid.texts();
        const ScheduleOutcome out = schedule();
        EXPECT_EQ(out.end, ScheduleOutcome::End::MissingSetup);
        EXPECT_EQ(out.runs, 0);
        EXPECT_EQ(s(out.message), c.message);
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        EXPECT_EQ(shell.opened(ShellWindow::SchoolSetup), c.school_setup);
        EXPECT_EQ(shell.opened(ShellWindow::SubjectSettings), c.subject_settings);
        EXPECT_EQ(shell.opened(ShellWindow::Assignments), 0);
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(tt.schedule_run_count, 0);
        EXPECT_EQ(tt.lesson_list.size(), 1);
        EXPECT_EQ(tt.placed_period_count, 4);
        EXPECT_FALSE(shell.busy());
        // The shell is local to this iteration while tt outlives it, so it is detached here before
        // it is destroyed.
        tt.set_shell(nullptr);
    }
}

// The school itself is complete here, so the request gets past the checks of the test above and
// stops at the teachers. It ends with the same MissingSetup value but opens the assignments window
// instead of the school setup.
TEST_F(EngineTest, WithoutTeachersTheRequestAsksForAssignments) {
    FixtureSchool f = Scenario{.periods = "2+0+0", .placed = {{2, 1, "语文", "甲"}}}.school();
    load(f);
    tt.lesson_list = {LessonEntry{"甲", "七(1)班 语文 1 节"}};
    // Neither 2 nor 3 follows from a board with one lesson and no assignments, so a request that
    // reset or recomputed these counts would be caught below.
    tt.manual_period_count = 2;
    tt.part_time_skipped_total = 3;
    tt.shell().show_page(1);
    const int placed = tt.placed_period_count;
    // Loading has already counted the lesson in row 2, column 1. If this were 0, the later
    // comparison with placed could not tell a kept count from a cleared one.
    ASSERT_EQ(placed, 1) << "the lesson on the board";
    const QStringList texts = tt.grid.texts();
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::MissingSetup);
    EXPECT_EQ(prompts.messages(), QStringList{"还没有设置教师任课!"});
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 1);
    EXPECT_EQ(tt.shell().opened(ShellWindow::SchoolSetup), 0);
    EXPECT_EQ(tt.grid.texts(), texts);
    // The run count has already moved to 1 when missing teachers end the request, whereas the
    // missing school settings above leave it at 0.
    EXPECT_EQ(tt.schedule_run_count, 1);
    // No run is made: the unplaced lessons and the counts stay those of the board.
    EXPECT_EQ(tt.lesson_list, (QList<LessonEntry>{LessonEntry{"甲", "七(1)班 语文 1 节"}}));
    EXPECT_EQ(tt.placed_period_count, placed);
    EXPECT_EQ(tt.manual_period_count, 2);
    EXPECT_EQ(tt.part_time_skipped_total, 3);
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_FALSE(tt.shell().busy());
}

// ---------------------------------------------------------------------------------------------
// What each teacher's assignments place.

TEST_F(EngineTest, PartTimeAssignmentsPlaceNothingAndAreCounted) {
    // 甲 has 2 + 3 = 5 periods of 美术, which is on the part-time list, and one of 语文; 乙 has one of
    // 数学. Three cells are free, so the two ordinary lessons fit and one cell stays empty.
    Scenario sc{
        .periods = "3+0+0",
        .teachers = {{"甲", {{"七(1)班", "美术", 2}, {"兼职", "美术", 3}, {"七(1)班", "语文", 1}}},
                     {"乙", {{"七(1)班", "数学", 1}}}},
        .part_time = {"美术", "应用数学"}};
    load(sc);
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(tt.part_time_skipped_total, 5);
    EXPECT_EQ(placed_cells(), 2);
    // Rows 2 to 4 are the three periods of the only day, since a period stands one row below its
    // number.
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(tt.grid.text(r, 1).indexOf(u"美术"), -1);
    // 应用数学 being part-time says nothing of 数学; the skipped periods are not unplaced.
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(out.unplaced, 0);
}

// Fixed lessons are subtracted from the assignment of the same class, subject and teacher before
// anything is placed. Lessons that merely stand on the board are not subtracted: four periods with
// one fixed and two placed still leave 4 - 1 = 3 to place.
TEST_F(EngineTest, FixedLessonsLeaveOnlyTheRestOfTheirAssignmentToPlace) {
    struct Case {
        const char* name;
        Scenario scenario;
        // Counts only the lessons that are not fixed, so four periods with three fixed give 1 and
        // not 4.
        int placed;
        // In these cases this is what remains of assignments that have a fixed lesson. In the last
        // case 七(1)班 has two periods but none fixed, and 七(2)班 has its only one fixed, so the
        // count is 0 although two lessons are placed.
        int manual;
    };
    // These are the first four periods of the one class, in rows 2 to 5 of column 1. The day has
    // five periods, so a free cell remains even when all four are fixed.
    const FixtureLesson a{2, 1, "语文", "甲"}, b{3, 1, "语文", "甲"}, c{4, 1, "语文", "甲"},
        d{5, 1, "语文", "甲"};
    const Case cases[] = {
        {"four periods with three fixed place one",
         {.periods = "5+0+0", .teachers = {jia("语文", 4)}, .fixed = {a, b, c}},
         1,
         1},
        {"lessons of an earlier schedule are not fixed",
         {.periods = "5+0+0", .teachers = {jia("语文", 4)}, .fixed = {a}, .placed = {b, c}},
         3,
         3},
        {"every period fixed places nothing",
         {.periods = "5+0+0", .teachers = {jia("语文", 4)}, .fixed = {a, b, c, d}},
         0,
         0},
        {"a 指定排在 lesson counts as fixed",
         {.periods = "5+0+0",
          .teachers = {jia("语文", 2)},
          .class_rules = {"七(1)班 语文,指定排在,星期一第3节"}},
         1,
         1},
        {"another class's fixed lesson leaves this one whole",
         {.classes = 2,
          .periods = "5+0+0",
          .teachers = {{"甲", {{"七(1)班", "语文", 2}, {"七(2)班", "语文", 1}}}},
          .fixed = {{2, 2, "语文", "甲"}}},
         2,
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.scenario);
        schedule();
        EXPECT_EQ(placed_cells(), k.placed);
        EXPECT_EQ(tt.manual_period_count, k.manual);
        EXPECT_TRUE(tt.lesson_list.isEmpty());
        EXPECT_EQ(tt.unplaced_period_count, 0);
    }
}

// Each teacher with periods left over gets a single entry that joins all the affected assignments,
// and a teacher whose lessons all fit gets none.
TEST_F(EngineTest, UnplacedPeriodsAreListedPerTeacher) {
    // One weekday: 甲 may not teach on it; 乙 has three periods of 数学 for two free cells.
    load(Scenario{.classes = 2,
                  .periods = "2+0+0",
                  .teachers = {{"甲", {{"七(1)班", "语文", 3}, {"七(2)班", "语文", 2}}},
                               {"乙", {{"七(2)班", "数学", 3}}},
                               {"丙", {{"七(1)班", "英语", 1}}}},
                  .teacher_rules = {"甲,不排在,星期一"}});
    const ScheduleOutcome out = schedule();
    // Looking entries up by teacher keeps the test independent of their order in the list. The
    // size is checked separately because the hash would merge two entries of one teacher.
    QHash<QString, QString> listed;
    for (const LessonEntry& e : tt.lesson_list) listed.insert(e.teacher, e.subject);
    EXPECT_EQ(tt.lesson_list.size(), 2);
    EXPECT_EQ(s(listed.value("甲")), "七(1)班 语文 3 节,七(2)班 语文 2 节");
    EXPECT_EQ(s(listed.value("乙")), "七(2)班 数学 1 节");
    // 甲 cannot place 3 + 2 = 5 periods and 乙 is left with 3 - 2 = 1, which makes 6. The lessons
    // that do stand are two of 乙 and one of 丙.
    EXPECT_EQ(out.unplaced, 6);
    EXPECT_EQ(tt.unplaced_period_count, 6);
    EXPECT_EQ(placed_cells(), 3);
}

// Both blocks change the file after load, so the request has to take the assignments from the file
// when it starts. Periods that cannot be read are not reported as unplaced.
TEST_F(EngineTest, TeachersWithoutAUsableValueOrBeyondTheCountPlaceNothing) {
    const Scenario sc{.periods = "2+0+0",
                      .teachers = {jia("语文", 1), {"乙", {{"七(1)班", "数学", 1}}}}};
    {
        SCOPED_TRACE("a value without a bar");
        load(sc);
        StoreBatch file(path, kDataPassword);
        // 甲 remains within the teacher count and keeps a value, but one without the separator. The
        // request must pass over him and still go on to 乙.
        file.write(assignment_keys::kAssignments, "甲", "1 七(1)班 语文 1 节");
        ASSERT_TRUE(file.commit());
        const ScheduleOutcome out = schedule();
        // 乙's lesson may land in either of the two cells. Joining both texts accepts either place
        // and still requires the other cell to be empty.
        EXPECT_EQ(text(2, 1) + text(3, 1), lesson("数学", "乙"));
        EXPECT_TRUE(tt.lesson_list.isEmpty());
        EXPECT_EQ(out.unplaced, 0);
    }
    {
        SCOPED_TRACE("教师数 0");
        load(sc);
        StoreBatch file(path, kDataPassword);
        // The names and values of both teachers stay in the file. With a count of 0 neither is
        // reached, so the board remains empty.
        file.write(assignment_keys::kAssignments, assignment_keys::kTeacherCount, "0");
        ASSERT_TRUE(file.commit());
        const ScheduleOutcome out = schedule();
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_TRUE(tt.lesson_list.isEmpty());
        EXPECT_EQ(out.unplaced, 0);
        // An empty board does not end the request early: it goes through all the runs, and having
        // no teacher to read is not treated as missing setup.
        EXPECT_EQ(out.runs, 11);
    }
}

// ---------------------------------------------------------------------------------------------
// 指定排在

TEST_F(EngineTest, APositionConditionFixesItsLessonOnTheFirstRun) {
    // Two classes, two days of three periods: 星期二第3节 of 七(2)班 is row 4, column 4.
    load(Scenario{.classes = 2,
                  .periods = "3+0+0",
                  .days = 2,
                  .teachers = {{"乙", {{"七(1)班", "数学", 1}}}, jia("语文", 1, "七(2)班")},
                  .class_rules = {"七(2)班 语文,指定排在,星期二第3节"}});
    // The column is (day - 1) * classes + class, here (2 - 1) * 2 + 2 = 4, and the row is the
    // period plus one, 3 + 1 = 4.
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(text(4, 4), lesson("语文", "甲"));
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{4, 4}}));
    // The lesson counts against its assignment: nothing else of it is placed.
    int chinese = 0;
    for (const QString& t : tt.grid.texts()) chinese += t == lesson_text("语文", "甲");
    EXPECT_EQ(chinese, 1);
    // Two of twelve slots: every run ends below the threshold, and the lesson stays through all.
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.lesson_cells, 2);
    // The slots are 2 classes * 2 days * 3 periods = 12. The status shows these, not the two
    // periods that were assigned.
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:12 节");
}

// A condition that cannot be met is dropped without fixing anything, and its period returns to
// ordinary placement. The list of fixed cells is therefore the main check; the text at the target
// matters only where something already stood there.
TEST_F(EngineTest, APositionConditionNeverTakesAnotherPlaceOrDoublesATeacher) {
    struct Case {
        const char* name;
        Scenario scenario;
        std::string target;  // the text at row 4, column 4 afterwards; "" for any
        QList<GridPos> fixed;
    };
    // By default 甲 has one period of 语文 in 七(2)班, which is what the condition names. Each case
    // changes just the argument that makes the position unusable: the reference, a fixed lesson,
    // an excluded cell or the teachers.
    auto with = [](QString reference, QList<FixtureLesson> fixed = {}, QList<GridPos> excluded = {},
                   QList<FixtureTeacher> teachers = {jia("语文", 1, "七(2)班")}) {
        return Scenario{.classes = 2,
                        .periods = "3+0+0",
                        .days = 2,
                        .teachers = teachers,
                        .fixed = fixed,
                        .excluded = excluded,
                        .class_rules = {"七(2)班 语文," + QStringLiteral("指定排在,") + reference}};
    };
    // Columns 3 and 4 are Tuesday for 七(1)班 and 七(2)班. A lesson of 甲 fixed at row 4, column 3
    // therefore occupies him in the very period that the condition wants at column 4.
    const Case cases[] = {
        {"an excluded cell", with("星期二第3节", {}, {{4, 4}}), "不排", {}},
        {"another fixed lesson",
         with("星期二第3节", {{4, 4, "数学", "乙"}}),
         lesson("数学", "乙"),
         {{4, 4}}},
        {"the teacher fixed in another class in that period",
         with("星期二第3节", {{4, 3, "英语", "甲"}}),
         "",
         {{4, 3}}},
        {"a word period", with("星期二第上午节"), "", {}},
        {"no period at all", with("星期二"), "", {}},
        {"a period past the day", with("星期二第4节"), "", {}},
        {"a day past the week", with("星期三第1节"), "", {}},
        {"no teacher with the assignment",
         with("星期二第3节", {}, {}, {jia("语文", 1, "七(1)班")}),
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.scenario);
        schedule();
        // 甲's one period is placed like any other; only the board's own fixed lessons stay.
        if (!c.target.empty()) {
            EXPECT_EQ(text(4, 4), c.target);
        }
        // Where the target may hold any text, 甲's period can reach row 4, column 4 by ordinary
        // placement. It must then stand there unfixed, which this comparison tells apart from a
        // condition that was applied.
        EXPECT_EQ(fixed_cells(), c.fixed);
    }
}

// ---------------------------------------------------------------------------------------------
// The menu command.

TEST_F(EngineTest, TheMenuCommandStartsAFreshRequestOnTheMasterGrid) {
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 2)}});
    // A count left by earlier requests must not carry on: the command starts again from zero, so
    // one run ends at 1 and not at 6.
    tt.schedule_run_count = 5;
    tt.shell().show_page(0);
    const auto out = start_auto_schedule_from_menu(tt, 9);
    ASSERT_TRUE(out.has_value());
    // The two periods of 语文 fill both slots of the board, so the first run is good enough and no
    // further one is made.
    EXPECT_EQ(out->runs, 1);
    EXPECT_EQ(out->end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(tt.schedule_run_count, 1);
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_EQ(placed_cells(), 2);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
}

// Each refusal returns no outcome and leaves the board empty. Only the lock shows a message; the
// other two states are silent.
TEST_F(EngineTest, TheMenuCommandDoesNothingWhenLockedSwappedOrEditingExclusions) {
    const Scenario sc{.periods = "2+0+0", .teachers = {jia("语文", 2)}};
    {
        SCOPED_TRACE("locked");
        load(sc);
        tt.set_locked(true);
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        EXPECT_EQ(prompts.messages(), QStringList{lock_message_text(LockMessage::Command)});
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_EQ(tt.schedule_run_count, 0);
    }
    {
        SCOPED_TRACE("swapped layout");
        load(sc);
        tt.grid.set_layout(MasterGrid::Layout::Swapped);
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        EXPECT_TRUE(prompts.messages().isEmpty());
        // The command refuses before touching the layout, so the grid is still swapped afterwards.
        EXPECT_TRUE(tt.grid.transposed());
        EXPECT_EQ(placed_cells(), 0);
    }
    {
        SCOPED_TRACE("editing the excluded positions");
        load(sc);
        tt.exclusion_edit_mode = true;
        // A value other than zero shows that the command resets the count only once it goes ahead.
        tt.schedule_run_count = 3;
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_EQ(tt.schedule_run_count, 3);
    }
}

// Here the request is made directly, not through the menu command, which refuses in this layout.
// The engine then has to restore the normal layout itself before it places anything.
TEST_F(EngineTest, TheSchedulerLeavesTheSwappedLayoutFirst) {
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 2)}});
    tt.grid.set_layout(MasterGrid::Layout::Swapped);
    schedule();
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(placed_cells(), 2);
}

// ---------------------------------------------------------------------------------------------
// Teacher order through whole requests: 七(1)班 has one free cell, so whoever the run takes
// first gets it.

struct OrderCase {
    const char* what;
    int yi_course_score;   // 老师课程复杂度 of 乙; 甲 has 0
    bool yi_fixed_lesson;  // 乙 also has a 指定排在 lesson in 七(2)班
    const char* placed;    // whose lesson stands in 七(1)班 after the request
};

// All eleven runs are made, and a later run that only equals the first does not replace it. The
// board at the end therefore still shows whom the first run took first.
TEST_F(EngineTest, TheFirstRunTakesTheMostConstrainedTeacherFirstAndCountsFixedLessons) {
    const OrderCase cases[] = {
        {"equal scores keep the roster's order", 0, false, "甲"},
        {"a higher score goes first on the first run, which stands among equals", 1, false, "乙"},
        // 1 - 1 fixed lesson = 0: 乙 is no more constrained than 甲.
        {"a fixed lesson lowers the score", 1, true, "甲"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTeacher yi{"乙", {{"七(1)班", "数学", 1}}};
        // Excluding row 3, column 1 leaves 七(1)班 only its first period, for which 语文 of 甲 and 数学
        // of 乙 compete.
        Scenario sc{.classes = 2,
                    .periods = "2+0+0",
                    .teachers = {jia("语文", 1), yi},
                    .excluded = {{3, 1}}};
        if (c.yi_fixed_lesson) {
            // The position condition takes effect only if some teacher has the matching
            // assignment, so 乙 needs this period in 七(2)班 as well. It lies in another column and
            // takes no cell from the contest.
            sc.teachers[1].assignments.append({"七(2)班", "英语", 1});
            sc.class_rules = {"七(2)班 英语,指定排在,星期一第2节"};
        }
        load(sc);
        {
            StoreBatch file(path, kDataPassword);
            ASSERT_TRUE(file.write(assignment_keys::kComplexity));
            ASSERT_TRUE(
                file.write(assignment_keys::kComplexity, "乙", QString::number(c.yi_course_score)));
            ASSERT_TRUE(file.commit());
        }
        // The scores were written after the fixture had loaded the timetable, so the file is
        // loaded again once the batch is committed.
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        tt.schedule_run_results.clear();
        const ScheduleOutcome out = schedule();
        EXPECT_EQ(out.runs, 11);
        // If the cell is empty or holds no lesson, the default Lesson has an empty teacher and the
        // comparison fails, instead of reading an empty optional.
        EXPECT_EQ(split_lesson(tt.grid.text(2, 1)).value_or(Lesson{}).teacher,
                  QString::fromUtf8(c.placed));
        if (c.yi_fixed_lesson) {
            EXPECT_EQ(text(3, 2), lesson("英语", "乙"));
        }
        // The scratch file lives only while the first run is prepared.
        EXPECT_FALSE(QFile::exists(scratch_ini_path()));
    }
}

}  // namespace
}  // namespace qinghe
