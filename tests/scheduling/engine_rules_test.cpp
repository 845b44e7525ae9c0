/*
 * Checks how the stored texts of scheduling conditions become refused periods, fixed positions and
 * numeric limits. The first tests pass single references straight to the parsers and compare the
 * resulting mask as text. The later ones turn rows of text into condition records, build the
 * tables from them and look up the rules of a subject, teacher or class. Building also gives the
 * names their ids, so records must be stored before the build and names looked up after it.
 */
#include "scheduling/engine_rules.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "support/qt_printers.h"

namespace qinghe {
namespace {

using test::s;

// The mask as one text per day, "1" for a refused period: "1100|0010".
QString picture(const WeekMask& mask, const WeekFrame& frame) {
    QStringList days;
    for (int d = 1; d <= frame.days; ++d) {
        QString day;
        // Days and periods count from 1, and the first digit of each group is the first period.
        for (int p = 1; p <= frame.periods; ++p) day += mask.refuses(d, p) ? u'1' : u'0';
        days.append(day);
    }
    return days.join(u'|');
}

// Two days of two morning, one afternoon and one evening period.
const WeekFrame kFrame{2, 4, 2, 1};

// The refused text has the form that picture gives, so a failing case shows which day and period
// differ.
struct MaskCase {
    const char* reference;
    const char* refused;
};

TEST(EngineRulesTest, DayPartsFollowTheMorningAndAfternoonCounts) {
    // Periods 1 and 2 are morning and the next three afternoon. Whatever follows, here only period
    // 6, is evening.
    const WeekFrame frame{1, 6, 2, 3};
    QStringList parts;
    for (int p = 1; p <= 6; ++p) parts.append(frame.day_part(p));
    EXPECT_EQ(parts, (QStringList{"上午", "上午", "下午", "下午", "下午", "晚上"}));
}

TEST(EngineRulesTest, SubjectAndTeacherReferencesRefuseDaysAndDayParts) {
    // In kFrame periods 1 and 2 are morning, 3 is afternoon and 4 is evening, so 星期二下午 refuses day
    // 2, period 3 and gives "0000|0010". A reference that does not fit refuses nothing; 星期一第2节
    // does not fall back to the whole of Monday.
    const MaskCase cases[] = {
        {"星期一", "1111|0000"},
        {"星期二上午", "0000|1100"},
        {"星期二下午", "0000|0010"},
        {"星期一晚上", "0001|0000"},
        // Only a class reference names single periods.
        {"星期一第2节", "0000|0000"},
        {"星期三", "0000|0000"},
        {"星期", "0000|0000"},
        {"", "0000|0000"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.reference);
        // Refusals add up in a mask, so each case needs an empty one of its own.
        WeekMask mask(kFrame.days, kFrame.periods);
        add_weekday_refusal(mask, kFrame, c.reference);
        EXPECT_EQ(s(picture(mask, kFrame)), c.refused);
    }
}

TEST(EngineRulesTest, SundayIsTheSeventhDay) {
    // With one period a day, every day is a single digit and the position of the 1 is the number
    // of the weekday.
    const WeekFrame week{7, 1, 1, 0};
    WeekMask subject(7, 1);
    add_weekday_refusal(subject, week, "星期日");
    EXPECT_EQ(s(picture(subject, week)), "0|0|0|0|0|0|1");
    WeekMask klass(7, 1);
    add_class_refusal(klass, week, "星期六第1节");
    EXPECT_EQ(s(picture(klass, week)), "0|0|0|0|0|1|0");
}

TEST(EngineRulesTest, ClassReferencesRefuseDaysDayPartsAndSinglePeriods) {
    // A class reference may also name one period: 星期二第3节 sets day 2, period 3. Numbers outside 1
    // to 4, days after the second and a period without a day leave the mask empty.
    const MaskCase cases[] = {
        {"星期一", "1111|0000"},
        {"星期二第3节", "0000|0010"},
        {"星期一第1节", "1000|0000"},
        {"星期二上午", "0000|1100"},
        {"星期一晚上", "0001|0000"},
        // The form the conditions window stores for a word period.
        {"星期二第上午节", "0000|1100"},
        {"星期一第下午节", "0010|0000"},
        {"星期二第晚上节", "0000|0001"},
        {"星期一第整天节", "1111|0000"},
        {"星期一第5节", "0000|0000"},
        {"星期一第0节", "0000|0000"},
        {"星期三第1节", "0000|0000"},
        {"第1节", "0000|0000"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.reference);
        WeekMask mask(kFrame.days, kFrame.periods);
        add_class_refusal(mask, kFrame, c.reference);
        EXPECT_EQ(s(picture(mask, kFrame)), c.refused);
    }
}

// The parser gets no week frame, so it cannot tell whether a position exists in the school:
// 星期六第12节 is returned as day 6, period 12. A caller has to compare the result with its own days
// and periods.
TEST(EngineRulesTest, FixedPositionsNeedAPeriodNumber) {
    struct Case {
        const char* reference;
        std::optional<WeekPosition> position;
    };
    const Case cases[] = {
        {"星期二第3节", WeekPosition{2, 3}},
        {"星期一第1节", WeekPosition{1, 1}},
        {"星期六第12节", WeekPosition{6, 12}},
        {"星期日第2节", WeekPosition{7, 2}},
        // Any other weekday text counts as the seventh day.
        {"周一第2节", WeekPosition{7, 2}},
        {"星期一第上午节", std::nullopt},
        {"星期一第整天节", std::nullopt},
        {"星期一上午", std::nullopt},
        {"星期一", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const std::optional<WeekPosition> got = parse_fixed_position(c.reference);
        // Once both sides agree on having a value, reading c.position below is valid whenever got
        // is set. A mismatch ends the test here.
        ASSERT_EQ(got.has_value(), c.position.has_value());
        if (got) {
            EXPECT_EQ(got->day, c.position->day);
            EXPECT_EQ(got->period, c.position->period);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The condition tables.

struct StoredFields {
    // For class conditions this holds the class and the subject with a space between them;
    // otherwise it is the name of a subject or teacher.
    const char* who;
    const char* kind;
    // What this means depends on the kind: a weekday text, a number, or the name of the other side
    // of a pair.
    const char* reference;
    const char* flag;
};

// Records as the file holds them, each kind given by its stored text.
QList<ConditionRecord> records(std::initializer_list<StoredFields> rows) {
    QList<ConditionRecord> out;
    for (const StoredFields& f : rows) {
        out.append(make_condition_record(QString::fromUtf8(f.who), QString::fromUtf8(f.kind),
                                         QString::fromUtf8(f.reference),
                                         QString::fromUtf8(f.flag)));
    }
    return out;
}

// GoogleTest creates a new fixture for every test, so the records and both sets of ids start empty
// each time.
class ConditionTablesTest : public ::testing::Test {
  protected:
    ConditionTables build() { return build_condition_tables(stored, kFrame, subjects, teachers); }
    // The id of a name is its index in the table. The returned reference points into t, so the
    // tables must outlive it, and the name must have occurred in a record.
    const SubjectRules& subject(const ConditionTables& t, const char* name) {
        return t.subjects[static_cast<size_t>(subjects.find(name))];
    }
    const TeacherRules& teacher(const ConditionTables& t, const char* name) {
        return t.teachers[static_cast<size_t>(teachers.find(name))];
    }

    StoredConditions stored;
    // The build fills these ids from the names it meets in the records; no test registers a name
    // itself.
    NameIds subjects;
    NameIds teachers;
};

// The pairs are stored in both orders, for example 3 then 1 for the day limit and 2 then 4 for the
// period limit. Keeping simply the first or the last record would therefore fail somewhere.
TEST_F(ConditionTablesTest, EveryNumericLimitOfAKindHoldsSoTheTightestWins) {
    stored.subject = records({{"数学", "一天不超过", "3", "否"},
                              {"数学", "一天不超过", "1", "否"},
                              {"数学", "一节课不超过", "2", "否"},
                              {"数学", "一节课不超过", "4", "否"},
                              {"数学", "排在前", "3", "否"},
                              {"数学", "排在前", "2", "否"},
                              {"数学", "排在后", "1", "否"},
                              {"数学", "排在后", "3", "否"},
                              {"数学", "不连排", "0", "否"}});
    stored.teacher = records({{"甲", "排在前", "4", "否"},
                              {"甲", "排在前", "2", "否"},
                              {"甲", "排在后", "2", "否"},
                              {"甲", "排在后", "3", "否"},
                              {"甲", "一天不超过", "0", "否"},
                              {"甲", "一天不超过", "2", "否"}});
    const ConditionTables t = build();
    const SubjectRules& math = subject(t, "数学");
    EXPECT_EQ(math.max_per_day, 1);
    EXPECT_EQ(math.max_per_period, 2);
    EXPECT_EQ(math.first_periods, 2);
    EXPECT_EQ(math.last_periods, 1);
    // 不连排 becomes a plain flag, and the 0 stored with it does not switch it off.
    EXPECT_TRUE(math.once_a_day);
    const TeacherRules& jia = teacher(t, "甲");
    EXPECT_EQ(jia.first_periods, 2);
    EXPECT_EQ(jia.last_periods, 2);
    // Zero is a real limit and the tighter of 0 and 2. It must not be read as having no limit.
    EXPECT_EQ(jia.max_per_day, 0);
}

TEST_F(ConditionTablesTest, PairConditionsBindBothSidesAndEveryRefusalHolds) {
    stored.subject = records({{"语文", "同一班一天内错开", "数学", "否"},
                              {"英语", "同节课内错开", "物理", "否"},
                              {"语文", "不排在", "星期一上午", "否"},
                              {"语文", "不排在", "星期二", "否"}});
    stored.teacher = records({{"甲", "尽量错开", "乙", "否"},
                              {"甲", "尽量同时与", "丙", "否"},
                              {"甲", "不排在", "星期一下午", "否"},
                              {"甲", "不排在", "星期二晚上", "否"}});
    const ConditionTables t = build();
    // The pair is stored once, under 语文, but each subject lists the other. Placement can then
    // check it from whichever side comes first.
    EXPECT_EQ(subject(t, "语文").day_partners, QList<int>{subjects.find("数学")});
    EXPECT_EQ(subject(t, "数学").day_partners, QList<int>{subjects.find("语文")});
    EXPECT_EQ(subject(t, "英语").period_partners, QList<int>{subjects.find("物理")});
    EXPECT_EQ(subject(t, "物理").period_partners, QList<int>{subjects.find("英语")});
    EXPECT_TRUE(subject(t, "语文").period_partners.isEmpty());
    // Monday morning and the whole of Tuesday come from two records and are joined into one mask.
    // 数学, which only appears as a partner, takes over none of it.
    EXPECT_EQ(s(picture(subject(t, "语文").refused, kFrame)), "1100|1111");
    EXPECT_EQ(s(picture(subject(t, "数学").refused, kFrame)), "0000|0000");

    EXPECT_EQ(teacher(t, "甲").partners, QList<int>{teachers.find("乙")});
    EXPECT_EQ(teacher(t, "乙").partners, QList<int>{teachers.find("甲")});
    // 尽量同时与 asks nothing of placement.
    EXPECT_EQ(teachers.find("丙"), 2);
    EXPECT_TRUE(teacher(t, "丙").partners.isEmpty());
    EXPECT_EQ(s(picture(teacher(t, "甲").refused, kFrame)), "0010|0001");
}

// The rules for a class and subject are put together at lookup from the subject's own records and
// those for 所有科目. Refusals are joined, and of two limits the smaller holds.
TEST_F(ConditionTablesTest, ClassRulesJoinTheSubjectsOwnAndThoseForEverySubject) {
    stored.klass = records({{"七(1)班 语文", "不排在", "星期一第1节", "否"},
                            {"七(1)班 所有科目", "不排在", "星期二第上午节", "否"},
                            {"七(1)班 语文", "排在前", "3", "否"},
                            {"七(1)班 所有科目", "排在前", "2", "否"},
                            {"七(1)班 数学", "排在后", "1", "否"},
                            {"七(2)班 语文", "不排在", "星期一", "否"},
                            {"七(1)班 语文", "指定排在", "星期二第3节", "否"},
                            {"七(1)班 语文", "指定排在", "星期一第上午节", "否"},
                            // Without a subject part the record says nothing.
                            {"七(1)班", "不排在", "星期一", "否"},
                            {"七(1)班 ", "不排在", "星期一", "否"}});
    const ConditionTables t = build();
    const ClassRules chinese = t.class_rules("七(1)班", "语文");
    // Monday's first period is the subject's own refusal and Tuesday morning the one for every
    // subject. Monday would read 1111 if the records without a subject counted, and Tuesday's
    // third period stays 0 because 指定排在 refuses nothing.
    EXPECT_EQ(s(picture(chinese.refused, kFrame)), "1000|1100");
    // The subject's own 3 and the 2 for every subject give 2. The 排在后 record names 数学 only, so 语文
    // has no limit at the end of the day.
    EXPECT_EQ(chinese.first_periods, 2);
    EXPECT_EQ(chinese.last_periods, kNoLimit);
    const ClassRules math = t.class_rules("七(1)班", "数学");
    EXPECT_EQ(s(picture(math.refused, kFrame)), "0000|1100");
    EXPECT_EQ(math.first_periods, 2);
    EXPECT_EQ(math.last_periods, 1);
    // Another class's conditions stay with that class.
    const ClassRules english = t.class_rules("七(3)班", "英语");
    // No record names 七(3)班, so its mask is empty and is tested as such instead of being drawn.
    EXPECT_TRUE(english.refused.empty());
    EXPECT_EQ(english.first_periods, kNoLimit);
    EXPECT_EQ(s(picture(t.class_rules("七(2)班", "语文").refused, kFrame)), "1111|0000");
    EXPECT_EQ(s(picture(t.class_rules("七(2)班", "数学").refused, kFrame)), "0000|0000");
    // 指定排在 is kept in stored order for the first run to place.
    ASSERT_EQ(t.fixed_positions.size(), 2);
    EXPECT_EQ(s(t.fixed_positions[0].reference), "星期二第3节");
    // This reference has no period number, yet the table keeps it. Building does not judge
    // positions; parse_fixed_position returns nothing for such a text later.
    EXPECT_EQ(s(t.fixed_positions[1].reference), "星期一第上午节");
}

}  // namespace
}  // namespace qinghe
