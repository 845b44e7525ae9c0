#include "attendance/attendance_database.h"

#include <QDir>
#include <QFileInfo>

#include "platform/file_io.h"
#include "platform/prompts.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

void tell(const QString& text) {
    prompts().information(text, QString());
}

// The copy is written whole and renamed over the last one, so a failed copy never leaves a
// cut-off backup.
bool take_backup(const QString& db_path) {
    const QString backup = attendance_backup_path();
    if (!QDir().mkpath(QFileInfo(backup).path())) return false;
    const std::optional<QByteArray> bytes = read_whole_file(db_path);
    return bytes && write_whole_file(backup, *bytes);
}

void tell_backup_failed(const QString& db_path) {
    tell(QStringLiteral("考勤数据文件无法备份:\n") + db_path + QStringLiteral("\n备份位置:") +
         attendance_backup_path());
}

bool create_database(AttendanceConnection& connection, const QString& timetable_path,
                     const QString& db_path) {
    QString password;
    if (prompts().question(kCreateDatabaseQuestion, QString())) {
        password = prompts()
                       .input_text(kDatabasePasswordPrompt, QString(), QString(), false)
                       .value_or(QString());
    }
    // Without the stored password no later opening could give the database its key.
    if (!write_store_item(timetable_path, kDataPassword, kPasswordSection, kPasswordKey,
                          password)) {
        tell(QStringLiteral("课表文件无法写入,考勤数据文件没有创建!"));
        return false;
    }
    AttendanceDb::Failure failure;
    QString error;
    std::unique_ptr<AttendanceDb> db = AttendanceDb::create(db_path, password, &failure, &error);
    if (!db) {
        tell(QStringLiteral("考勤数据文件无法创建:\n") + db_path + u'\n' + error);
        return false;
    }
    if (!take_backup(db_path)) {
        tell_backup_failed(db_path);
        return false;
    }
    connection.set(std::move(db), timetable_path);
    return true;
}

}  // namespace

QString locate_attendance_database(const OptionsIni& options, const QString& timetable_path) {
    const QString path = options.attendance_database_path(timetable_path);
    // A chosen file that is the timetable itself would have its records written over it.
    if (QFileInfo(path) == QFileInfo(timetable_path)) {
        return derived_attendance_database_path(timetable_path);
    }
    return path;
}

QString attendance_backup_path() {
    return program_folder() + QStringLiteral("/kaoqinbeifen/beifen.db");
}

bool AttendanceConnection::serves(const QString& timetable_path, const QString& db_path) const {
    return db_ && timetable_path_ == timetable_path && db_->path() == db_path;
}

void AttendanceConnection::set(std::unique_ptr<AttendanceDb> db, const QString& timetable_path) {
    db_ = std::move(db);
    timetable_path_ = timetable_path;
}

void AttendanceConnection::close() {
    db_.reset();
    timetable_path_.clear();
}

bool open_attendance_database(AttendanceConnection& connection, const QString& timetable_path,
                              const OptionsIni& options) {
    const QString db_path = locate_attendance_database(options, timetable_path);
    QDir().mkpath(attendance_folder());
    if (connection.serves(timetable_path, db_path) && QFileInfo::exists(db_path)) return true;
    // Another timetable or another file: nothing may be written through the old connection.
    connection.close();

    if (!QFileInfo::exists(db_path)) {
        QDir().mkpath(QFileInfo(db_path).path());
        return create_database(connection, timetable_path, db_path);
    }
    if (!take_backup(db_path)) {
        tell_backup_failed(db_path);
        return false;
    }
    const QString stored =
        read_store_item(timetable_path, kDataPassword, kPasswordSection, kPasswordKey);
    QString entered;
    if (!stored.isEmpty()) {
        entered = prompts()
                      .input_text(kDatabasePasswordPrompt, QString(), QString(), false)
                      .value_or(QString());
        if (entered != stored) {
            tell(kWrongPasswordMessage);
            return false;
        }
    }
    AttendanceDb::Failure failure;
    QString error;
    std::unique_ptr<AttendanceDb> db = AttendanceDb::open(db_path, entered, &failure, &error);
    if (!db) {
        tell(
            failure == AttendanceDb::Failure::wrong_key
                ? QStringLiteral("考勤数据文件不能用课表中保存的密码打开,或者不是考勤数据文件:\n") +
                      db_path
                : QStringLiteral("考勤数据文件无法打开:\n") + db_path + u'\n' + error);
        return false;
    }
    connection.set(std::move(db), timetable_path);
    return true;
}

RecordedDatabase open_recorded_attendance_database(AttendanceConnection& connection,
                                                   const QString& timetable_path,
                                                   const OptionsIni& options) {
    const QString db_path = locate_attendance_database(options, timetable_path);
    if (connection.serves(timetable_path, db_path) && QFileInfo::exists(db_path))
        return RecordedDatabase::opened;
    if (!QFileInfo::exists(db_path)) {
        tell(QStringLiteral("未进行考勤登记!"));
        return RecordedDatabase::missing;
    }
    return open_attendance_database(connection, timetable_path, options)
               ? RecordedDatabase::opened
               : RecordedDatabase::refused;
}

bool set_attendance_database_password(AttendanceConnection& connection, const QString& db_path,
                                      const QString& old_password, const QString& new_password) {
    using namespace password_texts;
    AttendanceDb::Failure failure;
    QString error;
    // A wrong old password is found before the connection, opened with the right one, closes.
    if (!AttendanceDb::open(db_path, old_password, &failure, &error)) {
        tell(kOpenFailed);
        return false;
    }
    // The file is replaced by its rekeyed copy, which no open connection may hold.
    const bool was_open =
        connection.db() && QFileInfo(connection.db()->path()) == QFileInfo(db_path);
    const QString served_timetable = was_open ? connection.timetable_path() : QString();
    if (was_open) connection.close();

    const bool changed =
        AttendanceDb::change_key(db_path, old_password, new_password, &failure, &error);
    if (!changed) {
        tell(failure == AttendanceDb::Failure::statement ? kChangeFailed : kOpenFailed);
    } else {
        tell(kChangeSucceeded);
    }
    if (was_open) {
        std::unique_ptr<AttendanceDb> db =
            AttendanceDb::open(db_path, changed ? new_password : old_password, &failure, &error);
        if (db) connection.set(std::move(db), served_timetable);
    }
    return changed;
}

void change_attendance_password(AttendanceConnection& connection, const QString& timetable_path) {
    using namespace password_texts;
    const QString db_path = derived_attendance_database_path(timetable_path);
    if (!QFileInfo::exists(db_path)) {
        tell(kNoDatabaseFile);
        return;
    }
    const QString stored =
        read_store_item(timetable_path, kDataPassword, kPasswordSection, kPasswordKey);
    if (stored.isEmpty()) {
        tell(kNoPassword);
        return;
    }
    const QString old_password =
        prompts().input_text(kOldPrompt, QString(), QString(), false).value_or(QString());
    if (old_password != stored) {
        tell(kWrongOld);
        return;
    }
    // A cancelled question is no wish to remove the password.
    const std::optional<QString> new_password =
        prompts().input_text(kNewPrompt, QString(), QString(), false);
    if (!new_password) return;
    if (!set_attendance_database_password(connection, db_path, old_password, *new_password)) return;
    if (!write_store_item(timetable_path, kDataPassword, kPasswordSection, kPasswordKey,
                          *new_password)) {
        // The file goes back to the key the timetable still holds, so that it opens again.
        // The next opening asks for the stored password and opens anew.
        connection.close();
        AttendanceDb::Failure failure;
        QString error;
        const bool restored =
            AttendanceDb::change_key(db_path, *new_password, old_password, &failure, &error);
        tell(restored ? QStringLiteral("课表文件无法写入,考勤数据文件的密码没有修改!")
                      : QStringLiteral("课表文件无法写入,考勤数据文件的新密码是:") + *new_password);
        return;
    }
    tell(kChanged);
}

}  // namespace qinghe
