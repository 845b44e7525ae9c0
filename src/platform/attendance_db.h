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

// What the records of one teacher and one item in a range add up to, in each unit.
struct AttendanceItemSums {
    QString name;
    QString item;
    qint64 periods = 0;
    double days = 0;
    qint64 times = 0;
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
        // The file does not read with the key: a wrong key, or a damaged first page, which
        // the cipher cannot tell from one.
        wrong_key,
        damaged,    // the file reads with the key but is damaged or holds no table of ours
        statement,  // a statement failed
    };

    // A new file with the table; an empty key leaves it unencrypted. Refuses an existing file.
    // The file is made under a temporary name beside `path` and takes its name only once the
    // table is in it, so a creation cut short leaves no file without its table.
    static std::unique_ptr<AttendanceDb> create(const QString& path, const QString& key,
                                                Failure* failure, QString* error);
    // An existing file, tried with the key at once so that a wrong key is known here. What a
    // crash left is mended first: the database rolls back a cut transaction, and a key change
    // cut short after the new key was stored is finished. A quick check of the file's
    // structure finds a damaged file, and so does one whose 考勤记录 has other columns or
    // that holds other tables but not it; a file without any table (a creation cut short, an
    // empty file) gets the table.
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
    // The sums of every teacher and item with records in [from, to], both days included, from
    // one grouped query; nothing on failure.
    std::optional<QList<AttendanceItemSums>> item_sums_between(const QDate& from, const QDate& to);
    // Stores the record and returns its rowid; nothing when the database refused it.
    std::optional<qint64> insert(const AttendanceRecord& record);
    // Rewrites the record with the record's rowid; false when refused or when there is none.
    bool update(const AttendanceRecord& record);
    // Inserts every record in one transaction, all or none, and gives each its rowid: a term's
    // records are written in one go instead of one disk sync a record. On failure no record
    // has a rowid and last_error() gives the first reason (a full disk, say).
    bool insert_all(QList<AttendanceRecord>& records);
    // Deletes the record with that rowid; false when refused or when there is none.
    bool remove(qint64 rowid);

    // Copies the database through the database library, under its own key, to `target`: the
    // copy is written beside it, read back and checked (structure, table, number of records)
    // and only then renamed over `target`, so an older copy is never replaced by a cut one.
    bool backup_to(const QString& target, QString* error);

    // Gives the file at `path` the key `new_key` (empty: none) after opening it with `old_key`
    // (empty: none): prepare_key_change and finish_key_change in one go. No other connection
    // may be open on it.
    static bool change_key(const QString& path, const QString& old_key, const QString& new_key,
                           Failure* failure, QString* error);
    // A key change in two steps, so that the new key can be stored where the openings read it
    // in between. The first writes the file under the new key to key_change_copy(path) and
    // checks it there; the file itself is unchanged. The second renames the copy over the
    // file. After a crash between them, opening the file with the new key finishes the change.
    static bool prepare_key_change(const QString& path, const QString& old_key,
                                   const QString& new_key, Failure* failure, QString* error);
    static bool finish_key_change(const QString& path, QString* error);
    // Drops the copy of a change that is not to be finished.
    static void discard_key_change(const QString& path);
    static QString key_change_copy(const QString& path);

    // Dates as stored: zero-padded, so that text order is date order.
    static QString stored_date(const QDate& date);

  private:
    AttendanceDb(sqlite3* db, QString path, QString key)
        : db_(db), path_(std::move(path)), key_(std::move(key)) {}
    // Opens and checks the file's structure, without mending anything but a cut transaction.
    static std::unique_ptr<AttendanceDb> open_checked(const QString& path, const QString& key,
                                                      Failure* failure, QString* error);
    static bool finish_cut_key_change(const QString& path, const QString& key);
    // Whether the table is there; a database without any table gets it.
    bool has_table(bool make_in_empty_file, Failure* failure);
    // Whether 考勤记录 has exactly the columns of the table statement.
    bool has_own_columns();
    bool make_table();
    std::optional<qint64> record_count();
    // Writes the whole database under `key` to a new file at `target`.
    bool export_to(const QString& target, const QString& key);
    bool execute(const char* sql);
    bool fail();

    sqlite3* db_;
    QString path_;
    QString key_;
    QString error_;
};

}  // namespace qinghe
