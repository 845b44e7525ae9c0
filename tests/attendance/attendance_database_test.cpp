// Opening a timetable's attendance database: where it lies, its creation with and without a
// password, the password check, the backup at the first opening, another timetable, failures.
#include "attendance/attendance_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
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
        return open_attendance_database(connection, path, OptionsIni());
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
    EXPECT_EQ(test::file_bytes(attendance_backup_path()),
              test::file_bytes(database_of(QStringLiteral("初一"))));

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
         "考勤数据文件不能用课表中保存的密码打开"},
        {"no room for the backup",
         [&] {
             // A file where the backup folder would go.
             QDir(QFileInfo(attendance_backup_path()).path()).removeRecursively();
             test::put_file_bytes(QFileInfo(attendance_backup_path()).path(), "x");
         },
         "考勤数据文件无法备份"},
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

}  // namespace
}  // namespace qinghe
