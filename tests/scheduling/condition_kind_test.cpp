#include "timetable/condition_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conditions_fixture.h"
#include "scheduling/conditions_model.h"
#include "store/item_store.h"

namespace qinghe {
namespace {

using test::crlf;
using test::s;
using test::StoredFile;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct KindCase {
    ConditionKind kind;
    const char* text;  // as timetable files already hold it
};

// Written out here rather than taken from the table, so that a changed text fails.
const std::vector<KindCase> kStoredTexts = {
    {ConditionKind::MaxPerPeriod, "一节课不超过"},
    {ConditionKind::MaxPerDay, "一天不超过"},
    {ConditionKind::Before, "排在前"},
    {ConditionKind::After, "排在后"},
    {ConditionKind::NotConsecutive, "不连排"},
    {ConditionKind::RefusedAt, "不排在"},
    {ConditionKind::ApartOnSameDay, "同一班一天内错开"},
    {ConditionKind::ApartInPeriod, "同节课内错开"},
    {ConditionKind::TeachersApart, "尽量错开"},
    {ConditionKind::TeachersTogether, "尽量同时与"},
    {ConditionKind::FixedAt, "指定排在"},
};

TEST(ConditionKindTest, EveryKindRoundTripsThroughItsStoredText) {
    for (const KindCase& c : kStoredTexts) {
        SCOPED_TRACE(c.text);
        const ConditionKind parsed = parse_condition_kind(u(c.text));
        EXPECT_EQ(parsed, c.kind);
        EXPECT_EQ(condition_kind_text(parsed).toUtf8().toStdString(), c.text);
    }
    // A kind added to the enum needs its stored text pinned above as well.
    const auto known = known_condition_kinds();
    ASSERT_EQ(known.size(), kStoredTexts.size());
    for (const KindCase& c : kStoredTexts) {
        EXPECT_NE(std::find(known.begin(), known.end(), c.kind), known.end()) << c.text;
    }
}

TEST(ConditionKindTest, TextsThatNameNoKindAreUnknown) {
    const std::vector<const char*> texts = {
        "",
        "不排",          // the grid's mark, not a kind
        "指定",          // likewise
        "排在",          // a kind cut short
        "排在前 ",       // with a trailing blank
        " 不排在",       // with a leading blank
        "排在前3",       // kind and reference run together, as a priority key holds them
        "一天不超过,2",  // a whole record
        "MaxPerDay",     // the enumerator's name is no stored text
        "某个新条件",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_condition_kind(u(text)), ConditionKind::Unknown);
    }
    EXPECT_TRUE(condition_kind_text(ConditionKind::Unknown).isEmpty());
}

// A kind this program does not know, 尽量同时与 (never offered by the window) and an empty kind
// go through the conditions window's load and save as they were read, priorities included.
TEST(ConditionKindTest, RecordsOfUnknownKindsAreSavedAsTheyWereRead) {
    const QString timetable = crlf(
        {"[条件设置]", "科目条件=语文,某个新条件,2,是|数学,,3,否|音乐,排在前 ,4,否",
         "教师条件=张三,尽量同时与,李四,否|李四,另一新条件,1,是",
         "班级条件=七(1)班 语文,排在中,3,否", "[科目条件优先级]", "语文某个新条件2=3", "语文=3",
         "数学3=1", "数学=1", "音乐排在前 4=0", "音乐=0", "[老师条件复杂度]", "张三=1", "李四=1"});
    StoredFile f(timetable);
    ConditionsModel model;
    model.load(f.open(), {});
    EXPECT_EQ(model.subject.record(0).kind, ConditionKind::Unknown);
    EXPECT_EQ(model.teacher.record(0).kind, ConditionKind::TeachersTogether);

    StoreBatch file = f.open();
    ASSERT_TRUE(model.save(file));
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(f.plain() == timetable) << s(f.plain());
}

}  // namespace
}  // namespace qinghe
