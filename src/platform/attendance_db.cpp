#include "platform/attendance_db.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace qinghe {
namespace {

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    bool bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bind(int i, qint64 value) { return sqlite3_bind_int64(stmt_, i, value) == SQLITE_OK; }
    bool bind(int i, double value) { return sqlite3_bind_double(stmt_, i, value) == SQLITE_OK; }
    QString text(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

const char* const kSelect =
    "SELECT rowid,姓名,日期,星期,项目,详细情况,所属午别,单位（节）,单位（次）,单位（天） "
    "FROM 考勤记录 WHERE 日期 BETWEEN ?1 AND ?2 ORDER BY 日期 ASC,姓名 ASC,项目 ASC,详细情况 ASC";
const char* const kSums =
    "SELECT 姓名,项目,total(单位（节）),total(单位（天）),total(单位（次）) FROM 考勤记录 "
    "WHERE 日期 BETWEEN ?1 AND ?2 GROUP BY 姓名,项目";
const char* const kInsert =
    "INSERT INTO 考勤记录(姓名,日期,星期,项目,详细情况,所属午别,单位（节）,单位（次）,单位（天）) "
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)";
const char* const kUpdate =
    "UPDATE 考勤记录 SET 姓名=?1,日期=?2,星期=?3,项目=?4,详细情况=?5,所属午别=?6,单位（节）=?7,"
    "单位（次）=?8,单位（天）=?9 WHERE rowid=?10";
const char* const kDelete = "DELETE FROM 考勤记录 WHERE rowid=?1";
const char* const kIndex = "CREATE INDEX 考勤记录_日期_姓名 ON 考勤记录(日期,姓名)";

bool bind_fields(Statement& s, const AttendanceRecord& r) {
    return s.bind(1, r.name) && s.bind(2, AttendanceDb::stored_date(r.date)) &&
           s.bind(3, r.weekday) && s.bind(4, r.item) && s.bind(5, r.detail) &&
           s.bind(6, r.half_day) && s.bind(7, static_cast<qint64>(r.periods)) &&
           s.bind(8, static_cast<qint64>(r.times)) && s.bind(9, static_cast<double>(r.days));
}

// Opens the file with the key; a key is given to the cipher before anything is read.
sqlite3* open_keyed(const QString& path, const QString& key, int flags, QString* error) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        if (sqlite3_key(db, k.constData(), static_cast<int>(k.size())) != SQLITE_OK) {
            if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return nullptr;
        }
    }
    return db;
}

}  // namespace

QString AttendanceDb::stored_date(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::unique_ptr<AttendanceDb> AttendanceDb::create(const QString& path, const QString& key,
                                                   Failure* failure, QString* error) {
    *failure = Failure::cannot_open;
    if (QFileInfo::exists(path)) {
        if (error) *error = QStringLiteral("file exists");
        return nullptr;
    }
    sqlite3* db = open_keyed(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) return nullptr;
    std::unique_ptr<AttendanceDb> made(new AttendanceDb(db, path));
    const QByteArray table = kAttendanceTableStatement.toUtf8();
    if (!made->execute(table.constData()) || !made->execute(kIndex)) {
        *failure = Failure::statement;
        if (error) *error = made->error_;
        return nullptr;
    }
    *failure = Failure::none;
    return made;
}

std::unique_ptr<AttendanceDb> AttendanceDb::open(const QString& path, const QString& key,
                                                 Failure* failure, QString* error) {
    *failure = Failure::cannot_open;
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("no such file");
        return nullptr;
    }
    sqlite3* db = open_keyed(path, key, SQLITE_OPEN_READWRITE, error);
    if (!db) return nullptr;
    std::unique_ptr<AttendanceDb> opened(new AttendanceDb(db, path));
    // The cipher only finds out about the key when a page is read.
    Statement probe(db, "SELECT count(*) FROM sqlite_master");
    if (!probe.ok() || sqlite3_step(probe.get()) != SQLITE_ROW) {
        *failure = Failure::wrong_key;
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    *failure = Failure::none;
    return opened;
}

AttendanceDb::~AttendanceDb() {
    sqlite3_close(db_);
}

bool AttendanceDb::fail() {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
}

bool AttendanceDb::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

std::optional<QList<AttendanceRecord>> AttendanceDb::records_between(const QDate& from,
                                                                     const QDate& to) {
    Statement s(db_, kSelect);
    if (!s.ok() || !s.bind(1, stored_date(from)) || !s.bind(2, stored_date(to))) {
        fail();
        return std::nullopt;
    }
    QList<AttendanceRecord> records;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        AttendanceRecord r;
        r.rowid = sqlite3_column_int64(s.get(), 0);
        r.name = s.text(1);
        r.date = QDate::fromString(s.text(2), QStringLiteral("yyyy-MM-dd"));
        r.weekday = s.text(3);
        r.item = s.text(4);
        r.detail = s.text(5);
        r.half_day = s.text(6);
        r.periods = sqlite3_column_int(s.get(), 7);
        r.times = sqlite3_column_int(s.get(), 8);
        r.days = static_cast<float>(sqlite3_column_double(s.get(), 9));
        records.append(r);
    }
    if (rc != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return records;
}

std::optional<QList<AttendanceItemSums>> AttendanceDb::item_sums_between(const QDate& from,
                                                                         const QDate& to) {
    Statement s(db_, kSums);
    if (!s.ok() || !s.bind(1, stored_date(from)) || !s.bind(2, stored_date(to))) {
        fail();
        return std::nullopt;
    }
    QList<AttendanceItemSums> sums;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        AttendanceItemSums sum;
        sum.name = s.text(0);
        sum.item = s.text(1);
        sum.periods = static_cast<qint64>(sqlite3_column_double(s.get(), 2));
        sum.days = sqlite3_column_double(s.get(), 3);
        sum.times = static_cast<qint64>(sqlite3_column_double(s.get(), 4));
        sums.append(sum);
    }
    if (rc != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return sums;
}

bool AttendanceDb::change_key(const QString& path, const QString& old_key, const QString& new_key,
                              Failure* failure, QString* error) {
    std::unique_ptr<AttendanceDb> db = open(path, old_key, failure, error);
    if (!db) return false;
    *failure = Failure::statement;
    const QString copy = path + QStringLiteral(".rekey");
    QFile::remove(copy);
    // The connection may not create files, so the attached copy starts as an empty file.
    if (!QFile(copy).open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("cannot write beside the file");
        return false;
    }
    // The export copies schema and rows into a file keyed (or not) by the attached key; an
    // in-place rekey cannot add a key to a plain file nor take one away.
    bool copied = false;
    {
        Statement attach(db->db_, "ATTACH DATABASE ?1 AS rekeyed KEY ?2");
        copied = attach.ok() && attach.bind(1, copy) && attach.bind(2, new_key) &&
                 sqlite3_step(attach.get()) == SQLITE_DONE;
    }
    if (copied) {
        copied = db->execute("SELECT sqlcipher_export('rekeyed')");
        copied = db->execute("DETACH DATABASE rekeyed") && copied;
    } else {
        db->fail();
    }
    const QString db_error = db->error_;
    db.reset();
    if (copied) {
        // The copy must read back with the new key before it stands in for the file.
        Failure check;
        copied = open(copy, new_key, &check, nullptr) != nullptr;
    }
    if (!copied || std::rename(QFile::encodeName(copy).constData(),
                               QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = db_error.isEmpty() ? QStringLiteral("cannot replace the file") : db_error;
        QFile::remove(copy);
        return false;
    }
    *failure = Failure::none;
    return true;
}

std::optional<qint64> AttendanceDb::insert(const AttendanceRecord& record) {
    Statement s(db_, kInsert);
    if (!s.ok() || !bind_fields(s, record) || sqlite3_step(s.get()) != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db_);
}

bool AttendanceDb::insert_all(QList<AttendanceRecord>& records) {
    if (!execute("BEGIN")) return false;
    for (AttendanceRecord& record : records) {
        const std::optional<qint64> rowid = insert(record);
        if (!rowid) {
            execute("ROLLBACK");
            return false;
        }
        record.rowid = *rowid;
    }
    return execute("COMMIT");
}

bool AttendanceDb::update(const AttendanceRecord& record) {
    Statement s(db_, kUpdate);
    if (!s.ok() || !bind_fields(s, record) || !s.bind(10, record.rowid) ||
        sqlite3_step(s.get()) != SQLITE_DONE) {
        return fail();
    }
    if (sqlite3_changes(db_) != 1) {
        error_ = QStringLiteral("no record %1").arg(record.rowid);
        return false;
    }
    return true;
}

bool AttendanceDb::remove(qint64 rowid) {
    Statement s(db_, kDelete);
    if (!s.ok() || !s.bind(1, rowid) || sqlite3_step(s.get()) != SQLITE_DONE) return fail();
    if (sqlite3_changes(db_) != 1) {
        error_ = QStringLiteral("no record %1").arg(rowid);
        return false;
    }
    return true;
}

}  // namespace qinghe
