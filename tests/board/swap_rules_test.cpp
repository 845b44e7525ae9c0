/*
 * Checks which exchanges of two lessons on the board are refused, and in what words, and how
 * stored conditions become the entries that decide it. A case gives lessons, condition text and
 * two places; refusal_of builds a fresh grid and conditions from them and asks swap_refusal once,
 * and run_cases compares the answer. A number at the head of a case name tells which test of the
 * refusal the case aims at, and some cases break two rules at once to pin which one answers. The
 * last two tests use no grid: they compare converted entries as text, once from parsed strings and
 * once through a timetable file, against the same expected lists.
 */
#include "board/swap_rules.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>

#include "board_test_helpers.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::shape_of;

// Three classes (七(1)班 .. 七(3)班) over two days of 3+3+1 periods unless a case says
// otherwise; a place is weekday, period and class.
struct Spot {
    // All three numbers count from 1, and a case may leave out trailing ones: {1, 2} is Monday,
    // period 2, class 1, while {1, 1, 2} is Monday, period 1, class 2.
    int day = 1;
    int period = 1;
    int klass = 1;
};

// Also the width of one weekday's block of columns, so at() and the built grid must both use it.
// Cases place lessons in class 3, so a smaller value would push those into the next day's block.
constexpr int kClasses = 3;

// Turns a place into a grid position. Period 1 lands on row 2 and Monday's class 1 on column 1.
// For example {2, 3, 3} gives row 3 + 1 = 4 and column (2 - 1) * 3 + 3 = 6, the last column of
// Tuesday's block. Nothing is checked here: a class above 3 would silently name a column of the
// next day.
GridPos at(Spot s) {
    return {s.period + 1, (s.day - 1) * kClasses + s.klass};
}

// One lesson to write into the grid before the question is asked. Places that no Put names stay
// without a lesson, which the cases with an empty pick or target rely on.
struct Put {
    Spot spot;
    QString subject;
    QString teacher;
};

// One exchange and its expected answer. The cases use designated initializers, which C++ accepts
// only in the order of declaration, so moving a field here means reordering it in the cases too.
// Fields left out keep their defaults: no conditions of that kind, and a week of two days.
struct SwapCase {
    std::string what;
    QList<Put> cells;
    // Records are separated by | and the fields of a record by commas, in the order who, kind,
    // reference, flag. A blank within a field is kept and matters: a flag with a blank after it is
    // a different flag.
    QString subject_rules;  // 科目条件 as stored
    QString teacher_rules;  // 教师条件
    QString class_rules;    // 班级条件
    // The picked lesson moves to the target's time and the target's lesson to the picked time.
    // Which of the two is picked matters to the expected text, because the two lessons are
    // examined by different numbered tests.
    Spot picked;
    Spot target;
    // Three outcomes are told apart: no value is allowed, a text is a refusal with that reason,
    // and an empty text is still a refusal, one that gives no reason. Writing "" where kAllowed is
    // meant would reverse the expectation.
    std::optional<QString> refusal;  // nothing: allowed
    // Must reach the latest weekday named in the cells: the case that puts lessons on weekday 4
    // raises it to 5.
    int grid_days = 2;
    // Handed to the board apart from the grid's own number of days, so that a case can give 0 here
    // while the grid really has five days.
    int days_per_week = 2;
};

// Holds no value, so it equals only an answer without a value and never an empty refusal text.
const std::optional<QString> kAllowed;

// Asks for the verdict of one case without clicking or exchanging anything. The grid and the
// conditions are local, so no case can see the lessons or rules of another and the order of cases
// does not matter.
std::optional<QString> refusal_of(const SwapCase& c) {
    MasterGrid grid;
    // The shape 3, 3, 1 must agree with the PeriodsOfDay given to the board below, whose total is
    // 3 + 3 + 1 = 7. The day part borders and the periods that 排在后 keeps open are expected on that
    // basis.
    grid.build(shape_of(3, 3, 1, c.grid_days, kClasses));
    for (const Put& p : c.cells)
        grid.set_text(at(p.spot).row, at(p.spot).col, lesson_text(p.subject, p.teacher));
    // Each kind of condition has its own list of record fields, so the three texts are parsed
    // apart and must not be joined into one.
    StoredConditions stored;
    stored.subject = parse_condition_list(c.subject_rules, condition_keys::kSubjectRecordFields);
    stored.teacher = parse_condition_list(c.teacher_rules, condition_keys::kTeacherRecordFields);
    stored.klass = parse_condition_list(c.class_rules, condition_keys::kClassRecordFields);
    const SwapBoard board{grid, PeriodsOfDay{7, 3, 3, 1}, c.days_per_week};
    // The week frame is taken from the same grid and periods as the board, so the conditions are
    // converted for the week they are then applied to.
    return swap_refusal(board, swap_conditions_from(stored, week_frame_of(grid, board.periods)),
                        at(c.picked), at(c.target));
}

// Runs the cases one by one and goes on after a mismatch, since the expectation is not a fatal
// one. A single run therefore reports every case of the list that disagrees.
void run_cases(const QList<SwapCase>& cases) {
    for (const SwapCase& c : cases) {
        // Adds the name of the case to a failure message. Without it a failure would point at the
        // same line of this loop whichever case it came from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal_of(c), c.refusal);
    }
}

// The picked lesson is 语文 of 张三, the target's 数学 of 李明 unless a case says otherwise.
const Put kPicked{{1, 1}, "语文", "张三"};

// After the exchange the target's teacher stands in the picked time and the picked teacher in the
// target time, so each is looked for there in the other classes of that weekday. Names must match
// whole, in both directions: 李明 and 李明华 are two people. The two cases with a 排在前 1 condition move
// 语文 to period 2, breaking that rule as well as causing a clash, and show that a clash in class 1
// answers first while one in class 3 answers after the order tests.
TEST(SwapRules, TeacherClashesLookAtOtherClassesInTheTimeEachLessonMovesInto) {
    run_cases({
        {.what = "1: the target teacher teaches another class in the picked time",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "英语", "李明"}},
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "调整后星期一第1节李明的课会冲撞"},
        {.what = "1: 李明华 is not 李明",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "英语", "李明华"}},
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "1: 李明 is not 李明华",
         .cells = {kPicked, {{1, 2}, "数学", "李明华"}, {{1, 1, 2}, "英语", "李明"}},
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "1 and 6: the picked class's own column does not count",
         .cells = {kPicked, {{1, 2}, "数学", "张三"}},
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "6: the picked teacher teaches another class in the target time",
         .cells = {kPicked, {{2, 2}, "数学", "李明"}, {{2, 2, 3}, "英语", "张三"}},
         .picked = {1, 1},
         .target = {2, 2},
         .refusal = "调整后星期二第2节张三老师的课会冲撞"},
        {.what = "6: 张三丰 is not 张三",
         .cells = {kPicked, {{2, 2}, "数学", "李明"}, {{2, 2, 3}, "英语", "张三丰"}},
         .picked = {1, 1},
         .target = {2, 2},
         .refusal = kAllowed},
        {.what = "6: a clash in the block's first column comes before the order tests",
         .cells = {{{1, 1, 2}, "语文", "张三"},
                   {{2, 2, 2}, "数学", "李明"},
                   {{2, 2, 1}, "英语", "张三"}},
         .subject_rules = "语文,排在前,1,是",
         .picked = {1, 1, 2},
         .target = {2, 2, 2},
         .refusal = "调整后星期二第2节张三老师的课会冲撞"},
        {.what = "7: the order tests come before a clash further along the block",
         .cells = {{{1, 1, 2}, "语文", "张三"},
                   {{2, 2, 2}, "数学", "李明"},
                   {{2, 2, 3}, "英语", "张三"}},
         .subject_rules = "语文,排在前,1,是",
         .picked = {1, 1, 2},
         .target = {2, 2, 2},
         .refusal = "语文 排在前 1 节"},
        {.what = "days per week 0 counts as 5",
         .cells = {{{4, 1}, "语文", "张三"}, {{4, 2}, "数学", "李明"}, {{4, 1, 2}, "英语", "李明"}},
         .picked = {4, 1},
         .target = {4, 2},
         .refusal = "调整后星期四第1节李明的课会冲撞",
         .grid_days = 5,
         .days_per_week = 0},
    });
}

// With 3 + 3 + 1 periods, 1 to 3 are 上午, 4 to 6 are 下午 and 7 is 晚上. The cases stand on both sides
// of the borders, 3 against 4 and 6 against 7, where a slip by one would show. Test 2 looks at the
// picked subject in the target time and test 3 at the target subject in the picked time; the
// refusal repeats the reference as it was stored.
TEST(SwapRules, SubjectPositionsByWeekdayAndDayPart) {
    // One move serves two cases: a bare 星期二 refuses it, while 星期二晚上 lets it pass because period 6
    // is still afternoon.
    const QList<Put> to_tuesday_6 = {kPicked, {{2, 6}, "数学", "李明"}};
    run_cases({
        {.what = "2: a bare weekday refuses the whole day",
         .cells = to_tuesday_6,
         .subject_rules = "语文,不排在,星期二,是",
         .picked = {1, 1},
         .target = {2, 6},
         .refusal = "语文 不排在 星期二"},
        {.what = "2: period 3 is 上午",
         .cells = {kPicked, {{2, 3}, "数学", "李明"}},
         .subject_rules = "语文,不排在,星期二上午,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = "语文 不排在 星期二上午"},
        {.what = "2: period 4 is not 上午",
         .cells = {kPicked, {{2, 4}, "数学", "李明"}},
         .subject_rules = "语文,不排在,星期二上午,是",
         .picked = {1, 1},
         .target = {2, 4},
         .refusal = kAllowed},
        {.what = "2: period 4 is 下午",
         .cells = {kPicked, {{2, 4}, "数学", "李明"}},
         .subject_rules = "语文,不排在,星期二下午,是",
         .picked = {1, 1},
         .target = {2, 4},
         .refusal = "语文 不排在 星期二下午"},
        {.what = "2: period 7 is 晚上",
         .cells = {kPicked, {{2, 7}, "数学", "李明"}},
         .subject_rules = "语文,不排在,星期二晚上,是",
         .picked = {1, 1},
         .target = {2, 7},
         .refusal = "语文 不排在 星期二晚上"},
        {.what = "2: period 6 is not 晚上",
         .cells = to_tuesday_6,
         .subject_rules = "语文,不排在,星期二晚上,是",
         .picked = {1, 1},
         .target = {2, 6},
         .refusal = kAllowed},
        {.what = "3: the target subject at the picked time",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}},
         .subject_rules = "数学,不排在,星期一上午,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 不排在 星期一上午"},
        {.what = "3: another day part of the picked weekday",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}},
         .subject_rules = "数学,不排在,星期一下午,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
    });
}

// 排在前 N keeps periods 1 to N open, and 排在后 N keeps the last N. Of seven periods, 排在后 2 opens from
// 7 - 2 + 1 = 6 and 排在后 3 from 7 - 3 + 1 = 5. A reference that is no number counts as 0, which
// leaves no period open either way. A condition on 所有科目 is reported under the name of the subject
// that broke it. Tests 8 and 9 refuse with an empty text, so the expected "" there is a refusal.
TEST(SwapRules, OrderConditionsOfSubjectsAndClasses) {
    // The target's 数学 moves from period 1 to 3 and breaks a limit of 2, while 语文 moves to period
    // 1, which stays open. Under 所有科目 the refusal can thus come from the target lesson alone.
    const QList<Put> target_first = {{{1, 3}, "语文", "张三"}, {{1, 1}, "数学", "李明"}};
    // The mirror of that for the picked lesson: 语文 moves from period 7 to 5, outside the last two,
    // while 数学 moves to 7, which 排在后 2 keeps open.
    const QList<Put> picked_last = {{{1, 7}, "语文", "张三"}, {{1, 5}, "数学", "李明"}};
    // Period 3 is past a limit of 2 but within a limit of 3, so this move is refused by the
    // subject condition and admitted by the class one.
    const QList<Put> to_period_3 = {kPicked, {{1, 3}, "数学", "李明"}};
    const QList<Put> to_period_4 = {kPicked, {{1, 4}, "数学", "李明"}};
    run_cases({
        {.what = "4: the target subject after its last period",
         .cells = target_first,
         .subject_rules = "数学,排在前,2,是",
         .picked = {1, 3},
         .target = {1, 1},
         .refusal = "数学 排在前 2 节"},
        {.what = "4: up to N is open",
         .cells = {{{1, 2}, "语文", "张三"}, {{1, 1}, "数学", "李明"}},
         .subject_rules = "数学,排在前,2,是",
         .picked = {1, 2},
         .target = {1, 1},
         .refusal = kAllowed},
        {.what = "4: 所有科目 matches the target subject",
         .cells = target_first,
         .subject_rules = "所有科目,排在前,2,是",
         .picked = {1, 3},
         .target = {1, 1},
         .refusal = "数学 排在前 2 节"},
        {.what = "4: a reference that is no number is 0",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}},
         .subject_rules = "数学,排在前,前两节,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 排在前 0 节"},
        {.what = "5: 排在后 2 leaves only periods 6 and 7 open",
         .cells = {{{1, 5}, "语文", "张三"}, {{1, 7}, "数学", "李明"}},
         .subject_rules = "数学,排在后,2,是",
         .picked = {1, 5},
         .target = {1, 7},
         .refusal = "数学 排在后 2 节"},
        {.what = "5: period 6 is open",
         .cells = {{{1, 6}, "语文", "张三"}, {{1, 7}, "数学", "李明"}},
         .subject_rules = "数学,排在后,2,是",
         .picked = {1, 6},
         .target = {1, 7},
         .refusal = kAllowed},
        {.what = "5: 所有科目 matches the target subject",
         .cells = {{{1, 5}, "语文", "张三"}, {{1, 7}, "数学", "李明"}},
         .subject_rules = "所有科目,排在后,2,是",
         .picked = {1, 5},
         .target = {1, 7},
         .refusal = "数学 排在后 2 节"},
        {.what = "7: the picked subject after its last period",
         .cells = to_period_3,
         .subject_rules = "语文,排在前,2,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = "语文 排在前 2 节"},
        {.what = "7: up to N is open",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}},
         .subject_rules = "语文,排在前,2,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "7: 所有科目 matches the picked subject",
         .cells = to_period_3,
         .subject_rules = "所有科目,排在前,2,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = "语文 排在前 2 节"},
        {.what = "8: refuses without a reason",
         .cells = picked_last,
         .subject_rules = "语文,排在后,2,是",
         .picked = {1, 7},
         .target = {1, 5},
         .refusal = ""},
        {.what = "8: 所有科目 matches the picked subject",
         .cells = picked_last,
         .subject_rules = "所有科目,排在后,2,是",
         .picked = {1, 7},
         .target = {1, 5},
         .refusal = ""},
        {.what = "8: period 6 is open",
         .cells = {{{1, 7}, "语文", "张三"}, {{1, 6}, "数学", "李明"}},
         .subject_rules = "语文,排在后,2,是",
         .picked = {1, 7},
         .target = {1, 6},
         .refusal = kAllowed},
        {.what = "9: class 排在前 3 refuses period 4, without a reason",
         .cells = to_period_4,
         .class_rules = "七(1)班 语文,排在前,3,是",
         .picked = {1, 1},
         .target = {1, 4},
         .refusal = ""},
        {.what = "9: class 排在前 3 admits period 3",
         .cells = to_period_3,
         .class_rules = "七(1)班 语文,排在前,3,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = kAllowed},
        {.what = "9: class 排在后 3 refuses period 3",
         .cells = {{{1, 7}, "语文", "张三"}, {{1, 3}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,排在后,3,是",
         .picked = {1, 7},
         .target = {1, 3},
         .refusal = ""},
        // 排在后 3 of seven periods keeps 5 to 7, as the scheduler places it.
        {.what = "9: class 排在后 3 refuses period 4",
         .cells = {{{1, 7}, "语文", "张三"}, {{1, 4}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,排在后,3,是",
         .picked = {1, 7},
         .target = {1, 4},
         .refusal = ""},
        {.what = "9: class 排在后 3 admits period 5",
         .cells = {{{1, 7}, "语文", "张三"}, {{1, 5}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,排在后,3,是",
         .picked = {1, 7},
         .target = {1, 5},
         .refusal = kAllowed},
        {.what = "9 for the target lesson: class 排在前 3 refuses it at period 4",
         .cells = {{{1, 4}, "数学", "李明"}, {{1, 1}, "语文", "张三"}},
         .class_rules = "七(1)班 语文,排在前,3,是",
         .picked = {1, 4},
         .target = {1, 1},
         .refusal = ""},
        {.what = "9 for the target lesson: class 排在后 3 refuses it at period 3",
         .cells = {{{1, 3}, "数学", "李明"}, {{1, 7}, "语文", "张三"}},
         .class_rules = "七(1)班 语文,排在后,3,是",
         .picked = {1, 3},
         .target = {1, 7},
         .refusal = ""},
        {.what = "9 for the target lesson: class 排在前 3 admits period 3",
         .cells = {{{1, 3}, "数学", "李明"}, {{1, 1}, "语文", "张三"}},
         .class_rules = "七(1)班 语文,排在前,3,是",
         .picked = {1, 3},
         .target = {1, 1},
         .refusal = kAllowed},
        {.what = "9: another class's condition",
         .cells = to_period_4,
         .class_rules = "七(2)班 语文,排在前,3,是",
         .picked = {1, 1},
         .target = {1, 4},
         .refusal = kAllowed},
        {.what = "9: a class's 所有科目 binds every subject",
         .cells = to_period_4,
         .class_rules = "七(1)班 所有科目,排在前,3,是",
         .picked = {1, 1},
         .target = {1, 4},
         .refusal = ""},
        {.what = "9: class 排在前 of no number refuses every period",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,排在前,x,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = ""},
        {.what = "9: class 排在后 of no number keeps no period, as for a subject",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,排在后,x,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = ""},
    });
}

// A limit is reached when the lessons already there number N, since the incoming one would be N +
// 1. One 数学 in the period refuses a limit of 1 and admits a limit of 2, and a limit that is no
// number counts as 0 and refuses even the first. 一节课 is counted across the classes of one period,
// but 一天 only down the class's own column. A move within one day leaves the day's count as it was,
// so it passes even where the limit is already exceeded.
TEST(SwapRules, PeriodAndDayLimitsOfSubjects) {
    // 数学 would move into Monday period 1, where class 2 already has it. The picked cell itself
    // holds 语文, so the count found there is 1.
    const QList<Put> other_math = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "数学", "王五"}};
    // 数学 comes from Tuesday to a Monday on which the same class already has it in period 3. That
    // makes a second one, which 一天不超过 1 refuses under test 12.
    const QList<Put> math_on_monday = {kPicked, {{2, 1}, "数学", "李明"}, {{1, 3}, "数学", "王五"}};
    // The same situation for the picked lesson: 语文 goes to a Tuesday that already has it in period
    // 3, which test 13 refuses.
    const QList<Put> chinese_on_tuesday = {
        kPicked, {{2, 1}, "数学", "李明"}, {{2, 3}, "语文", "王五"}};
    run_cases({
        {.what = "10: the target subject is at its limit in the picked time",
         .cells = other_math,
         .subject_rules = "数学,一节课不超过,1,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "数学 一节课不超过 1 节"},
        {.what = "10: 应用数学 is not 数学",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "应用数学", "王五"}},
         .subject_rules = "数学,一节课不超过,1,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "10: below the limit",
         .cells = other_math,
         .subject_rules = "数学,一节课不超过,2,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "10: 所有科目 binds every subject",
         .cells = other_math,
         .subject_rules = "所有科目,一节课不超过,1,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "数学 一节课不超过 1 节"},
        {.what = "11: the picked subject is at its limit in the target time",
         .cells = {kPicked, {{2, 3}, "数学", "李明"}, {{2, 3, 3}, "语文", "王五"}},
         .subject_rules = "语文,一节课不超过,1,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = "语文 一节课不超过 1 节,调整后 星期二第3节课的 语文 将超过1节,"},
        {.what = "11: below the limit",
         .cells = {kPicked, {{2, 3}, "数学", "李明"}, {{2, 3, 3}, "语文", "王五"}},
         .subject_rules = "语文,一节课不超过,2,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = kAllowed},
        {.what = "12: the target subject is at its limit in the picked day column",
         .cells = math_on_monday,
         .subject_rules = "数学,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 一天不超过 1 节,调整后 星期一 数学 将超过1节,"},
        {.what = "12: 所有科目 matches the target subject",
         .cells = math_on_monday,
         .subject_rules = "所有科目,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 一天不超过 1 节,调整后 星期一 数学 将超过1节,"},
        {.what = "12: another class's lessons do not count",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}, {{1, 3, 2}, "数学", "王五"}},
         .subject_rules = "数学,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
        {.what = "12: a reference that is no number refuses every move to another day",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}},
         .subject_rules = "数学,一天不超过,x,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 一天不超过 0 节,调整后 星期一 数学 将超过0节,"},
        {.what = "12 and 13: a move within the day column never trips them",
         .cells = {kPicked,
                   {{1, 2}, "数学", "李明"},
                   {{1, 3}, "数学", "王五"},
                   {{1, 4}, "语文", "赵六"}},
         .subject_rules = "数学,一天不超过,1,是|语文,一天不超过,1,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "13: the picked subject is at its limit in the target day column",
         .cells = chinese_on_tuesday,
         .subject_rules = "语文,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "语文 一天不超过 1 节,调整后 星期二 语文 将超过1节,"},
        {.what = "13: 所有科目 matches the picked subject, as it does the target's in 12",
         .cells = chinese_on_tuesday,
         .subject_rules = "所有科目,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "语文 一天不超过 1 节,调整后 星期二 语文 将超过1节,"},
    });
}

// A pair binds from both sides, so an entry stored as 数学 and 英语 also refuses 英语 joining 数学, with
// the names turned round in the text. The lesson about to leave is treated in two ways: for the
// same period (14 and 18) it still counts as present, while for the same day (22 and 23) it does
// not, because it goes away with the exchange. Passing 22 or 23 does not end the checks, which the
// added class conditions of test 24 show.
TEST(SwapRules, PartnersKeptApart) {
    // 数学 is the only partner on Tuesday and leaves it as 语文 arrives, so keeping the two apart
    // within a day admits the exchange. A further 数学 on Tuesday, before or after it, would refuse.
    const QList<Put> partner_on_tuesday = {kPicked, {{2, 1}, "数学", "李明"}};
    run_cases({
        {.what = "14 (reversed entry): the partner is in the picked time",
         .cells = {kPicked, {{1, 2}, "英语", "李明"}, {{1, 1, 3}, "数学", "王五"}},
         .subject_rules = "数学,同节课内错开,英语,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "英语 同节课内错开 数学,调整后七(3)班 英语 星期一第1节英语与数学将处于同一节"},
        {.what = "14: 应用数学 is not 数学",
         .cells = {kPicked, {{1, 2}, "英语", "李明"}, {{1, 1, 3}, "应用数学", "王五"}},
         .subject_rules = "数学,同节课内错开,英语,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "14: the cell being vacated counts",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}},
         .subject_rules = "数学,同节课内错开,语文,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "数学 同节课内错开 语文,调整后七(1)班 数学 星期一第1节数学与语文将处于同一节"},
        {.what = "15: the partner is in the target time",
         .cells = {kPicked, {{2, 2}, "数学", "李明"}, {{2, 2, 2}, "英语", "王五"}},
         .subject_rules = "语文,同节课内错开,英语,是",
         .picked = {1, 1},
         .target = {2, 2},
         .refusal = "语文 同节课内错开 英语,如果调换, 星期二第2节语文与英语将处于同一节,"},
        {.what = "15: the partner in another period",
         .cells = {kPicked, {{2, 2}, "数学", "李明"}, {{2, 3, 2}, "英语", "王五"}},
         .subject_rules = "语文,同节课内错开,英语,是",
         .picked = {1, 1},
         .target = {2, 2},
         .refusal = kAllowed},
        {.what = "18: the teacher to keep apart is in the picked time",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "英语", "王五"}},
         .teacher_rules = "李明,尽量错开,王五,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "李明 尽量错开 王五"},
        {.what = "18: 王五六 is not 王五",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 1, 2}, "英语", "王五六"}},
         .teacher_rules = "李明,尽量错开,王五,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "18: the cell being vacated counts",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}},
         .teacher_rules = "李明,尽量错开,张三,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = "李明 尽量错开 张三"},
        {.what = "19 (reversed entry): the teacher to keep apart is in the target time",
         .cells = {kPicked, {{2, 2}, "数学", "李明"}, {{2, 2, 3}, "英语", "王五"}},
         .teacher_rules = "王五,尽量错开,张三,是",
         .picked = {1, 1},
         .target = {2, 2},
         .refusal = "张三 尽量错开 王五"},
        {.what = "22: the partner is in the picked day column",
         .cells = {{{1, 1}, "英语", "张三"}, {{2, 1}, "数学", "李明"}, {{1, 3}, "语文", "王五"}},
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "数学 同一班一天内错开 语文,如果调换,数学与语文将排在星期一同一天"},
        {.what = "22 skips the picked period, 23 admits the partner first in its column",
         .cells = partner_on_tuesday,
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
        {.what = "23: another lesson of the partner comes first in the target column",
         .cells = {kPicked, {{2, 1}, "数学", "赵六"}, {{2, 3}, "数学", "李明"}},
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = "语文 同一班一天内错开 数学,如果调换,语文与数学将排在星期二同一天"},
        {.what = "23: the partner leaving the day lifts only that refusal: 24 still runs",
         .cells = partner_on_tuesday,
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .class_rules = "七(1)班 语文,不排在,星期二,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "语文 不排在 星期二"},
        {.what = "23: another lesson of the partner later in the target column refuses",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}, {{2, 4}, "数学", "赵六"}},
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "语文 同一班一天内错开 数学,如果调换,语文与数学将排在星期二同一天"},
        {.what = "22: the same, picked from the other side",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}, {{2, 4}, "数学", "赵六"}},
         .subject_rules = "数学,同一班一天内错开,语文,是",
         .picked = {2, 1},
         .target = {1, 1},
         .refusal = "语文 同一班一天内错开 数学,如果调换,语文与数学将排在星期二同一天"},
        {.what = "24 refuses the same move without the partner",
         .cells = partner_on_tuesday,
         .class_rules = "七(1)班 语文,不排在,星期二,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "语文 不排在 星期二"},
        {.what = "22: the target itself, found in the picked column, refuses nothing, but 24 runs",
         .cells = {kPicked, {{1, 3}, "数学", "李明"}},
         .subject_rules = "数学,同一班一天内错开,数学,是",
         .class_rules = "七(1)班 语文,不排在,星期一第3节,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = "语文 不排在 星期一第3节"},
        {.what = "24 refuses the same move without that condition",
         .cells = {kPicked, {{1, 3}, "数学", "李明"}},
         .class_rules = "七(1)班 语文,不排在,星期一第3节,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = "语文 不排在 星期一第3节"},
    });
}

// Unlike a subject's daily limit, a teacher's is counted over all classes of the weekday. When
// both lessons belong to one teacher, neither day's total changes by the exchange, so the limit is
// not tested even though both days already stand at 2 with a limit of 1.
TEST(SwapRules, TeacherPositionsAndDailyLimits) {
    // The name tells the state after the exchange: 李明 has one lesson on Monday now, in class 3 at
    // period 5, and his Tuesday lesson would be the second.
    const QList<Put> li_twice_on_monday = {
        kPicked, {{2, 1}, "数学", "李明"}, {{1, 5, 3}, "英语", "李明"}};
    run_cases({
        {.what = "16: the target teacher at the picked time",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}},
         .teacher_rules = "李明,不排在,星期一,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "李明 不排在 星期一"},
        {.what = "16: 李明华 is not 李明",
         .cells = {kPicked, {{2, 1}, "数学", "李明华"}},
         .teacher_rules = "李明,不排在,星期一,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
        {.what = "17: the picked teacher at the target time",
         .cells = {kPicked, {{2, 3}, "数学", "李明"}},
         .teacher_rules = "张三,不排在,星期二上午,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = "张三 不排在 星期二上午"},
        {.what = "17: another day part",
         .cells = {kPicked, {{2, 4}, "数学", "李明"}},
         .teacher_rules = "张三,不排在,星期二上午,是",
         .picked = {1, 1},
         .target = {2, 4},
         .refusal = kAllowed},
        {.what = "20: counted over every class of the picked weekday",
         .cells = li_twice_on_monday,
         .teacher_rules = "李明,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "李明 一天不超过1 节，若调整，李明星期一将超过1节课，"},
        {.what = "20: 李明华 is not counted for 李明",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}, {{1, 5, 3}, "英语", "李明华"}},
         .teacher_rules = "李明,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
        {.what = "20: a move within the day never trips it",
         .cells = {kPicked, {{1, 2}, "数学", "李明"}, {{1, 5, 3}, "英语", "李明"}},
         .teacher_rules = "李明,一天不超过,1,是",
         .picked = {1, 1},
         .target = {1, 2},
         .refusal = kAllowed},
        {.what = "21: counted over every class of the target weekday",
         .cells = {kPicked, {{2, 1}, "数学", "李明"}, {{2, 5, 2}, "英语", "张三"}},
         .teacher_rules = "张三,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = "张三 一天不超过1 节，若调整，张三星期二将超过1节课，"},
        {.what = "20 and 21 are skipped for two lessons of one teacher",
         .cells = {{{1, 1}, "语文", "李明"},
                   {{2, 1}, "数学", "李明"},
                   {{1, 5, 3}, "英语", "李明"},
                   {{2, 5, 3}, "英语", "李明"}},
         .teacher_rules = "李明,一天不超过,1,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
    });
}

// Class conditions name a class and a subject parted by a blank; without the blank the record is
// passed over. Their times come in more forms than a subject's: a period as in 星期二第3节, a bare
// weekday, a day part, and 第上午节 or 第整天节, where the day part or whole day stands in the place of
// the period number. The refusal names the subject without its class and keeps the time as stored.
TEST(SwapRules, ClassPositionsMatchTheirOwnForms) {
    const QList<Put> to_tuesday_3 = {kPicked, {{2, 3}, "数学", "李明"}};
    const QList<Put> to_tuesday_4 = {kPicked, {{2, 4}, "数学", "李明"}};
    // Builds a case in which 语文 leaves Monday period 1 for Tuesday. The period given here must be
    // the one where the cells place 数学; otherwise the target would be an empty cell and a
    // different exchange would be tested.
    auto picked_to = [&](const std::string& what, const QList<Put>& cells, const QString& rule,
                         int period, std::optional<QString> refusal) {
        return SwapCase{.what = what,
                        .cells = cells,
                        .class_rules = rule,
                        .picked = {1, 1},
                        .target = {2, period},
                        .refusal = std::move(refusal)};
    };
    run_cases({
        picked_to("24: weekday and period", to_tuesday_3, "七(1)班 语文,不排在,星期二第3节,是", 3,
                  "语文 不排在 星期二第3节"),
        picked_to("24: another period", {kPicked, {{2, 2}, "数学", "李明"}},
                  "七(1)班 语文,不排在,星期二第3节,是", 2, kAllowed),
        picked_to("24: a bare weekday", {kPicked, {{2, 2}, "数学", "李明"}},
                  "七(1)班 语文,不排在,星期二,是", 2, "语文 不排在 星期二"),
        picked_to("24: a day part", to_tuesday_4, "七(1)班 语文,不排在,星期二下午,是", 4,
                  "语文 不排在 星期二下午"),
        picked_to("24: another day part", to_tuesday_3, "七(1)班 语文,不排在,星期二下午,是", 3,
                  kAllowed),
        picked_to("24: a day part as the class tab stores it", to_tuesday_3,
                  "七(1)班 语文,不排在,星期二第上午节,是", 3, "语文 不排在 星期二第上午节"),
        picked_to("24: another day part as the class tab stores it", to_tuesday_4,
                  "七(1)班 语文,不排在,星期二第上午节,是", 4, kAllowed),
        picked_to("24: the whole day as the class tab stores it",
                  {kPicked, {{2, 6}, "数学", "李明"}}, "七(1)班 语文,不排在,星期二第整天节,是", 6,
                  "语文 不排在 星期二第整天节"),
        picked_to("24: another class's condition", to_tuesday_3, "七(2)班 语文,不排在,星期二,是", 3,
                  kAllowed),
        picked_to("24: a class's 所有科目 binds every subject", to_tuesday_3,
                  "七(1)班 所有科目,不排在,星期二,是", 3, "语文 不排在 星期二"),
        picked_to("24: a who without a blank is passed over", to_tuesday_3,
                  "七(1)班语文,不排在,星期二,是", 3, kAllowed),
        picked_to("25: the target subject at the picked time", to_tuesday_3,
                  "七(1)班 数学,不排在,星期一第1节,是", 3, "数学 不排在 星期一第1节"),
    });
}

// Only a flag of exactly 是 binds: 否, a missing flag and 是 with a blank after it do not. Several
// rows for one subject are all read, so moving to period 3 passes 所有科目 排在前 5 and is still refused
// by 语文 排在前 2. An empty cell is no lesson: it is not held to 所有科目 for the time it moves into, but
// the lesson on the other side is still tested.
TEST(SwapRules, WhichLessonsAndConditionsTakePart) {
    const QList<Put> to_tuesday = {kPicked, {{2, 3}, "数学", "李明"}};
    run_cases({
        {.what = "a condition flagged 否 never refuses",
         .cells = to_tuesday,
         .subject_rules = "语文,不排在,星期二,否",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = kAllowed},
        {.what = "nor one with another flag",
         .cells = to_tuesday,
         .subject_rules = "语文,不排在,星期二,是 ",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = kAllowed},
        {.what = "nor one without a flag",
         .cells = to_tuesday,
         .teacher_rules = "张三,不排在,星期二",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = kAllowed},
        {.what = "every flagged condition of a kind is read, and the one that refuses named",
         .cells = to_tuesday,
         .subject_rules = "语文,不排在,星期一,是|语文,不排在,星期二,是",
         .picked = {1, 1},
         .target = {2, 3},
         .refusal = "语文 不排在 星期二"},
        {.what = "the subject's own binds after 所有科目's",
         .cells = {kPicked, {{1, 3}, "数学", "李明"}},
         .subject_rules = "所有科目,排在前,5,是|语文,排在前,2,是",
         .picked = {1, 1},
         .target = {1, 3},
         .refusal = "语文 排在前 2 节"},
        {.what = "two lessons of one subject skip the subject tests",
         .cells = {kPicked,
                   {{2, 1}, "语文", "李明"},
                   {{2, 3}, "语文", "王五"},
                   {{1, 1, 2}, "语文", "赵六"}},
         .subject_rules = "语文,一天不超过,1,是|语文,一节课不超过,1,是|"
                          "语文,同一班一天内错开,语文,是",
         .picked = {1, 1},
         .target = {2, 1},
         .refusal = kAllowed},
        {.what = "an empty pick runs no test of the picked lesson",
         .cells = {{{1, 5}, "数学", "李明"}},
         .subject_rules = "所有科目,排在前,2,是",
         .picked = {1, 1},
         .target = {1, 5},
         .refusal = kAllowed},
        {.what = "an empty pick still runs the target lesson's tests",
         .cells = {{{1, 1}, "数学", "李明"}},
         .subject_rules = "数学,排在前,2,是",
         .picked = {1, 5},
         .target = {1, 1},
         .refusal = "数学 排在前 2 节"},
        {.what = "an empty target runs no test of the target lesson",
         .cells = {{{1, 3}, "语文", "张三"}},
         .subject_rules = "所有科目,排在前,2,是",
         .picked = {1, 3},
         .target = {1, 1},
         .refusal = kAllowed},
    });
}

// Writes each entry as teacher/subject/reference/class/kind/number, in list order, so that whole
// lists can be compared and a mismatch is readable. Empty fields leave their slashes standing:
// 数学///一天不超过/2 after a leading slash has no teacher, reference or class.
QStringList entry_texts(const QList<SwapConditionEntry>& entries) {
    QStringList out;
    for (const SwapConditionEntry& e : entries) {
        out.append(QStringList{e.teacher, e.subject, e.reference, e.class_name,
                               condition_kind_text(e.kind), QString::number(e.number)}
                       .join(u'/'));
    }
    return out;
}

// Mixes rows to keep with rows to drop: 美术 is flagged 否 and 音乐 carries a blank after 是. The 语文 and
// 英语 pair should come out as two entries, so four kept rows make five.
const QString kSubjectRules =
    "语文,同节课内错开,英语,是|数学,不排在,星期五下午,是|数学,一天不超过,2,是|"
    "美术,排在前,3,否|音乐,不连排,1,是 |体育,排在后,4,是";
// 赵六 is flagged 是 and still yields no entry, because 排在前 is not taken over for a teacher. 钱七 has
// no flag at all.
const QString kTeacherRules =
    "张三,尽量错开,李明,是|李明,不排在,星期一,是|王五,一天不超过,3,是|赵六,排在前,2,是|"
    "钱七,一天不超过,4";
// 七(3)班体育 lacks the blank between class and subject and is dropped although it is flagged.
const QString kClassRules =
    "七(1)班 语文,不排在,星期二第3节,是|七(2)班 数学,排在后,4,是|七(3)班体育,排在前,2,是|"
    "七(1)班 英语,排在前,2,否";

// Both condition tests pass the same frame, so a difference between their results can only come
// from how the conditions were read.
const WeekFrame kWeek{5, 6, 3, 3};

// Shared by both tests, so conditions parsed from text and conditions read from a file are held to
// the same lists. Order counts as well: entries follow their rows, and a pair's reversed entry
// comes directly after the one as stored.
void expect_rule_entries(const SwapConditions& c) {
    // A limit such as 一天不超过 2 moves its reference into the number and leaves the reference empty,
    // while a time or a partner stays as reference with the number 0.
    EXPECT_EQ(
        entry_texts(c.subjects),
        QStringList({"/语文/英语//同节课内错开/0", "/英语/语文//同节课内错开/0",
                     "/数学/星期五下午//不排在/0", "/数学///一天不超过/2", "/体育///排在后/4"}));
    EXPECT_EQ(entry_texts(c.teachers),
              QStringList({"张三//李明//尽量错开/0", "李明//张三//尽量错开/0",
                           "李明//星期一//不排在/0", "王五////一天不超过/3"}));
    // A class entry keeps the reference text beside the number, so 排在后 4 shows 4 twice, where the
    // subject entry for 体育 shows it once.
    EXPECT_EQ(entry_texts(c.classes),
              QStringList({"/语文/星期二第3节/七(1)班/不排在/0", "/数学/4/七(2)班/排在后/4"}));
}

// Converts the parsed texts directly, without a file, which separates a mistake in the conversion
// from one in reading the store.
TEST(SwapConditions, KeepFlaggedRowsInOrderWithBothSidesOfPairs) {
    StoredConditions stored;
    stored.subject = parse_condition_list(kSubjectRules, condition_keys::kSubjectRecordFields);
    stored.teacher = parse_condition_list(kTeacherRules, condition_keys::kTeacherRecordFields);
    stored.klass = parse_condition_list(kClassRules, condition_keys::kClassRecordFields);
    expect_rule_entries(swap_conditions_from(stored, kWeek));
}

// Writes the same three texts into a timetable file and expects the same entries back. A file that
// is absent or is no timetable must give three empty lists, so the reader has to cope with both
// without failing.
TEST(SwapConditions, ReadFromTheTimetableFileAndEmptyWithoutOne) {
    test::TempHome home;
    test::FixtureSchool school;
    school.grades = {{2, "3+3+0"}};
    // The added 书法 record stops after its kind, with neither reference nor flag. It must neither
    // yield an entry nor disturb the rows before it, since the expected lists are unchanged.
    school.conditions = {{"科目条件", kSubjectRules + "|书法,不排在"},
                         {"教师条件", kTeacherRules},
                         {"班级条件", kClassRules}};
    const QString path = home.file("课表.PKB");
    // Fatal on purpose: without a written file the comparison below would only report missing
    // entries.
    ASSERT_TRUE(school.write(path));
    expect_rule_entries(read_swap_conditions(StoreDocument(path), kWeek));

    for (const QString& bad : {home.file("无此课表.PKB"), home.file("坏.PKB")}) {
        // Only the second path gets a file, filled with bytes that are no timetable. The first is
        // left absent, so the loop covers both a missing and an unreadable file.
        if (bad.endsWith("坏.PKB")) test::put_file_bytes(bad, "not a timetable");
        const SwapConditions none = read_swap_conditions(StoreDocument(bad), kWeek);
        EXPECT_TRUE(none.subjects.isEmpty() && none.teachers.isEmpty() && none.classes.isEmpty())
            << bad.toStdString();
    }
}

}  // namespace
}  // namespace qinghe
