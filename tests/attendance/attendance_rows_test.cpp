// The record grid's derived values: totals by kind, dates as shown and as chosen, the school
// week, the lessons to cover and free substitutes read from a master grid; and the rows'
// announcements of their changes.
#include "attendance/attendance_rows.h"

#include <gtest/gtest.h>

#include <functional>

#include "attendance/substitution.h"
#include "support/qt_printers.h"
#include "timetable/master_grid.h"

namespace qinghe {
namespace {

// Checks the values derived from attendance rows, the change announcements of the record grid, and
// the two searches that read a master grid together with the rows. This helper turns UTF-8
// literals into a row; its default name and date serve the cases where neither matters, while the
// substitution tests pass both, because covering and blocking are matched by them. The searches
// take the timetable from one shared two-day grid, where the weekday picks the day's columns and
// the date text picks the records that count.
AttendanceRow row(const char* item, const char* detail, const char* half, const char* periods,
                  const char* name = "张三", const char* date = "2026年3月4日") {
    AttendanceRow r;
    r[kNameColumn] = QString::fromUtf8(name);
    r[kDateColumn] = QString::fromUtf8(date);
    r[kItemColumn] = QString::fromUtf8(item);
    r[kDetailColumn] = QString::fromUtf8(detail);
    r[kHalfDayColumn] = QString::fromUtf8(half);
    r[kPeriodsColumn] = QString::fromUtf8(periods);
    return r;
}

// Runs each case alone and then all rows together, so the totals must add up row by row: 4 + 3 + 1
// + 2 = 10 lessons to cover and 1 covered.
TEST(AttendanceRows, TotalsCountByItem) {
    // The detail's total goes before the periods cell: 共4节 beside "3" gives 4. A detail naming a
    // single lesson has no total, so the periods cell decides, "1" giving 1 and an empty one
    // giving 0.
    struct Case {
        const char* name;
        AttendanceRow row;
        SubstitutionTotals totals;
    } cases[] = {
        {"a whole day counts its total", row("病假", "共4节", "整天", "3"), {4, 0}},
        {"lessons count by 单位（节）", row("事假", "共3节", "上午、下午", "3"), {3, 0}},
        {"truancy of one lesson", row("旷课", "第1节 七(1)班 语文", "上午", "1"), {1, 0}},
        {"a leave without a count adds nothing",
         row("事假", "第1节 七(1)班 语文", "上午", ""),
         {0, 0}},
        {"lateness adds nothing", row("迟到", "共5节", "上午", "1"), {0, 0}},
        {"early leave adds nothing", row("早退", "", "整天", "2"), {0, 0}},
        {"a substitute lesson is covered", row("代课", "第1节 七(1)班 语文", "上午", "1"), {0, 1}},
        {"an extra item counts like a leave", row("值班", "共2节", "整天", ""), {2, 0}},
        {"a count that is no number", row("事假", "共x节", "上午", "x"), {0, 0}},
    };
    AttendanceRows all;
    SubstitutionTotals sum;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(substitution_totals({c.row}), c.totals);
        all.append(c.row);
        sum.to_cover += c.totals.to_cover;
        sum.covered += c.totals.covered;
    }
    EXPECT_EQ(substitution_totals(all), sum);
}

TEST(AttendanceRows, DatesWeekdaysAndTheSchoolWeek) {
    // Month and day are written without leading zeros, and the parser must read the same form
    // back.
    EXPECT_EQ(grid_date_text(QDate(2026, 3, 1)), QStringLiteral("2026年3月1日"));
    EXPECT_EQ(parse_grid_date(QStringLiteral("2026年3月1日")), QDate(2026, 3, 1));
    // 2026年2月30日 has the right form but is no day of the calendar, so matching the pattern is not
    // enough; the others lack a part, the digits or the 年月日 marks.
    for (const char* bad : {"2026年2月30日", "2026-3-1", "2026年3月", "", "年月日"}) {
        EXPECT_FALSE(parse_grid_date(QString::fromUtf8(bad))) << bad;
    }
    EXPECT_EQ(weekday_caption(QDate(2026, 3, 1)), QStringLiteral("星期日"));
    EXPECT_EQ(weekday_caption(QDate(2026, 3, 4)), QStringLiteral("星期三"));
    // Weekdays are numbered 1 for Monday to 7 for Sunday, the numbering QDate::dayOfWeek uses.
    EXPECT_EQ(weekday_of_caption(QStringLiteral("星期三")), 3);
    EXPECT_EQ(weekday_of_caption(QStringLiteral("星期日")), 7);
    // A caption without its last character is read as 7, the same as Sunday.
    EXPECT_EQ(weekday_of_caption(QStringLiteral("星期")), 7);

    // Year, month and day arrive as separate texts. An impossible day must give no date and not be
    // moved to a neighbouring one: 29 February exists in 2024 but not in 2026.
    struct Chosen {
        const char *y, *m, *d;
        std::optional<QDate> date;
    } chosen[] = {
        // Days the month does not have name no day at all.
        {"2026", "4", "31", std::nullopt},
        {"2026", "2", "29", std::nullopt},
        {"2026", "2", "31", std::nullopt},
        {"2024", "2", "29", QDate(2024, 2, 29)},
        {"2024", "2", "30", std::nullopt},
        {"2026", "4", "30", QDate(2026, 4, 30)},
        {"2026", "3", "1", QDate(2026, 3, 1)},
        {"2070", "12", "31", QDate(2070, 12, 31)},
        {"2026", "13", "1", std::nullopt},
        {"2026", "0", "1", std::nullopt},
        {"2026", "3", "0", std::nullopt},
        {"abc", "3", "1", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const Chosen& c : chosen) {
        EXPECT_EQ(
            chosen_date(QString::fromUtf8(c.y), QString::fromUtf8(c.m), QString::fromUtf8(c.d)),
            c.date)
            << c.y << "-" << c.m << "-" << c.d;
    }
    // Empty, zero, negative and non-numeric texts fall back to a week of five days; a usable
    // number such as 6 is taken as it is.
    for (const char* five : {"", "0", "-2", "五", "5"}) {
        EXPECT_EQ(attendance_days(QString::fromUtf8(five)), 5) << five;
    }
    EXPECT_EQ(attendance_days(QStringLiteral("6")), 6);
}

TEST(AttendanceRows, RecordsAndRowsCarryEachOther) {
    AttendanceRecord r;
    r.rowid = 4;
    r.name = QStringLiteral("张三");
    r.date = QDate(2026, 10, 2);
    r.item = QStringLiteral("事假");
    // So small a value counts as zero, so its cell must be empty and not show an exponent. Periods
    // and times were left unset and come out empty too.
    r.days = 5e-8f;
    const AttendanceRow shown = row_from_record(r);
    EXPECT_EQ(shown[kDateColumn], QStringLiteral("2026年10月2日"));
    EXPECT_EQ(shown[kPeriodsColumn], QString());
    EXPECT_EQ(shown[kTimesColumn], QString());
    EXPECT_EQ(shown[kDaysColumn], QString());
    EXPECT_EQ(shown.rowid, 4);
    // The way back needs a value that the row can show: the tiny one above leaves an empty cell,
    // from which it could not be restored.
    r.days = 1;
    r.periods = 3;
    EXPECT_EQ(row_from_record(r)[kDaysColumn], QStringLiteral("1"));
    EXPECT_EQ(record_from_row(row_from_record(r)), r);
}

// Each command of the rows announces once, also one that changes no text (a row stored); under
// a hold, as a long command runs, nothing is announced until the hold ends, and then once.
TEST(AttendanceGrid, EveryCommandAnnouncesOnceAndAHeldRunOnceAtItsEnd) {
    // The rowid marks the record as already in the database, so rows loaded from it do not count
    // as unsaved.
    AttendanceRecord stored;
    stored.rowid = 9;
    stored.name = QStringLiteral("王五");
    stored.date = QDate(2026, 3, 4);
    stored.item = QStringLiteral("病假");
    AttendanceGrid grid;
    int announced = 0;
    // The counter is captured by reference, and one subscription serves both the single steps and
    // the held run below.
    const ModelChanges::Subscription watch = grid.changes().subscribe([&] { ++announced; });

    // The steps share one grid and run in order, each starting from the rows the step before left,
    // so moving one changes the names expected after it.
    struct Step {
        const char* name;
        std::function<void()> run;
        QStringList names;  // the rows' names afterwards
    };
    const Step steps[] = {
        {"records loaded",
         [&] {
             grid.load({stored, stored});
         },
         {"王五", "王五"}},
        {"an entry's rows put in",
         [&] {
             // Joins a new row without a rowid to a copy of a loaded one; the list is built in
             // full before the call, so reading the old rows here is fine.
             grid.replace({row("事假", "共1节", "整天", ""), grid.rows().front()});
         },
         {"张三", "王五"}},
        {"a row stored", [&] { grid.mark_stored(0, 12); }, {"张三", "王五"}},
        {"a row removed", [&] { grid.remove(1); }, {"张三"}},
        {"cleared", [&] { grid.clear(); }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Reset before each step, so that a missing announcement cannot be made up by an extra one
        // earlier.
        announced = 0;
        s.run();
        EXPECT_EQ(announced, 1);
        QStringList names;
        for (const AttendanceRow& r : grid.rows()) names << r[kNameColumn];
        EXPECT_EQ(names, s.names);
    }
    EXPECT_FALSE(grid.has_unsaved_rows());

    announced = 0;
    {
        // The inner block sets the hold's lifetime: the count is still 0 inside it, and the
        // closing brace brings the single announcement for three commands.
        const ModelChanges::Hold hold = grid.hold_changes();
        grid.load({stored});
        grid.replace({grid.rows().front(), row("代课", "第1节 七(1)班 语文", "上午", "1")});
        // A hold delays the announcements but not the changes: the new 代课 row is already in the
        // grid and unsaved until mark_stored gives it rowid 13.
        EXPECT_TRUE(grid.has_unsaved_rows());
        grid.mark_stored(1, 13);
        EXPECT_EQ(announced, 0);
    }
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(grid.has_unsaved_rows());
    EXPECT_EQ(grid.rows().back().rowid, 13);
}

// Two days of two classes, two morning periods and one afternoon period:
//   day 1: 七(1)班 语文 李明 in period 1, 七(2)班 数学 李明华 in period 1, 七(1)班 英语 王五 in 3
//   day 2: 七(1)班 数学 李明 in period 2, 七(2)班 "不排" in period 1
MasterGrid two_day_grid() {
    MasterGrid grid;
    grid.build({2, 1, 0, 2, {QStringLiteral("七(1)班"), QStringLiteral("七(2)班")}});
    // The first number is the period plus 1. The second runs through the classes day by day, (day
    // - 1) * 2 + class, so (3, 3) is period 2 of 七(1)班 on day 2.
    grid.set_text(2, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("李明")));
    grid.set_text(2, 2, lesson_text(QStringLiteral("数学"), QStringLiteral("李明华")));
    grid.set_text(4, 1, lesson_text(QStringLiteral("英语"), QStringLiteral("王五")));
    grid.set_text(3, 3, lesson_text(QStringLiteral("数学"), QStringLiteral("李明")));
    grid.set_text(2, 4, kExcludedText);
    return grid;
}

TEST(Substitution, LessonsToCoverLeaveOutCoveredOnesAndDaysBeyondTheWeek) {
    const MasterGrid grid = two_day_grid();
    const QString day = QStringLiteral("2026年3月2日");
    CoverDay monday{QStringLiteral("李明"), QStringLiteral("星期一"), day, 2};
    // 李明华 teaches 七(2)班 in the same period, and that lesson must not be listed for 李明, whose name
    // is only the beginning of the other.
    EXPECT_EQ(list_lessons_to_cover(grid, monday, {}),
              QStringList{QStringLiteral("第1节 七(1)班 语文")});
    // Keeps Monday's date text on purpose: the weekday caption alone chooses the columns, and the
    // date serves to match records.
    CoverDay tuesday = monday;
    tuesday.weekday = QStringLiteral("星期二");
    EXPECT_EQ(list_lessons_to_cover(grid, tuesday, {}),
              QStringList{QStringLiteral("第2节 七(1)班 数学")});
    // Afternoon periods are numbered on from the morning, so the first one after two morning
    // periods is 第3节.
    CoverDay wang = monday;
    wang.teacher = QStringLiteral("王五");
    EXPECT_EQ(list_lessons_to_cover(grid, wang, {}),
              QStringList{QStringLiteral("第3节 七(1)班 英语")});

    // Covered by a substitute, lateness or early leave of that day; a leave row covers nothing.
    for (const char* item : {"代课", "迟到", "早退"}) {
        // The record belongs to 赵六, not to the absent 李明: a lesson is covered when the lesson text
        // and the date agree, whoever the record names.
        const AttendanceRows rows = {
            row(item, "第1节 七(1)班 语文", "上午", "1", "赵六", "2026年3月2日")};
        EXPECT_TRUE(list_lessons_to_cover(grid, monday, rows).isEmpty()) << item;
    }
    // Neither row covers the lesson: the first is the teacher's own leave, the second a substitute
    // for the same lesson on the Monday one week later. The one lesson stays listed.
    EXPECT_EQ(list_lessons_to_cover(
                  grid, monday,
                  {row("事假", "第1节 七(1)班 语文", "上午", "1", "李明", "2026年3月2日"),
                   row("代课", "第1节 七(1)班 语文", "上午", "1", "赵六", "2026年3月9日")})
                  .size(),
              1);

    // A day beyond the school week, or nobody chosen, lists nothing at all.
    for (const char* beyond : {"星期三", "星期日"}) {
        // With two school days, 星期三 is day 3 and 星期日 day 7, both past the end.
        CoverDay d = monday;
        d.weekday = QString::fromUtf8(beyond);
        EXPECT_TRUE(list_lessons_to_cover(grid, d, {}).isEmpty()) << beyond;
    }
    CoverDay nobody = monday;
    nobody.teacher.clear();
    EXPECT_TRUE(list_lessons_to_cover(grid, nobody, {}).isEmpty());
}

TEST(Substitution, FreeSubstitutesCompareWholeNamesOnTheChosenDay) {
    const MasterGrid grid = two_day_grid();
    const QStringList teachers = {QStringLiteral("李明"), QStringLiteral("李明华"),
                                  QStringLiteral("王五"), QStringLiteral("赵六"),
                                  QStringLiteral("孙七")};
    const QString monday = QStringLiteral("2026年3月2日");
    // The period number in the lesson text decides who is busy: in period 1 of Monday both 李明 and
    // 李明华 teach, though in different classes.
    SubstituteSearch s{QStringLiteral("第1节 七(1)班 语文"), QStringLiteral("星期一"), monday, 2};
    // A record other than 代课 blocks its teacher for the whole day, as 王五's lateness in period 3
    // does here for period 1; a 代课 record blocks only its own period on its own date.
    struct Case {
        const char* name;
        AttendanceRows rows;
        QStringList free;
    } cases[] = {
        {"the teachers of the period are busy", {}, {"王五", "赵六", "孙七"}},
        {"any record but 代课 of that day stands in the way",
         {row("迟到", "第3节 七(1)班 英语", "下午", "", "王五", "2026年3月2日")},
         {"赵六", "孙七"}},
        {"a leave of another day does not",
         {row("事假", "共3节", "整天", "", "王五", "2026年3月3日")},
         {"王五", "赵六", "孙七"}},
        {"a substitute lesson in the same period that day does",
         {row("代课", "第1节 七(2)班 数学", "上午", "1", "赵六", "2026年3月2日")},
         {"王五", "孙七"}},
        {"one in another period does not",
         {row("代课", "第2节 七(2)班 数学", "上午", "1", "赵六", "2026年3月2日")},
         {"王五", "赵六", "孙七"}},
        {"nor one in the same period of another day",
         {row("代课", "第1节 七(2)班 数学", "上午", "1", "赵六", "2026年3月3日")},
         {"王五", "赵六", "孙七"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result keeps the order of the teacher list, since the lists are compared element by
        // element.
        EXPECT_EQ(list_free_substitutes(grid, teachers, c.rows, s), c.free);
    }

    // 李明 is not busy because 李明华 teaches: on Tuesday period 1 only "不排" and nothing.
    SubstituteSearch tuesday{QStringLiteral("第1节 七(1)班 语文"), QStringLiteral("星期二"),
                             QStringLiteral("2026年3月3日"), 2};
    // 七(1)班 has no lesson then and 七(2)班 holds the excluded mark, which must not be taken for a
    // teacher, so the full list comes back.
    EXPECT_EQ(list_free_substitutes(grid, teachers, {}, tuesday), teachers);
    SubstituteSearch only_li_ming_hua = s;
    only_li_ming_hua.lesson = QStringLiteral("第1节 七(2)班 数学");
    QStringList without_li_ming_hua_grid = {QStringLiteral("李明")};
    // A grid in which 李明华 is the sole teacher. A search for 李明 as a part of the cell's text would
    // find him here and wrongly drop him from the result.
    MasterGrid hua;
    hua.build({2, 1, 0, 2, {QStringLiteral("七(1)班"), QStringLiteral("七(2)班")}});
    hua.set_text(2, 2, lesson_text(QStringLiteral("数学"), QStringLiteral("李明华")));
    EXPECT_EQ(list_free_substitutes(hua, without_li_ming_hua_grid, {}, only_li_ming_hua),
              without_li_ming_hua_grid);

    // Lateness or early leave offers nobody; days per week beyond the grid read no column.
    SubstituteSearch late = s;
    late.late_or_early = true;
    EXPECT_TRUE(list_free_substitutes(grid, teachers, {}, late).isEmpty());
    // Seven days let Sunday through the week check, but its first column would be (7 - 1) * 2 + 1
    // = 13 in a grid of 4 lesson columns. Nothing is read there, so nobody is busy.
    SubstituteSearch one_day = s;
    one_day.days = 7;
    one_day.weekday = QStringLiteral("星期日");
    EXPECT_EQ(list_free_substitutes(grid, teachers, {}, one_day), teachers);
}

}  // namespace
}  // namespace qinghe
