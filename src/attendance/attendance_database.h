// Where a timetable's attendance database lies, and its opening: created with an optional
// password, checked against the password the timetable keeps, backed up at its first opening.
#pragma once

#include <QString>
#include <memory>

#include "platform/attendance_db.h"
#include "store/item_store.h"

namespace qinghe {

class OptionsIni;

inline const QString kCreateDatabaseQuestion =
    QStringLiteral("现在将创建考勤记录数据文件,要设置密码吗?");
inline const QString kDatabasePasswordPrompt = QStringLiteral("请输入考勤数据文件的密码:");
inline const QString kWrongPasswordMessage = QStringLiteral("密码错误!");
inline const QString kPasswordSection = QStringLiteral("考勤数据库密码");
inline const QString kPasswordKey = QStringLiteral("密码");

// The database of the timetable: the chosen file of the options when one is in use, else the
// timetable's name with " 考勤.db" beside it, in "考勤记录" when it lies in "课表文件".
QString locate_attendance_database(const OptionsIni& options, const QString& timetable_path);

// The one backup copy of whichever database was opened last: "kaoqinbeifen/beifen.db" under
// the program folder.
QString attendance_backup_path();

// The program's connection to the attendance database of the open timetable. It stays open
// while that timetable and that file are in use; another timetable or another file opens anew.
class AttendanceConnection {
  public:
    AttendanceDb* db() const { return db_.get(); }
    const QString& timetable_path() const { return timetable_path_; }
    // Open for this timetable and this file.
    bool serves(const QString& timetable_path, const QString& db_path) const;
    void set(std::unique_ptr<AttendanceDb> db, const QString& timetable_path);
    void close();

  private:
    std::unique_ptr<AttendanceDb> db_;
    QString timetable_path_;
};

// Makes `connection` serve the timetable's database, creating it when missing, asking for its
// password and taking the backup copy at its first opening. False, after the user was told
// why, when the window must not go on.
bool open_attendance_database(AttendanceConnection& connection, const StoreDocument& timetable,
                              const OptionsIni& options);

// The statistics window's opening: an existing database only, never a new one.
enum class RecordedDatabase {
    opened,
    missing,  // "未进行考勤登记!" was shown; nothing was created
    refused,  // a wrong password or an unreadable file, reported
};
RecordedDatabase open_recorded_attendance_database(AttendanceConnection& connection,
                                                   const StoreDocument& timetable,
                                                   const OptionsIni& options);

namespace password_texts {
inline const QString kNoDatabaseFile = QStringLiteral("还没有建立考勤数据文件!");
inline const QString kNoPassword = QStringLiteral("考勤数据库没有设置过密码!");
inline const QString kOldPrompt = QStringLiteral("请输入原密码:");
inline const QString kWrongOld = QStringLiteral("原密码错误!");
inline const QString kNewPrompt = QStringLiteral("请输入新密码:");
inline const QString kChanged = QStringLiteral("密码已经修改!");
// A damaged first page fails the opening as a wrong password does, so both are named.
inline const QString kOpenFailed =
    QStringLiteral("打开Access数据库失败，可能是 数据库名 或 Access原密码错误,或文件已损坏");
inline const QString kChangeFailed = QStringLiteral("修改Access密码失败");
inline const QString kChangeSucceeded = QStringLiteral("修改Access密码成功");
}  // namespace password_texts

// Gives the database file its new key while `connection` may serve it: the connection is
// closed around the change and opened again with whichever key the file then has. Reports the
// outcome itself; true when the file now has the new key.
bool set_attendance_database_password(AttendanceConnection& connection, const QString& db_path,
                                      const QString& old_password, const QString& new_password);

// 文件 | 取消考勤密码: the database named after the timetable gets a new password after the
// stored one was entered; the timetable keeps the new password only after the file took it.
void change_attendance_password(AttendanceConnection& connection, const StoreDocument& timetable);

}  // namespace qinghe
