/*
 * Checks the recommended daily maximum: a teacher's weekly lessons divided by the school days,
 * rounded up, then raised to a given floor. The first tests hand stored texts straight to the
 * calculation. The later ones let the functions look up the days, the part-time list and the
 * teacher's value in a stored timetable, and then write the result into condition rows. A teacher
 * without assignments gives nullopt, which is kept apart from 0 and leaves the row as it was.
 */
#include "scheduling/recommended_limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "conditions_fixture.h"

namespace qinghe {
namespace {

using test::crlf;
using test::StoredFile;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The flag defaults to 是, so only rows that must show another flag being kept spell it out.
ConditionRecord rec(const char* who, const char* kind, const char* reference,
                    const char* flag = "是") {
    return make_condition_record(u(who), u(kind), u(reference), u(flag));
}

// ---------------------------------------------------------------------------------------------
// The calculation.

struct LimitCase {
    const char* name;
    // The number before the bar is the weekly total and the entries after it are separated by
    // commas. The last entry may lack its comma, as in the 25 over 6 case.
    const char* value;      // the teacher's stored assignment value
    const char* part_time;  // 兼职科目 / 兼职
    // Scheduled adds up the periods of the entries and leaves out part-time ones; StoredTotal
    // takes the number before the bar and ignores the entries. The same text can therefore give
    // different limits.
    WeeklyLessons source;
    int days;
    int floor;
    // nullopt means the value has no bar and so no assignments. A value such as "0|" has a bar, so
    // it yields 0 and not nullopt.
    std::optional<int> expected;
};

constexpr auto kScheduled = WeeklyLessons::Scheduled;
constexpr auto kTotal = WeeklyLessons::StoredTotal;

TEST(RecommendedDailyLimitTest, WeeklyLessonsOverSchoolDaysRoundedUpAndNeverBelowTheFloor) {
    const std::vector<LimitCase> cases = {
        {"22 over 5 leaves a remainder", "22|七(1)班 语文 11 节,七(2)班 语文 11 节,", "",
         kScheduled, 5, 0, 5},
        {"20 over 5 divides evenly", "20|七(1)班 数学 10 节,七(2)班 数学 10 节,", "", kScheduled, 5,
         0, 4},
        {"25 over 6", "25|七(1)班 语文 12 节,七(2)班 语文 13 节", "", kScheduled, 6, 0, 5},
        {"floor above the quotient", "20|七(1)班 数学 10 节,七(2)班 数学 10 节,", "", kScheduled, 5,
         6, 6},
        {"floor below the quotient", "22|七(1)班 语文 22 节,", "", kScheduled, 5, 3, 5},
        {"part-time periods do not count", "8|七(1)班 语文 6 节,兼职 音乐 2 节,", "音乐,美术,",
         kScheduled, 5, 0, 2},
        {"only part-time subjects give the floor", "4|兼职 音乐 2 节,七(1)班 美术 2 节,",
         "音乐,美术,", kScheduled, 5, 0, 0},
        {"only part-time subjects, floor 3", "4|兼职 音乐 2 节,", "音乐,", kScheduled, 5, 3, 3},
        // Names on the list are whole: 应用数学 does not make 数学 part-time.
        {"part-time test compares whole names", "5|七(1)班 数学 5 节,", "应用数学,", kScheduled, 5,
         0, 1},
        {"entry periods without a number count 0", "5|七(1)班 语文  节,七(1)班 数学 5 节,", "",
         kScheduled, 5, 0, 1},
        {"stored total ignores the entries", "22|七(1)班 语文 5 节,", "", kTotal, 5, 0, 5},
        {"stored total counts part-time too", "10|兼职 音乐 10 节,", "音乐,", kTotal, 5, 0, 2},
        {"stored total not a number", "|七(1)班 语文 5 节,", "", kTotal, 5, 1, 1},
        {"no entries after the bar", "0|", "", kScheduled, 5, 0, 0},
        {"no bar: no assignments", "22", "", kScheduled, 5, 0, std::nullopt},
        {"no value: no assignments", "", "", kTotal, 5, 0, std::nullopt},
        {"zero days count as five", "22|七(1)班 语文 22 节,", "", kScheduled, 0, 0, 5},
        {"negative days count as five", "20|七(1)班 语文 20 节,", "", kScheduled, -3, 0, 4},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For 22 lessons over 5 days the quotient 4.4 becomes 5. For 20 over 5 it is exactly 4,
        // and a floor of 6 then lifts it to 6.
        EXPECT_EQ(recommended_daily_limit(u(c.value), u(c.part_time), c.source, c.days, c.floor),
                  c.expected);
    }
}

struct DaysCase {
    const char* stored;  // nullptr: no item
    int days;
};

// A count is used only when it reads as a positive number. "五" and "-1" fall back to 5 just as a
// missing item does, so the division never meets zero days.
TEST(SchoolDaysPerWeekTest, MissingZeroOrNonNumericCountsFive) {
    const std::vector<DaysCase> cases = {
        {nullptr, 5}, {"6", 6}, {"7", 7}, {"0", 5}, {"五", 5}, {"-1", 5}, {"", 5},
    };
    for (const DaysCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // A null pointer makes an empty file without the section, while "" writes the item with
        // nothing after the equals sign. Both forms have to give 5.
        const StoredFile f(c.stored ? u("[每周上班天数]\r\n数量=") + u(c.stored) + u("\r\n")
                                    : QString());
        EXPECT_EQ(school_days_per_week(f.open()), c.days);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs from the file and writing the rows.

const QString kSchool = crlf({"[每周上班天数]", "数量=6", "[兼职科目]", "兼职=音乐,",
                              "[教师任课设置]", "教师名单=张三,李四,王五,",
                              "张三=27|七(1)班 语文 12 节,七(2)班 语文 13 节,兼职 音乐 2 节,",
                              "李四=4|兼职 音乐 4 节,", "王五=12"});

TEST(RecommendedDailyLimitTest, ReadsDaysPartTimeListAndTheTeachersValueFromTheFile) {
    const StoredFile f(kSchool);
    const StoreBatch file = f.open();
    EXPECT_EQ(recommended_daily_limit(file, u("张三"), kScheduled, 0), 5);  // 25 over 6
    EXPECT_EQ(recommended_daily_limit(file, u("张三"), kTotal, 0), 5);      // 27 over 6
    // 李四 teaches only 音乐, which this file lists as part-time. No lessons remain to divide, so the
    // floor of 2 is the answer.
    EXPECT_EQ(recommended_daily_limit(file, u("李四"), kScheduled, 2), 2);
    // 王五 is on the roster, but the stored "12" has no bar, so it counts as no assignments.
    EXPECT_EQ(recommended_daily_limit(file, u("王五"), kScheduled, 0), std::nullopt);
    EXPECT_EQ(recommended_daily_limit(file, u("没有的人"), kTotal, 0), std::nullopt);
    EXPECT_EQ(recommended_daily_limit(file, QString(), kTotal, 0), std::nullopt);
}

TEST(SetRecommendedLimitsTest, OnlyDailyMaximumRowsOfTeachersWithAssignmentsAreWritten) {
    const StoredFile f(kSchool);
    const StoreBatch file = f.open();
    QList<ConditionRecord> rows = {
        rec("张三", "一天不超过", "9"),    // written: 25 over 6
        rec("张三", "排在前", "3", "否"),  // another kind
        rec("张三", "尽量错开", "李四"),   // another kind
        rec("李四", "一天不超过", ""),     // only part-time: the floor
        rec("王五", "一天不超过", "7"),    // no assignments
        rec("赵六", "一天不超过", "8"),    // no value at all
    };
    // Copied before the call so that the four rows that must stay untouched can be compared whole
    // afterwards.
    const QList<ConditionRecord> before = rows;
    // The return value counts rows written, not rows looked at: two of the six. 李四's row is one of
    // them, because the 0 lessons left are raised to the floor of 1.
    EXPECT_EQ(set_all_recommended_daily_limits(file, rows, 1), 2);
    EXPECT_EQ(rows, (QList<ConditionRecord>{rec("张三", "一天不超过", "5"), before[1], before[2],
                                            rec("李四", "一天不超过", "1"), before[4], before[5]}));
}

TEST(SetRecommendedLimitsTest, OneRowAtATime) {
    const StoredFile f(kSchool);
    const StoreBatch file = f.open();
    ConditionRecord daily = rec("张三", "一天不超过", "9", "否");
    EXPECT_TRUE(set_recommended_daily_limit(file, daily, 0));
    // Only the reference changes, from 9 to 5; the flag 否 survives the write.
    EXPECT_EQ(daily, rec("张三", "一天不超过", "5", "否"));

    ConditionRecord first = rec("张三", "排在前", "3");
    EXPECT_FALSE(set_recommended_daily_limit(file, first, 0));
    EXPECT_EQ(first, rec("张三", "排在前", "3"));

    ConditionRecord unassigned = rec("王五", "一天不超过", "7");
    // False tells the caller that the row was left alone, here because there is no limit to
    // recommend for 王五.
    EXPECT_FALSE(set_recommended_daily_limit(file, unassigned, 0));
    EXPECT_EQ(unassigned, rec("王五", "一天不超过", "7"));
}

}  // namespace
}  // namespace qinghe
