/*
 * Runs whole scheduling requests on small schools and checks the grid, counts, prompts and kept
 * runs they leave. A test describes its school as a Scenario, which school() turns into a
 * FixtureSchool; load() writes that to a store file in a temporary home, opens it into tt and
 * empties the recorders, and schedule() then makes one request with a fixed seed. The file at path
 * and the open timetable tt are separate state, so a test may change either after load() to see
 * which of them a request reads. The Placement tables use the same path with schools built so that
 * the expected number of lessons does not depend on the random draw. Data cells start at row 2 and
 * column 1, and all expected positions are written in those grid coordinates.
 */
#include "scheduling/engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureLesson;
using test::FixtureSchool;
using test::FixtureTeacher;
using test::TempHome;

using test::s;

// The whole prompt of a request that ends as Finished. Tests compare it exactly, so a change of
// wording in the engine has to be made here too.
const QString kFinished = QStringLiteral("排课完毕!");

// The prompt of a request that ends as BestRun. Cells and unplaced periods need not add up to the
// slots: a school with 50 slots and 48 assigned periods gives (50, 48, 0), two empty cells with
// nothing left to place.
QString best_run_message(int slots, int cells, int unplaced) {
    // Each arg() call fills the lowest-numbered marker still present, so the calls have to stay in
    // the order slots, cells, unplaced.
    return QStringLiteral(
               "排课完毕,应排节数%1节,已排完%2节,还有%3节未排。现在可以点击工具栏的"
               "\"班级表\"手动将\"缓冲区\"内的课调整到课表内。如果机排数量较少或质量"
               "不很满意,可以重复进行自动排,多次自动排系统将自动获取最好的结果。")
        .arg(slots)
        .arg(cells)
        .arg(unplaced);
}

// Builds the stored form of a condition list: every record gets a fourth field 否 and the records
// are joined with a bar. "甲,排在前,3" and "甲,排在前,2" become "甲,排在前,3,否|甲,排在前,2,否". An empty list would
// give an empty string, which is why school() calls this only for lists that hold something.
QString joined_records(const QStringList& records) {
    QStringList out;
    for (const QString& r : records) out.append(r + QStringLiteral(",否"));
    return out.join(u'|');
}

// A school of one grade: classes 七(1)班 ..., in columns (day - 1) * classes + class, and period
// p in row p + 1. Lessons already on the grid come as fixed (hand-placed) lessons, so what a
// rule refuses does not depend on the order in which teachers are taken.
struct Scenario {
    // With the defaults of classes, periods and days the school has a single data cell, row 2
    // column 1. A case that leaves all three out therefore tests whether that one cell is taken or
    // refused.
    int classes = 1;
    // Period counts joined by plus signs, the morning first and the afternoon second: "2+1+0" puts
    // the morning in rows 2 and 3 and the afternoon in row 4. Period numbers run on through the
    // day, so period 3 there is the afternoon one.
    QString periods = QStringLiteral("1+0+0");
    int days = 1;
    QList<FixtureTeacher> teachers;
    // These lessons carry the fixed mark. They count as slots and use up periods of a matching
    // assignment, but they are not counted as placed by a run.
    QList<FixtureLesson> fixed;
    QList<FixtureLesson> placed;  // ordinary lessons an earlier schedule left
    // Grid coordinates, not period and class: {3, 1} is the second period of the first class on
    // the first day.
    QList<GridPos> excluded;
    QStringList subject_rules;  // "who,kind,reference"
    QStringList teacher_rules;
    // Here "who" is a class and a subject with a space between them, as in "七(1)班 语文,不排在,星期一第2节";
    // 所有科目 may stand for the subject.
    QStringList class_rules;
    QStringList part_time;  // subjects listed in 兼职科目

    // Derives the subject list from what is taught, so that a case need not name its subjects
    // twice. Subjects named only in a condition are not added: a case with the rule "数学,不排在,星期一"
    // and a teacher of 语文 has 语文 as its only subject.
    FixtureSchool school() const {
        FixtureSchool f;
        f.grades = {{classes, periods}};
        f.days = days;
        f.teachers = teachers;
        f.hand_placed = fixed;
        f.placed = placed;
        f.excluded = excluded;
        QStringList names;
        // Keeps the first appearance of a name and drops repeats, so subjects are numbered in the
        // order teachers, lessons on the grid, part-time list.
        auto add = [&](const QString& n) {
            if (!names.contains(n)) names.append(n);
        };
        for (const FixtureTeacher& t : teachers) {
            for (const auto& a : t.assignments) add(a.subject);
        }
        // Lessons on the grid may be of subjects no teacher is assigned, such as 英语 held by 丁, and
        // those have to be known subjects as well. This also lets a school without any teachers
        // still have subjects.
        for (const FixtureLesson& l : fixed + placed) add(l.subject);
        for (const QString& n : part_time) add(n);
        for (const QString& n : names) f.subjects.append({n, {1}, part_time.contains(n)});
        // A condition key is added only when it has records, so a school without rules has no such
        // entry rather than an empty one.
        if (!subject_rules.isEmpty())
            f.conditions.append({"科目条件", joined_records(subject_rules)});
        if (!teacher_rules.isEmpty())
            f.conditions.append({"教师条件", joined_records(teacher_rules)});
        if (!class_rules.isEmpty()) f.conditions.append({"班级条件", joined_records(class_rules)});
        return f;
    }
};

// Holds one open timetable, the file behind it and what a request reports while it runs. Call
// load() before schedule(); a test that changes the file without load() keeps the board and the
// kept runs of tt and has to clear the prompts itself.
class EngineTest : public ::testing::Test {
  protected:
    // Writes the school before opening it, as the timetable is read back from the file. A failed
    // ASSERT leaves only this function, not the test that called it, so the test goes on with the
    // recorders uncleared.
    void load(const FixtureSchool& school) {
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Cleared after the opening, so that a message shown while the file is opened is not taken
        // for one of the request.
        prompts.clear();
        run_texts.clear();
        progress_runs.clear();
    }
    void load(const Scenario& scenario) { load(scenario.school()); }

    // One request as the commands start it.
    ScheduleOutcome schedule(std::uint64_t seed = 1) {
        // The engine counts runs in this member, and it stands at 11 after a full request.
        // Starting from zero makes a second request on the same timetable number its runs from 1
        // again, as run_texts and the checks on the run count expect.
        tt.schedule_run_count = 0;
        return run_auto_schedule(tt, seed, recorder());
    }
    // The returned function holds a pointer to the fixture, so it must not be called after the
    // test has ended.
    ScheduleProgressFn recorder() {
        // The last report of a run comes after its last placement: the grid as the run left it.
        return [this](const ScheduleProgress& p) {
            // A run may report more than once, so the same number can stand here several times in
            // a row.
            progress_runs.append(p.run);
            // Each report overwrites the one before it for the same run, which leaves the last
            // one. Only load() empties the map: a second request replaces the runs it makes, and
            // entries of runs it does not reach stay from the request before.
            run_texts[p.run] = tt.grid.texts();
        };
    }

    // Lesson cells without the fixed mark.
    int placed_cells() const {
        // Starts at row 2 and column 1 to pass over the headings. Empty and excluded cells do not
        // count because split_lesson() finds no lesson in them.
        int n = 0;
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                if (split_lesson(tt.grid.text(r, c)) && !tt.grid.is_fixed(r, c)) ++n;
            }
        }
        return n;
    }
    // Goes by the mark alone, so an empty cell that wrongly kept its fixed mark shows up too.
    // Positions come row by row and then by column, and expected lists have to be written in that
    // order.
    QList<GridPos> fixed_cells() const {
        QList<GridPos> out;
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                if (tt.grid.is_fixed(r, c)) out.append({r, c});
            }
        }
        return out;
    }
    std::string text(int row, int col) const { return s(tt.grid.text(row, col)); }

    // Declared before path because members are initialised in declaration order and path asks home
    // for its location.
    TempHome home;
    QString path = home.file(QStringLiteral("课表文件/测试.PKB"));
    PromptRecorder prompts;
    RecordedTimetable tt;
    // Run number, from 1, to the texts of the grid at that run's last report. Reading a missing
    // number with [] adds an empty entry, so check the size first where a run might not have
    // happened.
    std::map<int, QStringList> run_texts;
    QList<int> progress_runs;
};

// Gives the same string type as text(), so the two can be compared directly and a failure prints
// readable names.
std::string lesson(const char* subject, const char* teacher) {
    return s(lesson_text(subject, teacher));
}

// ---------------------------------------------------------------------------------------------
// Placement: each case leaves the lesson exactly one way, whatever cells are drawn.

struct PlacementCase {
    const char* name;
    // Built so that the rule under test decides the count. Often the teacher has as many periods
    // as there are cells, and every refused cell then shows as one lesson fewer.
    Scenario scenario;
    int placed;                  // lessons on the grid after the request, fixed ones not counted
    // The check is for empty text, so a cell with a fixed lesson or 不排 would fail if listed here.
    std::vector<GridPos> empty;  // cells no lesson may take
};

class Placement : public EngineTest {
  protected:
    // Loads and schedules every case from the start and compares the count of unfixed lessons,
    // then the cells that must stay empty. The count alone would pass if a lesson went to a
    // forbidden cell while an allowed one stayed free; the list of empty cells catches that. A
    // failed expectation does not stop the later cases, and the trace names the one concerned.
    void expect(const std::vector<PlacementCase>& cases) {
        for (const PlacementCase& c : cases) {
            SCOPED_TRACE(c.name);
            load(c.scenario);
            schedule();
            EXPECT_EQ(placed_cells(), c.placed);
            for (const GridPos& p : c.empty)
                EXPECT_EQ(text(p.row, p.col), "") << p.row << "," << p.col;
        }
    }
};

// Teacher 甲 with a single assignment, which is all most cases need. Periods are the weekly number
// for that class and subject.
FixtureTeacher jia(const char* subject, int periods, const char* klass = "七(1)班") {
    return {"甲", {{klass, subject, periods}}};
}

// With two classes and one day, column 1 is 七(1)班 and column 2 is 七(2)班, so a lesson at row 2
// column 2 shares its period with row 2 column 1.
TEST_F(Placement, TeacherClashAndLessonsOfASubjectInOnePeriod) {
    // The per-period limit counts lessons already there: one 体育 in the period passes a limit of 2
    // and two do not. With two days the columns 1 and 2 are Monday and 3 and 4 Tuesday, so 体育 at
    // column 2 closes column 1 and leaves column 3. The pairs 李明 and 李明华, 数学 and 应用数学 check that
    // names are compared whole and not by containment.
    expect({
        {"a teacher teaching another class in the period gets no lesson there",
         {.classes = 2, .teachers = {jia("语文", 1)}, .fixed = {{2, 2, "英语", "甲"}}},
         0,
         {{2, 1}}},
        {"another period of the day is free",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {{2, 2, "英语", "甲"}}},
         1,
         {{2, 1}}},
        {"李明 is not blocked by 李明华",
         {.classes = 2,
          .teachers = {{"李明", {{"七(1)班", "语文", 1}}}},
          .fixed = {{2, 2, "英语", "李明华"}}},
         1,
         {}},
        {"一节课不超过 1 refuses a second 体育 in the period",
         {.classes = 2,
          .teachers = {jia("体育", 1)},
          .fixed = {{2, 2, "体育", "乙"}},
          .subject_rules = {"体育,一节课不超过,1"}},
         0,
         {}},
        {"一节课不超过 2 admits a second 体育",
         {.classes = 3,
          .teachers = {jia("体育", 1)},
          .fixed = {{2, 2, "体育", "乙"}},
          .subject_rules = {"体育,一节课不超过,2"}},
         1,
         {}},
        {"一节课不超过 2 refuses a third 体育",
         {.classes = 3,
          .teachers = {jia("体育", 1)},
          .fixed = {{2, 2, "体育", "乙"}, {2, 3, "体育", "丙"}},
          .subject_rules = {"体育,一节课不超过,2"}},
         0,
         {}},
        {"一节课不超过 0 refuses every cell",
         {.periods = "2+0+0",
          .teachers = {jia("体育", 1)},
          .subject_rules = {"体育,一节课不超过,0"}},
         0,
         {}},
        {"the tightest 一节课不超过 holds",
         {.classes = 2,
          .teachers = {jia("体育", 1)},
          .fixed = {{2, 2, "体育", "乙"}},
          .subject_rules = {"体育,一节课不超过,3", "体育,一节课不超过,1"}},
         0,
         {}},
        {"the same period of another day is not counted",
         {.classes = 2,
          .days = 2,
          .teachers = {jia("体育", 1)},
          .fixed = {{2, 2, "体育", "乙"}},
          .subject_rules = {"体育,一节课不超过,1"}},
         1,
         {{2, 1}}},
        {"应用数学 is not counted as 数学",
         {.classes = 2,
          .teachers = {jia("数学", 1)},
          .fixed = {{2, 2, "应用数学", "乙"}},
          .subject_rules = {"数学,一节课不超过,1"}},
         1,
         {}},
    });
}

// The condition is written for one subject but has to work both ways, because the lesson already
// in the period may belong to either of the two.
TEST_F(Placement, SubjectsKeptApartInOnePeriod) {
    const Scenario base{
        .classes = 2, .teachers = {jia("语文", 1)}, .fixed = {{2, 2, "数学", "乙"}}};
    // An empty list of fixed lessons means that those of the base school stay, not that the case
    // has none.
    auto with = [&](QStringList rules, QList<FixtureLesson> fixed = {}, QString periods = "1+0+0") {
        Scenario sc = base;
        sc.subject_rules = rules;
        if (!fixed.isEmpty()) sc.fixed = fixed;
        sc.periods = periods;
        return sc;
    };
    // In the last case 数学 stands in period 2, row 3. The one lesson of 语文 therefore has to go to
    // row 2, which shows that only the shared period is refused and not the day.
    expect({
        {"同节课内错开 keeps 语文 out of a period holding 数学",
         with({"语文,同节课内错开,数学"}),
         0,
         {}},
        {"the condition binds the other subject as well", with({"数学,同节课内错开,语文"}), 0, {}},
        {"without the condition both share the period", with({}), 1, {}},
        {"应用数学 is not 数学",
         with({"语文,同节课内错开,数学"}, {{2, 2, "应用数学", "乙"}}),
         1,
         {}},
        {"another period is free",
         with({"语文,同节课内错开,数学"}, {{3, 2, "数学", "乙"}}, "2+0+0"),
         1,
         {{3, 1}}},
    });
}

// These limits count lessons of one subject in one class on one day, whoever teaches them: the
// lesson already there is given by 乙 and the new one by 甲.
TEST_F(Placement, DailyLimitsOfASubjectInAClass) {
    // The first period of 七(1)班 on Monday, so a limit of 1 is already used up for that class day
    // before the run begins.
    const FixtureLesson math{2, 1, "数学", "乙"};
    // For a subject a limit of 0 is taken literally and refuses every cell. In the first 不连排 case
    // row 3 is excluded, so the only free cell is row 4, two rows below the lesson in row 2; it is
    // refused all the same, because 不连排 acts as a limit of one lesson a day and not as a ban on
    // neighbours.
    expect({
        {"一天不超过 1 refuses a second 数学 on the class day",
         {.periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .subject_rules = {"数学,一天不超过,1"}},
         0,
         {}},
        {"一天不超过 2 admits a second",
         {.periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .subject_rules = {"数学,一天不超过,2"}},
         1,
         {}},
        {"一天不超过 2 places two of three lessons in a one-day week",
         {.periods = "3+0+0", .teachers = {jia("数学", 3)}, .subject_rules = {"数学,一天不超过,2"}},
         2,
         {}},
        {"一天不超过 0 refuses every cell",
         {.periods = "3+0+0", .teachers = {jia("数学", 1)}, .subject_rules = {"数学,一天不超过,0"}},
         0,
         {}},
        {"the tightest 一天不超过 holds",
         {.periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .subject_rules = {"数学,一天不超过,3", "数学,一天不超过,1"}},
         0,
         {}},
        {"another class's 数学 is not counted",
         {.classes = 2,
          .periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {{2, 2, "数学", "乙"}},
          .subject_rules = {"数学,一天不超过,1"}},
         1,
         {}},
        {"不连排 refuses any second lesson of the day, not only the neighbouring one",
         {.periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .excluded = {{3, 1}},
          .subject_rules = {"数学,不连排,0"}},
         0,
         {{4, 1}}},
        {"不连排 leaves the next day free",
         {.days = 2,
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .subject_rules = {"数学,不连排,0"}},
         1,
         {}},
        {"不连排 of 数学 ignores 应用数学",
         {.periods = "2+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {{2, 1, "应用数学", "乙"}},
          .subject_rules = {"数学,不连排,0"}},
         1,
         {}},
        {"同一班一天内错开 keeps 语文 off a class day with 数学",
         {.periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {math},
          .subject_rules = {"语文,同一班一天内错开,数学"}},
         0,
         {{3, 1}}},
        {"同一班一天内错开 binds the other subject as well",
         {.periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {math},
          .subject_rules = {"数学,同一班一天内错开,语文"}},
         0,
         {{3, 1}}},
        {"同一班一天内错开 ignores another class",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {{2, 2, "数学", "乙"}},
          .subject_rules = {"语文,同一班一天内错开,数学"}},
         1,
         {}},
        {"同一班一天内错开 with 数学 ignores 应用数学",
         {.periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {{2, 1, "应用数学", "乙"}},
          .subject_rules = {"语文,同一班一天内错开,数学"}},
         1,
         {}},
    });
}

// One class means one column per day, so 星期三 is column 3. 甲 has a period for every cell where days
// or half days are refused, and the count is then the number of cells the rule leaves.
TEST_F(Placement, ExcludedDaysOfASubject) {
    // With Monday and Wednesday of three days refused, only column 2 is left and one of three
    // lessons is placed. In a week of two days 星期三 has no column, so the rule matches nothing and
    // both lessons find a place.
    expect({
        {"不排在 星期一 leaves Monday empty",
         {.days = 2, .teachers = {jia("语文", 2)}, .subject_rules = {"语文,不排在,星期一"}},
         1,
         {{2, 1}}},
        {"不排在 星期一上午 refuses the morning",
         {.periods = "1+1+0",
          .teachers = {jia("语文", 2)},
          .subject_rules = {"语文,不排在,星期一上午"}},
         1,
         {{2, 1}}},
        {"不排在 星期一下午 refuses the afternoon",
         {.periods = "1+1+0",
          .teachers = {jia("语文", 2)},
          .subject_rules = {"语文,不排在,星期一下午"}},
         1,
         {{3, 1}}},
        {"a second 不排在 holds too",
         {.days = 3,
          .teachers = {jia("语文", 3)},
          .subject_rules = {"语文,不排在,星期一", "语文,不排在,星期三"}},
         1,
         {{2, 1}, {2, 3}}},
        {"a day outside the week refuses nothing",
         {.days = 2, .teachers = {jia("语文", 2)}, .subject_rules = {"语文,不排在,星期三"}},
         2,
         {}},
        {"another subject's 不排在 does not apply",
         {.teachers = {jia("语文", 1)}, .subject_rules = {"数学,不排在,星期一"}},
         1,
         {}},
    });
}

// Where 甲 has as many periods as there are cells, the count is exactly the number of periods the
// rule allows, and the list names those it refuses.
TEST_F(Placement, TeacherPeriodsAndDailyLimit) {
    // 排在后 counts from the end of the whole day: 2 of 4 + 4 periods leaves periods 7 and 8, rows 8
    // and 9. The daily limit runs across classes, so 甲 with two periods in each of two classes
    // stops at two in all. A limit of 0 still admits one lesson a day here, unlike the same limit
    // on a subject, and gives two in a week of two days.
    expect({
        {"排在前 2 allows periods 1 and 2",
         {.periods = "4+0+0", .teachers = {jia("语文", 4)}, .teacher_rules = {"甲,排在前,2"}},
         2,
         {{4, 1}, {5, 1}}},
        {"排在后 1 allows only the last period",
         {.periods = "4+0+0", .teachers = {jia("语文", 4)}, .teacher_rules = {"甲,排在后,1"}},
         1,
         {{2, 1}, {3, 1}, {4, 1}}},
        {"排在后 2 of eight periods allows periods 7 and 8",
         {.periods = "4+4+0", .teachers = {jia("语文", 8)}, .teacher_rules = {"甲,排在后,2"}},
         2,
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"the tightest 排在前 holds",
         {.periods = "4+0+0",
          .teachers = {jia("语文", 4)},
          .teacher_rules = {"甲,排在前,3", "甲,排在前,2"}},
         2,
         {{4, 1}, {5, 1}}},
        {"another teacher's 排在前 does not apply",
         {.periods = "4+0+0", .teachers = {jia("语文", 4)}, .teacher_rules = {"乙,排在前,1"}},
         4,
         {}},
        {"一天不超过 2 stops a third lesson on the day",
         {.classes = 2,
          .periods = "3+0+0",
          .teachers = {{"甲", {{"七(1)班", "语文", 2}, {"七(2)班", "语文", 2}}}},
          .teacher_rules = {"甲,一天不超过,2"}},
         2,
         {}},
        {"一天不超过 1 gives one lesson a day",
         {.periods = "3+0+0",
          .days = 2,
          .teachers = {jia("语文", 3)},
          .teacher_rules = {"甲,一天不超过,1"}},
         2,
         {}},
        {"一天不超过 0 still gives the first lesson of each day",
         {.periods = "3+0+0",
          .days = 2,
          .teachers = {jia("语文", 4)},
          .teacher_rules = {"甲,一天不超过,0"}},
         2,
         {}},
        {"a fixed lesson counts in the teacher's day",
         {.classes = 2,
          .periods = "3+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {{2, 2, "英语", "甲"}},
          .teacher_rules = {"甲,一天不超过,1"}},
         0,
         {}},
    });
}

// As with subjects, 尽量错开 binds both teachers whichever of them it is written for, and it is a firm
// refusal: the lesson stays unplaced rather than share the period.
TEST_F(Placement, TeachersKeptApart) {
    // 乙 teaches 七(2)班 in period 1, which in a day of one period closes the only cell of 七(1)班.
    const FixtureLesson yi{2, 2, "数学", "乙"};
    // For 尽量同时与 the two lessons of 甲 must fill periods 1 and 2 although 乙 teaches only in period
    // 1; the wish for a shared period keeps no lesson off the grid.
    expect({
        {"尽量错开 keeps 甲 out of a period in which 乙 teaches",
         {.classes = 2,
          .teachers = {jia("语文", 1)},
          .fixed = {yi},
          .teacher_rules = {"甲,尽量错开,乙"}},
         0,
         {}},
        {"the condition binds the other teacher as well",
         {.classes = 2,
          .teachers = {jia("语文", 1)},
          .fixed = {yi},
          .teacher_rules = {"乙,尽量错开,甲"}},
         0,
         {}},
        {"without the condition both teach in the period",
         {.classes = 2, .teachers = {jia("语文", 1)}, .fixed = {yi}},
         1,
         {}},
        {"another period of the day is free",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 1)},
          .fixed = {{3, 2, "数学", "乙"}},
          .teacher_rules = {"甲,尽量错开,乙"}},
         1,
         {{3, 1}}},
        {"李明华 is not 李明",
         {.classes = 2,
          .teachers = {jia("语文", 1)},
          .fixed = {{2, 2, "数学", "李明华"}},
          .teacher_rules = {"甲,尽量错开,李明"}},
         1,
         {}},
        {"尽量同时与 refuses nothing",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 2)},
          .fixed = {yi},
          .teacher_rules = {"甲,尽量同时与,乙"}},
         2,
         {}},
    });
}

// The same day and half-day forms as for a subject, matched here by the teacher's name. With
// Monday and Wednesday both refused, Tuesday in column 2 takes the single lesson that can be
// placed.
TEST_F(Placement, ExcludedDaysOfATeacher) {
    expect({
        {"不排在 星期二 leaves Tuesday empty",
         {.days = 2, .teachers = {jia("语文", 2)}, .teacher_rules = {"甲,不排在,星期二"}},
         1,
         {{2, 2}}},
        {"不排在 星期一上午 refuses the morning",
         {.periods = "1+1+0",
          .teachers = {jia("语文", 2)},
          .teacher_rules = {"甲,不排在,星期一上午"}},
         1,
         {{2, 1}}},
        {"a second 不排在 holds too",
         {.days = 3,
          .teachers = {jia("语文", 3)},
          .teacher_rules = {"甲,不排在,星期一", "甲,不排在,星期三"}},
         1,
         {{2, 1}, {2, 3}}},
        {"another teacher's 不排在 does not apply",
         {.teachers = {jia("语文", 1)}, .teacher_rules = {"乙,不排在,星期一"}},
         1,
         {}},
    });
}

// In the default school of this test the three lessons match the three cells, so each refused cell
// is one lesson missing from the count. Rows 2 and 3 are the morning and row 4 is the afternoon.
TEST_F(Placement, ClassConditions) {
    // One class, two morning periods and one afternoon period, three lessons of 语文.
    auto refusing = [](QStringList rules, QString periods = "2+1+0", int days = 1) {
        // The lessons stay at three whatever periods and days are given, so a case that changes
        // these should still leave three cells if its count is to be read the same way.
        return Scenario{
            .periods = periods, .days = days, .teachers = {jia("语文", 3)}, .class_rules = rules};
    };
    // 第3节 is counted through the day and names the afternoon period in row 4. A period part may
    // also be a word, 上午 or 整天, and then stands for the half day or the whole day. In the
    // three-day case each day has one period and one column, so 星期三 closes row 2 column 3 and two
    // lessons remain.
    expect({
        {"不排在 星期一第2节 refuses that period only",
         refusing({"七(1)班 语文,不排在,星期一第2节"}),
         2,
         {{3, 1}}},
        {"不排在 星期一 refuses the day", refusing({"七(1)班 语文,不排在,星期一"}), 0, {}},
        {"不排在 星期一上午 refuses the morning",
         refusing({"七(1)班 语文,不排在,星期一上午"}),
         1,
         {{2, 1}, {3, 1}}},
        {"不排在 星期一下午 refuses the afternoon",
         refusing({"七(1)班 语文,不排在,星期一下午"}),
         2,
         {{4, 1}}},
        {"the stored word period 第上午节 refuses the morning",
         refusing({"七(1)班 语文,不排在,星期一第上午节"}),
         1,
         {{2, 1}, {3, 1}}},
        {"the stored word period 第整天节 refuses the day",
         refusing({"七(1)班 语文,不排在,星期一第整天节"}),
         0,
         {}},
        {"所有科目 applies to 语文",
         refusing({"七(1)班 所有科目,不排在,星期一第1节"}),
         2,
         {{2, 1}}},
        {"every 不排在 of the class holds",
         refusing({"七(1)班 语文,不排在,星期一第1节", "七(1)班 语文,不排在,星期一第3节"}),
         1,
         {{2, 1}, {4, 1}}},
        {"another subject's condition does not apply",
         refusing({"七(1)班 数学,不排在,星期一"}),
         3,
         {}},
        {"another class's condition does not apply",
         refusing({"七(2)班 语文,不排在,星期一"}),
         3,
         {}},
        {"a weekday names its block of columns",
         refusing({"七(1)班 语文,不排在,星期三"}, "1+0+0", 3),
         2,
         {{2, 3}}},
        {"排在前 2 allows periods 1 and 2",
         Scenario{.periods = "4+0+0",
                  .teachers = {jia("语文", 4)},
                  .class_rules = {"七(1)班 语文,排在前,2"}},
         2,
         {{4, 1}, {5, 1}}},
        {"排在后 1 allows only the last period",
         Scenario{.periods = "4+0+0",
                  .teachers = {jia("语文", 4)},
                  .class_rules = {"七(1)班 语文,排在后,1"}},
         1,
         {{2, 1}, {3, 1}, {4, 1}}},
        {"所有科目 排在后 2 allows the last two periods",
         Scenario{.periods = "4+0+0",
                  .teachers = {jia("语文", 4)},
                  .class_rules = {"七(1)班 所有科目,排在后,2"}},
         2,
         {{2, 1}, {3, 1}}},
    });
}

// The fourth kind of owner for 排在前 and 排在后, here a subject. There are at least as many lessons as
// periods in the cases that use these rules, so every row still open is filled.
TEST_F(Placement, SubjectFirstAndLastPeriodsChooseTheCandidateRows) {
    auto rows = [](QStringList rules, int lessons, QString periods = "4+0+0") {
        return Scenario{
            .periods = periods, .teachers = {jia("语文", lessons)}, .subject_rules = rules};
    };
    // 排在后 2 of 4 + 3 periods leaves periods 6 and 7, rows 7 and 8. A number beyond the day, 9 of
    // 4, takes every row instead of none, while 排在后 0 takes none, and of two rules the smaller
    // number holds.
    expect({
        {"排在前 3 takes periods 1 to 3", rows({"语文,排在前,3"}, 4), 3, {{5, 1}}},
        {"排在后 2 of seven periods takes periods 6 and 7",
         rows({"语文,排在后,2"}, 7, "4+3+0"),
         2,
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"the tightest 排在前 holds",
         rows({"语文,排在前,3", "语文,排在前,1"}, 4),
         1,
         {{3, 1}, {4, 1}, {5, 1}}},
        {"排在前 beyond the day takes every period", rows({"语文,排在前,9"}, 4), 4, {}},
        {"排在后 0 takes no period", rows({"语文,排在后,0"}, 4), 0, {}},
        {"another subject's rows do not apply", rows({"数学,排在前,1"}, 4), 4, {}},
    });
}

// ---------------------------------------------------------------------------------------------
// Seeds and what every schedule keeps.

// Renames typed in the setup windows but not saved yet are on the board at once; the request
// reads the file with them, so its lessons and its rules carry the new names and the old ones
// never come back, while the file waits for the save.
TEST_F(EngineTest, UnsavedRenamesAreReadAsTheBoardHoldsThem) {
    // Both lessons have only row 2 to go to, and the rule allows one 化学 in a period. Exactly one
    // is placed and one listed; were the rule still read under the old name, it would not apply to
    // 化学课 and both would fit.
    Scenario scenario{
        .classes = 2,
        .teachers = {{"张三", {{"七(1)班", "化学", 1}}}, {"李四", {{"七(2)班", "化学", 1}}}},
        .subject_rules = {"化学,一节课不超过,1"}};
    load(scenario);
    // Changes the open timetable and queues the rename without writing the file, so the request
    // meets a board and a file with different names.
    rename_in_timetable(tt, RenameKind::Subject, QStringLiteral("化学"), QStringLiteral("化学课"));
    rename_in_timetable(tt, RenameKind::Teacher, QStringLiteral("张三"), QStringLiteral("张老师"));
    schedule();

    QStringList lessons;
    for (int c = 1; c < tt.grid.column_count(); ++c) {
        if (split_lesson(tt.grid.text(2, c))) lessons.append(tt.grid.text(2, c));
    }
    ASSERT_EQ(lessons.size(), 1) << "the rule of the renamed subject still holds";
    // Either teacher may be taken first, so both outcomes are accepted. What matters is that the
    // lesson carries the new subject and, for the renamed teacher, the new name.
    EXPECT_TRUE(lessons[0] == lesson_text(QStringLiteral("化学课"), QStringLiteral("张老师")) ||
                lessons[0] == lesson_text(QStringLiteral("化学课"), QStringLiteral("李四")))
        << s(lessons[0]);
    ASSERT_EQ(tt.lesson_list.size(), 1);
    // The spaces are part of the check: an entry reads class, subject, number and 节, so this
    // matches the whole subject field.
    EXPECT_TRUE(tt.lesson_list[0].subject.contains(QStringLiteral(" 化学课 ")))
        << s(tt.lesson_list[0].subject);
    EXPECT_NE(s(tt.lesson_list[0].teacher), "张三");

    // The file and the queues wait for the save.
    EXPECT_EQ(tt.pending_subject_renames, QStringList{QStringLiteral("化学@化学课")});
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{QStringLiteral("张三@张老师")});
    // A new batch reads the file itself, which shows that the request applied the renames only to
    // what it had read and wrote nothing back.
    EXPECT_EQ(
        StoreBatch(path, kDataPassword).read(QStringLiteral("科目设置"), QStringLiteral("科目1")),
        QStringLiteral("化学"));
}

TEST_F(EngineTest, TheSameSeedOnTheSameFileGivesTheSameGrid) {
    // Nine classes on five days of seven periods give 45 columns and rows 2 to 8, large enough for
    // different seeds to lead to visibly different grids.
    FixtureSchool school = test::make_large_fixture(9, 5, "4+3+0", 11);
    load(school);
    schedule(42);
    const QStringList first = tt.grid.texts();
    // Loading again puts the board back to the start. Without it the second request would begin on
    // the result of the first, and the run kept from that could stand in the comparison.
    load(school);
    schedule(42);
    EXPECT_EQ(tt.grid.texts(), first);
    bool another = false;
    // One different grid among the three is enough, as a single seed could happen to give the same
    // cells.
    for (std::uint64_t seed : {1, 2, 3}) {
        load(school);
        schedule(seed);
        another = another || tt.grid.texts() != first;
    }
    EXPECT_TRUE(another) << "the seed chooses the cells";
}

TEST_F(EngineTest, AScheduleKeepsEveryRuleOfTheBoard) {
    FixtureSchool school = test::make_large_fixture(9, 5, "4+3+0", 5);
    // With nine classes a day, column 10 is the first class on Tuesday, (2 - 1) * 9 + 1, and
    // column 45 the last class on Friday; row 8 is period 7. The marks thus stand inside the grid
    // and at its very corner.
    school.excluded = {{5, 10}, {8, 45}};
    load(school);
    const QStringList before = tt.grid.texts();
    const QList<GridPos> fixed = fixed_cells();
    // Makes sure there are fixed lessons at all, since the comparison below would otherwise pass
    // without checking anything.
    ASSERT_EQ(fixed.size(), 9);
    schedule(3);

    // The board's own marks stay.
    EXPECT_EQ(text(5, 10), "不排");
    EXPECT_EQ(text(8, 45), "不排");
    EXPECT_EQ(fixed_cells(), fixed);
    const QStringList after = tt.grid.texts();
    const int width = tt.grid.column_count() - 1;
    for (const GridPos& p : fixed) {
        // texts() lists the data cells row by row without headings, so row 5 column 10 at a width
        // of 45 is at 3 * 45 + 9 = 144.
        const qsizetype i = (p.row - 2) * width + p.col - 1;
        EXPECT_EQ(after[i], before[i]);
    }

    // No teacher twice in one period of a day.
    const int k = tt.grid.class_count();
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int d = 1; d <= tt.grid.days(); ++d) {
            QSet<QString> seen;
            // The columns of one day are a block of k: for nine classes, day 2 is columns 10 to
            // 18. The set is new for each period and day, because a teacher may well return in
            // another period or on another day.
            for (int c = (d - 1) * k + 1; c <= d * k; ++c) {
                if (const auto l = split_lesson(tt.grid.text(r, c))) {
                    EXPECT_FALSE(seen.contains(l->teacher))
                        << s(l->teacher) << " " << r << "," << c;
                    seen.insert(l->teacher);
                }
            }
        }
    }

    // Every assigned period is either on the grid or listed as unplaced, never both nor more.
    QHash<QString, int> on_grid;  // teacher|class|subject
    // Fixed lessons are counted here together with those the run placed, as both use up periods of
    // an assignment.
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            if (const auto l = split_lesson(tt.grid.text(r, c))) {
                ++on_grid[l->teacher + u'|' + tt.grid.class_of_column(c) + u'|' + l->subject];
            }
        }
    }
    QHash<QString, int> unplaced;
    int unplaced_total = 0;
    for (const LessonEntry& e : tt.lesson_list) {
        // One entry holds all the unplaced assignments of a teacher, as in "七(1)班 语文 3 节,七(2)班 语文
        // 2 节". It is split at the commas and each part at its spaces.
        for (const QString& item : e.subject.split(u',')) {
            const QStringList f = item.split(u' ');
            // Stops the test on a part of another shape, before the fields are read by index.
            ASSERT_EQ(f.size(), 4) << s(item);
            EXPECT_EQ(s(f[3]), "节");
            unplaced[e.teacher + u'|' + f[0] + u'|' + f[1]] += f[2].toInt();
            unplaced_total += f[2].toInt();
        }
    }
    // The counter and the list are kept separately, so their agreement has to be checked and
    // cannot be assumed.
    EXPECT_EQ(unplaced_total, tt.unplaced_period_count);
    const StoreBatch file(path, kDataPassword);
    QSet<QString> assigned;
    for (const QString& teacher : read_roster(file)) {
        const auto value = read_teacher_assignments(file, teacher);
        ASSERT_TRUE(value.has_value());
        for (const AssignmentEntry& e : value->entries) {
            // Entries passed over here do not enter the assigned set either, so the last loop
            // fails if a lesson of one of them has been put on the grid.
            if (e.class_name == assignment_keys::kPartTimeClass || e.subject == u"美术") continue;
            const QString key = teacher + u'|' + e.class_name + u'|' + e.subject;
            assigned.insert(key);
            // value() gives 0 for a missing key, so an assignment placed in full or not at all
            // balances as well. Equality catches both a lost period and one placed twice.
            EXPECT_EQ(on_grid.value(key) + unplaced.value(key), e.period_count()) << s(key);
        }
    }
    // The other direction: the loop above starts from the assignments and would not notice a
    // lesson that nobody is assigned.
    for (auto it = on_grid.cbegin(); it != on_grid.cend(); ++it) {
        EXPECT_TRUE(assigned.contains(it.key())) << s(it.key());
    }
}

// ---------------------------------------------------------------------------------------------
// Clearing and counting the slots.

TEST_F(EngineTest, ClearAndCountKeepsExclusionsAndFixedLessonsAndDropsOtherLessons) {
    // Two classes and two periods make four cells, and the excluded one is not a slot, which
    // leaves the three expected below. The cell at row 3 column 1 is the only one open to 甲, and
    // it is free only once the lesson of 丙 has been cleared.
    load(Scenario{.classes = 2,
                  .periods = "2+0+0",
                  .teachers = {jia("语文", 1)},
                  .fixed = {{3, 2, "数学", "乙"}},
                  .placed = {{3, 1, "英语", "丙"}},
                  .excluded = {{2, 1}}});
    // A fixed mark left on an empty cell.
    tt.grid.set_background(2, 2, grid_colour::fixed_lesson);
    // Confirms the starting state, so that the later check shows the request removed the mark and
    // not that it was never set.
    ASSERT_TRUE(tt.grid.is_fixed(2, 2));

    const ScheduleOutcome out = schedule();
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:3 节");
    EXPECT_EQ(out.slots, 3);
    EXPECT_EQ(text(2, 1), "不排");
    EXPECT_EQ(text(3, 2), lesson("数学", "乙"));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    // 丙 teaches nothing: his lesson goes, and 甲 takes the only free cell of 七(1)班.
    EXPECT_EQ(text(3, 1), lesson("语文", "甲"));
    EXPECT_FALSE(tt.grid.is_fixed(3, 1));
    // Nothing more is assigned to 七(2)班, so this cell stays empty, and it loses its mark because a
    // fixed mark has to belong to a lesson.
    EXPECT_EQ(text(2, 2), "");
    EXPECT_FALSE(tt.grid.is_fixed(2, 2));
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{3, 2}}));
    // A fixed lesson is a slot but not placed by the run: 1 of 3.
    EXPECT_EQ(out.runs, 11);
    // Counts lessons on the board, so the fixed 数学 is included beside the placed 语文. The fill
    // ratio leaves it out, which is why two filled slots of three still count as one.
    EXPECT_EQ(out.lesson_cells, 2);
}

TEST_F(EngineTest, AnEmptyCellLosesItsFixedMarkAndCanTakeALesson) {
    // The only cell of the school carries the mark. If it were kept, 甲 would have nowhere to go;
    // with it removed, one of one slot is filled and the first run is enough.
    load(Scenario{.teachers = {jia("语文", 1)}});
    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(text(2, 1), lesson("语文", "甲"));
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(out.placed, 1);
}

// ---------------------------------------------------------------------------------------------
// The endings of a request.

TEST_F(EngineTest, AFirstRunAtTheThresholdStandsAlone) {
    // Ten periods on five days: 49 of 50 is exactly 98 per cent; 48 is not.
    auto school = [](int lessons) {
        // Ten periods on five days for one class give the fifty slots, so each lesson is worth two
        // per cent.
        Scenario sc{.periods = "5+5+0", .days = 5};
        const char* names[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚"};
        // Shares the lessons out at up to seven a teacher: 49 needs all seven names, and 48 gives
        // six teachers seven and the last one six. The list of names is the limit, so this must
        // not be called with more than 49.
        for (int i = 0; lessons > 0; ++i, lessons -= 7) {
            sc.teachers.append({names[i], {{"七(1)班", "语文", std::min(7, lessons)}}});
        }
        return sc;
    };
    load(school(49));
    ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(tt.schedule_run_count, 1);
    EXPECT_EQ(out.slots, 50);
    EXPECT_EQ(out.placed, 49);
    EXPECT_EQ(out.unplaced, 0);
    EXPECT_EQ(out.lesson_cells, 49);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    EXPECT_EQ(s(out.message), s(kFinished));
    // A request that finishes on its own first run leaves nothing for a later request to compare
    // with.
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
    // The finished ending shows the placed count alone, with the trailing space. The best-run
    // ending adds the unplaced count even when it is zero.
    EXPECT_EQ(s(tt.shell().status(2)), "已排:49节 ");
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_FALSE(tt.shell().busy());

    load(school(48));
    // 48 of 50 is 0.96 and below the threshold, although every assigned period has been placed.
    // All eleven runs are made even though none of them can do better.
    out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.lesson_cells, 48);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(50, 48, 0)});
}

TEST_F(EngineTest, FixedLessonsAreSlotsButNotPlacedSoTheRequestMakesElevenRuns) {
    // Every cell is filled by every run, yet one fixed lesson of ten keeps the ratio at 0.9.
    load(Scenario{
        .periods = "5+5+0", .teachers = {jia("语文", 10)}, .fixed = {{2, 1, "语文", "甲"}}});
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    // The board holds ten lessons, the fixed one included, while the ratio uses only the nine that
    // a run placed.
    EXPECT_EQ(out.lesson_cells, 10);
    EXPECT_EQ(placed_cells(), 9);
    // Ten periods of the assignment less the one already fixed.
    EXPECT_EQ(tt.manual_period_count, 9);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(10, 10, 0)});
}

TEST_F(EngineTest, ARequestBelowTheThresholdMakesElevenRunsAndKeepsTheBest) {
    // 甲 may teach period 1 only: one of three slots, one period left over, on every run.
    load(Scenario{
        .periods = "3+0+0", .teachers = {jia("语文", 2)}, .teacher_rules = {"甲,排在前,1"}});
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(tt.schedule_run_count, 11);
    EXPECT_EQ(out.slots, 3);
    EXPECT_EQ(out.lesson_cells, 1);
    EXPECT_EQ(out.unplaced, 1);
    EXPECT_EQ(tt.unplaced_period_count, 1);
    EXPECT_EQ(tt.placed_period_count, 1);
    EXPECT_EQ(text(2, 1), lesson("语文", "甲"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(s(prompts.last_message()), s(best_run_message(3, 1, 1)));
    EXPECT_EQ(s(out.message), s(best_run_message(3, 1, 1)));
    EXPECT_EQ(s(tt.shell().status(2)), "已排:1节 未排:1节");
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:3 节");
    ASSERT_EQ(tt.lesson_list.size(), 1);
    EXPECT_EQ(s(tt.lesson_list[0].teacher), "甲");
    // An unplaced entry gives class, subject, the number of periods still missing and 节, here the
    // second of the two periods.
    EXPECT_EQ(s(tt.lesson_list[0].subject), "七(1)班 语文 1 节");
    // Only the run that stands is kept for the next request.
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(tt.schedule_run_results[0].lesson_cells, 1);
    EXPECT_EQ(tt.schedule_run_results[0].unplaced, 1);
    // A kept run stores its lessons as row, column, subject and teacher; several lessons would be
    // joined with bars.
    EXPECT_EQ(s(tt.schedule_run_results[0].cells), "2,1,语文,甲");
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_FALSE(tt.shell().busy());
}

TEST_F(EngineTest, EveryRunReportsItsNumberWhenItEnds) {
    // One lesson for two slots is a ratio of 0.5, which makes sure that the request goes through
    // all eleven runs.
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 1)}});
    schedule();
    ASSERT_FALSE(progress_runs.isEmpty());
    QList<int> runs = progress_runs;
    // Folds the several reports of one run into one number. Only neighbours are folded, so a
    // report that went back to an earlier run would still show in the list.
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    EXPECT_EQ(runs, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(EngineTest, AmongEqualRunsTheEarliestStands) {
    // Three lessons in ten periods: every run places all three, each in its own cells.
    const Scenario school{.periods = "5+5+0", .teachers = {jia("语文", 3)}};
    bool compared = false;
    // Tries seeds until runs 1 and 11 differ, because with equal grids the result could not tell
    // the first run from the last. The flag makes the test fail if no seed ever led to a
    // comparison.
    for (std::uint64_t seed = 1; seed <= 20 && !compared; ++seed) {
        load(school);
        const ScheduleOutcome out = schedule(seed);
        // Checked before the map is read, since [] would quietly add an empty grid for a run that
        // was not made.
        ASSERT_EQ(run_texts.size(), 11u);
        if (run_texts[1] == run_texts[11]) continue;
        compared = true;
        EXPECT_EQ(out.lesson_cells, 3);
        // The board held the cells of run 11 last, so finding those of run 1 means that the
        // earliest run was put back.
        EXPECT_EQ(tt.grid.texts(), run_texts[1]) << "seed " << seed;
    }
    EXPECT_TRUE(compared) << "no seed gave runs 1 and 11 different cells";
}

// A request whose runs place everything but stay below the threshold, then one on a changed
// file: the earlier request's run takes part in the comparison.
TEST_F(EngineTest, AKeptRunWithEqualCellsStandsBeforeTheNewRequestsRuns) {
    const Scenario school{.periods = "5+5+0", .teachers = {jia("语文", 3)}};
    bool compared = false;
    for (std::uint64_t seed = 1; seed <= 20 && !compared; ++seed) {
        load(school);
        schedule(seed);
        const QStringList kept = tt.grid.texts();
        ASSERT_EQ(tt.schedule_run_results.size(), 1);
        // Runs on the same timetable without load(), so the kept run is still there. The other
        // seed lets the new runs draw other cells for the same three lessons.
        schedule(seed + 100);
        // run_texts[1] now belongs to the second request. If it drew the very cells of the kept
        // run, the tie would show nothing and the next seed is tried.
        if (run_texts[1] == kept) continue;
        compared = true;
        EXPECT_EQ(tt.grid.texts(), kept) << "seed " << seed;
        // The list does not grow from request to request: the run that stands replaces what was
        // there.
        EXPECT_EQ(tt.schedule_run_results.size(), 1);
    }
    EXPECT_TRUE(compared);
}

TEST_F(EngineTest, TheRunJustFinishedStandsWhenItHasTheMostLessons) {
    // First request: two lessons in four periods, kept as the best run.
    load(Scenario{.periods = "4+0+0", .teachers = {jia("语文", 2)}});
    schedule();
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    ASSERT_EQ(tt.schedule_run_results[0].lesson_cells, 2);

    // The assignment grows to four: the next request's first run fills every cell.
    ASSERT_TRUE((Scenario{.periods = "4+0+0", .teachers = {jia("语文", 4)}}.school().write(path)));
    // The file was written without load(), so tt still has its kept run and the prompt list still
    // holds the message of the first request.
    prompts.clear();
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(placed_cells(), 4);
    EXPECT_EQ(out.lesson_cells, 4);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(4, 4, 0)});
    EXPECT_EQ(s(tt.shell().status(2)), "已排:4节 未排:0节");
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(tt.schedule_run_results[0].lesson_cells, 4);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
}

TEST_F(EngineTest, AKeptRunWithMoreLessonsIsRestoredAsItWasStored) {
    // Four lessons in five periods, kept; then 甲 may teach only periods 1 and 2.
    load(Scenario{.periods = "5+0+0", .teachers = {jia("语文", 4)}});
    schedule();
    const QStringList kept = tt.grid.texts();
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    ASSERT_TRUE((
        Scenario{.periods = "5+0+0", .teachers = {jia("语文", 4)}, .teacher_rules = {"甲,排在前,2"}}
            .school()
            .write(path)));
    prompts.clear();
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(tt.grid.texts(), kept);
    EXPECT_EQ(out.lesson_cells, 4);
    EXPECT_EQ(tt.placed_period_count, 4);
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(5, 4, 0)});
}

TEST_F(EngineTest, RestoringAKeptRunRespectsTheBoardAsItIsNow) {
    load(Scenario{
        .classes = 2,
        .periods = "3+0+0",
        .teachers = {jia("语文", 1), {"乙", {{"七(1)班", "数学", 1}, {"七(2)班", "数学", 1}}}},
        .fixed = {{3, 2, "英语", "丁"}},
        .excluded = {{2, 1}}});
    // A run kept from before the exclusion, the fixed lesson and the assignments changed.
    RunResult kept;
    kept.slots = 6;
    // The two counts are made up: the board has only six cells. The checks below expect 3 and 1,
    // so these numbers must not find their way into the counts shown.
    kept.lesson_cells = 50;
    kept.unplaced = 7;
    kept.cells =
        QStringList{
            "2,1,语文,甲",  // now 不排
            "3,1,语文,甲",  // restored
            "4,1,语文,甲",  // 甲 has one weekly period of 语文 only
            "3,2,数学,乙",  // now a fixed lesson
            "4,1,数学,乙",  // restored
            "4,2,数学,乙",  // 乙 already teaches in period 3
            "2,2,英语,丙",  // 丙 teaches nothing now
            "x,1,语文,甲",  // not a position
            "9,9,语文,甲",  // outside the grid
        }
            .join(u'|');
    kept.unplaced_lessons = {LessonEntry{"乙", "七(1)班 数学 7 节"}};
    tt.schedule_run_results = {kept};

    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(text(2, 1), "不排");
    EXPECT_EQ(text(3, 1), lesson("语文", "甲"));
    EXPECT_EQ(text(4, 1), lesson("数学", "乙"));
    EXPECT_EQ(text(2, 2), "");
    EXPECT_EQ(text(3, 2), lesson("英语", "丁"));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    EXPECT_EQ(text(4, 2), "");
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{3, 2}}));
    // The counts are those of the cells that came back; what the assignments still ask is
    // unplaced, whatever the kept run said: 乙's 七(2)班 lesson could not come back.
    EXPECT_EQ(out.lesson_cells, 3);
    EXPECT_EQ(tt.placed_period_count, 3);
    EXPECT_EQ(tt.unplaced_period_count, 1);
    EXPECT_EQ(tt.lesson_list, (QList<LessonEntry>{{"乙", "七(2)班 数学 1 节"}}));
    // Five slots: six cells less the excluded one, with the fixed lesson counted as a slot.
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(5, 3, 1)});
    EXPECT_EQ(s(tt.shell().status(2)), "已排:3节 未排:1节");
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(s(tt.schedule_run_results[0].cells), s(kept.cells));
}

TEST_F(EngineTest, ClearingTheKeptRunsLetsAFirstRunStandAlone) {
    load(Scenario{.periods = "4+0+0", .teachers = {jia("语文", 2)}});
    // Two lessons for four slots stay below the threshold, so this request keeps a run that the
    // test can then clear.
    schedule();
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    clear_schedule_run_results(tt);
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());

    ASSERT_TRUE((Scenario{.periods = "4+0+0", .teachers = {jia("语文", 4)}}.school().write(path)));
    // Cleared by hand because the larger assignment was written straight to the file and load()
    // was not called.
    prompts.clear();
    const ScheduleOutcome out = schedule();
    // Four of four slots are filled and the list of kept runs is empty, so the first run has
    // nothing to be compared with and the request keeps none itself.
    EXPECT_EQ(out.end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
}

TEST_F(EngineTest, ClearingTheKeptRunsAsksNothingEvenWhenLocked) {
    load(Scenario{.teachers = {jia("语文", 1)}});
    // An entry with default values is enough, as the test only looks at whether the list is
    // emptied.
    tt.schedule_run_results = {RunResult{}};
    // The menu command answers a locked timetable with a prompt. Clearing must neither be refused
    // nor say anything.
    tt.set_locked(true);
    clear_schedule_run_results(tt);
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Setup checks.

TEST_F(EngineTest, MissingSetupEndsTheRequestBeforeAnythingChanges) {
    struct Case {
        const char* name;
        FixtureSchool school;
        const char* message;
        // How often each of the two setup windows has to be opened for the case, so that the user
        // is led to the one that lacks the data.
        int school_setup, subject_settings;
    };
    const FixtureTeacher teacher = jia("语文", 1);
    // Fills a FixtureSchool directly because a Scenario takes its subjects from the teachers and
    // could not describe a teacher in a school without subjects.
    auto school = [&](int classes, QString periods, int days, bool subjects) {
        FixtureSchool f;
        f.grades = {{classes, periods}};
        f.days = days;
        if (subjects) f.subjects = {{"语文", {1}}};
        f.teachers = {teacher};
        return f;
    };
    // The cases also fix the order of the checks: with periods, classes and days all missing, the
    // message about periods is the one shown. The teacher is present throughout, so that no case
    // ends for want of assignments.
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
        // A new shell for every case, so the counts of opened windows start at zero.
        RecordingShell shell;
        tt.set_shell(&shell);
        load(c.school);
        tt.grid.set_text(tt.grid.row_count() - 1, tt.grid.column_count() - 1,
                         lesson_text("语文", "甲"));
        // Together with the lesson put on the grid and the count below, this is what a request
        // would clear once it starts work. All of it has to be found unchanged afterwards.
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
        // The request ends before a run is counted. Missing teachers are noticed later, when the
        // counter already stands at 1.
        EXPECT_EQ(tt.schedule_run_count, 0);
        EXPECT_EQ(tt.lesson_list.size(), 1);
        EXPECT_EQ(tt.placed_period_count, 4);
        EXPECT_FALSE(shell.busy());
        // The shell lives only until the end of this pass of the loop, so the timetable must let
        // go of it first.
        tt.set_shell(nullptr);
    }
}

TEST_F(EngineTest, WithoutTeachersTheRequestAsksForAssignments) {
    // The lesson left on the grid brings 语文 into the subject list. Without it the school would
    // have no subjects and the request would stop at that earlier check.
    FixtureSchool f = Scenario{.periods = "2+0+0", .placed = {{2, 1, "语文", "甲"}}}.school();
    load(f);
    tt.lesson_list = {LessonEntry{"甲", "七(1)班 语文 1 节"}};
    tt.manual_period_count = 2;
    tt.part_time_skipped_total = 3;
    // Starts on page 1, so that page 0 at the end is a change made by the request.
    tt.shell().show_page(1);
    const QStringList texts = tt.grid.texts();
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::MissingSetup);
    EXPECT_EQ(prompts.messages(), QStringList{"还没有设置教师任课!"});
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 1);
    EXPECT_EQ(tt.shell().opened(ShellWindow::SchoolSetup), 0);
    EXPECT_EQ(tt.grid.texts(), texts);
    // Unlike the other missing-setup endings, this one has begun its first run: the run is counted
    // and the list and counters are emptied, yet the lessons on the grid stay as they were.
    EXPECT_EQ(tt.schedule_run_count, 1);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_EQ(tt.manual_period_count, 0);
    EXPECT_EQ(tt.part_time_skipped_total, 0);
    EXPECT_EQ(tt.shell().current_page(), 0);
    EXPECT_FALSE(tt.shell().busy());
}

// ---------------------------------------------------------------------------------------------
// What each teacher's assignments place.

TEST_F(EngineTest, PartTimeAssignmentsPlaceNothingAndAreCounted) {
    Scenario sc{
        .periods = "3+0+0",
        .teachers = {{"甲", {{"七(1)班", "美术", 2}, {"兼职", "美术", 3}, {"七(1)班", "语文", 1}}},
                     {"乙", {{"七(1)班", "数学", 1}}}},
        .part_time = {"美术", "应用数学"}};
    load(sc);
    const ScheduleOutcome out = schedule();
    // Two periods of 美术 in 七(1)班, a part-time subject, and three under the class 兼职. Either reason
    // alone is enough for an entry to be skipped.
    EXPECT_EQ(tt.part_time_skipped_total, 5);
    // One lesson of 语文 and one of 数学. If part-time subjects were matched by containment, 应用数学
    // would take 数学 out as well and leave only one.
    EXPECT_EQ(placed_cells(), 2);
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(tt.grid.text(r, 1).indexOf(u"美术"), -1);
    // 应用数学 being part-time says nothing of 数学; the skipped periods are not unplaced.
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(out.unplaced, 0);
}

TEST_F(EngineTest, FixedLessonsLeaveOnlyTheRestOfTheirAssignmentToPlace) {
    struct Case {
        const char* name;
        Scenario scenario;
        int placed;
        // The periods left over in assignments that already have a fixed lesson: four with three
        // fixed leave 1. An assignment without any adds nothing, so in the last case the two
        // periods in 七(1)班 count for none and the one in 七(2)班 is used up.
        int manual;
    };
    // Periods 1 to 4 of the same class, subject and teacher, used as fixed lessons or as ordinary
    // ones left by an earlier schedule.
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
    // An ordinary lesson is cleared and its period placed again: with one fixed and two left over,
    // 4 - 1 = 3 are placed. In every case all periods find a cell, so the unplaced list has to
    // stay empty.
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

TEST_F(EngineTest, UnplacedPeriodsAreListedPerTeacher) {
    // One weekday: 甲 may not teach on it; 乙 has three periods of 数学 for two free cells.
    load(Scenario{.classes = 2,
                  .periods = "2+0+0",
                  .teachers = {{"甲", {{"七(1)班", "语文", 3}, {"七(2)班", "语文", 2}}},
                               {"乙", {{"七(2)班", "数学", 3}}},
                               {"丙", {{"七(1)班", "英语", 1}}}},
                  .teacher_rules = {"甲,不排在,星期一"}});
    const ScheduleOutcome out = schedule();
    // Looked up by teacher, because the order of the list depends on the order in which the run
    // took them.
    QHash<QString, QString> listed;
    for (const LessonEntry& e : tt.lesson_list) listed.insert(e.teacher, e.subject);
    EXPECT_EQ(tt.lesson_list.size(), 2);
    // All five periods of 甲 fall on the one refused day and are gathered into a single entry, in
    // the order of the assignments.
    EXPECT_EQ(s(listed.value("甲")), "七(1)班 语文 3 节,七(2)班 语文 2 节");
    EXPECT_EQ(s(listed.value("乙")), "七(2)班 数学 1 节");
    // Five of 甲 and one of 乙, whose three periods met two cells. The three lessons placed are two
    // of 乙 and one of 丙.
    EXPECT_EQ(out.unplaced, 6);
    EXPECT_EQ(tt.unplaced_period_count, 6);
    EXPECT_EQ(placed_cells(), 3);
}

TEST_F(EngineTest, TeachersWithoutAUsableValueOrBeyondTheCountPlaceNothing) {
    const Scenario sc{.periods = "2+0+0",
                      .teachers = {jia("语文", 1), {"乙", {{"七(1)班", "数学", 1}}}}};
    {
        SCOPED_TRACE("a value without a bar");
        load(sc);
        // Edits the file behind the open timetable. The change has to be committed before the
        // request, which reads the assignments from the file.
        StoreBatch file(path, kDataPassword);
        file.write(assignment_keys::kAssignments, "甲", "1 七(1)班 语文 1 节");
        ASSERT_TRUE(file.commit());
        const ScheduleOutcome out = schedule();
        // The lesson of 乙 may fall in either period. Joining the two texts accepts both and still
        // demands that the other cell is empty.
        EXPECT_EQ(text(2, 1) + text(3, 1), lesson("数学", "乙"));
        // A value that cannot be read gives no periods at all, so 甲 has nothing placed and nothing
        // to list as missing either.
        EXPECT_TRUE(tt.lesson_list.isEmpty());
        EXPECT_EQ(out.unplaced, 0);
    }
    {
        SCOPED_TRACE("教师数 0");
        load(sc);
        StoreBatch file(path, kDataPassword);
        file.write(assignment_keys::kAssignments, assignment_keys::kTeacherCount, "0");
        ASSERT_TRUE(file.commit());
        const ScheduleOutcome out = schedule();
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_TRUE(tt.lesson_list.isEmpty());
        EXPECT_EQ(out.unplaced, 0);
        // The teachers are still in the file but lie beyond the count. This is no missing setup:
        // the request works through all its runs with none of the two slots filled.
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
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(text(4, 4), lesson("语文", "甲"));
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{4, 4}}));
    // The lesson counts against its assignment: nothing else of it is placed.
    int chinese = 0;
    // Adds one for every cell that holds the lesson, so a second copy beside the fixed one would
    // show.
    for (const QString& t : tt.grid.texts()) chinese += t == lesson_text("语文", "甲");
    EXPECT_EQ(chinese, 1);
    // Two of twelve slots: every run ends below the threshold, and the lesson stays through all.
    EXPECT_EQ(out.runs, 11);
    // The fixed lesson of 甲 and the one of 乙 that the run placed.
    EXPECT_EQ(out.lesson_cells, 2);
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:12 节");
}

TEST_F(EngineTest, APositionConditionNeverTakesAnotherPlaceOrDoublesATeacher) {
    struct Case {
        const char* name;
        Scenario scenario;
        std::string target;  // the text at row 4, column 4 afterwards; "" for any
        QList<GridPos> fixed;
    };
    // By default 甲 has the assignment the condition names and the target is free, so a case
    // changes only what stands in the way.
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
    // The day and period forms without a single cell to point at, a word period, a missing period,
    // period 4 of three or Wednesday of two days, drop the condition. They do not move the lesson
    // to some nearby cell. In the third case 甲 is fixed at column 3, which is 七(1)班 on the same
    // Tuesday.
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
        // This is the real test where no target is given: the lesson may by chance be drawn into
        // row 4 column 4, but then as an ordinary one without the fixed mark.
        EXPECT_EQ(fixed_cells(), c.fixed);
    }
}

// ---------------------------------------------------------------------------------------------
// The menu command.

TEST_F(EngineTest, TheMenuCommandStartsAFreshRequestOnTheMasterGrid) {
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 2)}});
    // A count left from before and the other page are set so that the values 1 and 1 at the end
    // prove that the command reset both.
    tt.schedule_run_count = 5;
    tt.shell().show_page(0);
    // Calls the command itself, without schedule(), so nothing has prepared the count and no
    // progress is recorded.
    const auto out = start_auto_schedule_from_menu(tt, 9);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->runs, 1);
    EXPECT_EQ(out->end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(tt.schedule_run_count, 1);
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_EQ(placed_cells(), 2);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
}

TEST_F(EngineTest, TheMenuCommandDoesNothingWhenLockedSwappedOrEditingExclusions) {
    const Scenario sc{.periods = "2+0+0", .teachers = {jia("语文", 2)}};
    {
        SCOPED_TRACE("locked");
        load(sc);
        tt.set_locked(true);
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        // Only the lock is explained to the user; the other two refusals below are silent.
        EXPECT_EQ(prompts.messages(), QStringList{lock_message_text(LockMessage::Command)});
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_EQ(tt.schedule_run_count, 0);
    }
    {
        SCOPED_TRACE("swapped layout");
        load(sc);
        // The command refuses the swapped layout and leaves it in place, whereas
        // run_auto_schedule() called directly switches back and goes on.
        tt.grid.set_layout(MasterGrid::Layout::Swapped);
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_TRUE(tt.grid.transposed());
        EXPECT_EQ(placed_cells(), 0);
    }
    {
        SCOPED_TRACE("editing the excluded positions");
        load(sc);
        tt.exclusion_edit_mode = true;
        // A value other than zero shows that the command turns back before it resets the counter.
        tt.schedule_run_count = 3;
        EXPECT_FALSE(start_auto_schedule_from_menu(tt, 1).has_value());
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(placed_cells(), 0);
        EXPECT_EQ(tt.schedule_run_count, 3);
    }
}

TEST_F(EngineTest, TheSchedulerLeavesTheSwappedLayoutFirst) {
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 2)}});
    tt.grid.set_layout(MasterGrid::Layout::Swapped);
    // Goes past the menu command to the scheduler. It has to restore the normal layout before
    // placing, since its cells, and those placed_cells() counts, are rows of periods and columns
    // of classes.
    schedule();
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(placed_cells(), 2);
}

}  // namespace
}  // namespace qinghe

namespace qinghe {
namespace {

// ---------------------------------------------------------------------------------------------
// Teacher order through whole requests: 七(1)班 has one free cell, so whoever the run takes
// first gets it.

struct OrderCase {
    // One request in which 甲 and 乙 compete for the same cell. The lesson that ends up there tells
    // who was taken first.
    const char* what;
    int yi_course_score;   // 老师课程复杂度 of 乙; 甲 has 0
    bool yi_fixed_lesson;  // 乙 also has a 指定排在 lesson in 七(2)班
    const char* placed;    // whose lesson stands in 七(1)班 after the request
};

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
        // Row 3 of 七(1)班 is excluded, so row 2 column 1 is the one cell that both teachers need.
        // At most two of the three slots are ever filled, which keeps every case below the
        // threshold.
        Scenario sc{.classes = 2,
                    .periods = "2+0+0",
                    .teachers = {jia("语文", 1), yi},
                    .excluded = {{3, 1}}};
        if (c.yi_fixed_lesson) {
            sc.teachers[1].assignments.append({"七(2)班", "英语", 1});
            // Fixes a lesson of 乙 at row 3 column 2. It is in another class and another period
            // than the contested cell, so it can affect only the score and not block that cell.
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
        // Opened again because the score was written after load(), which has no way to set it.
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // A run kept from the case before would win a tie against the new runs and show that
        // case's order.
        tt.schedule_run_results.clear();
        const ScheduleOutcome out = schedule();
        // The eleven runs all place the same number of lessons, and among equals the earliest
        // stands, so the board shows the order used by the first run.
        EXPECT_EQ(out.runs, 11);
        // An empty cell gives an empty teacher name, so the comparison fails with a clear message
        // and no absent value is read.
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
