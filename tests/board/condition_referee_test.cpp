// The referee of the flagged conditions, on small saved boards whose breaches are counted by
// hand: one row per kind, each with decoys it must not count.
#include "support/condition_referee.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture_school.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// A lesson of 七(1)班 (class 1) or 七(2)班 (class 2) on Monday (day 1) or Tuesday (day 2).
struct At {
    // Class, day and period all count from 1; two_classes turns them into grid positions.
    int klass;
    int day;
    int period;
    const char16_t* subject;
    const char16_t* teacher;
    // True stores the lesson as set by hand instead of as an ordinary placed one.
    bool fixed = false;
};

// One condition row, the lessons it is judged on and the breaches expected. All breaches of a case
// share one label and one fixed_only value.
struct RefereeCase {
    const char* name;
    const char16_t* list;  // 科目条件, 教师条件 or 班级条件
    // Fields separated by commas: whom the row is about, the kind of condition, its value, and 是
    // or 否 as the flag.
    const char16_t* row;
    std::vector<At> lessons;
    int breaches;
    // May stay null only where no breach is expected, because the test dereferences it for each
    // breach found.
    const QString* label = nullptr;
    bool fixed_only = false;
};

// Two classes, two days, periods 1-3 in the morning, 4-5 in the afternoon, 6 in the evening.
test::FixtureSchool two_classes(const RefereeCase& c) {
    test::FixtureSchool s;
    // Two classes; the three numbers are the morning, afternoon and evening periods, six in all.
    s.grades = {{2, u"3+2+1"_s}};
    s.days = 2;
    s.subjects = {{u"语文"_s, {4}}, {u"数学"_s, {4}}};
    for (const At& a : c.lessons) {
        // Two header rows put period 1 in row 2, and each day takes two columns. Class 1 on
        // Tuesday in period 3 therefore lands in row 4, column (2 - 1) * 2 + 1 = 3.
        const test::FixtureLesson l{a.period + 1, (a.day - 1) * 2 + a.klass,
                                    QString::fromUtf16(a.subject), QString::fromUtf16(a.teacher)};
        (a.fixed ? s.hand_placed : s.placed).append(l);
    }
    // A single row per board, so every breach found can be put down to the condition under test.
    s.conditions = {{QString::fromUtf16(c.list), QString::fromUtf16(c.row)}};
    return s;
}

namespace label = test::referee_label;

// Each case is saved as a timetable file of its own and judged from that file, so the stored form
// of conditions and lessons is covered along with the counting.
TEST(ConditionReferee, CountsEveryBreachOfAFlaggedRowAndNothingElse) {
    // A daily maximum counts each lesson above the limit: three 语文 lessons on class 1's Monday
    // against a limit of 1 make 2 breaches, while the other class and the other day stay within
    // it. For a teacher the lessons of both classes are added up, so 李四 with 3 on Monday breaks a
    // limit of 2 once. With six periods, 排在后 2 allows periods 5 and 6 and 排在后 5 allows 2 to 6. 下午
    // covers periods 4 and 5, so lessons in 3 and 6 are decoys.
    const RefereeCase cases[] = {
        {"subject daily maximum, per class day",
         u"科目条件",
         u"语文,一天不超过,1,是",
         {{1, 1, 1, u"语文", u"张三"},
          {1, 1, 2, u"语文", u"张三"},
          {1, 1, 3, u"语文", u"张三"},
          {2, 1, 1, u"语文", u"王五"},
          {1, 2, 1, u"语文", u"张三"},
          {1, 1, 4, u"数学", u"李四"},
          {1, 1, 5, u"数学", u"李四"}},
         2,
         &label::kSubjectPerDay},
        {"a row flagged 否 binds no hand move",
         u"科目条件",
         u"语文,一天不超过,1,否",
         {{1, 1, 1, u"语文", u"张三"}, {1, 1, 2, u"语文", u"张三"}},
         0},
        {"所有科目 stands for each subject on its own",
         u"科目条件",
         u"所有科目,一天不超过,1,是",
         {{1, 1, 1, u"语文", u"张三"},
          {1, 1, 2, u"语文", u"张三"},
          {1, 1, 3, u"数学", u"李四"},
          {1, 1, 4, u"数学", u"李四"},
          {1, 1, 5, u"英语", u"赵六"}},
         2,
         &label::kSubjectPerDay},
        {"subject first periods, whole names",
         u"科目条件",
         u"数学,排在前,3,是",
         {{1, 1, 3, u"数学", u"李四"},
          {1, 1, 4, u"数学", u"李四"},
          {1, 1, 5, u"应用数学", u"李四"}},
         1,
         &label::kSubjectFirst},
        {"subject 排在后 N is the last N periods",
         u"科目条件",
         u"数学,排在后,2,是",
         {{1, 1, 4, u"数学", u"李四"}, {1, 1, 5, u"数学", u"李四"}, {1, 2, 6, u"数学", u"李四"}},
         1,
         &label::kSubjectLast},
        {"subject refused a part of a day",
         u"科目条件",
         u"体育,不排在,星期二下午,是",
         {{1, 2, 3, u"体育", u"钱七"}, {1, 2, 4, u"体育", u"钱七"}, {2, 2, 6, u"体育", u"钱七"}},
         1,
         &label::kSubjectRefused},
        {"subject refused a whole day",
         u"科目条件",
         u"体育,不排在,星期二,是",
         {{1, 1, 1, u"体育", u"钱七"}, {1, 2, 6, u"体育", u"钱七"}},
         1,
         &label::kSubjectRefused},
        {"subject per period over all classes",
         u"科目条件",
         u"体育,一节课不超过,1,是",
         {{1, 1, 1, u"体育", u"钱七"}, {2, 1, 1, u"体育", u"孙八"}, {2, 2, 1, u"体育", u"孙八"}},
         1,
         &label::kSubjectPerPeriod},
        {"不连排 allows one lesson a class day, neighbours or not",
         u"科目条件",
         u"物理,不连排,0,是",
         {{1, 1, 1, u"物理", u"周九"}, {1, 1, 3, u"物理", u"周九"}, {2, 1, 3, u"物理", u"周九"}},
         1,
         &label::kSubjectNotConsecutive},
        {"subjects kept apart on a class day",
         u"科目条件",
         u"物理,同一班一天内错开,化学,是",
         {{1, 1, 1, u"物理", u"周九"},
          {1, 1, 4, u"化学", u"吴十"},
          {2, 1, 1, u"物理", u"周九"},
          {2, 2, 1, u"化学", u"吴十"}},
         1,
         &label::kSubjectApartInDay},
        {"subjects kept apart in one period of all classes",
         u"科目条件",
         u"生物,同节课内错开,地理,是",
         {{1, 1, 2, u"生物", u"郑一"}, {2, 1, 2, u"地理", u"冯二"}, {2, 1, 3, u"地理", u"冯二"}},
         1,
         &label::kSubjectApartInPeriod},
        {"teacher first periods, whole names",
         u"教师条件",
         u"张三,排在前,2,是",
         {{1, 1, 3, u"语文", u"张三"}, {1, 1, 4, u"语文", u"张三丰"}, {1, 2, 2, u"语文", u"张三"}},
         1,
         &label::kTeacherFirst},
        {"teacher 排在后 N is the last N periods",
         u"教师条件",
         u"张三,排在后,5,是",
         {{1, 1, 1, u"语文", u"张三"}, {1, 1, 2, u"语文", u"张三"}},
         1,
         &label::kTeacherLast},
        {"所有教师 stands for each teacher, counted over all classes",
         u"教师条件",
         u"所有教师,一天不超过,2,是",
         {{1, 1, 1, u"数学", u"李四"},
          {2, 1, 2, u"数学", u"李四"},
          {1, 1, 3, u"数学", u"李四"},
          {1, 2, 1, u"语文", u"张三"},
          {2, 2, 2, u"语文", u"张三"}},
         1,
         &label::kTeacherPerDay},
        {"teachers kept apart in one period",
         u"教师条件",
         u"张三,尽量错开,李四,是",
         {{1, 1, 1, u"语文", u"张三"}, {2, 1, 1, u"数学", u"李四"}, {2, 1, 2, u"数学", u"李四"}},
         1,
         &label::kTeacherApart},
        {"teacher refused the evening",
         u"教师条件",
         u"张三,不排在,星期一晚上,是",
         {{1, 1, 6, u"语文", u"张三"}, {1, 1, 5, u"语文", u"张三"}, {1, 2, 6, u"语文", u"张三"}},
         1,
         &label::kTeacherRefused},
        {"a class row chosen with 所有科目 binds every subject of that class",
         u"班级条件",
         u"七(1)班 所有科目,不排在,星期二第3节,是",
         {{1, 2, 3, u"数学", u"李四"}, {2, 2, 3, u"语文", u"王五"}, {1, 2, 2, u"语文", u"张三"}},
         1,
         &label::kClassRefused},
        {"class 排在后 N is the last N periods",
         u"班级条件",
         u"七(1)班 语文,排在后,2,是",
         {{1, 1, 4, u"语文", u"张三"}, {1, 1, 5, u"语文", u"张三"}, {2, 1, 1, u"语文", u"王五"}},
         1,
         &label::kClassLast},
        {"class first periods",
         u"班级条件",
         u"七(1)班 语文,排在前,2,是",
         {{1, 1, 3, u"语文", u"张三"}, {1, 2, 3, u"数学", u"李四"}},
         1,
         &label::kClassFirst},
        {"class refused a part of a day as the class tab stores it",
         u"班级条件",
         u"七(2)班 数学,不排在,星期一第上午节,是",
         {{2, 1, 2, u"数学", u"李四"}, {2, 1, 4, u"数学", u"李四"}},
         1,
         &label::kClassRefused},
        {"class refused a whole day as the class tab stores it",
         u"班级条件",
         u"七(2)班 数学,不排在,星期一第整天节,是",
         {{2, 1, 4, u"数学", u"李四"}, {2, 2, 4, u"数学", u"李四"}},
         1,
         &label::kClassRefused},
        {"a hand-placed lesson's breach is the timetable's own",
         u"科目条件",
         u"语文,排在前,1,是",
         {{1, 1, 2, u"语文", u"张三", true}},
         1,
         &label::kSubjectFirst,
         true},
    };
    for (const RefereeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no case can read the board of the one before.
        test::TempHome home;
        const QString path = home.file(u"裁判.PKB"_s);
        // Fatal, because without the file there is nothing to judge.
        ASSERT_TRUE(two_classes(c).write(path));
        const QList<test::RefereeBreach> found = test::referee_saved_timetable(path);
        // Collected for the failure message alone, so that a wrong count shows which breaches were
        // reported.
        QStringList lines;
        for (const test::RefereeBreach& b : found) lines.append(b.text);
        EXPECT_EQ(found.size(), c.breaches) << test::s(lines.join(u'\n'));
        // The right number is not enough: a breach of another kind could make up for a missed one,
        // so each label is compared too.
        for (const test::RefereeBreach& b : found) {
            EXPECT_EQ(b.label, *c.label);
            // True is expected just in the last case, where the breaking lesson was set by hand:
            // period 2 against 排在前 1.
            EXPECT_EQ(b.fixed_only, c.fixed_only);
        }
        // Every row, flagged or not, is what the scheduler reads.
        EXPECT_GE(test::referee_saved_timetable(path, test::RowsRead::All).size(), c.breaches);
    }
}

}  // namespace
}  // namespace qinghe
