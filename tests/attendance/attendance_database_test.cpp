// Opening a timetable's attendance database: where it lies, its creation with and without a
// password, the password check, the backup at the first opening, another timetable, failures;
// and crashes at every step of a creation, a password change and a backup.
#include "attendance/attendance_database.h"

#define SQLITE_HAS_CODEC 1
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/fault_injection.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/raw_sql.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

class AttendanceDatabaseTest : public ::testing::Test {
  protected:
    QString timetable(const QString& name) {
        QDir().mkpath(timetable_folder());
        const QString path = timetable_folder() + u'/' + name + QStringLiteral(".PKB");
        test::FixtureSchool school;
        school.grades = {{1, QStringLiteral("2+0+0")}};
        EXPECT_TRUE(school.write(path));
        return path;
    }
    QString database_of(const QString& name) {
        return attendance_folder() + u'/' + name + QStringLiteral(" 考勤.db");
    }
    bool open(const QString& path) {
        return open_attendance_database(connection, StoreDocument(path), OptionsIni());
    }

    test::TempHome home;
    PromptRecorder prompts;
    AttendanceConnection connection;
};

TEST_F(AttendanceDatabaseTest, ANewDatabaseWithoutPasswordIsAskedForOnceAndBackedUp) {
    const QString tt = timetable(QStringLiteral("初一"));
    prompts.answer_question(false);
    ASSERT_TRUE(open(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kCreateDatabaseQuestion});
    ASSERT_NE(connection.db(), nullptr);
    EXPECT_EQ(connection.db()->path(), database_of(QStringLiteral("初一")));
    EXPECT_TRUE(QFileInfo::exists(database_of(QStringLiteral("初一"))));
    EXPECT_EQ(StoreBatch(tt, kDataPassword).read(kPasswordSection, kPasswordKey), QString());
    EXPECT_TRUE(StoreBatch(tt, kDataPassword).has_section(kPasswordSection));
    // The backup holds the database's records and table, under the database's key.
    {
        AttendanceDb::Failure failure;
        QString error;
        auto backup = AttendanceDb::open(attendance_backup_path(), {}, &failure, &error);
        ASSERT_NE(backup, nullptr) << test::s(error);
        EXPECT_EQ(backup->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1)),
                  connection.db()->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1)));
    }

    // Later openings in the run ask nothing and take no copy; a new run copies again.
    QFile::remove(attendance_backup_path());
    prompts.clear();
    ASSERT_TRUE(open(tt));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(attendance_backup_path()));
    connection.close();
    ASSERT_TRUE(open(tt));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(attendance_backup_path()));
}

TEST_F(AttendanceDatabaseTest, APasswordIsStoredAsKeyAndAskedAtEachFirstOpening) {
    const QString tt = timetable(QStringLiteral("初一"));
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("Ab1"));
    ASSERT_TRUE(open(tt));
    EXPECT_EQ(StoreBatch(tt, kDataPassword).read(kPasswordSection, kPasswordKey),
              QStringLiteral("Ab1"));
    AttendanceDb::Failure failure;
    QString error;
    EXPECT_EQ(AttendanceDb::open(database_of(QStringLiteral("初一")), {}, &failure, &error),
              nullptr);
    EXPECT_EQ(failure, AttendanceDb::Failure::wrong_key);

    for (const std::optional<QString>& wrong :
         {std::optional<QString>(QStringLiteral("ab1")), std::optional<QString>(),
          std::optional<QString>(QString())}) {
        connection.close();
        QFile::remove(attendance_backup_path());
        prompts.clear();
        prompts.answer_text(wrong);
        EXPECT_FALSE(open(tt));
        EXPECT_EQ(connection.db(), nullptr);
        EXPECT_EQ(prompts.messages(), QStringList{kWrongPasswordMessage});
        // The copy is taken before the question.
        EXPECT_TRUE(QFileInfo::exists(attendance_backup_path()));
    }
    prompts.clear();
    prompts.answer_text(QStringLiteral("Ab1"));
    EXPECT_TRUE(open(tt));
    EXPECT_TRUE(prompts.messages().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, kDatabasePasswordPrompt);
    EXPECT_FALSE(prompts.shown()[0].masked);
}

// U+E78D goes into the timetable file as "?": the records would be keyed with a password that
// no later opening reads back.
TEST_F(AttendanceDatabaseTest, APasswordTheFileCannotKeepIsRefusedAndNothingIsMade) {
    const QString unkept = QString(QChar(0xE78D));
    const QString tt = timetable(QStringLiteral("初一"));
    const QByteArray before = test::file_bytes(tt);
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("Ab") + unkept);
    EXPECT_FALSE(open(tt));
    EXPECT_EQ(prompts.last_message(), QStringLiteral("密码含有不能保存的字符“") + unkept +
                                          QStringLiteral("”(GBK编码里没有这个字),请修改后再试!"));
    EXPECT_EQ(connection.db(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(database_of(QStringLiteral("初一"))));
    EXPECT_EQ(test::file_bytes(tt), before);
}

TEST_F(AttendanceDatabaseTest, AnotherTimetableOpensItsOwnDatabaseWithItsOwnCheck) {
    const QString first = timetable(QStringLiteral("初一"));
    const QString second = timetable(QStringLiteral("初二"));
    prompts.answer_question(false);
    ASSERT_TRUE(open(first));
    ASSERT_TRUE(connection.db()->insert({0, QStringLiteral("张三"), QDate(2026, 3, 4)}));

    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("二"));
    ASSERT_TRUE(open(second));
    EXPECT_EQ(connection.db()->path(), database_of(QStringLiteral("初二")));
    EXPECT_TRUE(
        connection.db()->records_between(QDate(2026, 1, 1), QDate(2026, 12, 31))->isEmpty());

    // Back to the first: its own (empty) password, its own records; then the second again
    // asks for its password.
    prompts.clear();
    ASSERT_TRUE(open(first));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(connection.db()->records_between(QDate(2026, 1, 1), QDate(2026, 12, 31))->size(), 1);
    prompts.answer_text(QStringLiteral("错"));
    EXPECT_FALSE(open(second));
    EXPECT_EQ(prompts.last_message(), kWrongPasswordMessage);
    EXPECT_EQ(connection.db(), nullptr);
}

TEST_F(AttendanceDatabaseTest, FailuresAreReportedAndStopTheOpening) {
    const QString tt = timetable(QStringLiteral("初一"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message_start;
    } cases[] = {
        {"a file that is no database",
         [&] {
             QDir().mkpath(attendance_folder());
             test::put_file_bytes(database_of(QStringLiteral("初一")), "plain text");
         },
         "考勤数据文件打不开,密码不对,或文件已损坏"},
        {"a chosen file in a folder that cannot be made",
         [&] {
             test::put_file_bytes(home.file(QStringLiteral("不是文件夹")), "x");
             OptionsIni options;
             options.set_use_custom_database(true);
             options.set_database_path(home.file(QStringLiteral("不是文件夹/考勤.db")));
         },
         "考勤数据文件无法创建"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        prompts.clear();
        prompts.answer_question(false);
        EXPECT_FALSE(open(tt));
        EXPECT_EQ(connection.db(), nullptr);
        EXPECT_TRUE(prompts.last_message().startsWith(QString::fromUtf8(c.message_start)))
            << test::s(prompts.last_message());
        QFile::remove(database_of(QStringLiteral("初一")));
        QFile::remove(QFileInfo(attendance_backup_path()).path());
        QFile::remove(options_path());
    }
    EXPECT_EQ(test::file_bytes(home.file(QStringLiteral("不是文件夹"))), "x");
}

// A file that is not a whole attendance file is told at the opening and at a password change,
// unchanged: a table 考勤记录 of other columns or a database without it as a damaged file; a
// damaged first page, which the key's check cannot tell from a wrong key, as either.
TEST_F(AttendanceDatabaseTest, AFileThatIsNotAWholeAttendanceFileIsToldAndKept) {
    const QString table = kAttendanceTableStatement;
    const QString damaged = QStringLiteral("考勤数据文件已损坏");
    const QString either = QStringLiteral("考勤数据文件打不开,密码不对,或文件已损坏");
    const struct {
        const char* name;
        QString sql;
        bool first_page_damaged;
        QString opening;  // how the message at the opening starts
        QString change;   // how the message of the password change starts
    } cases[] = {
        {"a table of other columns", u"CREATE TABLE 考勤记录(姓名 TEXT,日期 DATE)"_qs, false,
         damaged, damaged},
        {"the table with a column more", table + u";ALTER TABLE 考勤记录 ADD 备注 TEXT"_qs, false,
         damaged, damaged},
        {"the table with a column of another type",
         QString(table).replace(u"单位（天） REAL"_qs, u"单位（天） TEXT"_qs), false, damaged,
         damaged},
        {"a database of something else", u"CREATE TABLE 成绩(姓名 TEXT)"_qs, false, damaged,
         damaged},
        {"the first page damaged", table, true, either, password_texts::kOpenFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome trial;
        const QString tt = timetable(QStringLiteral("初一"));
        const QString db_path = database_of(QStringLiteral("初一"));
        ASSERT_TRUE(write_store_item(tt, kDataPassword, kPasswordSection, kPasswordKey,
                                     QStringLiteral("钥")));
        QDir().mkpath(attendance_folder());
        ASSERT_TRUE(test::run_sql(db_path, QStringLiteral("钥"), c.sql.toUtf8().constData()));
        if (c.first_page_damaged) {
            QByteArray bytes = test::file_bytes(db_path);
            bytes[200] = static_cast<char>(bytes[200] ^ 0x5a);
            test::put_file_bytes(db_path, bytes);
        }
        const QByteArray before = test::file_bytes(db_path);

        PromptRecorder answers;
        answers.answer_text(QStringLiteral("钥"));
        EXPECT_FALSE(open(tt));
        EXPECT_EQ(connection.db(), nullptr);
        EXPECT_TRUE(answers.last_message().startsWith(c.opening))
            << test::s(answers.last_message());
        EXPECT_TRUE(answers.last_message().contains(db_path)) << test::s(answers.last_message());

        answers.clear();
        answers.answer_text(QStringLiteral("钥"));
        answers.answer_text(QStringLiteral("新"));
        change_attendance_password(connection, StoreDocument(tt));
        ASSERT_EQ(answers.messages().size(), 1) << test::s(answers.messages().join(u'|'));
        EXPECT_TRUE(answers.messages()[0].startsWith(c.change)) << test::s(answers.messages()[0]);
        EXPECT_EQ(read_store_item(tt, kDataPassword, kPasswordSection, kPasswordKey),
                  QStringLiteral("钥"));
        EXPECT_EQ(test::file_bytes(db_path), before);
    }
}

TEST_F(AttendanceDatabaseTest, TheLocationNeverNamesTheTimetableItself) {
    const QString tt = timetable(QStringLiteral("初一"));
    OptionsIni options;
    EXPECT_EQ(locate_attendance_database(options, tt), database_of(QStringLiteral("初一")));
    options.set_use_custom_database(true);
    options.set_database_path(home.file(QStringLiteral("自选.db")));
    EXPECT_EQ(locate_attendance_database(options, tt), home.file(QStringLiteral("自选.db")));
    options.set_database_path(tt);
    EXPECT_EQ(locate_attendance_database(options, tt), database_of(QStringLiteral("初一")));
    const QString lower = home.file(QStringLiteral("a.PKB/初二.pkb"));
    options.set_use_custom_database(false);
    EXPECT_EQ(locate_attendance_database(options, lower),
              home.file(QStringLiteral("a.PKB/初二 考勤.db")));
}

// The database as a crash may leave it, with a good backup of it taken before.
class AttendanceCrashTest : public AttendanceDatabaseTest {
  protected:
    // The timetable 初一 with its database (password `key`) holding one record, no connection.
    QString timetable_with_database(const QString& key) {
        const QString tt = timetable(QStringLiteral("初一"));
        PromptRecorder answers;
        answers.answer_question(!key.isEmpty());
        answers.answer_text(key);
        EXPECT_TRUE(open(tt));
        EXPECT_TRUE(connection.db()->insert(record(QStringLiteral("张三"))));
        connection.close();
        return tt;
    }
    static AttendanceRecord record(const QString& name) {
        AttendanceRecord r;
        r.name = name;
        r.date = QDate(2026, 3, 2);
        r.item = QStringLiteral("事假");
        r.days = 1;
        return r;
    }
    // The names of the records in the file, read with `key`; "unreadable" when it does not open.
    static QStringList names_in(const QString& path, const QString& key) {
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::open(path, key, &failure, &error);
        if (!db) return {QStringLiteral("unreadable: ") + error};
        const auto records = db->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1));
        if (!records) return {QStringLiteral("unreadable: ") + db->last_error()};
        QStringList names;
        for (const AttendanceRecord& r : *records) names << r.name;
        return names;
    }
    // The first opening of a run, as the user answers it: the stored password when one is asked.
    bool reopen(const QString& tt) {
        connection.close();
        PromptRecorder answers;
        answers.answer_question(false);
        answers.answer_text(read_store_item(tt, kDataPassword, kPasswordSection, kPasswordKey));
        const bool opened = open(tt);
        if (!opened) ADD_FAILURE() << test::s(answers.messages().join(u'|'));
        return opened;
    }
};

// After a kill inside a transaction the database has a hot journal; the backup is taken through
// the database, so it holds what was committed and nothing of the cut transaction.
TEST_F(AttendanceCrashTest, TheBackupAfterAKilledTransactionHoldsWhatWasCommitted) {
    for (const char* key : {"", "钥"}) {
        SCOPED_TRACE(key);
        test::TempHome trial;
        const QString password = QString::fromUtf8(key);
        const QString tt = timetable_with_database(password);
        const QString db_path = database_of(QStringLiteral("初一"));
        test::run_and_kill([&](const std::function<void()>& die) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(db_path).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr);
            const QByteArray k = password.toUtf8();
            if (!password.isEmpty()) sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
            // Committed records first, so that the cut transaction changes pages of a tree;
            // a small cache, so that its pages reach the file before its end.
            sqlite3_exec(
                db,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
                " INSERT INTO 考勤记录(姓名,日期,项目,详细情况) SELECT '已提交',"
                " '2026-03-02','事假',hex(randomblob(30)) FROM n;"
                "PRAGMA cache_size=8; BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
                " INSERT INTO 考勤记录(姓名,日期,项目,详细情况) SELECT '未提交',"
                " '2026-03-02','事假',hex(randomblob(100)) FROM n",
                nullptr, nullptr, nullptr);
            die();
        });
        ASSERT_TRUE(QFileInfo::exists(db_path + QStringLiteral("-journal")));
        ASSERT_TRUE(reopen(tt));
        QStringList committed(300, QStringLiteral("已提交"));
        committed.append(QStringLiteral("张三"));
        EXPECT_EQ(names_in(attendance_backup_path(), password), committed);
        EXPECT_EQ(names_in(db_path, password), committed);
    }
}

// A backup that cannot be taken is told, and the attendance window and the statistics open all
// the same; a good backup taken before is never replaced by a cut or unchecked copy.
TEST_F(AttendanceCrashTest, ABackupThatCannotBeTakenIsToldAndTheOpeningGoesOn) {
    // In the program folder of the case that runs.
    const auto backup_folder = [] { return QFileInfo(attendance_backup_path()).path(); };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool keeps_the_old_backup;
    } cases[] = {
        {"a file where the backup folder goes",
         [&] {
             QDir(backup_folder()).removeRecursively();
             test::put_file_bytes(backup_folder(), "x");
         },
         false},
        {"a full disk under the backup folder", [] {}, true},
    };
    for (const Case& c : cases) {
        for (const bool statistics : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (statistics ? " (statistics)" : " (window)"));
            test::TempHome trial;
            const QString tt = timetable_with_database(QStringLiteral("钥"));
            // The good backup of another database.
            QDir().mkpath(backup_folder());
            test::put_file_bytes(attendance_backup_path(), "the good backup");
            c.arrange();
            std::optional<test::FullDiskForDatabase> full;
            if (c.keeps_the_old_backup) full.emplace(backup_folder());
            PromptRecorder answers;
            answers.answer_text(QStringLiteral("钥"));
            const bool opened = statistics ? open_recorded_attendance_database(
                                                 connection, StoreDocument(tt), OptionsIni()) ==
                                                 RecordedDatabase::opened
                                           : open(tt);
            full.reset();
            EXPECT_TRUE(opened);
            ASSERT_NE(connection.db(), nullptr);
            EXPECT_EQ(
                connection.db()->records_between(QDate(2026, 3, 1), QDate(2026, 3, 31))->size(), 1);
            ASSERT_EQ(answers.messages().size(), 1) << test::s(answers.messages().join(u'|'));
            EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("考勤数据文件无法备份")));
            if (c.keeps_the_old_backup) {
                EXPECT_EQ(test::file_bytes(attendance_backup_path()), "the good backup");
                EXPECT_EQ(QDir(backup_folder()).entryList(QDir::Files),
                          QStringList{QStringLiteral("beifen.db")});
            }
            connection.close();
        }
    }

    // At the creation too: the new database is made and used.
    test::TempHome trial;
    const QString tt = timetable(QStringLiteral("初二"));
    test::put_file_bytes(backup_folder(), "x");
    PromptRecorder answers;
    answers.answer_question(false);
    EXPECT_TRUE(open(tt));
    EXPECT_NE(connection.db(), nullptr);
    EXPECT_EQ(answers.messages().size(), 2);
    EXPECT_TRUE(answers.last_message().startsWith(QStringLiteral("考勤数据文件无法备份")));
}

// A damaged database is told and not used, and the good backup stays.
TEST_F(AttendanceCrashTest, ADamagedDatabaseIsToldAndTheBackupKept) {
    const QString tt = timetable_with_database(QString());
    const QString db_path = database_of(QStringLiteral("初一"));
    const QByteArray whole = test::file_bytes(db_path);
    const QByteArray good_backup = test::file_bytes(attendance_backup_path());
    ASSERT_FALSE(good_backup.isEmpty());
    const int page = (static_cast<uchar>(whole[16]) << 8) | static_cast<uchar>(whole[17]);
    const QByteArray damaged = whole.left(whole.size() - page);
    test::put_file_bytes(db_path, damaged);
    PromptRecorder answers;
    EXPECT_FALSE(open(tt));
    EXPECT_EQ(connection.db(), nullptr);
    EXPECT_TRUE(answers.last_message().startsWith(QStringLiteral("考勤数据文件已损坏")))
        << test::s(answers.last_message());
    EXPECT_EQ(test::file_bytes(db_path), damaged);
    EXPECT_EQ(test::file_bytes(attendance_backup_path()), good_backup);
}

// A crash at any step of the first opening leaves either no database (the next opening creates
// it, asking again) or one with its table that opens with the stored password.
TEST_F(AttendanceCrashTest, ACrashAtAnyStepOfTheCreationLeavesAUsableDatabaseOrNone) {
    for (const char* key : {"", "钥"}) {
        SCOPED_TRACE(key);
        const QString password = QString::fromUtf8(key);
        const auto first_opening = [&] {
            PromptRecorder answers;
            answers.answer_question(!password.isEmpty());
            answers.answer_text(password);
            open(timetable_folder() + QStringLiteral("/初一.PKB"));
        };
        int points = 0;
        {
            test::TempHome trial;
            timetable(QStringLiteral("初一"));
            points = static_cast<int>(test::fault_points_of(first_opening).size());
        }
        EXPECT_GE(points, 3);
        for (int i = 0; i < points; ++i) {
            SCOPED_TRACE(i);
            test::TempHome trial;
            const QString tt = timetable(QStringLiteral("初一"));
            ASSERT_TRUE(test::run_killed_at(i, first_opening));
            const bool made = QFileInfo::exists(database_of(QStringLiteral("初一")));
            connection.close();
            PromptRecorder answers;
            answers.answer_question(!password.isEmpty());
            answers.answer_text(password);
            ASSERT_TRUE(open(tt)) << test::s(answers.messages().join(u'|'));
            EXPECT_EQ(answers.messages().contains(kCreateDatabaseQuestion), !made);
            ASSERT_TRUE(connection.db()->insert(record(QStringLiteral("李四"))));
            ASSERT_TRUE(reopen(tt));
            EXPECT_EQ(names_in(database_of(QStringLiteral("初一")), password),
                      QStringList{QStringLiteral("李四")});
        }
    }
}

// A crash at any step of a password change leaves the password the timetable holds opening the
// file with every record; once the new password is stored, it is the one that opens.
TEST_F(AttendanceCrashTest, ACrashAtAnyStepOfAPasswordChangeLeavesTheStoredPasswordOpening) {
    const auto change = [](const QString& tt) {
        return [tt] {
            PromptRecorder answers;
            answers.answer_text(QStringLiteral("旧"));
            answers.answer_text(QStringLiteral("新"));
            AttendanceConnection unused;
            change_attendance_password(unused, StoreDocument(tt));
        };
    };
    int points = 0;
    {
        test::TempHome trial;
        const QString tt = timetable_with_database(QStringLiteral("旧"));
        points = static_cast<int>(test::fault_points_of(change(tt)).size());
        EXPECT_EQ(names_in(database_of(QStringLiteral("初一")), QStringLiteral("新")),
                  QStringList{QStringLiteral("张三")});
    }
    EXPECT_GE(points, 2);
    QStringList stored_after;
    for (int i = 0; i < points; ++i) {
        SCOPED_TRACE(i);
        test::TempHome trial;
        const QString tt = timetable_with_database(QStringLiteral("旧"));
        ASSERT_TRUE(test::run_killed_at(i, change(tt)));
        const QString stored = read_store_item(tt, kDataPassword, kPasswordSection, kPasswordKey);
        stored_after << stored;
        ASSERT_TRUE(reopen(tt));
        EXPECT_EQ(connection.db()->records_between(QDate(2026, 3, 1), QDate(2026, 3, 31))->size(),
                  1);
        connection.close();
        // And the password can be changed again from there.
        PromptRecorder answers;
        answers.answer_text(stored);
        answers.answer_text(QStringLiteral("再"));
        change_attendance_password(connection, StoreDocument(tt));
        EXPECT_EQ(answers.last_message(), password_texts::kChanged);
        EXPECT_EQ(names_in(database_of(QStringLiteral("初一")), QStringLiteral("再")),
                  QStringList{QStringLiteral("张三")});
    }
    EXPECT_TRUE(stored_after.contains(QStringLiteral("旧")));
    EXPECT_TRUE(stored_after.contains(QStringLiteral("新")));
}

// The backup is taken again under the new password as part of the change, so that it opens
// with the password the timetable now holds, whether the connection served the file or not.
TEST_F(AttendanceCrashTest, APasswordChangeTakesTheBackupUnderTheNewPassword) {
    const struct {
        bool connected;
        const char* new_password;
    } table[] = {{false, "新"}, {true, "新"}, {false, ""}, {true, ""}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.connected ? "connected, " : "closed, ") + row.new_password);
        test::TempHome trial;
        const QString tt = timetable_with_database(QStringLiteral("旧"));
        const QString new_password = QString::fromUtf8(row.new_password);
        // The backup of the run's first opening, under the old password.
        ASSERT_TRUE(reopen(tt));
        if (!row.connected) connection.close();
        ASSERT_EQ(names_in(attendance_backup_path(), QStringLiteral("旧")),
                  QStringList{QStringLiteral("张三")});
        PromptRecorder answers;
        answers.answer_text(QStringLiteral("旧"));
        answers.answer_text(new_password);
        change_attendance_password(connection, StoreDocument(tt));
        EXPECT_EQ(answers.messages(),
                  (QStringList{password_texts::kChangeSucceeded, password_texts::kChanged}));
        EXPECT_EQ(names_in(attendance_backup_path(), new_password),
                  QStringList{QStringLiteral("张三")});
        EXPECT_EQ(names_in(attendance_backup_path(), QStringLiteral("旧")).size(), 1);
        EXPECT_TRUE(names_in(attendance_backup_path(), QStringLiteral("旧"))[0].startsWith(
            QStringLiteral("unreadable")));
        EXPECT_EQ(connection.db() != nullptr, row.connected);
        if (row.connected) {
            EXPECT_TRUE(connection.db()->insert(record(QStringLiteral("李四"))));
        }
        EXPECT_EQ(QDir(QFileInfo(attendance_backup_path()).path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("beifen.db")});
    }
}

// When the timetable cannot take the new password the file keeps its old one, and the user is
// told only that.
TEST_F(AttendanceCrashTest, ATimetableThatCannotTakeTheNewPasswordLeavesTheOldOneWithOneMessage) {
    const QString tt = timetable_with_database(QStringLiteral("旧"));
    const QByteArray timetable_bytes = test::file_bytes(tt);
    PromptRecorder answers;
    answers.answer_text(QStringLiteral("旧"));
    answers.answer_text(QStringLiteral("新"));
    answers.on_shown([&](const PromptRecorder::Shown& shown) {
        // The timetable turns unreadable, so no write to it can succeed.
        if (shown.text == password_texts::kNewPrompt) test::put_file_bytes(tt, "damaged");
    });
    change_attendance_password(connection, StoreDocument(tt));
    EXPECT_EQ(answers.messages(),
              QStringList{QStringLiteral("课表文件无法写入,考勤数据文件的密码没有修改!")});
    test::put_file_bytes(tt, timetable_bytes);
    EXPECT_EQ(names_in(database_of(QStringLiteral("初一")), QStringLiteral("旧")),
              QStringList{QStringLiteral("张三")});
    // And so does its backup, taken when the database was made.
    EXPECT_EQ(names_in(attendance_backup_path(), QStringLiteral("旧")), QStringList{});
    EXPECT_TRUE(reopen(tt));
}

}  // namespace
}  // namespace qinghe
