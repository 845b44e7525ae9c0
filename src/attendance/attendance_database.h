// Where a timetable's attendance database lies, and its opening: created with an optional
// password, checked against the password the timetable keeps, backed up at its first opening.
#pragma once

#include <QString>
#include <memory>

#include "platform/attendance_db.h"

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
bool open_attendance_database(AttendanceConnection& connection, const QString& timetable_path,
                              const OptionsIni& options);

}  // namespace qinghe
