// The attendance database: one SQLCipher file with the table 考勤记录, reached through a small
// RAII wrapper whose statements are all prepared and bound.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace qinghe {

// One row of 考勤记录 with the rowid that names it; 序号 is never written.
struct AttendanceRecord {
    qint64 rowid = 0;
    QString name;
    QDate date;
    QString weekday;
    QString item;
    QString detail;
    QString half_day;
    int periods = 0;
    int times = 0;
    float days = 0;
    bool operator==(const AttendanceRecord&) const = default;
};

// The table as the office's files define it, and the index that keeps day queries quick.
inline const QString kAttendanceTableStatement = QStringLiteral(
    "Create TABLE 考勤记录(序号 INT,姓名 TEXT(20),日期 DATE,星期 TEXT(6),项目 TEXT(16),"
    "详细情况 TEXT(30),所属午别 TEXT(6),单位（节） INT,单位（次） INT,单位（天） REAL)");

class AttendanceDb {
  public:
    enum class Failure {
        none,
        cannot_open,  // the file cannot be opened or created
        wrong_key,    // the file opens but does not read with the key (or is no database)
        statement,    // a statement failed
    };

    // A new file with the table; an empty key leaves it unencrypted. Refuses an existing file.
    static std::unique_ptr<AttendanceDb> create(const QString& path, const QString& key,
                                                Failure* failure, QString* error);
    // An existing file, tried with the key at once so that a wrong key is known here.
    static std::unique_ptr<AttendanceDb> open(const QString& path, const QString& key,
                                              Failure* failure, QString* error);
    ~AttendanceDb();
    AttendanceDb(const AttendanceDb&) = delete;
    AttendanceDb& operator=(const AttendanceDb&) = delete;

    const QString& path() const { return path_; }
    // The database's own text for the last failure.
    const QString& last_error() const { return error_; }

    // Records whose 日期 lies in [from, to], by 日期, 姓名, 项目 and 详细情况; nothing on failure.
    std::optional<QList<AttendanceRecord>> records_between(const QDate& from, const QDate& to);
    // Stores the record and returns its rowid; nothing when the database refused it.
    std::optional<qint64> insert(const AttendanceRecord& record);
    // Rewrites the record with the record's rowid; false when refused or when there is none.
    bool update(const AttendanceRecord& record);
    // Deletes the record with that rowid; false when refused or when there is none.
    bool remove(qint64 rowid);

    // Dates as stored: zero-padded, so that text order is date order.
    static QString stored_date(const QDate& date);

  private:
    AttendanceDb(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    bool execute(const char* sql);
    bool fail();

    sqlite3* db_;
    QString path_;
    QString error_;
};

}  // namespace qinghe
