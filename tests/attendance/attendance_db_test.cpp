// The attendance database on temporary files: creation with and without a key, the key checked
// at opening, ISO dates and ranges, rowids, and the file as the sqlcipher tool reads it; files
// without the table, damaged files, crafted amounts and a full disk.
#include "platform/attendance_db.h"

// Drives AttendanceDb directly, without the dialogs and timetable around it, on one file in a
// temporary home folder. The tests make the file through the class or write it behind its back
// with raw SQL or raw bytes, then open it and compare the Failure, the records or the file's
// bytes. A connection closes when its pointer goes out of scope, so inner blocks and dropped
// return values decide when the file may be changed, copied or read by another process. Reopening
// after such a close shows what was really stored and not just held by the connection.
#define SQLITE_HAS_CODEC 1
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cfloat>
#include <limits>

#include "support/fault_injection.h"
#include "support/qt_printers.h"
#include "support/raw_sql.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using Failure = AttendanceDb::Failure;

// Builds a record for storing. Weekday and half day are fixed and not derived from the date:
// 2026-03-10, a Tuesday, is still stored as 星期一. The tests only ask that the fields come back as
// given. The rowid is left at its default for the insert to fill in.
AttendanceRecord record(const QString& name, QDate date, const QString& item,
                        const QString& detail = {}, int periods = 1) {
    AttendanceRecord r;
    r.name = name;
    r.date = date;
    r.weekday = QStringLiteral("星期一");
    r.item = item;
    r.detail = detail;
    r.half_day = QStringLiteral("上午");
    r.periods = periods;
    return r;
}

// Each test gets its own temporary folder, and all its connections go to the one file at `path`.
class AttendanceDbTest : public ::testing::Test {
  protected:
    // A failed creation is recorded here but a null pointer is still returned, so callers assert
    // on the result before using it.
    std::unique_ptr<AttendanceDb> create(const QString& key) {
        Failure failure;
        QString error;
        auto db = AttendanceDb::create(path, key, &failure, &error);
        EXPECT_EQ(failure, Failure::none) << error.toStdString();
        return db;
    }
    // Unlike create(), this expects nothing of the result: many tests open the file in order to be
    // refused, and judge `failure` themselves.
    std::unique_ptr<AttendanceDb> open(const QString& key, Failure* failure) {
        QString error;
        return AttendanceDb::open(path, key, failure, &error);
    }

    // Must stay declared before `path`, whose initializer calls home.file(); members are
    // initialized in the order of their declaration.
    test::TempHome home;
    QString path = home.file(QStringLiteral("初一 考勤.db"));
};

// The key must match exactly in both directions: a key given for a plain file is refused just like
// a missing one for a keyed file. Near misses count as wrong too, a simplified against a
// traditional character (码, 碼) and a capital against a small letter.
TEST_F(AttendanceDbTest, AKeyIsNeededExactlyWhenOneWasSetAtCreation) {
    struct Case {
        const char* key_at_creation;
        const char* key_at_opening;
        Failure expected;
    } cases[] = {
        {"", "", Failure::none},
        {"", "密码", Failure::wrong_key},
        {"密码", "密码", Failure::none},
        {"密码", "", Failure::wrong_key},
        {"密码", "密碼", Failure::wrong_key},
        {"Abc", "abc", Failure::wrong_key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key_at_creation) + " / " + c.key_at_opening);
        // create() refuses an existing file, so the file of the case before has to go first.
        QFile::remove(path);
        // The returned connection is a temporary and closes at the end of this statement, before
        // the file is opened again.
        ASSERT_NE(create(QString::fromUtf8(c.key_at_creation)), nullptr);
        Failure failure;
        const auto db = open(QString::fromUtf8(c.key_at_opening), &failure);
        EXPECT_EQ(failure, c.expected);
        EXPECT_EQ(db != nullptr, c.expected == Failure::none);
        if (db) {
            // Tests that the query succeeds, not that it finds records: the table is empty here,
            // and an empty list still counts as a success.
            EXPECT_TRUE(db->records_between(QDate(2026, 1, 1), QDate(2026, 12, 31)));
        }
    }
}

// Neither call may replace or invent a file: create() leaves an existing one alone, and open()
// reports a missing one instead of making it.
TEST_F(AttendanceDbTest, CreationRefusesAnExistingFileAndOpeningAMissingOrForeignOne) {
    Failure failure;
    QString error;
    EXPECT_EQ(AttendanceDb::open(path, {}, &failure, &error), nullptr);
    EXPECT_EQ(failure, Failure::cannot_open);

    test::put_file_bytes(path, "not a database, only text that happens to be here\n");
    EXPECT_EQ(AttendanceDb::create(path, {}, &failure, &error), nullptr);
    EXPECT_EQ(failure, Failure::cannot_open);
    EXPECT_EQ(test::file_bytes(path), "not a database, only text that happens to be here\n");
    EXPECT_EQ(AttendanceDb::open(path, {}, &failure, &error), nullptr);
    // Text that was never a database gives the same answer as a wrong key, because the check of
    // the key cannot tell the two apart.
    EXPECT_EQ(failure, Failure::wrong_key);

    // The folder in this path does not exist, and create() does not make it.
    EXPECT_EQ(
        AttendanceDb::create(home.file(QStringLiteral("无此文件夹/x.db")), {}, &failure, &error),
        nullptr);
    EXPECT_EQ(failure, Failure::cannot_open);
}

TEST_F(AttendanceDbTest, RecordsComeBackByRangeInOrderWithTheirRowids) {
    auto db = create(QStringLiteral("k"));
    ASSERT_NE(db, nullptr);
    // Months and days of one and two digits: compared as text only when padded.
    const QList<AttendanceRecord> stored = {
        record(QStringLiteral("王五"), QDate(2026, 10, 2), QStringLiteral("事假")),
        record(QStringLiteral("张三"), QDate(2026, 3, 1), QStringLiteral("代课"),
               QStringLiteral("第1节 七(1)班 语文")),
        record(QStringLiteral("O'Brien"), QDate(2026, 3, 10), QStringLiteral("病假"),
               QStringLiteral("共'3节\"; DROP TABLE 考勤记录; --")),
        record(QStringLiteral("李明"), QDate(2026, 2, 28), QStringLiteral("事假")),
        record(QStringLiteral("李明"), QDate(2026, 10, 31), QStringLiteral("旷课")),
        record(QStringLiteral("张三"), QDate(2026, 3, 1), QStringLiteral("事假")),
    };
    // Runs parallel to `stored`: ids[i] is the rowid of stored[i], which the lookups and the
    // removal below rely on.
    QList<qint64> ids;
    for (const AttendanceRecord& r : stored) {
        const std::optional<qint64> id = db->insert(r);
        ASSERT_TRUE(id);
        EXPECT_FALSE(ids.contains(*id));
        ids.append(*id);
    }
    // Both ends belong to the range: 1 March and 31 October are found, 28 February is not.
    // Unpadded, "2026-3-1" would sort after "2026-10-31" as text, since 3 is greater than 1, and
    // the March records would be missed.
    const auto march_to_october = db->records_between(QDate(2026, 3, 1), QDate(2026, 10, 31));
    ASSERT_TRUE(march_to_october);
    QStringList seen;
    for (const AttendanceRecord& r : *march_to_october) {
        seen << r.date.toString(Qt::ISODate) + u' ' + r.name + u' ' + r.item;
        const qsizetype i = ids.indexOf(r.rowid);
        ASSERT_GE(i, 0);
        // The stored original has no rowid yet, so it is filled in before the whole records are
        // compared. The comparison also shows that the quotes and the SQL text in the detail of
        // O'Brien came back as plain data.
        AttendanceRecord expected = stored[i];
        expected.rowid = r.rowid;
        EXPECT_EQ(r, expected);
    }
    // The order is not that of insertion: on 1 March the 事假 of 张三, inserted last, comes before the
    // 代课 inserted second.
    EXPECT_EQ(seen, (QStringList{"2026-03-01 张三 事假", "2026-03-01 张三 代课",
                                 "2026-03-10 O'Brien 病假", "2026-10-02 王五 事假",
                                 "2026-10-31 李明 旷课"}));

    // Deleting by rowid removes that record and no other, also of the same person and day.
    ASSERT_TRUE(db->remove(ids[5]));
    // Removing a rowid that is already gone is reported as a failure, not passed over as nothing
    // to do.
    EXPECT_FALSE(db->remove(ids[5]));
    const auto day = db->records_between(QDate(2026, 3, 1), QDate(2026, 3, 1));
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 1);
    EXPECT_EQ(day->front().rowid, ids[1]);

    // Taken from the query, so it carries the rowid by which update() finds the row to change.
    AttendanceRecord changed = day->front();
    changed.detail = QStringLiteral("共2节");
    changed.periods = 2;
    ASSERT_TRUE(db->update(changed));
    EXPECT_EQ(db->records_between(QDate(2026, 3, 1), QDate(2026, 3, 1))->front(), changed);
    // No row has this number, and an update that reaches no row must fail instead of inserting
    // one.
    changed.rowid = 999999;
    EXPECT_FALSE(db->update(changed));
}

// Many records in one transaction: each gets its own rowid and all of them are there, by range.
TEST_F(AttendanceDbTest, RecordsInsertedTogetherGetTheirRowidsAndAllReadBack) {
    auto db = create(QStringLiteral("k"));
    ASSERT_NE(db, nullptr);
    QList<AttendanceRecord> many;
    for (int d = 1; d <= 30; ++d) {
        many.append(record(QStringLiteral("张三"), QDate(2026, 4, d), QStringLiteral("事假")));
    }
    ASSERT_TRUE(db->insert_all(many));
    QSet<qint64> ids;
    // insert_all() writes the new rowids into the caller's list. Collected in a set, two equal
    // ones would shrink it below 30, and a 0 would mean a record that never got one.
    for (const AttendanceRecord& r : many) ids.insert(r.rowid);
    EXPECT_EQ(ids.size(), 30);
    EXPECT_FALSE(ids.contains(0));
    const auto april = db->records_between(QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_TRUE(april);
    EXPECT_EQ(april->size(), 30);
}

// Reads the file with a separate program, so that the key, the table statement and the form of the
// dates are judged by something other than the class that wrote them.
TEST_F(AttendanceDbTest, TheTableIsTheOfficeStatementWithItsIndexAndDatesArePadded) {
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    }
    {
        // The block closes the connection before the tool opens the same file.
        auto db = create(QStringLiteral("钥匙"));
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(
            db->insert(record(QStringLiteral("张三"), QDate(2026, 3, 1), QStringLiteral("事假"))));
    }
    // Feeds the script to the tool's standard input and returns both outputs together, since the
    // run without a key is expected to answer on the error channel. Closing the write channel ends
    // the input; without it the tool would keep waiting for more until the time limit.
    auto run = [&](const QString& script) {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {path});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    // The key has to be given before the first statement that reads the file. The last query
    // prints its two columns joined by "|", so "2026-03-01|1" below means a padded date and a 序号
    // left NULL by the insert.
    const QString with_key = run(
        QStringLiteral("PRAGMA key='钥匙';\nSELECT sql FROM sqlite_master WHERE name='考勤记录';\n"
                       "SELECT name FROM sqlite_master WHERE type='index';\n"
                       "SELECT 日期, 序号 IS NULL FROM 考勤记录;\n"));
    // SQLite keeps the statement as given, save the first keyword in capitals.
    EXPECT_TRUE(with_key.contains(kAttendanceTableStatement.mid(6))) << test::s(with_key);
    EXPECT_TRUE(with_key.contains(QStringLiteral("考勤记录_日期_姓名"))) << test::s(with_key);
    EXPECT_TRUE(with_key.contains(QStringLiteral("2026-03-01|1"))) << test::s(with_key);

    const QString without = run(QStringLiteral("SELECT count(*) FROM 考勤记录;\n"));
    // No date may show through, and the tool must also say why it cannot read the file; either of
    // two wordings will do.
    EXPECT_FALSE(without.contains(QStringLiteral("2026"))) << test::s(without);
    EXPECT_TRUE(without.contains(QStringLiteral("not a database")) ||
                without.contains(QStringLiteral("encrypted")))
        << test::s(without);
}

// A file whose creation was cut short (nothing in it, or a database without a table) gets the
// table when it is opened; a database of something else, or a table 考勤记录 of other columns,
// is refused as damaged and left as it was.
TEST_F(AttendanceDbTest, AFileWithoutTheTableGetsItAndAForeignDatabaseIsRefused) {
    // Held in a variable because a case below keeps a bare pointer into its bytes, which must stay
    // valid through the loop.
    const QByteArray table = kAttendanceTableStatement.toUtf8();
    struct Case {
        const char* name;
        const char* key;
        const char* sql;  // run on a new file; none: an empty file
        Failure expected;
    } cases[] = {
        {"an empty file", "", nullptr, Failure::none},
        {"an empty file opened with a key", "钥", nullptr, Failure::none},
        {"a database without tables", "", "PRAGMA user_version=3", Failure::none},
        {"a keyed database without tables", "钥", "PRAGMA user_version=3", Failure::none},
        {"the table without its index", "钥", table.constData(), Failure::none},
        {"a database of something else", "", "CREATE TABLE 成绩(姓名 TEXT)", Failure::damaged},
        {"the table with other columns", "钥", "CREATE TABLE 考勤记录(姓名 TEXT,日期 DATE)",
         Failure::damaged},
        {"the table without a column", "",
         "CREATE TABLE 考勤记录(序号 INT,姓名 TEXT(20),日期 DATE,星期 TEXT(6),项目 TEXT(16),"
         "详细情况 TEXT(30),所属午别 TEXT(6),单位（节） INT,单位（次） INT)",
         Failure::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        const QString key = QString::fromUtf8(c.key);
        if (c.sql) {
            // Setting user_version is enough to write a first page, so those cases have a real
            // database, keyed or plain, that still holds no table.
            ASSERT_TRUE(test::run_sql(path, key, c.sql));
        } else {
            test::put_file_bytes(path, {});
        }
        // Taken before the opening, which may itself write to the file when it adds the table.
        const QByteArray before = test::file_bytes(path);
        Failure failure;
        {
            auto db = open(key, &failure);
            EXPECT_EQ(failure, c.expected);
            if (!db) {
                EXPECT_EQ(test::file_bytes(path), before);
                continue;
            }
            // Succeeds only if the table is there now, whether it was in the file or added by this
            // opening.
            ASSERT_TRUE(db->insert(
                record(QStringLiteral("张三"), QDate(2026, 3, 2), QStringLiteral("事假"))));
        }
        // A second connection shows that the table and the record outlived the first one.
        auto again = open(key, &failure);
        ASSERT_NE(again, nullptr);
        const auto records = again->records_between(QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_TRUE(records);
        EXPECT_EQ(records->size(), 1);
        if (!key.isEmpty()) {
            // The table must have been added under the key given: had the empty file been filled
            // in as a plain database, it would open here without one. The caller may pass null
            // when it does not want the error text.
            EXPECT_EQ(AttendanceDb::open(path, {}, &failure, nullptr), nullptr);
        }
    }
}

// Damaged copies of a plain database are found when it is opened, not read as if they were
// whole, and the file is left as it was.
TEST_F(AttendanceDbTest, ADamagedFileIsRefusedAtOpeningAndKeptAsItWas) {
    {
        auto db = create({});
        ASSERT_NE(db, nullptr);
        // Enough records to spread over more than eight pages. For i = 599 the record is 教师39 on
        // 2026-10-27 with the detail 第7节 七(11)班 语文.
        QList<AttendanceRecord> many;
        for (int i = 0; i < 600; ++i) {
            many.append(record(QStringLiteral("教师%1").arg(i % 40),
                               QDate(2026, 1, 1).addDays(i % 300), QStringLiteral("事假"),
                               QStringLiteral("第%1节 七(%2)班 语文").arg(i % 8).arg(i % 12)));
        }
        ASSERT_TRUE(db->insert_all(many));
    }
    // Read after the connection has closed, so the file is complete. It was created without a key,
    // which leaves the header legible: bytes 16 and 17 hold the page size, high byte first, so
    // 0x10 0x00 gives 16 * 256 = 4096.
    const QByteArray whole = test::file_bytes(path);
    // The page size, as the file's header gives it.
    const int page = (static_cast<uchar>(whole[16]) << 8) | static_cast<uchar>(whole[17]);
    ASSERT_GE(page, 512);
    // With at least nine pages, the pages touched below, numbers 2, 3, pages / 2 and pages - 1
    // counted from zero, all differ, and none is the first page, whose damage would look like a
    // wrong key.
    ASSERT_GT(whole.size(), 8 * page);
    const int pages = static_cast<int>(whole.size() / page);
    struct Case {
        const char* name;
        // Takes the bytes by value, so each case damages a fresh copy and `whole` stays intact for
        // the next one and for the check at the end.
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"a page of the table zeroed",
         [&](QByteArray b) { return b.replace(3 * page, page, QByteArray(page, '\0')); }},
        {"the last page cut off", [&](QByteArray b) { return b.left((pages - 1) * page); }},
        {"two pages exchanged",
         [&](QByteArray b) {
             // Both pages are copied before either is overwritten. Each stays well formed in
             // itself and merely lies in the wrong place, so the damage shows only when the
             // structure of the file is checked.
             const QByteArray second = b.mid(2 * page, page);
             const QByteArray last = b.mid((pages - 1) * page, page);
             b.replace(2 * page, page, last);
             return b.replace((pages - 1) * page, page, second);
         }},
        {"a page header overwritten",
         [&](QByteArray b) { return b.replace((pages / 2) * page, 12, QByteArray(12, '\x7f')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = c.damage(whole);
        test::put_file_bytes(path, damaged);
        Failure failure;
        QString error;
        EXPECT_EQ(AttendanceDb::open(path, {}, &failure, &error), nullptr);
        EXPECT_EQ(failure, Failure::damaged) << test::s(error);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(test::file_bytes(path), damaged);
    }
    // The undamaged bytes still open, so the refusals above came from the damage and not from
    // writing the file back.
    test::put_file_bytes(path, whole);
    Failure failure;
    EXPECT_NE(open({}, &failure), nullptr);
}

// Amounts that no entry writes but a crafted file may hold are clamped to what the numbers can
// hold instead of wrapping to the other end.
TEST_F(AttendanceDbTest, HugeAmountsInTheFileAreClampedWhenRead) {
    // The connection closes at once; only the created table is wanted. The amounts go in by raw
    // SQL because the integer and float fields of a record could not carry 1e300.
    ASSERT_NE(create({}), nullptr);
    ASSERT_TRUE(test::run_sql(
        path, {},
        "INSERT INTO 考勤记录(姓名,日期,项目,单位（节）,单位（次）,单位（天）) VALUES"
        "('大','2026-03-02','事假',1e300,1e300,1e300),('大','2026-03-03','事假',1e300,1e300,1),"
        "('负','2026-03-02','事假',-1e300,-1e300,-1e300),"
        "('无穷','2026-03-02','事假',1e308,1e308,1),('无穷','2026-03-03','事假',1e308,1e308,1)"));
    Failure failure;
    auto db = open({}, &failure);
    ASSERT_NE(db, nullptr);
    // Only the first day, one row for each name; the rows of 3 March are there for the sums
    // further down.
    const auto records = db->records_between(QDate(2026, 3, 2), QDate(2026, 3, 2));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3);
    for (const AttendanceRecord& r : *records) {
        SCOPED_TRACE(r.name.toStdString());
        const bool negative = r.name == u"负";
        EXPECT_EQ(r.periods,
                  negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
        EXPECT_EQ(r.times, r.periods);
        // The days of 无穷 are an ordinary 1, so there is nothing to clamp.
        if (r.name != u"无穷") {
            EXPECT_EQ(r.days, negative ? -FLT_MAX : FLT_MAX);
        }
    }
    // The sums are clamped as well, to 64 bits. For 大 they come to 2e300, still a finite double;
    // for 无穷, 1e308 + 1e308 passes the largest double and becomes infinity, which must also end at
    // the maximum.
    const auto sums = db->item_sums_between(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(sums);
    ASSERT_EQ(sums->size(), 3);
    for (const AttendanceItemSums& sum : *sums) {
        SCOPED_TRACE(sum.name.toStdString());
        const qint64 expected = sum.name == u"负" ? std::numeric_limits<qint64>::min()
                                                  : std::numeric_limits<qint64>::max();
        EXPECT_EQ(sum.periods, expected);
        EXPECT_EQ(sum.times, expected);
    }
}

// A full disk refuses the whole batch with the disk's own reason, keeps what was stored before,
// and leaves the connection out of any transaction, so later writes are stored for good.
TEST_F(AttendanceDbTest, AFullDiskRefusesTheWholeBatchAndSaysTheDiskIsFull) {
    // The sizes choose where the disk runs out: 5 records of 10 bytes wait in memory until the
    // commit, while 400 of 12000 bytes, 4.8 MB, push pages out to the file in the middle of the
    // transaction.
    struct Case {
        const char* name;
        int records;
        int detail_bytes;
    } cases[] = {
        {"a few records", 5, 10},
        {"more records than the cache holds", 400, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        {
            auto db = create(QStringLiteral("k"));
            ASSERT_NE(db, nullptr);
            ASSERT_TRUE(db->insert(
                record(QStringLiteral("早"), QDate(2026, 3, 2), QStringLiteral("事假"))));
            QList<AttendanceRecord> batch;
            for (int i = 0; i < c.records; ++i) {
                batch.append(record(QStringLiteral("张三"), QDate(2026, 3, 3),
                                    QStringLiteral("事假"), QString(c.detail_bytes, u'x')));
            }
            {
                // The disk is full only within this block, so the insert after it has room again.
                test::FullDiskForDatabase full(path);
                EXPECT_FALSE(db->insert_all(batch));
            }
            // The reason must survive the rollback: an error text read only after undoing the
            // batch could have lost it.
            EXPECT_TRUE(db->last_error().contains(QStringLiteral("full")))
                << test::s(db->last_error());
            // Records inserted before the failure must not keep a rowid either, since their rows
            // were rolled back.
            for (const AttendanceRecord& r : batch) EXPECT_EQ(r.rowid, 0);
            // Were the failed transaction still open, this insert would seem to work and be lost
            // on closing. That is why the names are read through a new connection.
            ASSERT_TRUE(db->insert(
                record(QStringLiteral("晚"), QDate(2026, 3, 4), QStringLiteral("事假"))));
        }
        Failure failure;
        auto db = open(QStringLiteral("k"), &failure);
        ASSERT_NE(db, nullptr);
        const auto stored = db->records_between(QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_TRUE(stored);
        QStringList names;
        for (const AttendanceRecord& r : *stored) names << r.name;
        // The batch is dated 3 March, between these two, so any record of it that was kept would
        // show up in the middle.
        EXPECT_EQ(names, (QStringList{QStringLiteral("早"), QStringLiteral("晚")}));
    }
}

}  // namespace
}  // namespace qinghe
