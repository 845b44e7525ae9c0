/*
 * Checks how timetable cells move when the frame, meaning the periods, weekdays and classes,
 * changes. The first test carries single positions from one frame to another. The second runs the
 * same move over a stored file, where the position lists, the counts and the unplaced items have
 * to stay in step. Both start from the same old frame of two classes.
 */
#include "timetable/frame_change.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/item_store.h"
#include "support/qt_printers.h"
#include "support/stored_file.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

GridShape frame(int morning, int afternoon, int evening, int days, const QStringList& classes) {
    GridShape s;
    s.morning = morning;
    s.afternoon = afternoon;
    s.evening = evening;
    s.days = days;
    s.classes = classes;
    return s;
}

// Two classes, two days of 2 + 2 periods: columns 1, 2 Monday, 3, 4 Tuesday.
const GridShape kTwoClasses = frame(2, 2, 0, 2, {u"七(1)班"_s, u"七(2)班"_s});

// A cell is carried only if its class name, its weekday and its period within the same part of the
// day exist in the new frame. Rows 0 and 1 are headers, so period p is in row p + 1, and class k
// of weekday d is in column (d - 1) * classes + k. Example: (4,3) is Tuesday for the first class;
// with a third class in front that class is second, so the column becomes 1 * 3 + 2 = 5.
TEST(CarriedPosition, ACellKeepsItsClassWeekdayAndPeriodOfTheDay) {
    const struct {
        const char* what;
        GridShape to;
        GridPos from;
        std::optional<GridPos> expected;
    } cases[] = {
        {"the same frame", kTwoClasses, {5, 4}, GridPos{5, 4}},
        {"a class added in front by name",
         frame(2, 2, 0, 2, {u"七(3)班"_s, u"七(1)班"_s, u"七(2)班"_s}),
         {4, 3},
         GridPos{4, 5}},
        {"its class gone", frame(2, 2, 0, 2, {u"七(1)班"_s}), {2, 2}, std::nullopt},
        {"a class of another name at its place",
         frame(2, 2, 0, 2, {u"高一(1)班"_s, u"七(2)班"_s}),
         {2, 1},
         std::nullopt},
        {"the afternoon after a shorter morning",
         frame(1, 2, 0, 2, kTwoClasses.classes),
         {4, 1},
         GridPos{3, 1}},
        {"the morning's last period gone",
         frame(1, 2, 0, 2, kTwoClasses.classes),
         {3, 1},
         std::nullopt},
        {"the afternoon's last period gone",
         frame(2, 1, 1, 2, kTwoClasses.classes),
         {5, 2},
         std::nullopt},
        {"its weekday gone", frame(2, 2, 0, 1, kTwoClasses.classes), {2, 3}, std::nullopt},
        {"a weekday added", frame(2, 2, 0, 5, kTwoClasses.classes), {2, 4}, GridPos{2, 4}},
        {"a header cell", kTwoClasses, {1, 1}, std::nullopt},
        {"outside the old frame", kTwoClasses, {6, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carried_position(kTwoClasses, c.to, c.from), c.expected);
    }
}

// The file's schedule moves in one go; what the old frame cannot place stays as it was, the
// lessons without a place join their teacher's unplaced items, and counts follow. A teacher the
// roster does not name gets no unplaced items, which the opening would not load.
TEST(CarryStoredSchedule, RewritesEveryPositionListAndCountsWhatWasUnplaced) {
    test::StoredFile stored({"[教师任课设置]", "教师名单=张三,李四", "[课程表]",
                             "已排课表=2,1,语文,张三|3,2,数学,李四|2,3,语文,张三|2,4,数学,钱伟|"
                             "9,9,体育,王五",
                             "手工排课=2,3,语文,张三", "已排节数=5", "[未排课程]",
                             "张三=七(1)班 语文 1 节,七(1)班 数学 2 节", "未排总节数=3",
                             "[排除设置]", "排除位置=4,4|5,1"});
    StoreBatch file = stored.open();
    const GridShape to = frame(2, 1, 0, 1, {u"七(1)班"_s, u"七(3)班"_s});
    // Three lessons lose their place: (3,2) its class, (2,3) and (2,4) their Tuesday. The teacher
    // of (2,4) is not on the roster, so only two join the unplaced items; the result is 2 and the
    // unplaced total goes from 3 to 5.
    EXPECT_EQ(carry_stored_schedule(file, kTwoClasses, to), 2);
    EXPECT_EQ(
        test::section_items(file, u"课程表"_s),
        (QStringList{u"已排课表=2,1,语文,张三|9,9,体育,王五"_s, u"手工排课="_s, u"已排节数=2"_s}));
    EXPECT_EQ(test::section_items(file, u"未排课程"_s),
              (QStringList{u"张三=七(1)班 语文 2 节,七(1)班 数学 2 节"_s,
                           u"李四=七(2)班 数学 1 节"_s, u"未排总节数=5"_s}));
    // (4,4) was on Tuesday and (5,1) was the second afternoon period; the new frame has neither.
    EXPECT_EQ(file.read(u"排除设置"_s, u"排除位置"_s), QString());

    // An unchanged frame rewrites nothing.
    const QString before = file.plain_text();
    EXPECT_EQ(carry_stored_schedule(file, to, to), 0);
    EXPECT_EQ(file.plain_text(), before);
}

}  // namespace
}  // namespace qinghe
