#include "attendance/attendance_database.h"

#include <QDir>
#include <QFileInfo>

#include "platform/fault_points.h"
#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

void tell(const QString& text) {
    prompts().information(text, QString());
}

// Through the database, so that the copy holds what was committed and nothing of a transaction
// a crash cut short; the copy is checked before it replaces the last one.
bool take_backup(AttendanceDb& db, QString* error) {
    const QString backup = attendance_backup_path();
    if (!QDir().mkpath(QFileInfo(backup).path())) {
        *error = QStringLiteral("cannot make the folder");
        return false;
    }
    return db.backup_to(backup, error);
}

// A missing copy is no reason to keep the user from the records: it is told, and the opening
// goes on.
void back_up(AttendanceDb& db) {
    QString error;
    if (take_backup(db, &error)) return;
    tell(QStringLiteral("考勤数据文件无法备份:\n") + db.path() + QStringLiteral("\n备份位置:") +
         attendance_backup_path() + (error.isEmpty() ? QString() : u'\n' + error));
}

bool create_database(AttendanceConnection& connection, const StoreDocument& timetable,
                     const QString& db_path) {
    QString password;
    if (prompts().question(kCreateDatabaseQuestion, QString())) {
        password = prompts()
                       .input_text(kDatabasePasswordPrompt, QString(), QString(), false)
                       .value_or(QString());
        // Kept in the timetable file, a password it gave back changed would lock the records.
        if (const QString m = unkept_character_message(QStringLiteral("密码"), password);
            !m.isEmpty()) {
            tell(m);
            return false;
        }
    }
    // Without the stored password no later opening could give the database its key.
    if (!timetable.write(kPasswordSection, kPasswordKey, password)) {
        tell(QStringLiteral("课表文件无法写入,考勤数据文件没有创建!"));
        return false;
    }
    fault_point("attendance password stored");
    AttendanceDb::Failure failure;
    QString error;
    std::unique_ptr<AttendanceDb> db = AttendanceDb::create(db_path, password, &failure, &error);
    if (!db) {
        tell(QStringLiteral("考勤数据文件无法创建:\n") + db_path + u'\n' + error);
        return false;
    }
    back_up(*db);
    connection.set(std::move(db), timetable.path());
    return true;
}

QString opening_failure_text(AttendanceDb::Failure failure, const QString& db_path,
                             const QString& error) {
    switch (failure) {
        case AttendanceDb::Failure::wrong_key:
            // A damaged first page and a wrong key fail the same first read.
            return QStringLiteral("考勤数据文件打不开,密码不对,或文件已损坏:\n") + db_path;
        case AttendanceDb::Failure::damaged:
            return QStringLiteral("考勤数据文件已损坏:\n") + db_path + u'\n' + error;
        default:
            return QStringLiteral("考勤数据文件无法打开:\n") + db_path + u'\n' + error;
    }
}

// Changes the file's key from `old_password` to `new_password` while `connection` may serve it.
// With a timetable, the new password is written into it after the file under the new key is
// ready and before that file takes the old one's place, so that at every moment the password
// the timetable holds opens the file (an opening finishes a change cut short there).
bool change_database_key(AttendanceConnection& connection, const QString& db_path,
                         const QString& old_password, const QString& new_password,
                         const StoreDocument& timetable) {
    using namespace password_texts;
    AttendanceDb::Failure failure;
    QString error;
    // A wrong old password is found before the connection, opened with the right one, closes.
    if (!AttendanceDb::open(db_path, old_password, &failure, &error)) {
        tell(failure == AttendanceDb::Failure::damaged
                 ? opening_failure_text(failure, db_path, error)
                 : kOpenFailed);
        return false;
    }
    // The file is replaced by its rekeyed copy, which no open connection may hold.
    const bool was_open =
        connection.db() && QFileInfo(connection.db()->path()) == QFileInfo(db_path);
    const QString served_timetable = was_open ? connection.timetable_path() : QString();
    if (was_open) connection.close();
    const auto reopen = [&](const QString& key) {
        if (!was_open) return;
        std::unique_ptr<AttendanceDb> db = AttendanceDb::open(db_path, key, &failure, &error);
        if (db) connection.set(std::move(db), served_timetable);
    };

    if (!AttendanceDb::prepare_key_change(db_path, old_password, new_password, &failure, &error)) {
        tell(failure == AttendanceDb::Failure::statement ? kChangeFailed : kOpenFailed);
        reopen(old_password);
        return false;
    }
    fault_point("attendance key copy made");
    const bool stores = !timetable.path().isEmpty();
    if (stores && !timetable.write(kPasswordSection, kPasswordKey, new_password)) {
        AttendanceDb::discard_key_change(db_path);
        tell(QStringLiteral("课表文件无法写入,考勤数据文件的密码没有修改!"));
        reopen(old_password);
        return false;
    }
    fault_point("attendance password stored");
    if (!AttendanceDb::finish_key_change(db_path, &error)) {
        if (!stores || timetable.write(kPasswordSection, kPasswordKey, old_password)) {
            AttendanceDb::discard_key_change(db_path);
            tell(kChangeFailed);
            reopen(old_password);
            return false;
        }
        // The timetable keeps the new password and the copy under it stays: the opening with
        // that password puts the copy in place, as after a crash at this point.
    }
    tell(kChangeSucceeded);
    // The backup is taken again under the new key: the old one no file holds any more, so a
    // backup left under it could not be opened. Opening with the new password also puts the
    // copy in place when the rename above failed.
    std::unique_ptr<AttendanceDb> db = AttendanceDb::open(db_path, new_password, &failure, &error);
    if (!db) {
        tell(opening_failure_text(failure, db_path, error));
        return true;
    }
    back_up(*db);
    if (was_open) connection.set(std::move(db), served_timetable);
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

bool open_attendance_database(AttendanceConnection& connection, const StoreDocument& timetable,
                              const OptionsIni& options) {
    const QString& timetable_path = timetable.path();
    const QString db_path = locate_attendance_database(options, timetable_path);
    QDir().mkpath(attendance_folder());
    if (connection.serves(timetable_path, db_path) && QFileInfo::exists(db_path)) return true;
    // Another timetable or another file: nothing may be written through the old connection.
    connection.close();

    if (!QFileInfo::exists(db_path)) {
        QDir().mkpath(QFileInfo(db_path).path());
        return create_database(connection, timetable, db_path);
    }
    // Opened with the stored password before the question, so that the backup is taken as
    // before it, through the database.
    const QString stored = timetable.read(kPasswordSection, kPasswordKey);
    AttendanceDb::Failure failure;
    QString error;
    std::unique_ptr<AttendanceDb> db = AttendanceDb::open(db_path, stored, &failure, &error);
    if (db) {
        // The file opens with the stored password, so the copy of a key change cut short
        // before that password was stored is of no use.
        AttendanceDb::discard_key_change(db_path);
        back_up(*db);
    }
    if (!stored.isEmpty()) {
        const QString entered =
            prompts()
                .input_text(kDatabasePasswordPrompt, QString(), QString(), false)
                .value_or(QString());
        if (entered != stored) {
            tell(kWrongPasswordMessage);
            return false;
        }
    }
    if (!db) {
        tell(opening_failure_text(failure, db_path, error));
        return false;
    }
    connection.set(std::move(db), timetable_path);
    return true;
}

RecordedDatabase open_recorded_attendance_database(AttendanceConnection& connection,
                                                   const StoreDocument& timetable,
                                                   const OptionsIni& options) {
    const QString db_path = locate_attendance_database(options, timetable.path());
    if (connection.serves(timetable.path(), db_path) && QFileInfo::exists(db_path))
        return RecordedDatabase::opened;
    if (!QFileInfo::exists(db_path)) {
        tell(QStringLiteral("未进行考勤登记!"));
        return RecordedDatabase::missing;
    }
    return open_attendance_database(connection, timetable, options) ? RecordedDatabase::opened
                                                                    : RecordedDatabase::refused;
}

bool set_attendance_database_password(AttendanceConnection& connection, const QString& db_path,
                                      const QString& old_password, const QString& new_password) {
    return change_database_key(connection, db_path, old_password, new_password, StoreDocument());
}

void change_attendance_password(AttendanceConnection& connection, const StoreDocument& timetable) {
    using namespace password_texts;
    const QString db_path = derived_attendance_database_path(timetable.path());
    if (!QFileInfo::exists(db_path)) {
        tell(kNoDatabaseFile);
        return;
    }
    const QString stored = timetable.read(kPasswordSection, kPasswordKey);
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
    if (const QString m = unkept_character_message(QStringLiteral("密码"), *new_password);
        !m.isEmpty()) {
        tell(m);
        return;
    }
    if (change_database_key(connection, db_path, old_password, *new_password, timetable)) {
        tell(kChanged);
    }
}

}  // namespace qinghe
