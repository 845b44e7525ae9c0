// One step of an attendance scenario on the program folder $QINGHE_HOME, for crash trials: run a
// step under the crash-injection shim (SIGKILL at its N-th file write, sync, rename or unlink),
// then check what the files hold.
//
//     attendance_crash SCENARIO STEP
//
// Scenarios and their steps:
//   password   setup | run (the password change 旧 to 新) | check
//   create     setup | run (the first opening, creating the database under 钥) | check
//   batch      setup | run (a large transaction) | check (the opening takes the backup)
//   rows       setup | run (records saved one by one) | check (the opening takes the backup)
//   backup     setup (a transaction killed half-way) | run (the opening and its backup) | check
//
// setup and check print one line and end with 0 when all is well; check ends with 1 and says
// what is wrong otherwise.
#define SQLITE_HAS_CODEC 1
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <deque>
#include <functional>

#include "attendance/attendance_database.h"
#include "platform/prompts.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"

using namespace qinghe;

namespace {

const QString kKey = QStringLiteral("钥");
const int kCommitted = 300;  // records in the database before the step that is cut
const int kBatch = 1500;     // records of the large transaction
const int kRows = 8;         // records saved one by one

// Answers Yes to every question and the texts given, in order; keeps the messages.
class ScriptedPrompts final : public SilentPrompts {
  public:
    explicit ScriptedPrompts(QStringList texts) : texts_(texts.begin(), texts.end()) {
        install_prompts(this);
    }
    ~ScriptedPrompts() override { install_prompts(nullptr); }
    void information(const QString& text, const QString&) override { messages << text; }
    bool question(const QString&, const QString&) override { return true; }
    std::optional<QString> input_text(const QString&, const QString&, const QString&,
                                      bool) override {
        if (texts_.empty()) return std::nullopt;
        QString text = texts_.front();
        texts_.pop_front();
        return text;
    }
    QStringList messages;

  private:
    std::deque<QString> texts_;
};

QString timetable_path() {
    return timetable_folder() + QStringLiteral("/初一.PKB");
}
QString database_path() {
    return attendance_folder() + QStringLiteral("/初一 考勤.db");
}
QString stored_password() {
    return read_store_item(timetable_path(), kDataPassword, kPasswordSection, kPasswordKey);
}

AttendanceRecord record(const QString& name, int day) {
    AttendanceRecord r;
    r.name = name;
    r.date = QDate(2026, 3, 1).addDays(day % 28);
    r.weekday = QStringLiteral("星期一");
    r.item = QStringLiteral("事假");
    r.detail = QStringLiteral("第%1节 七(%2)班 语文").arg(day % 8 + 1).arg(day % 12 + 1);
    r.half_day = QStringLiteral("上午");
    r.days = 1;
    return r;
}

int fail(const QString& why) {
    std::printf("fault: %s\n", qPrintable(why));
    return 1;
}

// The first opening of a run, answered with the stored password.
std::unique_ptr<AttendanceConnection> opened(QStringList* messages) {
    auto connection = std::make_unique<AttendanceConnection>();
    ScriptedPrompts answers({stored_password()});
    const bool ok =
        open_attendance_database(*connection, StoreDocument(timetable_path()), OptionsIni());
    *messages = answers.messages;
    if (!ok) return nullptr;
    return connection;
}

// Counts the records of each name in the file, read with the key; nothing when it does not open.
std::optional<QMap<QString, int>> names_in(const QString& path, const QString& key, QString* why) {
    AttendanceDb::Failure failure;
    auto db = AttendanceDb::open(path, key, &failure, why);
    if (!db) return std::nullopt;
    const auto records = db->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!records) {
        *why = db->last_error();
        return std::nullopt;
    }
    QMap<QString, int> names;
    for (const AttendanceRecord& r : *records) names[r.name] += 1;
    return names;
}

// The timetable with its database under `key` holding the committed records, and a backup.
int setup_database(const QString& key) {
    QDir().mkpath(timetable_folder());
    test::FixtureSchool school;
    school.grades = {{1, QStringLiteral("2+0+0")}};
    if (!school.write(timetable_path())) return fail(QStringLiteral("cannot write the timetable"));
    ScriptedPrompts answers({key});
    AttendanceConnection connection;
    if (!open_attendance_database(connection, StoreDocument(timetable_path()), OptionsIni())) {
        return fail(QStringLiteral("cannot create the database: ") + answers.messages.join(u'|'));
    }
    QList<AttendanceRecord> records;
    for (int i = 0; i < kCommitted; ++i) records << record(QStringLiteral("已存"), i);
    if (!connection.db()->insert_all(records)) return fail(connection.db()->last_error());
    // The backup of the records as they are.
    connection.close();
    QStringList messages;
    if (!opened(&messages) || !messages.isEmpty()) {
        return fail(QStringLiteral("cannot open: ") + messages.join(u'|'));
    }
    std::printf("ok\n");
    return 0;
}

// Password change 旧 -> 新: the stored password opens the file with every record, and the
// password can be changed again.
int password_step(const QString& step) {
    if (step == u"setup") return setup_database(QStringLiteral("旧"));
    if (step == u"run") {
        ScriptedPrompts answers({QStringLiteral("旧"), QStringLiteral("新")});
        AttendanceConnection connection;
        change_attendance_password(connection, StoreDocument(timetable_path()));
        std::printf("%s\n", qPrintable(answers.messages.join(u'|')));
        return 0;
    }
    const QString stored = stored_password();
    if (stored != u"旧" && stored != u"新") return fail(QStringLiteral("stored: ") + stored);
    QStringList messages;
    std::unique_ptr<AttendanceConnection> connection = opened(&messages);
    if (!connection) return fail(QStringLiteral("does not open: ") + messages.join(u'|'));
    const auto records = connection->db()->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!records || records->size() != kCommitted) return fail(QStringLiteral("records lost"));
    connection.reset();
    ScriptedPrompts answers({stored, QStringLiteral("再")});
    AttendanceConnection again;
    change_attendance_password(again, StoreDocument(timetable_path()));
    if (answers.messages.value(answers.messages.size() - 1) != password_texts::kChanged) {
        return fail(QStringLiteral("no second change: ") + answers.messages.join(u'|'));
    }
    std::printf("ok stored=%s\n", qPrintable(stored));
    return 0;
}

// First opening: afterwards there is no database (the next opening creates it) or one with
// its table that opens with the stored password and keeps a record.
int create_step(const QString& step) {
    if (step == u"setup") {
        QDir().mkpath(timetable_folder());
        test::FixtureSchool school;
        school.grades = {{1, QStringLiteral("2+0+0")}};
        if (!school.write(timetable_path())) return fail(QStringLiteral("cannot write"));
        std::printf("ok\n");
        return 0;
    }
    if (step == u"run") {
        ScriptedPrompts answers({kKey});
        AttendanceConnection connection;
        open_attendance_database(connection, StoreDocument(timetable_path()), OptionsIni());
        return 0;
    }
    const bool made = QFileInfo::exists(database_path());
    {
        ScriptedPrompts answers({made ? stored_password() : kKey});
        AttendanceConnection connection;
        if (!open_attendance_database(connection, StoreDocument(timetable_path()), OptionsIni())) {
            return fail(QStringLiteral("does not open: ") + answers.messages.join(u'|'));
        }
        if (!connection.db()->insert(record(QStringLiteral("新"), 1))) {
            return fail(connection.db()->last_error());
        }
    }
    QString why;
    const auto names = names_in(database_path(), stored_password(), &why);
    if (!names || names->value(QStringLiteral("新")) != 1)
        return fail(QStringLiteral("lost ") + why);
    std::printf("ok made=%d\n", made ? 1 : 0);
    return 0;
}

// The cut transaction of the database: a large one on a small cache, so that its pages reach
// the file before its end, or records saved one by one as the window saves them.
int save(bool batch) {
    if (batch) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(database_path()).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        const QByteArray key = kKey.toUtf8();
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
        const QByteArray sql = QStringLiteral(
                                   "PRAGMA cache_size=8; BEGIN;"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                   "WHERE i<%1) INSERT INTO 考勤记录(姓名,日期,项目,详细情况) "
                                   "SELECT '新','2026-03-02','事假',hex(randomblob(60)) FROM n;"
                                   "COMMIT;")
                                   .arg(kBatch)
                                   .toUtf8();
        char* message = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", message ? message : "failed");
        }
        sqlite3_free(message);
        sqlite3_close(db);
        return 0;
    }
    QStringList messages;
    std::unique_ptr<AttendanceConnection> connection = opened(&messages);
    if (!connection) return fail(messages.join(u'|'));
    for (int i = 0; i < kRows; ++i) connection->db()->insert(record(QStringLiteral("新"), i));
    return 0;
}

// The records of a file that may have lost the cut step: all committed ones, and of the new
// ones none or all (a large transaction), or any number in saving order (rows one by one).
QString judge(const std::optional<QMap<QString, int>>& names, bool batch, const QString& why) {
    if (!names) return QStringLiteral("unreadable: ") + why;
    if (names->value(QStringLiteral("已存")) != kCommitted) return QStringLiteral("old lost");
    const int added = names->value(QStringLiteral("新"));
    if (names->size() > 2) return QStringLiteral("foreign records");
    if (batch ? added != 0 && added != kBatch : added > kRows) {
        return QStringLiteral("part of a transaction: %1").arg(added);
    }
    return {};
}

// After the cut step the opening takes the backup; backup and database hold what was
// committed and nothing of a transaction that was not.
int check_backup(bool batch) {
    QStringList messages;
    if (!opened(&messages)) return fail(QStringLiteral("does not open: ") + messages.join(u'|'));
    if (!messages.isEmpty()) return fail(QStringLiteral("told: ") + messages.join(u'|'));
    for (const QString& path : {database_path(), attendance_backup_path()}) {
        QString why;
        const QString fault = judge(names_in(path, kKey, &why), batch, why);
        if (!fault.isEmpty()) return fail(path + QStringLiteral(": ") + fault);
    }
    std::printf("ok\n");
    return 0;
}

// The opening itself cut short after a killed large transaction: the last good backup or a
// good new one, and a database that opens whole.
int backup_step(const QString& step) {
    if (step == u"setup") {
        if (setup_database(kKey) != 0) return 1;
        // A hot journal: the large transaction killed on its way.
        if (::fork() == 0) {
            // Killed by its own hand once the transaction's pages reached the file.
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(database_path()).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr);
            const QByteArray key = kKey.toUtf8();
            sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
            sqlite3_exec(db,
                         "PRAGMA cache_size=8; BEGIN;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE "
                         "i<1500) INSERT INTO 考勤记录(姓名,日期,项目,详细情况) SELECT '新',"
                         "'2026-03-02','事假',hex(randomblob(60)) FROM n;",
                         nullptr, nullptr, nullptr);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::wait(&status);
        if (!QFileInfo::exists(database_path() + QStringLiteral("-journal"))) {
            return fail(QStringLiteral("no hot journal"));
        }
        std::printf("ok\n");
        return 0;
    }
    if (step == u"run") {
        QStringList messages;
        opened(&messages);
        return 0;
    }
    // The backup is whatever the opening left: the one of the setup or a new one, both whole.
    QString why;
    const QString fault = judge(names_in(attendance_backup_path(), kKey, &why), true, why);
    if (!fault.isEmpty()) return fail(QStringLiteral("backup: ") + fault);
    return check_backup(true);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString scenario = args.value(1);
    const QString step = args.value(2);
    if (qEnvironmentVariableIsEmpty("QINGHE_HOME") ||
        !QStringList{QStringLiteral("setup"), QStringLiteral("run"), QStringLiteral("check")}
             .contains(step)) {
        std::fprintf(stderr,
                     "usage: QINGHE_HOME=FOLDER attendance_crash "
                     "password|create|batch|rows|backup setup|run|check\n");
        return 2;
    }
    if (scenario == u"password") return password_step(step);
    if (scenario == u"create") return create_step(step);
    if (scenario == u"backup") return backup_step(step);
    if (scenario == u"batch" || scenario == u"rows") {
        const bool batch = scenario == u"batch";
        if (step == u"setup") return setup_database(kKey);
        if (step == u"run") return save(batch);
        return check_backup(batch);
    }
    std::fprintf(stderr, "unknown scenario\n");
    return 2;
}
