// Placement: each rule of the engine leaves a lesson exactly one way, whatever cells are drawn.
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
// Placement: each case leaves the lesson exactly one way, whatever cells are drawn.

struct PlacementCase {
    // Goes into the failure trace, as all the cases of a test run through the same expectations.
    const char* name;
    // Fields left out keep the defaults of Scenario: one class, one period and one day. The single
    // lesson cell is then (2, 1), and a rule that refuses it leaves the lesson unplaced.
    Scenario scenario;
    int placed;                  // lessons on the grid after the request, fixed ones not counted
    // Given as row and column. With one class, {2, 3} is period 1 of the third day. The list stays
    // empty where the count alone proves the case.
    std::vector<GridPos> empty;  // cells no lesson may take
};

// The scenarios are built so that the count does not depend on the draw: often there are as many
// lessons as cells, so each refused cell costs one lesson, or a single lesson has a single cell
// left to go to.
class Placement : public EngineTest {
  protected:
    void expect(const std::vector<PlacementCase>& cases) {
        for (const PlacementCase& c : cases) {
            SCOPED_TRACE(c.name);
            // The school is written to a file and read back, so the rules pass through their
            // stored form. Loading also replaces the timetable and the records of the case before.
            load(c.scenario);
            // Runs with the default seed and the run counter back at 0, so a case does not depend
            // on those ahead of it.
            schedule();
            // Fixed lessons are left out of the count. A case that expects 0 may therefore still
            // have a fixed lesson on its grid.
            EXPECT_EQ(placed_cells(), c.placed);
            // The count would not notice a lesson that took a forbidden cell in place of an
            // allowed one, so those cells are checked by themselves.
            for (const GridPos& p : c.empty)
                EXPECT_EQ(text(p.row, p.col), "") << p.row << "," << p.col;
        }
    }
};

// With two classes, column 1 is 七(1)班 and column 2 is 七(2)班. 甲 has a fixed 英语 at (2, 2), so 语文 for
// 七(1)班 cannot go to (2, 1), which is the same period. One period leaves it nowhere to go; a
// second lets it take (3, 1).
TEST_F(Placement, TeacherClashAndLessonsOfASubjectInOnePeriod) {
    // 一节课不超过 counts the lessons of the subject across the classes, the new one included. With a
    // limit of 2, one fixed 体育 makes 1 + 1 = 2 and is admitted, while two make 3 and are refused.
    // A limit of 0 refuses even the first lesson. Over two days the lesson moves to (2, 3),
    // Tuesday for 七(1)班, as the 体育 at (2, 2) counts on Monday alone.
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

TEST_F(Placement, SubjectsKeptApartInOnePeriod) {
    // 数学 is fixed for 七(2)班 and taught by 乙, while 甲 has the lesson to place. No teacher clash can
    // then explain a refusal; it has to come from the pair of subjects.
    const Scenario base{
        .classes = 2, .teachers = {jia("语文", 1)}, .fixed = {{2, 2, "数学", "乙"}}};
    // Each case starts from a copy of the base, so it differs just by what is passed here.
    auto with = [&](QStringList rules, QList<FixtureLesson> fixed = {}, QString periods = "1+0+0") {
        Scenario sc = base;
        sc.subject_rules = rules;
        // An empty list means that the lesson of the base stays, not that there is none.
        if (!fixed.isEmpty()) sc.fixed = fixed;
        sc.periods = periods;
        return sc;
    };
    // The pair works both ways: 语文 is the lesson to place in both of the first two cases, though
    // the second names it as the reference. In the last case 数学 stands in period 2, row 3, so 语文
    // takes (2, 1) and leaves (3, 1) empty.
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

// These limits look at one class on one day, so the free cells in the same column are the ones at
// stake. Another day or another class has its own column and its own count.
TEST_F(Placement, DailyLimitsOfASubjectInAClass) {
    // Taught by 乙 while 甲 has the lesson to place: the count goes by class and subject, whoever
    // teaches.
    const FixtureLesson math{2, 1, "数学", "乙"};
    // With 数学 fixed in period 1, a limit of 1 refuses another, as 1 + 1 = 2, and a limit of 2
    // admits it. For 不连排, row 3 is excluded so that (4, 1) is the one cell left; it does not touch
    // the lesson at (2, 1) and is refused all the same. 同一班一天内错开 bars (3, 1) from 语文 whichever of
    // the two subjects the record names first.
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

// The cases with a refusal ask for as many lessons as the week has cells, so each barred cell
// shows as one lesson fewer.
TEST_F(Placement, ExcludedDaysOfASubject) {
    // Periods of "1+1+0" put the morning in row 2 and the afternoon in row 3, so a half day bars
    // one of two cells. With three days, 星期一 and 星期三 bar columns 1 and 3 and leave (2, 2). 星期三 in
    // a week of two days matches no column, and both lessons are placed.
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

// Period p stands in row p + 1. 排在后 counts back from the end of the whole day, across morning and
// afternoon: 2 of eight periods allows 7 and 8, rows 8 and 9, and rows 2 to 7 stay empty. Of two
// 排在前 the smaller holds, so 3 and 2 allow rows 2 and 3.
TEST_F(Placement, TeacherPeriodsAndDailyLimit) {
    // A teacher's 一天不超过 adds up all classes: two lessons for each of two classes make four, and a
    // limit of 2 places two. It differs from a subject's limit at 0, where a subject gets no
    // lesson but a teacher still gets the first of each day, here 2 over two days. A fixed lesson
    // uses up the limit too: the 英语 at (2, 2) leaves 甲 nothing for 语文.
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

TEST_F(Placement, TeachersKeptApart) {
    // In the other class and by another teacher, so without a condition nothing keeps 甲 from the
    // same period.
    const FixtureLesson yi{2, 2, "数学", "乙"};
    // Despite the 尽量 in its name, 尽量错开 refuses outright: with one period in the day, the lesson
    // stays unplaced. 尽量同时与 does not refuse: 甲 gets both lessons, although 乙 teaches in period 1
    // alone and period 2 has no lesson of his. The record of 李明 must not catch 李明华, whose name
    // begins with it.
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

// The kind is the same as for a subject, but here the record names the teacher and is stored with
// the teacher conditions.
TEST_F(Placement, ExcludedDaysOfATeacher) {
    // With one class a day is one column, so 星期二 bars (2, 2) and one of two lessons is placed. Two
    // records add up: of three days 星期一 and 星期三 are barred and (2, 2) is left.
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

TEST_F(Placement, ClassConditions) {
    // One class, two morning periods and one afternoon period, three lessons of 语文.
    auto refusing = [](QStringList rules, QString periods = "2+1+0", int days = 1) {
        // By default the three lessons just fill the day, rows 2 and 3 in the morning and row 4 in
        // the afternoon. The number placed is then 3 less the number of refused cells.
        return Scenario{
            .periods = periods, .days = days, .teachers = {jia("语文", 3)}, .class_rules = rules};
    };
    // A record names class and subject together, and both must fit for it to apply, with 所有科目
    // fitting each subject. 第1节 and 第3节 in two records bar rows 2 and 4, so one lesson is left for
    // row 3. The word periods act like the plain forms: 第上午节 bars the morning, two cells, and 第整天节
    // all three. In the three-day case 星期三 is column 3, and the lessons go to columns 1 and 2.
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

// The four or seven lessons fill the day when no rule applies, so the count equals the number of
// rows the rules leave.
TEST_F(Placement, SubjectFirstAndLastPeriodsChooseTheCandidateRows) {
    // One class and one day, so the rows of column 1 are all there is to choose from.
    auto rows = [](QStringList rules, int lessons, QString periods = "4+0+0") {
        return Scenario{
            .periods = periods, .teachers = {jia("语文", lessons)}, .subject_rules = rules};
    };
    // 排在后 2 of "4+3+0" counts all seven periods and leaves 6 and 7, rows 7 and 8. Numbers at the
    // edges hold as well: 9 in a day of four periods refuses nothing, and 排在后 0 leaves no row at
    // all. Of two records the smaller number holds, so 3 and 1 give period 1.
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

// A row of 所有科目 or 所有教师, as the conditions window's 修改条件 leaves it, binds every
// subject or teacher, as its explanation says; 美术 and 丙 are decoys no such row names.
TEST_F(Placement, RowsOfEverySubjectAndEveryTeacherBindEach) {
    // Serves the daily limit: 数学 already stands once on the class day, so a second would make 2
    // over a limit of 1.
    const FixtureLesson math{2, 1, "数学", "乙"};
    // Each case mirrors one with a named subject or teacher. 所有科目 不排在 星期一 bars two of the four
    // cells of a two-day week, so two of four lessons are placed. For the pairs, a lesson fixed in
    // period 1 of 七(2)班 costs 七(1)班 the cell (2, 1), and one of two lessons goes to row 3. 所有科目 in
    // a class condition widens the subject but not the class: a row for 七(2)班 leaves 七(1)班 all
    // three lessons.
    expect({
        {"所有科目 一天不超过 1 refuses a second 数学 on the class day",
         {.periods = "3+0+0",
          .teachers = {jia("数学", 1)},
          .fixed = {math},
          .subject_rules = {"所有科目,一天不超过,1"}},
         0,
         {}},
        {"所有科目 不排在 星期一 leaves Monday empty",
         {.periods = "2+0+0",
          .days = 2,
          .teachers = {jia("语文", 4)},
          .subject_rules = {"所有科目,不排在,星期一"}},
         2,
         {{2, 1}, {3, 1}}},
        {"所有科目 排在后 1 takes the last period only",
         {.periods = "3+0+0", .teachers = {jia("语文", 3)}, .subject_rules = {"所有科目,排在后,1"}},
         1,
         {{2, 1}, {3, 1}}},
        {"所有科目 不连排 places one a day",
         {.periods = "3+0+0", .teachers = {jia("语文", 3)}, .subject_rules = {"所有科目,不连排,0"}},
         1,
         {}},
        {"所有科目 同节课内错开 数学 keeps 语文 out of 数学's period",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 2)},
          .fixed = {{2, 2, "数学", "乙"}},
          .subject_rules = {"所有科目,同节课内错开,数学"}},
         1,
         {{2, 1}}},
        {"所有科目 同节课内错开 数学 keeps 数学 out of a period a lesson of no assignment holds",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("数学", 2)},
          .fixed = {{2, 2, "美术", "丙"}},
          .subject_rules = {"所有科目,同节课内错开,数学"}},
         1,
         {{2, 1}}},
        {"所有教师 排在前 1 takes period 1 only",
         {.periods = "3+0+0", .teachers = {jia("语文", 3)}, .teacher_rules = {"所有教师,排在前,1"}},
         1,
         {{3, 1}, {4, 1}}},
        {"所有教师 一天不超过 1 gives a teacher one lesson a day",
         {.periods = "3+0+0",
          .teachers = {jia("语文", 3)},
          .teacher_rules = {"所有教师,一天不超过,1"}},
         1,
         {}},
        {"所有教师 尽量错开 乙 keeps 甲 out of 乙's period",
         {.classes = 2,
          .periods = "2+0+0",
          .teachers = {jia("语文", 2)},
          .fixed = {{2, 2, "数学", "乙"}},
          .teacher_rules = {"所有教师,尽量错开,乙"}},
         1,
         {{2, 1}}},
        {"a 所有科目 row of another class does not apply",
         {.periods = "3+0+0",
          .teachers = {jia("语文", 3)},
          .class_rules = {"七(2)班 所有科目,排在前,1"}},
         3,
         {}},
    });
}

}  // namespace
}  // namespace qinghe
