// The statistics of a date range from a small database, the unit rules of the columns, the zero
// rule, the summary lines and the database password changed under an open connection.
#include "attendance/attendance_statistics.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "attendance/attendance_database.h"
#include "platform/attendance_db.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// Checks the attendance statistics from the column headers through the sums of a date range to the
// summary text, and then the change of the database password while a connection has the file open.
// The headers steer the computation: each one names the item and the unit its column sums, and the
// tests find their cells by the same texts. The password tests keep three things in step, the key
// of the database file, the password stored in the timetable and the open connection. This helper
// makes the records for both parts, with the amount given in periods, days or times.
AttendanceRecord record(const QString& name, QDate date, const QString& item, int periods,
                        float days, int times = 0) {
    AttendanceRecord r;
    r.name = name;
    r.date = date;
    r.item = item;
    r.periods = periods;
    r.days = days;
    r.times = times;
    return r;
}

// Gives each test a new database in its own temporary home, and a header list with two extra
// items.
class StatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AttendanceDb::Failure failure;
        QString error;
        db = AttendanceDb::create(home.file(u"考勤.db"_s), {}, &failure, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use db
        // without checking it.
        ASSERT_NE(db, nullptr) << test::s(error);
    }
    void add(const AttendanceRecord& r) { ASSERT_TRUE(db->insert(r).has_value()); }
    // The cell of the teacher's row (or the totals row) under the header.
    QString cell(const QList<QStringList>& rows, const QString& name, const QString& header) {
        // An unknown header gives -1. The check below reports it, and value() then returns an
        // empty text instead of reading outside the row.
        const qsizetype c = headers.indexOf(header);
        EXPECT_GE(c, 0) << test::s(header);
        for (const QStringList& row : rows) {
            if (row.value(0) == name) return row.value(c);
        }
        // Without this failure a missing row would look like an empty cell, and the cases that
        // expect an empty text would pass.
        ADD_FAILURE() << "no row " << test::s(name);
        return {};
    }

    // Declared before db, because members are destroyed in reverse order: the database object goes
    // before the folder its file lies in.
    test::TempHome home;
    std::unique_ptr<AttendanceDb> db;
    // The first text of each extra item becomes the column's name and the third its unit, giving
    // 调休(天) and 值班(次).
    QStringList headers = attendance_statistics_headers(
        {{u"调休"_s, u"请假"_s, u"天"_s}, {u"值班"_s, u"缺旷"_s, u"次"_s}});
};

// Fixes the order as well as the count, 16 + 2 = 18: the extra items start at index 16, and
// without extra items the 16 fixed columns remain.
TEST_F(StatisticsTest, TheHeadersAreTheSixteenFixedOnesThenTheExtraItems) {
    ASSERT_EQ(headers.size(), 18);
    EXPECT_EQ(headers.mid(0, 4),
              (QStringList{u"姓名"_s, u"起止日期"_s, u"代课(节)"_s, u"旷课(天)"_s}));
    EXPECT_EQ(headers[15], u"特殊假(节)"_s);
    EXPECT_EQ(headers.mid(16), (QStringList{u"调休(天)"_s, u"值班(次)"_s}));
    EXPECT_EQ(attendance_statistics_headers({}).size(), 16);
}

// The header text is all that tells a column's meaning: 代课(节) is split into the item 代课 and the
// unit periods, while 姓名 has no mark, stays whole and sums nothing.
TEST(StatisticsColumnTest, TheHeaderNamesTheItemAndTheUnitColumn) {
    const struct {
        const char16_t* header;
        const char16_t* item;
        StatisticsUnit unit;
    } table[] = {
        {u"代课(节)", u"代课", StatisticsUnit::periods},
        {u"旷课(天)", u"旷课", StatisticsUnit::days},
        {u"迟到(次)", u"迟到", StatisticsUnit::times},
        {u"特殊假(节)", u"特殊假", StatisticsUnit::periods},
        {u"调休(天)", u"调休", StatisticsUnit::days},
        {u"姓名", u"姓名", StatisticsUnit::none},
        // "(节)" decides before "(天)", and every mark is taken out of the item.
        {u"半(天)日(节)", u"半日", StatisticsUnit::periods},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(test::s(QString::fromUtf16(row.header)));
        EXPECT_EQ(statistics_column(QString::fromUtf16(row.header)),
                  (StatisticsColumn{QString::fromUtf16(row.item), row.unit}));
    }
}

TEST(StatisticsValueTest, AtMostOneTenMillionthIsEmptyAndWholeNumbersHaveNoPoint) {
    const struct {
        float value;
        const char16_t* text;
    } table[] = {
        {0.0f, u""},    {0.0000001f, u""}, {-0.00000009f, u""}, {0.000001f, u"1e-06"}, {3.0f, u"3"},
        {1.5f, u"1.5"}, {0.1f, u"0.1"},    {-2.0f, u"-2"},      {150.0f, u"150"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(statistics_value_text(row.value), QString::fromUtf16(row.text));
    }
}

// Sets up records for three teachers and a fourth without any, computes September once and then
// checks single cells against the sums.
TEST_F(StatisticsTest, EveryTeacherGetsTheSumsOfTheRangeWithBothEndsAndTheTotals) {
    const QDate first(2017, 9, 1), last(2017, 9, 30);
    // 事假 in periods on both range ends and between; its days stay empty.
    add(record(u"张三"_s, first, u"事假"_s, 1, 0));
    add(record(u"张三"_s, QDate(2017, 9, 15), u"事假"_s, 2, 0));
    add(record(u"张三"_s, last, u"事假"_s, 1, 0));
    add(record(u"张三"_s, QDate(2017, 9, 4), u"病假"_s, 0, 1));
    add(record(u"张三"_s, QDate(2017, 9, 5), u"病假"_s, 0, 1));
    // 旷课 split by its unit; 公假 in no column; outside the range nothing counts.
    add(record(u"李四"_s, QDate(2017, 9, 6), u"旷课"_s, 2, 0));
    // Half a day beside two periods of the same item: the units go to separate columns and are not
    // converted into each other.
    add(record(u"李四"_s, QDate(2017, 9, 7), u"旷课"_s, 0, 0.5f));
    add(record(u"李四"_s, QDate(2017, 9, 8), u"公假"_s, 0, 3));
    // One day before and one day after the range. If either counted, 李四's 代课(节) would not be empty
    // and the total would exceed the 3 of O'王.
    add(record(u"李四"_s, QDate(2017, 8, 31), u"代课"_s, 4, 0));
    add(record(u"李四"_s, QDate(2017, 10, 1), u"代课"_s, 4, 0));
    // Below the zero rule: shown empty, in the totals too.
    add(record(u"李四"_s, QDate(2017, 9, 9), u"婚假"_s, 0, 0.00000005f));
    // A quote in the name and in the item, and the extra items by their units.
    add(record(u"O'王"_s, QDate(2017, 9, 10), u"代课"_s, 3, 0));
    add(record(u"O'王"_s, QDate(2017, 9, 11), u"调休"_s, 0, 1.5f));
    // Two records of one day are summed, 2 + 1 = 3 times.
    add(record(u"O'王"_s, QDate(2017, 9, 12), u"值班"_s, 0, 0, 2));
    add(record(u"O'王"_s, QDate(2017, 9, 12), u"值班"_s, 0, 0, 1));
    // A decoy name that is no teacher of the list: in no row and no total.
    add(record(u"张三丰"_s, QDate(2017, 9, 12), u"事假"_s, 7, 0));

    QString error;
    // 赵六 has no record but is in the list. The list decides the rows and their order, not the
    // names found in the database.
    const auto rows =
        compute_attendance_statistics(*db, {u"张三"_s, u"李四"_s, u"O'王"_s, u"赵六"_s}, headers,
                                      u"2017-9-1"_s, u"2017-9-30"_s, &error);
    ASSERT_TRUE(rows.has_value()) << test::s(error);
    // Four teachers and the totals row, which comes last.
    ASSERT_EQ(rows->size(), 5);
    EXPECT_EQ(rows->at(0).value(0), u"张三"_s);
    EXPECT_EQ(rows->at(0).value(1), u"2017-9-1至2017-9-30"_s);
    // Name, range and 16 empty cells make the 18 columns: a teacher without records still gets a
    // row of full width.
    EXPECT_EQ(rows->at(3), QStringList({u"赵六"_s, u"2017-9-1至2017-9-30"_s}) + QStringList(16));
    EXPECT_EQ(rows->at(4).value(0), u"合  计"_s);
    EXPECT_EQ(rows->at(4).value(1), QString());

    const struct {
        const char16_t* name;
        const char16_t* header;
        const char16_t* value;
    } table[] = {
        {u"张三", u"事假(节)", u"4"},   {u"张三", u"事假(天)", u""},
        {u"张三", u"病假(天)", u"2"},   {u"张三", u"病假(节)", u""},
        {u"李四", u"旷课(节)", u"2"},   {u"李四", u"旷课(天)", u"0.5"},
        {u"李四", u"代课(节)", u""},    {u"李四", u"婚假(天)", u""},
        {u"O'王", u"代课(节)", u"3"},   {u"O'王", u"调休(天)", u"1.5"},
        {u"O'王", u"值班(次)", u"3"},   {u"合  计", u"事假(节)", u"4"},
        {u"合  计", u"代课(节)", u"3"}, {u"合  计", u"旷课(天)", u"0.5"},
        {u"合  计", u"婚假(天)", u""},  {u"合  计", u"迟到(次)", u""},
        {u"合  计", u"值班(次)", u"3"}, {u"合  计", u"病假(天)", u"2"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(test::s(QString::fromUtf16(row.name) + u' ' + QString::fromUtf16(row.header)));
        EXPECT_EQ(cell(*rows, QString::fromUtf16(row.name), QString::fromUtf16(row.header)),
                  QString::fromUtf16(row.value));
    }
    // 李四's three days of 公假 show nowhere.
    for (const QString& text : rows->at(1).mid(2)) EXPECT_NE(text, u"3"_s);
    // 3 is a correct total for other columns, so the check looks for 3 + 0.5 = 3.5, which would
    // appear if 公假 were added to the days of 旷课.
    EXPECT_FALSE(rows->at(4).mid(2).contains(u"3.5"_s));
}

TEST_F(StatisticsTest, AnEmptyTeacherListGivesTheTotalsRowAloneAndABadDayIsRefused) {
    // A record inside the range whose teacher is not asked for: an empty list means no teachers,
    // not all of them, so the totals stay empty.
    add(record(u"张三"_s, QDate(2017, 9, 1), u"事假"_s, 1, 0));
    QString error;
    const auto rows =
        compute_attendance_statistics(*db, {}, headers, u"2017-9-1"_s, u"2017-9-1"_s, &error);
    ASSERT_TRUE(rows.has_value());
    // The caption and 17 empty cells, again 18 columns; the totals row shows no range.
    EXPECT_EQ(*rows, QList<QStringList>{QStringList({u"合  计"_s}) + QStringList(17)});

    // February has no day 31, so the start is refused and not moved into March. The end is a real
    // day, which shows that one bad end is enough.
    EXPECT_FALSE(compute_attendance_statistics(*db, {u"张三"_s}, headers, u"2017-2-31"_s,
                                               u"2017-3-1"_s, &error));
    EXPECT_EQ(error, u"日期不正确!"_s);
}

// A line is the name, a colon and the filled cells joined by commas, each written as item, value,
// unit: "3" under 代课(节) becomes 代课3节. The totals row is treated like a teacher's.
TEST(AttendanceSummaryTest, EachRowWithAValueGivesALineOfItsItemsAndUnits) {
    const QStringList header = {u"姓名"_s,     u"起止日期"_s, u"代课(节)"_s,
                                u"事假(天)"_s, u"迟到(次)"_s, u"调休(天)"_s};
    const struct {
        QList<QStringList> rows;
        const char16_t* lines;
    } table[] = {
        {{}, u""},
        {{{u"张三"_s, u"r"_s, u"3"_s, u"1"_s, {}, {}}}, u"张三:代课3节,事假1天\r\n"},
        // A row without a value gives no line and leaves no gap.
        {{{u"张三"_s, u"r"_s, {}, {}, u"2"_s, {}},
          {u"李四"_s, u"r"_s, {}, {}, {}, {}},
          {u"王五"_s, u"r"_s, {}, {}, {}, u"1.5"_s},
          {u"合  计"_s, {}, {}, {}, u"2"_s, u"1.5"_s}},
         u"张三:迟到2次\r\n王五:调休1.5天\r\n合  计:迟到2次,调休1.5天\r\n"},
    };
    for (const auto& row : table) {
        // The grid passed on starts with its header row, from which the items and units are taken;
        // with no rows after it the text is empty.
        QList<QStringList> grid{header};
        grid.append(row.rows);
        EXPECT_EQ(attendance_summary_lines(grid), QString::fromUtf16(row.lines));
    }
    EXPECT_EQ(attendance_summary_date_line(u"2017-9-1"_s, u"2017-9-30"_s),
              u"(2017年9月1日至2017年9月30日)"_s);
    // Even a grid of headers alone gives all three steps: title, date line and body. The body here
    // has no lines and keeps just its closing line break.
    const QList<NoticeStep> steps =
        attendance_summary_steps({header}, u"2017-9-1"_s, u"2017-9-30"_s);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].text, u"考 勤 汇 总\r\n"_s);
    EXPECT_EQ(steps[0].font, u"黑体"_s);
    EXPECT_EQ(steps[0].size, 36);
    EXPECT_EQ(steps[1].text, u"(2017年9月1日至2017年9月30日)\r\n\r\n"_s);
    EXPECT_EQ(steps[2].font, u"楷体_GB2312"_s);
    EXPECT_EQ(steps[2].text, u"\r\n"_s);
}

// A timetable whose database was created with the password "A" and is served by the
// connection, as after the attendance window opened it.
class PasswordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::FixtureSchool school;
        school.teachers = {{u"张三"_s, {}}};
        path = home.file(u"课表.PKB"_s);
        ASSERT_TRUE(school.write(path));
        // The answers are laid out before the opening, which asks for them while it creates the
        // database.
        prompts.answer_question(true);
        prompts.answer_text(u"A"_s);
        ASSERT_TRUE(open_attendance_database(connection, StoreDocument(path), OptionsIni()));
        ASSERT_NE(connection.db(), nullptr);
        ASSERT_TRUE(connection.db()->insert(record(u"张三"_s, QDate(2020, 1, 2), u"事假"_s, 1, 0)));
        // Kept apart from the connection, so that the file can be opened directly and the path is
        // still known after a close.
        db_path = connection.db()->path();
        // Drops what the setup recorded, so that a test sees just the messages of its own steps.
        prompts.clear();
    }
    // Reads the password kept in the timetable file, which is separate from the key of the
    // database and has to be checked for itself.
    QString stored() const {
        return read_store_item(path, kDataPassword, kPasswordSection, kPasswordKey);
    }
    // Opens with exactly this key and reads the one record.
    bool opens_with(const QString& key) const {
        // Opens the file on its own, past the connection, so the result tells the key of the file
        // and not what the connection remembers. The null test comes first in the return, so a
        // refused key gives false.
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::open(db_path, key, &failure, &error);
        return db && db->records_between(QDate(2020, 1, 1), QDate(2020, 12, 31))->size() == 1;
    }
    // Runs the menu command with its two answers in the order it asks, old password then new.
    // Messages are cleared first, so those read afterwards belong to this change.
    void change(const QString& old_password, const QString& new_password) {
        prompts.clear();
        prompts.answer_text(old_password);
        prompts.answer_text(new_password);
        change_attendance_password(connection, StoreDocument(path));
    }
    // The connection serves the file again and reads through its new key.
    void expect_connection_reads() {
        ASSERT_NE(connection.db(), nullptr);
        EXPECT_TRUE(connection.serves(path, db_path));
        EXPECT_EQ(connection.db()->records_between(QDate(2020, 1, 1), QDate(2020, 12, 31))->size(),
                  1);
    }

    test::TempHome home;
    // Must follow home, since its initial value is a folder inside it and members are initialised
    // in the order of declaration.
    test::ScopedDataHome data_home{home.file(u"xdg"_s)};
    PromptRecorder prompts;
    AttendanceConnection connection;
    QString path;
    QString db_path;
};

// One database goes through the keys A, B, none and C. After each change the stored password, a
// direct opening and the live connection are checked, since a change that missed one of them would
// show only at a later opening.
TEST_F(PasswordTest, ANewKeyARemovedKeyAndAnAddedKeyWorkWithTheConnectionOpen) {
    const QStringList done = {u"修改Access密码成功"_s, u"密码已经修改!"_s};
    change(u"A"_s, u"B"_s);
    EXPECT_EQ(prompts.messages(), done);
    EXPECT_EQ(stored(), u"B"_s);
    EXPECT_TRUE(opens_with(u"B"_s));
    EXPECT_FALSE(opens_with(u"A"_s));
    expect_connection_reads();

    // An empty new password removes the key, and the file then opens without one.
    change(u"B"_s, QString());
    EXPECT_EQ(prompts.messages(), done);
    EXPECT_EQ(stored(), QString());
    EXPECT_TRUE(opens_with(QString()));
    expect_connection_reads();

    // Without a stored password the menu command refuses; the routine itself adds a key.
    change(QString(), u"C"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"考勤数据库没有设置过密码!"_s});
    prompts.clear();
    // Called directly, the routine is given the old and new key and asks nothing. The test then
    // writes the stored password itself, because the steps below compare against it.
    EXPECT_TRUE(set_attendance_database_password(connection, db_path, QString(), u"C"_s));
    ASSERT_TRUE(write_store_item(path, kDataPassword, kPasswordSection, kPasswordKey, u"C"_s));
    EXPECT_TRUE(opens_with(u"C"_s));
    EXPECT_FALSE(opens_with(QString()));
    expect_connection_reads();

    // The old password counts letter case; nothing changes.
    change(u"c"_s, u"D"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"原密码错误!"_s});
    // The refused change leaves C in place, which the next opening relies on.
    EXPECT_EQ(stored(), u"C"_s);

    // The next opening asks for exactly the stored password.
    connection.close();
    prompts.clear();
    prompts.answer_text(u"C"_s);
    EXPECT_TRUE(open_attendance_database(connection, StoreDocument(path), OptionsIni()));
    expect_connection_reads();
}

TEST_F(PasswordTest, AFailedChangeSaysSoAndKeepsTheOldKeyAndTheStoredPassword) {
    // With a wrong old key the change fails, and the connection must serve the file again under
    // the key it had.
    EXPECT_FALSE(set_attendance_database_password(connection, db_path, u"wrong"_s, u"B"_s));
    EXPECT_EQ(prompts.messages(), QStringList{password_texts::kOpenFailed});
    EXPECT_TRUE(opens_with(u"A"_s));
    expect_connection_reads();

    // A cancelled new password is no removal.
    prompts.clear();
    prompts.answer_text(u"A"_s);
    // No value stands for a cancelled prompt, unlike the empty text that removes the key. The
    // command must stop silently and leave both the file and the stored password as they were.
    prompts.answer_text(std::nullopt);
    change_attendance_password(connection, StoreDocument(path));
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(stored(), u"A"_s);
    EXPECT_TRUE(opens_with(u"A"_s));
}

// The timetable exists but its database was never created. The command says so and ends, with no
// answers prepared for it.
TEST(PasswordMissingTest, NoDatabaseFileIsToldAndNothingIsCreated) {
    test::TempHome home;
    test::ScopedDataHome data_home{home.file(u"xdg"_s)};
    PromptRecorder prompts;
    test::FixtureSchool school;
    const QString path = home.file(u"课表.PKB"_s);
    ASSERT_TRUE(school.write(path));
    AttendanceConnection connection;
    change_attendance_password(connection, StoreDocument(path));
    EXPECT_EQ(prompts.messages(), QStringList{u"还没有建立考勤数据文件!"_s});
    // Looks at the path derived from the timetable, because trying to open a database there could
    // leave a new file behind.
    EXPECT_FALSE(QFileInfo::exists(derived_attendance_database_path(path)));
}

}  // namespace
}  // namespace qinghe
