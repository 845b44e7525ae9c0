// 添加 as one table of cases over the pure entry function: new rows, merges by item and unit,
// lessons leaving their list, and substitutions refused when the lesson or the substitute is
// taken.
#include "attendance/attendance_entry.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/attendance_db.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// A Wednesday, which matches the weekday entry_of() fills in. It is in the text form the grid's
// date cell holds, so rows and entries can be compared by plain text.
const char* const kDay = "2026年3月4日";
// The number at the head of a lesson is its period. With the three morning periods set in
// entry_of(), kL1 and kL2 are expected as 上午 and kL4 as 下午.
const char* const kL1 = "第1节 七(1)班 语文";
const char* const kL2 = "第2节 七(2)班 语文";
const char* const kL4 = "第4节 七(1)班 数学";

// name|date|weekday|item|detail|half|节|次|天, the date "" standing for kDay.
AttendanceRow row(const char* text) {
    AttendanceRow r;
    // Empty parts are kept by split(), so a cell left blank between two bars still holds its
    // column: in "事假|共4节|整天|||1" the 1 lands in the days, with periods and times empty.
    const QStringList parts = QString::fromUtf8(text).split(u'|');
    // value() gives an empty string past the end, so a text with fewer parts leaves the last cells
    // empty instead of failing.
    for (int c = 0; c < kAttendanceColumns; ++c) r[c] = parts.value(c);
    if (r[kDateColumn].isEmpty()) r[kDateColumn] = QString::fromUtf8(kDay);
    return r;
}

QString line(const AttendanceRow& r) {
    // Turns a row back into the notation row() reads, so expected rows can be written as short as
    // the starting ones. Any date other than kDay is printed in full, so a row put on the wrong
    // day shows up in the comparison.
    QString date = r[kDateColumn] == QString::fromUtf8(kDay) ? QString() : r[kDateColumn];
    // A copy of the cells, so blanking the date for printing leaves the row itself as it was.
    QStringList parts(r.cells.begin(), r.cells.end());
    parts[kDateColumn] = date;
    return parts.join(u'|');
}

// One press of 添加 with the window's choices. The defaults are a leave of 张三 counted in 节 with no
// lesson chosen, and a case names only what differs. Designated initializers must follow the order
// of declaration, so reordering these fields breaks the table below.
struct Press {
    const char* person = "张三";
    bool absence = false;
    const char* item = "事假";
    const char* unit = "节";
    const char* lesson = "";
    // How many lessons the list shows, set apart from the lesson chosen in it. A whole day's leave
    // takes its total from here: the default of 3 gives 共3节.
    int listed = 3;
    const char* substitute = "";
    const char* extra = "";
};

// The expected counterpart of EntryOutcome. The defaults mean that the window is told nothing,
// which is what a case ending in {} expects. The message is a plain char pointer so that the type
// can be used in the constexpr kRefreshed().
struct Outcome {
    const char* message = "";
    // Compared with value_or(-2) on the optional row, so a row number of -1 coming back would
    // still differ from none.
    int current = -2;  // -2: none
    bool remove_lesson = false;
    bool remove_substitute = false;
    bool clear_substitute = false;
};

// The presses run in order on the same rows. What an earlier press told the window is not checked,
// only its effect on the rows left at the end.
struct Case {
    const char* name;
    QList<const char*> before;
    QList<Press> presses;
    QList<const char*> after;
    Outcome last;  // what the last press tells the window
};

// Builds the entry as the window would hand it over, with the day, the teachers and the morning's
// length the same for each press. Only the fields of Press vary between cases.
AttendanceEntry entry_of(const Press& p) {
    AttendanceEntry e;
    e.person = QString::fromUtf8(p.person);
    e.absence = p.absence;
    e.item = QString::fromUtf8(p.item);
    e.unit = QString::fromUtf8(p.unit);
    e.date_text = QString::fromUtf8(kDay);
    e.weekday = QStringLiteral("星期三");
    e.lesson = QString::fromUtf8(p.lesson);
    e.lesson_count = p.listed;
    e.substitute = QString::fromUtf8(p.substitute);
    // The names a substitute is checked against. 李 and 李四四 are both refused in the table although
    // 李四 is here, which pins the comparison to whole names.
    e.teachers = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                  QStringLiteral("赵六")};
    // Periods 1 to 3 count as morning, so a lesson in period 4 is the first to be 下午.
    e.morning_periods = 3;
    e.extra_items_text = QString::fromUtf8(p.extra);
    return e;
}

// The usual answer to an accepted entry: the row added or merged into becomes current and the
// substitute's box is cleared, while no lesson or name leaves its list. Cases that differ start
// from this and set the rest.
constexpr Outcome kRefreshed(int current) {
    Outcome o;
    o.current = current;
    o.clear_substitute = true;
    return o;
}

TEST(AttendanceEntry, EveryRuleOfAddingAsOneTable) {
    // The leave goes in as row 0 and the substitution after it as row 1, so the current row is the
    // substitution's.
    Outcome substituted = kRefreshed(1);
    substituted.remove_lesson = substituted.remove_substitute = true;
    // Lateness entered with a substitute named: the row is added and the lesson leaves its list,
    // yet no row is made current and the substitute is not cleared.
    Outcome late_removed;
    late_removed.remove_lesson = true;
    // A refusal that still points at a row, the existing substitution that stands in the way. Here
    // that is row 0; for taken_substitute it is row 1, after the leave or unrelated row before it.
    Outcome covered;
    covered.message = "已安排代课!";
    covered.current = 0;
    Outcome taken_substitute = covered;
    taken_substitute.current = 1;
    Outcome nobody;
    nobody.message = "请选择请假或缺旷人!";
    // Unlike the refusals for a lesson or substitute already taken, this one and the unknown name
    // have no row to point at, so current stays none.
    Outcome absent_substitute;
    absent_substitute.message = "代课老师不能是请假或缺旷人本人!";
    Outcome unknown_substitute;
    unknown_substitute.message = "代课老师“李”不是本课表的教师!";
    // Lateness without a substitute: each lesson makes its own row, so the second press ends on
    // row 1 and also takes its lesson off the list.
    Outcome late_two = kRefreshed(1);
    late_two.remove_lesson = true;
    Outcome late_third = kRefreshed(2);
    late_third.remove_lesson = true;

    // A merge adds to the total in the detail and to the count of its own unit. For the mixed
    // units, a day's row with 共4节 and days 1 takes one lesson: the total becomes 共5节, periods
    // become 1, days stay 1, and 上午 is appended to 整天. A half-day already named is not appended
    // again.
    const Case cases[] = {
        {"a day's leave counts the lessons listed",
         {},
         {{.unit = "天", .listed = 4}},
         {"张三||星期三|事假|共4节|整天|||1"},
         kRefreshed(0)},
        {"a day's leave with nothing listed",
         {},
         {{.unit = "天", .listed = 0}},
         {"张三||星期三|事假|共0节|整天|||1"},
         kRefreshed(0)},
        {"a morning lesson",
         {},
         {{.lesson = kL2}},
         {"张三||星期三|事假|第2节 七(2)班 语文|上午|1||"},
         kRefreshed(0)},
        {"an afternoon lesson",
         {},
         {{.lesson = kL4}},
         {"张三||星期三|事假|第4节 七(1)班 数学|下午|1||"},
         kRefreshed(0)},
        {"no lesson chosen", {}, {{}}, {"张三||星期三|事假||上午|1||"}, kRefreshed(0)},
        {"three lessons of one leave merge into one row",
         {},
         {{.lesson = kL1}, {.lesson = kL2}, {.lesson = kL4}},
         {"张三||星期三|事假|共3节|上午、下午|3||"},
         kRefreshed(0)},
        {"a half-day already named stays",
         {"张三||星期三|事假|共2节|上午、下午|2||"},
         {{.lesson = kL1}},
         {"张三||星期三|事假|共3节|上午、下午|3||"},
         kRefreshed(0)},
        {"the same lesson twice counts twice",
         {},
         {{.lesson = kL1}, {.lesson = kL1}},
         {"张三||星期三|事假|共2节|上午|2||"},
         kRefreshed(0)},
        {"times count in 次",
         {},
         {{.unit = "次", .lesson = kL1}, {.unit = "次", .lesson = kL2}},
         {"张三||星期三|事假|共2次|上午||2|"},
         kRefreshed(0)},
        {"a day's leave again changes nothing",
         {"张三||星期三|事假|共4节|整天|||1"},
         {{.unit = "天", .lesson = kL1}},
         {"张三||星期三|事假|共4节|整天|||1"},
         kRefreshed(0)},
        {"units mixed in one row",
         {"张三||星期三|事假|共4节|整天|||1"},
         {{.lesson = kL1}},
         {"张三||星期三|事假|共5节|整天、上午|1||1"},
         kRefreshed(0)},
        {"another person, day or item is another row",
         {"李四||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "张三|2026年3月3日|星期二|事假|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|病假|第1节 七(1)班 语文|上午|1||"},
         {{.lesson = kL2}},
         {"李四||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "张三|2026年3月3日|星期二|事假|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|病假|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|事假|第2节 七(2)班 语文|上午|1||"},
         kRefreshed(3)},
        {"lateness for two lessons is two rows, each lesson leaving its list",
         {},
         {{.absence = true, .item = "迟到", .unit = "次", .lesson = kL1},
          {.absence = true, .item = "迟到", .unit = "次", .lesson = kL2}},
         {"张三||星期三|迟到|第1节 七(1)班 语文|上午||1|",
          "张三||星期三|迟到|第2节 七(2)班 语文|上午||1|"},
         late_two},
        {"truancy of a whole day takes later whole-day entries without change",
         {},
         {{.absence = true, .item = "旷课", .unit = "天"},
          {.absence = true, .item = "旷课", .unit = "天", .lesson = kL2}},
         {"张三||星期三|旷课|共3节|整天|||1"},
         kRefreshed(0)},
        {"truancy by lesson is a row per lesson",
         {},
         {{.absence = true, .item = "旷课", .lesson = kL1},
          {.absence = true, .item = "旷课", .lesson = kL2}},
         {"张三||星期三|旷课|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|旷课|第2节 七(2)班 语文|上午|1||"},
         kRefreshed(1)},
        {"truancy of the same lesson again only adds its half-day",
         {"张三||星期三|旷课|第1节 七(1)班 语文|上午|1||"},
         {{.absence = true, .item = "旷课", .lesson = kL1}},
         {"张三||星期三|旷课|第1节 七(1)班 语文|上午|1||"},
         kRefreshed(0)},
        {"an extra item merges only for the same lesson",
         {"张三||星期三|值班|第1节 七(1)班 语文|上午||1|"},
         {{.absence = true, .item = "值班", .unit = "次", .lesson = kL2, .extra = "值班|缺旷|次"}},
         {"张三||星期三|值班|第1节 七(1)班 语文|上午||1|",
          "张三||星期三|值班|第2节 七(2)班 语文|上午||1|"},
         kRefreshed(1)},
        {"a leave named inside the extra items merges only for the same lesson",
         {"张三||星期三|事假|第1节 七(1)班 语文|上午|1||"},
         {{.lesson = kL2, .extra = "事假调休|请假|节"}},
         {"张三||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|事假|第2节 七(2)班 语文|上午|1||"},
         kRefreshed(1)},
        {"only the last matching row can take a merge",
         {"张三||星期三|迟到|第1节 七(1)班 语文|上午||1|",
          "张三||星期三|迟到|第2节 七(2)班 语文|上午||1|"},
         {{.absence = true, .item = "迟到", .unit = "次", .lesson = kL1}},
         {"张三||星期三|迟到|第1节 七(1)班 语文|上午||1|",
          "张三||星期三|迟到|第2节 七(2)班 语文|上午||1|",
          "张三||星期三|迟到|第1节 七(1)班 语文|上午||1|"},
         late_third},
        {"an absence with nothing listed adds nothing, not even a substitution",
         {},
         {{.absence = true, .item = "旷课", .lesson = "", .listed = 0, .substitute = "李四"}},
         {},
         {}},
        {"lateness with a substitute named adds the row and no substitution",
         {},
         {{.absence = true, .item = "迟到", .unit = "次", .lesson = kL1, .substitute = "李四"}},
         {"张三||星期三|迟到|第1节 七(1)班 语文|上午||1|"},
         late_removed},
        {"a substitute for a chosen lesson",
         {},
         {{.unit = "节", .lesson = kL1, .substitute = "李四"}},
         {"张三||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "李四||星期三|代课|第1节 七(1)班 语文|上午|1||"},
         substituted},
        {"a substitute with no lesson chosen: the leave only",
         {},
         {{.unit = "天", .substitute = "李四"}},
         {"张三||星期三|事假|共3节|整天|||1"},
         {}},
        {"the lesson is covered already, by anyone: the entry changes nothing",
         {"王五||星期三|代课|第1节 七(1)班 语文|上午|1||"},
         {{.lesson = kL1, .substitute = "李四"}},
         {"王五||星期三|代课|第1节 七(1)班 语文|上午|1||"},
         covered},
        {"the substitute covers another class in that period already: the entry changes nothing",
         {"赵六||星期三|事假|第1节 七(2)班 数学|上午|1||",
          "李四||星期三|代课|第1节 七(2)班 数学|上午|1||"},
         {{.lesson = kL1, .substitute = "李四"}},
         {"赵六||星期三|事假|第1节 七(2)班 数学|上午|1||",
          "李四||星期三|代课|第1节 七(2)班 数学|上午|1||"},
         taken_substitute},
        {"a refused substitute, then a free one: the lesson counts once",
         {"李四||星期三|代课|第1节 七(2)班 数学|上午|1||"},
         {{.lesson = kL1, .substitute = "李四"}, {.lesson = kL1, .substitute = "王五"}},
         {"李四||星期三|代课|第1节 七(2)班 数学|上午|1||",
          "张三||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "王五||星期三|代课|第1节 七(1)班 语文|上午|1||"},
         [] {
             // The first press is refused and adds nothing. The second adds the leave as row 1 and
             // 王五's substitution as row 2. Had the refused press left its leave behind, the detail
             // would read 共2节 instead of the lesson.
             Outcome o = kRefreshed(2);
             o.remove_lesson = o.remove_substitute = true;
             return o;
         }()},
        {"a refused substitute merges nothing into the day's leave",
         {"张三||星期三|事假|第2节 七(2)班 语文|上午|1||",
          "李四||星期三|代课|第1节 七(2)班 数学|上午|1||"},
         {{.lesson = kL1, .substitute = "李四"}},
         {"张三||星期三|事假|第2节 七(2)班 语文|上午|1||",
          "李四||星期三|代课|第1节 七(2)班 数学|上午|1||"},
         taken_substitute},
        {"the absent teacher cannot cover his own lesson",
         {},
         {{.lesson = kL1, .substitute = "张三"}},
         {},
         absent_substitute},
        {"a substitute who is no teacher of the timetable is refused, names compared whole",
         {"张三||星期三|事假|第2节 七(2)班 语文|上午|1||"},
         {{.lesson = kL1, .substitute = "李"}},
         {"张三||星期三|事假|第2节 七(2)班 语文|上午|1||"},
         unknown_substitute},
        {"a substitute refused also when no lesson is chosen",
         {},
         {{.unit = "天", .substitute = "李四四"}},
         {},
         [] {
             // The message quotes the name as typed, so it cannot share unknown_substitute, which
             // quotes 李.
             Outcome o;
             o.message = "代课老师“李四四”不是本课表的教师!";
             return o;
         }()},
        {"a covered lesson of another day stands in no way",
         {"李四|2026年3月3日|星期二|代课|第1节 七(1)班 语文|上午|1||"},
         {{.lesson = kL1, .substitute = "李四"}},
         {"李四|2026年3月3日|星期二|代课|第1节 七(1)班 语文|上午|1||",
          "张三||星期三|事假|第1节 七(1)班 语文|上午|1||",
          "李四||星期三|代课|第1节 七(1)班 语文|上午|1||"},
         [] {
             // Row 0 is the other day's substitution, with the same lesson and the same
             // substitute. Neither blocks, because the date differs, and the new leave and
             // substitution become rows 1 and 2.
             Outcome o = kRefreshed(2);
             o.remove_lesson = o.remove_substitute = true;
             return o;
         }()},
        {"nobody chosen",
         {"王五||星期三|事假||上午|1||"},
         {{.person = ""}},
         {"王五||星期三|事假||上午|1||"},
         nobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttendanceRows rows;
        // The order matters: the current row in the expected outcome is an index into these rows
        // and those added after them.
        for (const char* r : c.before) rows.append(row(r));
        EntryOutcome out;
        // Each press works on the rows the one before it left, and out keeps only the last answer.
        for (const Press& p : c.presses) out = add_attendance_entry(rows, entry_of(p));
        QStringList got, want;
        for (const AttendanceRow& r : rows) got << line(r);
        for (const char* r : c.after) want << QString::fromUtf8(r);
        // The whole list is compared, so a row added by mistake, moved or altered fails the case
        // as well as a missing one.
        EXPECT_EQ(got, want);
        EXPECT_EQ(out.message, QString::fromUtf8(c.last.message));
        EXPECT_EQ(out.current_row.value_or(-2), c.last.current);
        EXPECT_EQ(out.remove_lesson, c.last.remove_lesson);
        EXPECT_EQ(out.remove_substitute, c.last.remove_substitute);
        EXPECT_EQ(out.clear_substitute, c.last.clear_substitute);
    }
}

TEST(AttendanceEntry, AMergeIntoAStoredRowMarksItForTheNextSave) {
    AttendanceRows rows = {row("张三||星期三|事假|第1节 七(1)班 语文|上午|1||")};
    // A rowid marks the row as one that came from the database, whose record the next save has to
    // update rather than leave as it was.
    rows[0].rowid = 7;
    Press p;
    p.lesson = kL2;
    add_attendance_entry(rows, entry_of(p));
    ASSERT_EQ(rows.size(), 1);
    // Without this mark the merged count would show in the grid while the stored record kept the
    // old one.
    EXPECT_TRUE(rows[0].changed);
    EXPECT_EQ(rows[0][kDetailColumn], QStringLiteral("共2节"));

    // A merge that changes nothing leaves the record alone.
    AttendanceRows whole = {row("张三||星期三|事假|共4节|整天|||1")};
    whole[0].rowid = 8;
    // The same press as above, its lesson still chosen, now counted by the day. The row already
    // holds that day's leave, so nothing in it changes.
    p.unit = "天";
    add_attendance_entry(whole, entry_of(p));
    EXPECT_FALSE(whole[0].changed);
}

// Counts as a damaged or doctored database may hold them, up to the largest int: the day is
// shown and merged into with its totals held at the largest, never wrapped round to a negative
// number (which UBSan reports as the overflow it is).
TEST(AttendanceEntry, CountsNearTheLargestHoldThereWhenShownAndMerged) {
    // Used both as a count and inside the detail text, since a merge has to hold both at the
    // limit. Starting from one below it, a single added lesson must still reach exactly this
    // number.
    const QString big = QString::number(INT_MAX);
    const QString near = QString::number(INT_MAX - 1);
    const struct {
        const char* name;
        // Each record begins with its rowid, 0 before it is inserted, and ends with periods, times
        // and days.
        QList<AttendanceRecord> stored;  // date and weekday filled in below
        std::optional<Press> press;
        // Leave lessons first, then substitute lessons. Whole days with 0 periods still count here
        // through the number in their detail, so two of them at the largest would overflow if
        // simply added.
        SubstitutionTotals totals;
        QString last_row;  // of the grid after the press, as line() gives it
    } cases[] = {
        {"two substitute lessons of the largest count",
         {{0, u"李四"_s, {}, {}, u"代课"_s, QString::fromUtf8(kL1), u"上午"_s, INT_MAX, 0, 0},
          {0, u"王五"_s, {}, {}, u"代课"_s, QString::fromUtf8(kL2), u"上午"_s, INT_MAX, 0, 0}},
         std::nullopt,
         {0, INT_MAX},
         u"王五||星期三|代课|第2节 七(2)班 语文|上午|"_s + big + u"||"_s},
        {"two leaves counted by lessons",
         {{0, u"张三"_s, {}, {}, u"事假"_s, u"共9节"_s, u"上午"_s, INT_MAX, 0, 0},
          {0, u"李四"_s, {}, {}, u"病假"_s, u"共9节"_s, u"上午"_s, INT_MAX, 0, 0}},
         std::nullopt,
         {INT_MAX, 0},
         u"李四||星期三|病假|共9节|上午|"_s + big + u"||"_s},
        {"two whole days counted by their totals",
         {{0, u"张三"_s, {}, {}, u"事假"_s, u"共"_s + big + u"节"_s, u"整天"_s, 0, 0, 1},
          {0, u"李四"_s, {}, {}, u"病假"_s, u"共"_s + big + u"节"_s, u"整天"_s, 0, 0, 1}},
         std::nullopt,
         {INT_MAX, 0},
         u"李四||星期三|病假|共"_s + big + u"节|整天|||1"_s},
        {"a lesson merged into a leave of the largest count",
         {{0, u"张三"_s, {}, {}, u"事假"_s, u"共"_s + big + u"节"_s, u"上午"_s, INT_MAX, 0, 0}},
         Press{.lesson = kL4},
         {INT_MAX, 0},
         u"张三||星期三|事假|共"_s + big + u"节|上午、下午|"_s + big + u"||"_s},
        {"a time merged into a leave of the largest count",
         {{0, u"张三"_s, {}, {}, u"事假"_s, u"共"_s + big + u"次"_s, u"上午"_s, 0, INT_MAX, 0}},
         Press{.unit = "次", .lesson = kL1},
         {INT_MAX, 0},
         u"张三||星期三|事假|共"_s + big + u"次|上午||"_s + big + u"|"_s},
        {"one below the largest still counts up to it",
         {{0,
           u"张三"_s,
           {},
           {},
           u"事假"_s,
           u"共"_s + near + u"节"_s,
           u"上午"_s,
           INT_MAX - 1,
           0,
           0}},
         Press{.lesson = kL2},
         {INT_MAX, 0},
         u"张三||星期三|事假|共"_s + big + u"节|上午|"_s + big + u"||"_s},
    };
    // The same day as kDay, so the press finds the stored row to merge into and line() leaves the
    // date blank.
    const QDate day(2026, 3, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's records out of the next. It is declared
        // before the database so that it is destroyed after it, once the file is closed.
        test::TempHome home;
        AttendanceDb::Failure failure = AttendanceDb::Failure::none;
        QString error;
        auto db = AttendanceDb::create(home.file(u"t 考勤.db"_s), u"pw"_s, &failure, &error);
        ASSERT_TRUE(db) << s(error);
        // Taken by copy, because the table is const and the date and weekday still have to be
        // filled in.
        for (AttendanceRecord r : c.stored) {
            r.date = day;
            r.weekday = u"星期三"_s;
            ASSERT_TRUE(db->insert(r)) << s(db->last_error());
        }
        // Reading the records back sends the large counts through the database and
        // row_from_record(), as a stored day reaches the grid, instead of building the rows by
        // hand.
        const std::optional<QList<AttendanceRecord>> records = db->records_between(day, day);
        ASSERT_TRUE(records);
        AttendanceRows rows;
        for (const AttendanceRecord& r : *records) rows.append(row_from_record(r));
        if (c.press) add_attendance_entry(rows, entry_of(*c.press));
        // Checked after the press, so the totals include the merged row.
        EXPECT_EQ(substitution_totals(rows), c.totals);
        // Stops the case here if nothing was read back, since last() on an empty list is not
        // allowed.
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(line(rows.last()), c.last_row);
    }
}

}  // namespace
}  // namespace qinghe
