/*
 * Tests the condition code without opening a window: loading and saving, choice lists, recommended
 * limits, explanations, the weekday grid, grid commands and name checks. Model tests write text
 * into a StoredFile, load a ConditionsModel from one opened batch, and save into another that is
 * then read back. The other tests call functions or build grids directly and need no file. Small
 * helpers at the top turn UTF-8 literals into Qt strings, kinds and records, and flatten grids for
 * comparison. Several tests are tables of cases, some with a null text where no result is
 * expected.
 */
#include "scheduling/conditions_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "conditions_fixture.h"
#include "scheduling/condition_explanations.h"
#include "scheduling/weekday_grid.h"
#include "setup/name_check.h"

namespace qinghe {
namespace {

using test::crlf;
using test::names;
using test::s;
using test::StoredFile;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

ConditionRecord rec(const char* who, const char* kind, const char* reference) {
    return make_condition_record(u(who), u(kind), u(reference), {});
}

// An empty text is passed here too: the explanation table uses it to get a kind that has no
// sentence.
ConditionKind kind(const char* text) {
    return parse_condition_kind(u(text));
}

// Joins the cells of each row with slashes, so one comparison covers row count, row order and cell
// text. An empty last cell still shows as a trailing slash, as in 语文/同节课内错开/数学/是/. Colours are not
// included and need their own checks.
QStringList row_texts(const ConditionGrid& grid) {
    QStringList out;
    for (int r = 0; r < grid.row_count(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columns(); ++c) cells.append(grid.text(r, c));
        out.append(cells.join(u'/'));
    }
    return out;
}

// A timetable as a save of the conditions window leaves it, with the stored lists of the
// examples, a record of each family without its flag and a condition with an empty priority.
const QString kSavedTimetable =
    crlf({"[学校类型]",
          "类型=初中",
          "[年级数]",
          "数量=1",
          "[科目设置]",
          "科目数=3",
          "科目1=语文",
          "科目2=数学",
          "科目3=音乐",
          "[兼职科目]",
          "兼职=音乐,",
          "[教师任课设置]",
          "教师名单=张三,李四,",
          "张三=22|七(1)班 语文 22 节",
          "李四=20|七(1)班 数学 20 节",
          "[条件设置]",
          "科目条件=语文,一天不超过,2,是|数学,不排在,星期五下午,否",
          "教师条件=张三,一天不超过,4,是|张三,不排在,星期一上午,否|李四,尽量错开,张三,是",
          "班级条件=七(1)班 语文,指定排在,星期二第3节,是|七(1)班 所有科目,排在前,3,否",
          "[科目条件优先级]",
          "语文一天不超过2=2",
          "语文=2",
          "数学不排在星期五下午=1",
          "数学=1",
          "[老师条件复杂度]",
          "张三=2",
          "李四=1"});

// Nothing is edited between load and save, so anything the model drops, reorders or reformats
// shows up as a difference. That includes entries without a grid row of their own, such as 年级数 or
// the key 语文=2 beside 语文一天不超过2=2.
TEST(ConditionsModelTest, SavingWithoutEditsRebuildsTheFileByteForByte) {
    StoredFile f(kSavedTimetable);
    const QString plain_before = f.plain();

    ConditionsModel model;
    model.load(f.open(), {{1}});
    StoreBatch file = f.open();
    ASSERT_TRUE(model.save(file));
    ASSERT_TRUE(file.commit());

    // Compared as booleans: a difference in a long text prints nothing readable.
    EXPECT_TRUE(plain_before == kSavedTimetable);
    EXPECT_TRUE(f.plain() == kSavedTimetable) << s(f.plain());
}

TEST(ConditionsModelTest, LoadFillsGridsColoursPrioritiesAndChoices) {
    StoredFile f(kSavedTimetable);
    ConditionsModel model;
    // One grade with two classes, although the file names only 七(1)班. The class choices come from
    // these counts plus the stored school type and grade count, not from the stored conditions, so
    // 七(2)班 is offered as well.
    model.load(f.open(), {{2}});

    EXPECT_EQ(model.subject.header(), names({"科目", "条件", "参照值", "调课时采用", "优先级"}));
    EXPECT_EQ(row_texts(model.subject),
              names({"语文/一天不超过/2/是/2", "数学/不排在/星期五下午/否/1"}));
    EXPECT_EQ(model.subject.text_colour(0, 3), grid_colour::red);
    EXPECT_EQ(model.subject.text_colour(1, 3), grid_colour::blue);
    EXPECT_EQ(row_texts(model.klass),
              names({"七(1)班 语文/指定排在/星期二第3节/是", "七(1)班 所有科目/排在前/3/否"}));
    // 音乐 is part-time: it takes no conditions.
    EXPECT_EQ(model.choices.subjects, names({"语文", "数学"}));
    EXPECT_EQ(model.choices.teachers, names({"张三", "李四"}));
    EXPECT_EQ(model.choices.classes, names({"七(1)班", "七(2)班"}));
}

// 兼职 holds names separated by commas, and a subject is hidden only when a whole entry equals it.
// 书法音乐 contains 音乐, so a plain text search would wrongly drop 音乐 from the choices.
TEST(ConditionsModelTest, APartTimeSubjectHidesOnlyItsOwnName) {
    QString text = kSavedTimetable;
    text.replace(QStringLiteral("兼职=音乐,"), QStringLiteral("兼职=书法音乐,"));
    StoredFile f(text);
    ConditionsModel model;
    model.load(f.open(), {{1}});
    EXPECT_EQ(model.choices.subjects, names({"语文", "数学", "音乐"}));
}

// Covers two shapes of a record without a flag: 数学,不连排,, has empty fields, while 张三,一天不超过,4 ends
// after the reference. The grid keeps the missing flag empty and black, which sets it apart from a
// blue 否. Saving writes 否, and the empty reference becomes 0.
TEST(ConditionsModelTest, RecordsWithoutFlagLoadUncolouredAndSaveWithNo) {
    StoredFile f(crlf({"[条件设置]", "科目条件=数学,不连排,,", "教师条件=张三,一天不超过,4",
                       "班级条件=七(1)班 语文,排在前,3"}));
    ConditionsModel model;
    model.load(f.open(), {});
    EXPECT_EQ(model.teacher.text(0, 3), QString());
    EXPECT_EQ(model.teacher.text_colour(0, 3), grid_colour::black);
    StoreBatch file = f.open();
    ASSERT_TRUE(model.save(file));
    EXPECT_EQ(s(file.read(u("条件设置"), u("科目条件"))), "数学,不连排,0,否");
    EXPECT_EQ(s(file.read(u("条件设置"), u("教师条件"))), "张三,一天不超过,4,否");
    EXPECT_EQ(s(file.read(u("条件设置"), u("班级条件"))), "七(1)班 语文,排在前,3,否");
    // A condition loaded without a stored priority counts 0 and saves it under the key with "0".
    EXPECT_EQ(s(file.read(u("科目条件优先级"), u("数学不连排0"), u("x"))), "0");
}

// The second argument of load has one entry per grade, but the stored 数量 limits how many grades
// count. Four grades of two classes are passed and 数量 is 3, so the list has 3 × 2 = 6 names and
// the fourth grade is ignored.
TEST(ConditionsModelTest, ClassListFollowsTheSchoolTypeAndTheStoredGradeCount) {
    StoredFile f(crlf({"[学校类型]", "类型=高中", "[年级数]", "数量=3"}));
    ConditionsModel model;
    model.load(f.open(), {{2}, {2}, {2}, {2}});
    EXPECT_EQ(model.choices.classes, names({"高一(1)班", "高一(2)班", "高二(1)班", "高二(2)班",
                                            "高三(1)班", "高三(2)班"}));
    // More grades stored than known: the list ends with the last grade that has a record.
    StoredFile g(crlf({"[学校类型]", "类型=小学(有学前班)", "[年级数]", "数量=3"}));
    // The same model is loaded again, so the six names of the first load must be replaced, not
    // extended.
    model.load(g.open(), {{1}, {1}});
    EXPECT_EQ(model.choices.classes, names({"学前(1)班", "一(1)班"}));
}

// ---------------------------------------------------------------------------------------------
// Recommended daily limits on the teacher grid.

struct LimitCase {
    const char* days;        // 每周上班天数 / 数量; "" for none stored
    const char* assignment;  // 教师任课设置 / 甲
    const char* kind;
    const char* before;
    const char* after;
};

// The expected limit is the weekly lessons divided by the school days, rounded up: 22 over 5 days
// is 4.4, so 5; 20 over 5 is exactly 4; 25 over 6 is about 4.17, so 5. Rounding down would not
// hold the week's lessons, as 5 × 4 = 20 is less than 22. Part-time lessons do not count, so 2|兼职
// 音乐 2 节 gives 0.
TEST(ConditionsModelTest, RecommendedValuesOnTheTeacherGrid) {
    const std::vector<LimitCase> cases = {
        {"5", "22|七(1)班 语文 12 节,七(2)班 语文 10 节", "一天不超过", "9", "5"},
        {"5", "20|七(1)班 语文 20 节", "一天不超过", "9", "4"},
        {"6", "25|七(1)班 语文 25 节", "一天不超过", "9", "5"},
        // Only part-time duties: nothing to spread over the week.
        {"5", "2|兼职 音乐 2 节", "一天不超过", "9", "0"},
        // No assignments: the row stays as it was.
        {"5", "", "一天不超过", "9", "9"},
        {"5", "7", "一天不超过", "9", "9"},
        // Other kinds are never written.
        {"5", "22|七(1)班 语文 22 节", "排在前", "3", "3"},
        // A school-day count of 0 or none at all counts five days, never a division by zero.
        {"0", "22|七(1)班 语文 22 节", "一天不超过", "9", "5"},
        {"x", "22|七(1)班 语文 22 节", "一天不超过", "9", "5"},
        {"", "22|七(1)班 语文 22 节", "一天不超过", "9", "5"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.days) + " " + c.assignment + " " + c.kind);
        QString plain = crlf({"[兼职科目]", "兼职=音乐,", "[教师任课设置]"});
        // An empty assignment leaves out the key 甲, and an empty day count leaves out the whole
        // section, so these cases test absent entries. In the case with 7 the key exists but has
        // no duties after a |, and the row keeps its 9 too.
        if (*c.assignment) plain += u("甲=") + u(c.assignment) + u("\r\n");
        if (*c.days) plain += crlf({"[每周上班天数]"}) + u("数量=") + u(c.days) + u("\r\n");
        StoredFile f(plain);
        ConditionsModel model;
        // Two identical rows show which ones a command touches: the first call is given row 0 and
        // must leave row 1 at its old value, and the call for all rows then changes row 1 as well.
        model.teacher.append_row({u("甲"), u(c.kind), u(c.before), u("是")});
        model.teacher.append_row({u("甲"), u(c.kind), u(c.before), u("是")});
        model.set_recommended_daily_limit(f.open(), 0);
        EXPECT_EQ(s(model.teacher.text(0, 2)), c.after);
        EXPECT_EQ(s(model.teacher.text(1, 2)), c.before);
        model.set_all_recommended_daily_limits(f.open());
        EXPECT_EQ(s(model.teacher.text(1, 2)), c.after);
    }
}

// ---------------------------------------------------------------------------------------------
// Explanations.

struct ExplainCase {
    const char* who;
    const char* kind;
    const char* reference;
    const char* text;  // nullptr: the label keeps what it showed
};

// A null text means the function returns no value, as for an empty kind or for 尽量错开, which belongs
// to teachers. An empty reference is still accepted and leaves a gap between 不超过 and 节. 不连排
// ignores its reference, so the 7 does not appear.
TEST(ConditionExplanationTest, SubjectSentences) {
    const std::vector<ExplainCase> cases = {
        {"语文", "一节课不超过", "3", "说明:此条件表示每天的每节课里全校的语文总节数不超过3节"},
        {"语文", "一天不超过", "2", "说明:此条件表示各班语文每天的节数不超过2节"},
        {"数学", "排在前", "4", "说明:此条件表示数学排在第4节之前（包括第4节）"},
        {"数学", "排在后", "5", "说明:此条件表示数学排在每天的最后5节"},
        {"体育", "不连排", "7", "说明:此条件表示体育在同一个班同一天内不连续排课"},
        {"物理", "同一班一天内错开", "化学", "说明:此条件表示物理与化学在不排在同一个班的同一天"},
        {"物理", "同节课内错开", "化学", "说明:此条件表示物理与化学不同时排在的同一天的同一节课"},
        {"所有科目", "不排在", "星期五下午", "说明:此条件表示所有科目课不排在星期五下午"},
        {"语文", "一天不超过", "", "说明:此条件表示各班语文每天的节数不超过节"},
        {"语文", "", "2", nullptr},
        {"语文", "尽量错开", "2", nullptr},
    };
    for (const ExplainCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + c.reference);
        const auto text = explain_subject_condition(u(c.who), kind(c.kind), u(c.reference));
        if (c.text) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(s(*text), c.text);
        } else {
            EXPECT_FALSE(text.has_value());
        }
    }
}

TEST(ConditionExplanationTest, TeacherSentences) {
    const std::vector<ExplainCase> cases = {
        {"张三", "排在前", "3", "说明:此条件表示张三的课每天都排在第3节之前（包括第3节）"},
        {"张三", "排在后", "2", "说明:此条件表示张三的课每天都排在最后2节"},
        {"张三", "一天不超过", "4", "说明:此条件表示张三的课每天都不超过4节"},
        {"张三", "尽量错开", "李四", "说明:此条件表示张三与李四在同一节课不能同时有课"},
        {"张三", "不排在", "星期一上午", "说明:此条件表示张三的课不排在星期一上午"},
        {"张三", "不连排", "1", nullptr},
    };
    for (const ExplainCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto text = explain_teacher_condition(u(c.who), kind(c.kind), u(c.reference));
        if (c.text) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(s(*text), c.text);
        } else {
            EXPECT_FALSE(text.has_value());
        }
    }
}

// With an empty name the hint speaks of 设置此条件的科目 or 设置此条件的老师; a given name such as 语文 or 张三 takes
// that place. The reference is only described in words, since the functions are not given one.
TEST(ConditionExplanationTest, KindHintsWhileTheConditionIsIncomplete) {
    const std::vector<ExplainCase> subject = {
        {"", "一节课不超过", "",
         "说明:设置此条件的科目在每天的每节课里全校的总节数不超过设置的参照值"},
        {"语文", "一天不超过", "", "说明:语文在同一个班每天的节数不超过设置的参照值"},
        {"", "排在前", "", "说明:设置此条件的科目排在指定节数(参照值)之前（包括指定的这个节数）"},
        {"", "排在后", "", "说明:设置此条件的科目排在每天的最后几节(参照值为节数)"},
        {"", "不连排", "", "说明:设置此条件的科目在同一个班同一天内不连续排课"},
        {"", "同一班一天内错开", "",
         "说明:设置此条件的科目与另一科目(参照值)在不排在同一个班的同一天"},
        {"", "同节课内错开", "",
         "说明:设置此条件的科目与另一科目(参照值)不能同时排在的同一天的同一节课"},
        {"", "不排在", "", "说明:设置此条件的科目课不能排在后面参照值设置的时间"},
    };
    for (const ExplainCase& c : subject) {
        EXPECT_EQ(s(subject_kind_hint(u(c.who), kind(c.kind))), c.text);
    }
    const std::vector<ExplainCase> teacher = {
        {"", "排在前", "",
         "说明:设置此条件的老师的课每天都排在指定节数(参照值)之前（包括指定的这个节数）"},
        {"", "排在后", "", "说明:设置此条件的老师的课每天都排在最后几节(参照值为节数)"},
        {"张三", "一天不超过", "", "说明:张三的课每天都不超过指定的节数(参照值)"},
        {"", "尽量错开", "", "说明:设置此条件的老师与指定的老师(参照值)在同一节课不能同时有课"},
        {"", "不排在", "", "说明:设置此条件的老师的课不排在指定的时间(参照值)"},
    };
    for (const ExplainCase& c : teacher) {
        EXPECT_EQ(s(teacher_kind_hint(u(c.who), kind(c.kind))), c.text);
    }
}

TEST(ConditionExplanationTest, ReferenceChoicesPerKind) {
    const QStringList subjects = names({"语文", "数学"});
    const ReferenceChoices refused = subject_reference_choices(kind("不排在"), subjects);
    // Seven weekdays with four entries each make 28: the bare weekday first, then its parts of the
    // day. The size is asserted before items[1] is read, because indexing past the end of the list
    // is an error.
    ASSERT_EQ(refused.items.size(), 28);
    EXPECT_EQ(s(refused.items.first()), "星期一");
    EXPECT_EQ(s(refused.items[1]), "星期一上午");
    EXPECT_EQ(s(refused.items.last()), "星期日晚上");
    EXPECT_FALSE(refused.unit_shown);
    // The number list has 15 entries for a subject's 一天不超过 but 20 for a teacher's 排在前. Staggering
    // offers the passed names themselves. The unit changes as well: 节 after a number, 的课 after
    // another teacher, nothing after a time.
    const ReferenceChoices numbers = subject_reference_choices(kind("一天不超过"), subjects);
    EXPECT_EQ(numbers.items.size(), 15);
    EXPECT_TRUE(numbers.unit_shown);
    EXPECT_EQ(subject_reference_choices(kind("同节课内错开"), subjects).items, subjects);
    EXPECT_EQ(teacher_reference_choices(kind("排在前"), {}).items.size(), 20);
    EXPECT_EQ(s(teacher_reference_choices(kind("排在前"), {}).unit_text), "节");
    EXPECT_EQ(s(teacher_reference_choices(kind("尽量错开"), names({"李四"})).unit_text), "的课");
    EXPECT_EQ(s(teacher_reference_choices(kind("不排在"), {}).unit_text), "");
}

TEST(ConditionExplanationTest, SummaryTips) {
    // Records with equal kind and reference merge into one numbered entry, so these three give
    // two: 语文 and 数学 share 一天不超过 with 2. The unit follows 2 but not the 0 of 不连排.
    const QList<ConditionRecord> subjects = {
        rec("语文", "一天不超过", "2"), rec("数学", "一天不超过", "2"), rec("数学", "不连排", "0")};
    EXPECT_EQ(s(summarize_conditions_tip(subjects, 0, u("科目"))),
              "科目条件1:一天不超过2节 的科目:\r\n  语文 数学 \r\n\r\n科目条件2:不连排0\r\n");

    // Two-character teacher names line up with three-character ones; a weekday has no unit.
    const QList<ConditionRecord> teachers = {rec("张三", "不排在", "星期一上午"),
                                             rec("王小明", "不排在", "星期一上午"),
                                             rec("李四", "排在前", "3")};
    EXPECT_EQ(
        s(summarize_conditions_tip(teachers, 1, u("老师"))),
        "老师条件1:不排在星期一上午 的老师:\r\n  张  三 王小明 \r\n\r\n老师条件2:排在前3节\r\n");

    // Here the subject is part of the condition and the class is its holder, so 七(1)班 语文 is taken
    // apart at the space. The first two records differ only in class and merge into entry 1; 数学
    // starts entry 2.
    const QList<ConditionRecord> classes = {rec("七(1)班 语文", "指定排在", "星期二第3节"),
                                            rec("七(2)班 语文", "指定排在", "星期二第3节"),
                                            rec("七(1)班 数学", "排在前", "3")};
    EXPECT_EQ(s(summarize_class_conditions_tip(classes, 2)),
              "班级条件1: 语文指定排在星期二第3节\r\n班级条件2: 数学排在前3节的班级有:\r\n"
              "  七(1)班 \r\n\r\n");

    // Ten names to a line.
    QList<ConditionRecord> many;
    // Eleven names, 科0 to 科10, are the fewest that need a second line: 科9 is the tenth, and 科10
    // must follow a line break and the two-space indent.
    for (int i = 0; i < 11; ++i) {
        many.append(make_condition_record(u("科") + QString::number(i), u("不连排"), u("0"), {}));
    }
    EXPECT_TRUE(summarize_conditions_tip(many, 0, u("科目")).contains(u("科9 \r\n  科10 ")));
}

// ---------------------------------------------------------------------------------------------
// The by-weekday grid.

TEST(WeekdayGridTest, HeadersFollowDaysAndPeriods) {
    // Row 0 and column 0 hold headings, so 7 periods and 5 days make 8 rows and 6 columns, and
    // period n is row n without any offset.
    const WeekdayGrid five(5, 7);
    EXPECT_EQ(five.row_count(), 8);
    EXPECT_EQ(five.column_count(), 6);
    EXPECT_EQ(s(five.text(0, 0)), "节次");
    EXPECT_EQ(s(five.text(0, 1)), "星期一");
    EXPECT_EQ(s(five.text(0, 5)), "星期五");
    EXPECT_EQ(s(five.text(7, 0)), "第7节");
    EXPECT_EQ(s(WeekdayGrid(7, 1).text(0, 7)), "星期日");
}

// toggle takes the period row first, then the weekday column. The first two calls hit headings and
// leave no mark; repeating the same kind on a marked cell clears it.
TEST(WeekdayGridTest, MarksToggleOnlyOnWhiteDataCellsAndComeOutPeriodByPeriod) {
    WeekdayGrid g(5, 3);
    g.toggle(0, 1, kind("不排在"));
    g.toggle(1, 0, kind("不排在"));
    EXPECT_TRUE(g.marks().isEmpty());
    g.toggle(1, 1, kind("不排在"));
    EXPECT_EQ(s(g.text(1, 1)), "不排");
    g.toggle(1, 1, kind("不排在"));
    EXPECT_EQ(s(g.text(1, 1)), "");
    // Marked in the order (2, 1), (1, 2), (1, 1), but marks returns them sorted by period and then
    // weekday: (1, 1), (1, 2), (2, 1).
    g.toggle(2, 1, kind("指定排在"));
    g.toggle(1, 2, kind("指定排在"));
    g.toggle(1, 1, kind("指定排在"));
    EXPECT_EQ(s(g.text(2, 1)), "指定");
    const auto marks = g.marks();
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ((std::vector<int>{marks[0].period, marks[0].day, marks[1].period, marks[1].day,
                                marks[2].period, marks[2].day}),
              (std::vector<int>{1, 1, 1, 2, 2, 1}));
    g.clear_marks();
    EXPECT_TRUE(g.marks().isEmpty());
}

TEST(WeekdayGridTest, KeptFreePeriodsShadeGreyForTheLastTickedClassAndYellowOtherwise) {
    MasterGrid master;
    master.build({3, 0, 0, 5, names({"七(1)班", "七(2)班"})});
    // 七(1)班 keeps 星期二 period 3 free; 七(2)班 keeps 星期一 period 2 free.
    master.set_text(4, 3, kExcludedText);
    // With two classes, both cells fit row = 2 × (weekday − 1) + class number + 1 and column =
    // period: 星期二 for the first class is 2 + 1 + 1 = 4, 星期一 for the second is 0 + 2 + 1 = 3. The
    // weekday grid is laid out the other way, with periods as rows and weekdays as columns.
    master.set_text(3, 2, kExcludedText);

    WeekdayGrid g(5, 3);
    // The order of the names matters: the last, 七(2)班, gets the excluded shade and the earlier one
    // blocked_target. The shaded cell (3, 2) is no longer white, so the toggle below writes
    // nothing.
    g.mark_excluded(master, names({"七(1)班", "七(2)班"}));
    EXPECT_EQ(g.background(3, 2), grid_colour::blocked_target);
    EXPECT_EQ(g.background(2, 1), grid_colour::excluded);
    g.toggle(3, 2, kind("不排在"));
    EXPECT_EQ(s(g.text(3, 2)), "");

    // Whitening removes the shades of the previous selection. 七(1)班 alone is now the last name, so
    // its cell changes from blocked_target to excluded, and the free period of 七(2)班 stays white.
    g.paint_white();
    g.mark_excluded(master, names({"七(1)班"}));
    EXPECT_EQ(g.background(3, 2), grid_colour::excluded);
    EXPECT_EQ(g.background(2, 1), grid_colour::white);

    g.paint_white();
    g.mark_excluded(master, {});
    EXPECT_EQ(g.background(3, 2), grid_colour::white);
}

// ---------------------------------------------------------------------------------------------
// Commands on the grids that need no window.

TEST(ConditionGridCommandTest, FillDownAndUpColourByValue) {
    ConditionGrid grid(names({"教师", "条件", "参照值", "调课时采用"}));
    for (int i = 0; i < 6; ++i) grid.append_row({u("甲"), u("排在前"), u("3"), u("否")});
    grid.set_text(2, 3, u("是"));
    fill_down(grid, 2, 3);
    for (int r = 3; r < 6; ++r) {
        EXPECT_EQ(s(grid.text(r, 3)), "是");
        EXPECT_EQ(grid.text_colour(r, 3), grid_colour::red);
    }
    EXPECT_EQ(s(grid.text(1, 3)), "否");
    fill_down(grid, 5, 3);  // from the last row: nothing below
    grid.set_text(3, 3, u("否"));
    // Copies 否 from row 3 to the rows above. Row 3 is checked for blue too, since the earlier fill
    // had left it red; row 4 keeps 是, as it lies below the start.
    fill_up(grid, 3, 3, true);
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(grid.text_colour(r, 3), grid_colour::blue);
    EXPECT_EQ(s(grid.text(4, 3)), "是");
}

// 所有科目 is expanded over the list passed last, and an empty list gives no rows. That still counts
// as success, so a caller has to look at appended to know whether anything was added.
TEST(ConditionGridCommandTest, AllSubjectsWithoutSubjectsAddsNothingAndSaysNothing) {
    ConditionGrid grid(names({"科目", "条件", "参照值", "调课时采用", "优先级"}));
    const AddOutcome out = add_subject_condition(
        grid, {u("所有科目"), ConditionKind::NotConsecutive, u("1"), u("是"), u("0")}, {});
    EXPECT_TRUE(out.success());
    EXPECT_EQ(out.appended, 0);
    EXPECT_EQ(grid.row_count(), 0);
}

// During the expansion the subject that is also the reference is left out instead of ending the
// add with a refusal: three subjects against 数学 give two rows.
TEST(ConditionGridCommandTest, AllSubjectsNeverStaggersASubjectAgainstItself) {
    ConditionGrid grid(names({"科目", "条件", "参照值", "调课时采用", "优先级"}));
    const AddOutcome out = add_subject_condition(
        grid, {u("所有科目"), ConditionKind::ApartInPeriod, u("数学"), u("是"), u("")},
        names({"语文", "数学", "英语"}));
    EXPECT_TRUE(out.success());
    EXPECT_EQ(row_texts(grid), names({"语文/同节课内错开/数学/是/", "英语/同节课内错开/数学/是/"}));
}

struct NameCase {
    NameKind kind;
    const char* name;
    const char* message;  // nullptr: accepted
};

// Names stand inside stored text, where a comma separates fields, | separates records, = ends a
// key and a space divides class from subject. The rules are narrow: [ is refused only at the
// start, groups may contain a space, and reserved words must match the whole name, so 教师名单甲
// passes. Some words are reserved for one kind only, as 教师数 is for a teacher but not for a
// subject. An empty name passes here; the window has its own prompt for it.
TEST(NameCheckTest, NamesThatWouldBreakARecordAreRefused) {
    const std::vector<NameCase> cases = {
        {NameKind::Subject, "语文", nullptr},
        {NameKind::Subject, "", nullptr},
        {NameKind::Subject, "物,理", "科目名称“物,理”不能含有“,”,请修改后再试!"},
        {NameKind::Teacher, "张|三", "教师姓名“张|三”不能含有“|”,请修改后再试!"},
        {NameKind::Teacher, "张@三", "教师姓名“张@三”不能含有“@”,请修改后再试!"},
        {NameKind::Subject, "a=b", "科目名称“a=b”不能含有“=”,请修改后再试!"},
        {NameKind::Teacher, "张 三", "教师姓名“张 三”不能含有空格,请修改后再试!"},
        {NameKind::Group, "一 组", nullptr},
        {NameKind::Group, "[组", "分组名称“[组”不能以“[”开头,请修改后再试!"},
        {NameKind::ClassHead, "张\n三", "班主任姓名“张\n三”不能含有换行,请修改后再试!"},
        {NameKind::Subject, "音[乐", nullptr},
        {NameKind::Teacher, "教师名单", "教师姓名“教师名单”是程序保留的名称,请修改后再试!"},
        {NameKind::Teacher, "教师数", "教师姓名“教师数”是程序保留的名称,请修改后再试!"},
        {NameKind::Teacher, "未排总节数", "教师姓名“未排总节数”是程序保留的名称,请修改后再试!"},
        {NameKind::Teacher, "教师名单甲", nullptr},
        {NameKind::Subject, "教师数", nullptr},
        // The program's own words where names stand, for every kind of name.
        {NameKind::Teacher, "所有教师", "教师姓名“所有教师”是程序保留的名称,请修改后再试!"},
        {NameKind::Subject, "所有科目", "科目名称“所有科目”是程序保留的名称,请修改后再试!"},
        {NameKind::Group, "全部", "分组名称“全部”是程序保留的名称,请修改后再试!"},
        {NameKind::Subject, "不排", "科目名称“不排”是程序保留的名称,请修改后再试!"},
        {NameKind::Subject, "总节数", "科目名称“总节数”是程序保留的名称,请修改后再试!"},
        {NameKind::ClassHead, "兼职", "班主任姓名“兼职”是程序保留的名称,请修改后再试!"},
        {NameKind::Teacher, "所有教师甲", nullptr},
        {NameKind::Subject, "兼职美术", nullptr},
        // Characters GBK has no code for would be stored as "?".
        {NameKind::Teacher, "张😀",
         "教师姓名“张😀”含有不能保存的字符“😀”(GBK编码里没有这个字),请修改后再试!"},
        {NameKind::Subject, "音\xEE\xA0\x9E乐",
         "科目名称“音\xEE\xA0\x9E乐”含有不能保存的字符“\xEE\xA0\x9E”(GBK编码里没有这个字),"
         "请修改后再试!"},
        {NameKind::Group, "𠀋组",
         "分组名称“𠀋组”含有不能保存的字符“𠀋”(GBK编码里没有这个字),请修改后再试!"},
        {NameKind::ClassHead, "李·明€", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = check_name(c.kind, u(c.name));
        if (c.message) {
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(s(*message), c.message);
        } else {
            EXPECT_FALSE(message.has_value());
        }
    }
}

}  // namespace
}  // namespace qinghe
