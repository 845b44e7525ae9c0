// The attendance database on temporary files: creation with and without a key, the key checked
// at opening, ISO dates and ranges, rowids, and the file as the sqlcipher tool reads it.
#include "platform/attendance_db.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using Failure = AttendanceDb::Failure;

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

class AttendanceDbTest : public ::testing::Test {
  protected:
    std::unique_ptr<AttendanceDb> create(const QString& key) {
        Failure failure;
        QString error;
        auto db = AttendanceDb::create(path, key, &failure, &error);
        EXPECT_EQ(failure, Failure::none) << error.toStdString();
        return db;
    }
    std::unique_ptr<AttendanceDb> open(const QString& key, Failure* failure) {
        QString error;
        return AttendanceDb::open(path, key, failure, &error);
    }

    test::TempHome home;
    QString path = home.file(QStringLiteral("初一 考勤.db"));
};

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
        QFile::remove(path);
        ASSERT_NE(create(QString::fromUtf8(c.key_at_creation)), nullptr);
        Failure failure;
        const auto db = open(QString::fromUtf8(c.key_at_opening), &failure);
        EXPECT_EQ(failure, c.expected);
        EXPECT_EQ(db != nullptr, c.expected == Failure::none);
        if (db) {
            EXPECT_TRUE(db->records_between(QDate(2026, 1, 1), QDate(2026, 12, 31)));
        }
    }
}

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
    EXPECT_EQ(failure, Failure::wrong_key);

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
    QList<qint64> ids;
    for (const AttendanceRecord& r : stored) {
        const std::optional<qint64> id = db->insert(r);
        ASSERT_TRUE(id);
        EXPECT_FALSE(ids.contains(*id));
        ids.append(*id);
    }
    const auto march_to_october = db->records_between(QDate(2026, 3, 1), QDate(2026, 10, 31));
    ASSERT_TRUE(march_to_october);
    QStringList seen;
    for (const AttendanceRecord& r : *march_to_october) {
        seen << r.date.toString(Qt::ISODate) + u' ' + r.name + u' ' + r.item;
        const qsizetype i = ids.indexOf(r.rowid);
        ASSERT_GE(i, 0);
        AttendanceRecord expected = stored[i];
        expected.rowid = r.rowid;
        EXPECT_EQ(r, expected);
    }
    EXPECT_EQ(seen, (QStringList{"2026-03-01 张三 事假", "2026-03-01 张三 代课",
                                 "2026-03-10 O'Brien 病假", "2026-10-02 王五 事假",
                                 "2026-10-31 李明 旷课"}));

    // Deleting by rowid removes that record and no other, also of the same person and day.
    ASSERT_TRUE(db->remove(ids[5]));
    EXPECT_FALSE(db->remove(ids[5]));
    const auto day = db->records_between(QDate(2026, 3, 1), QDate(2026, 3, 1));
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 1);
    EXPECT_EQ(day->front().rowid, ids[1]);

    AttendanceRecord changed = day->front();
    changed.detail = QStringLiteral("共2节");
    changed.periods = 2;
    ASSERT_TRUE(db->update(changed));
    EXPECT_EQ(db->records_between(QDate(2026, 3, 1), QDate(2026, 3, 1))->front(), changed);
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
    for (const AttendanceRecord& r : many) ids.insert(r.rowid);
    EXPECT_EQ(ids.size(), 30);
    EXPECT_FALSE(ids.contains(0));
    const auto april = db->records_between(QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_TRUE(april);
    EXPECT_EQ(april->size(), 30);
}

TEST_F(AttendanceDbTest, TheTableIsTheOfficeStatementWithItsIndexAndDatesArePadded) {
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    }
    {
        auto db = create(QStringLiteral("钥匙"));
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(
            db->insert(record(QStringLiteral("张三"), QDate(2026, 3, 1), QStringLiteral("事假"))));
    }
    auto run = [&](const QString& script) {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {path});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    const QString with_key = run(
        QStringLiteral("PRAGMA key='钥匙';\nSELECT sql FROM sqlite_master WHERE name='考勤记录';\n"
                       "SELECT name FROM sqlite_master WHERE type='index';\n"
                       "SELECT 日期, 序号 IS NULL FROM 考勤记录;\n"));
    // SQLite keeps the statement as given, save the first keyword in capitals.
    EXPECT_TRUE(with_key.contains(kAttendanceTableStatement.mid(6))) << test::s(with_key);
    EXPECT_TRUE(with_key.contains(QStringLiteral("考勤记录_日期_姓名"))) << test::s(with_key);
    EXPECT_TRUE(with_key.contains(QStringLiteral("2026-03-01|1"))) << test::s(with_key);

    const QString without = run(QStringLiteral("SELECT count(*) FROM 考勤记录;\n"));
    EXPECT_FALSE(without.contains(QStringLiteral("2026"))) << test::s(without);
    EXPECT_TRUE(without.contains(QStringLiteral("not a database")) ||
                without.contains(QStringLiteral("encrypted")))
        << test::s(without);
}

}  // namespace
}  // namespace qinghe
