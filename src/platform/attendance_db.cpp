#include "platform/attendance_db.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/fault_points.h"

namespace qinghe {
namespace {

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        prepared_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (prepared_ != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // The result of preparing it: the schema is read then, so a damaged file may show here.
    int prepared() const { return prepared_; }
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
    int prepared_ = SQLITE_OK;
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
const char* const kSchema =
    "SELECT count(*),total(type='table' AND name=?1),total(type='index' AND name=?2) "
    "FROM sqlite_master";
const char* const kCount = "SELECT count(*) FROM 考勤记录";

// Amounts as the fields hold them: a crafted file may hold any number in any column, and a
// conversion out of a type's range is no number at all.
qint64 clamped_int64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
int clamped_int(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
float clamped_float(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<float>(
        std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

QString journal_of(const QString& path) {
    return path + QStringLiteral("-journal");
}
void remove_with_journal(const QString& path) {
    QFile::remove(path);
    QFile::remove(journal_of(path));
}
bool rename_file(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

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
    const QString made = path + QStringLiteral(".new");
    // What an earlier creation cut short left under that name.
    remove_with_journal(made);
    {
        sqlite3* db = open_keyed(made, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        if (!db) return nullptr;
        AttendanceDb making(db, made, key);
        if (!making.make_table()) {
            *failure = Failure::statement;
            if (error) *error = making.error_;
            remove_with_journal(made);
            return nullptr;
        }
    }
    fault_point("attendance database made");
    if (QFileInfo::exists(path) || !rename_file(made, path)) {
        if (error) *error = QStringLiteral("cannot name the new file ") + path;
        remove_with_journal(made);
        return nullptr;
    }
    return open(path, key, failure, error);
}

std::unique_ptr<AttendanceDb> AttendanceDb::open_checked(const QString& path, const QString& key,
                                                         Failure* failure, QString* error) {
    *failure = Failure::cannot_open;
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("no such file");
        return nullptr;
    }
    sqlite3* db = open_keyed(path, key, SQLITE_OPEN_READWRITE, error);
    if (!db) return nullptr;
    std::unique_ptr<AttendanceDb> opened(new AttendanceDb(db, path, key));
    // The cipher only finds out about the key when a page is read; this first read is also
    // where the library rolls back a transaction that a crash cut short.
    Statement probe(db, "SELECT count(*) FROM sqlite_master");
    const int read = probe.ok() ? sqlite3_step(probe.get()) : probe.prepared();
    if (read != SQLITE_ROW) {
        // A wrong key reads as no database at all; a file that reads as one but not to its
        // end is damaged.
        *failure = read == SQLITE_CORRUPT ? Failure::damaged : Failure::wrong_key;
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    // A damaged plain file may read without an error, only wrongly: its structure is checked
    // before anything is read from it.
    Statement check(db, "PRAGMA quick_check");
    const int rc = check.ok() ? sqlite3_step(check.get()) : SQLITE_ERROR;
    if (rc != SQLITE_ROW || check.text(0) != QLatin1String("ok")) {
        *failure = Failure::damaged;
        if (error) {
            *error = rc == SQLITE_ROW ? check.text(0) : QString::fromUtf8(sqlite3_errmsg(db));
        }
        return nullptr;
    }
    *failure = Failure::none;
    return opened;
}

std::unique_ptr<AttendanceDb> AttendanceDb::open(const QString& path, const QString& key,
                                                 Failure* failure, QString* error) {
    std::unique_ptr<AttendanceDb> opened = open_checked(path, key, failure, error);
    if (!opened && *failure == Failure::wrong_key && finish_cut_key_change(path, key)) {
        opened = open_checked(path, key, failure, error);
    }
    if (!opened) return nullptr;
    if (!opened->has_table(true, failure)) {
        if (error) *error = opened->error_;
        return nullptr;
    }
    return opened;
}

bool AttendanceDb::has_table(bool make_in_empty_file, Failure* failure) {
    qint64 objects = 0;
    bool table = false;
    bool index = false;
    {
        // Read and finalized before the schema may change.
        Statement s(db_, kSchema);
        if (!s.ok() || !s.bind(1, QStringLiteral("考勤记录")) ||
            !s.bind(2, QStringLiteral("考勤记录_日期_姓名")) ||
            sqlite3_step(s.get()) != SQLITE_ROW) {
            *failure = Failure::statement;
            return fail();
        }
        objects = sqlite3_column_int64(s.get(), 0);
        table = sqlite3_column_double(s.get(), 1) > 0;
        index = sqlite3_column_double(s.get(), 2) > 0;
    }
    if (table) {
        // Every statement names these columns: a table of that name with others would open
        // and then refuse every read and every insert.
        if (!has_own_columns()) {
            *failure = Failure::damaged;
            return false;
        }
        // A creation before they were made in one transaction could stop between the two; the
        // index only makes day queries quick, so a file that cannot take it is used without.
        if (!index && !execute(kIndex)) error_.clear();
        *failure = Failure::none;
        return true;
    }
    if (objects == 0 && make_in_empty_file) {
        if (!make_table()) {
            *failure = Failure::statement;
            return false;
        }
        *failure = Failure::none;
        return true;
    }
    // The key reads the file, so it is no wrong password: the file is not what it should be.
    *failure = Failure::damaged;
    error_ = QStringLiteral("文件中没有考勤记录表");
    return false;
}

bool AttendanceDb::has_own_columns() {
    // The columns and declared types of the table statement, in its order.
    static const QList<std::pair<QString, QString>> expected = [] {
        QList<std::pair<QString, QString>> columns;
        const QString statement = kAttendanceTableStatement;
        const qsizetype open = statement.indexOf(u'(');
        for (const QString& column :
             statement.mid(open + 1, statement.size() - open - 2).split(u',')) {
            const qsizetype blank = column.indexOf(u' ');
            columns.append({column.left(blank), column.mid(blank + 1)});
        }
        return columns;
    }();
    QList<std::pair<QString, QString>> found;
    {
        Statement s(db_, "PRAGMA table_info(考勤记录)");
        if (!s.ok()) return fail();
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) found.append({s.text(1), s.text(2)});
        if (rc != SQLITE_DONE) return fail();
    }
    const bool same = std::equal(found.begin(), found.end(), expected.begin(), expected.end(),
                                 [](const auto& a, const auto& b) {
                                     return a.first == b.first &&
                                            a.second.compare(b.second, Qt::CaseInsensitive) == 0;
                                 });
    if (same) return true;
    QStringList names;
    for (const auto& column : found) names << column.first + u' ' + column.second;
    error_ = QStringLiteral("考勤记录表的列不是考勤数据文件的列:") + names.join(u',');
    return false;
}

bool AttendanceDb::make_table() {
    const QByteArray table = kAttendanceTableStatement.toUtf8();
    if (execute("BEGIN") && execute(table.constData()) && execute(kIndex) && execute("COMMIT")) {
        return true;
    }
    const QString reason = error_;
    execute("ROLLBACK");
    error_ = reason;
    return false;
}

std::optional<qint64> AttendanceDb::record_count() {
    Statement s(db_, kCount);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) {
        fail();
        return std::nullopt;
    }
    return sqlite3_column_int64(s.get(), 0);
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
        r.periods = clamped_int(sqlite3_column_int64(s.get(), 7));
        r.times = clamped_int(sqlite3_column_int64(s.get(), 8));
        r.days = clamped_float(sqlite3_column_double(s.get(), 9));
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
        sum.periods = clamped_int64(sqlite3_column_double(s.get(), 2));
        sum.days = sqlite3_column_double(s.get(), 3);
        sum.times = clamped_int64(sqlite3_column_double(s.get(), 4));
        sums.append(sum);
    }
    if (rc != SQLITE_DONE) {
        fail();
        return std::nullopt;
    }
    return sums;
}

bool AttendanceDb::export_to(const QString& target, const QString& key) {
    remove_with_journal(target);
    // The connection may not create files, so the attached copy starts as an empty file.
    if (!QFile(target).open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write ") + target;
        return false;
    }
    // The export copies schema and rows into a file keyed (or not) by the attached key; an
    // in-place rekey cannot add a key to a plain file nor take one away.
    {
        Statement attach(db_, "ATTACH DATABASE ?1 AS copied KEY ?2");
        if (!attach.ok() || !attach.bind(1, target) || !attach.bind(2, key) ||
            sqlite3_step(attach.get()) != SQLITE_DONE) {
            return fail();
        }
    }
    const bool copied = execute("SELECT sqlcipher_export('copied')");
    const QString reason = error_;
    const bool detached = execute("DETACH DATABASE copied");
    if (!copied) error_ = reason;
    return copied && detached;
}

bool AttendanceDb::backup_to(const QString& target, QString* error) {
    const QString copy = target + QStringLiteral(".new");
    bool done = export_to(copy, key_);
    if (done) {
        Failure failure;
        QString check_error;
        std::unique_ptr<AttendanceDb> copied = open_checked(copy, key_, &failure, &check_error);
        const std::optional<qint64> records = record_count();
        done = copied && copied->has_table(false, &failure) && records &&
               copied->record_count() == records;
        if (!done) {
            error_ = check_error.isEmpty() ? QStringLiteral("the copy does not read back whole")
                                           : check_error;
        }
    }
    fault_point("attendance backup copied");
    if (done && !rename_file(copy, target)) {
        error_ = QStringLiteral("cannot replace ") + target;
        done = false;
    }
    if (!done) {
        remove_with_journal(copy);
        if (error) *error = error_;
    }
    return done;
}

QString AttendanceDb::key_change_copy(const QString& path) {
    return path + QStringLiteral(".rekey");
}

bool AttendanceDb::prepare_key_change(const QString& path, const QString& old_key,
                                      const QString& new_key, Failure* failure, QString* error) {
    std::unique_ptr<AttendanceDb> db = open(path, old_key, failure, error);
    if (!db) return false;
    *failure = Failure::statement;
    const QString copy = key_change_copy(path);
    if (!db->export_to(copy, new_key)) {
        if (error) *error = db->error_;
        remove_with_journal(copy);
        return false;
    }
    db.reset();
    // The copy must read back with the new key before it may stand in for the file.
    Failure check;
    std::unique_ptr<AttendanceDb> copied = open_checked(copy, new_key, &check, error);
    if (!copied || !copied->has_table(false, &check)) {
        copied.reset();
        remove_with_journal(copy);
        return false;
    }
    *failure = Failure::none;
    return true;
}

bool AttendanceDb::finish_key_change(const QString& path, QString* error) {
    // A journal left beside the file belongs to the file being replaced; played back into the
    // copy it would mix the two.
    QFile::remove(journal_of(path));
    if (!rename_file(key_change_copy(path), path)) {
        if (error) *error = QStringLiteral("cannot replace the file");
        return false;
    }
    return true;
}

void AttendanceDb::discard_key_change(const QString& path) {
    remove_with_journal(key_change_copy(path));
}

bool AttendanceDb::finish_cut_key_change(const QString& path, const QString& key) {
    const QString copy = key_change_copy(path);
    // A copy with a journal was still being written, so the change never came to its rename.
    if (!QFileInfo(copy).isFile() || QFileInfo::exists(journal_of(copy))) return false;
    {
        Failure failure;
        std::unique_ptr<AttendanceDb> copied = open_checked(copy, key, &failure, nullptr);
        if (!copied || !copied->has_table(false, &failure)) return false;
    }
    return finish_key_change(path, nullptr);
}

bool AttendanceDb::change_key(const QString& path, const QString& old_key, const QString& new_key,
                              Failure* failure, QString* error) {
    if (!prepare_key_change(path, old_key, new_key, failure, error)) return false;
    if (!finish_key_change(path, error)) {
        *failure = Failure::statement;
        discard_key_change(path);
        return false;
    }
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
    bool stored = true;
    for (AttendanceRecord& record : records) {
        const std::optional<qint64> rowid = insert(record);
        if (!rowid) {
            stored = false;
            break;
        }
        record.rowid = *rowid;
    }
    if (stored && execute("COMMIT")) return true;
    // A full disk ends the transaction by itself, a failed commit may leave it open: the roll
    // back is asked for either way, so that no later write joins a transaction never
    // committed, and its own refusal does not hide the reason.
    const QString reason = error_;
    execute("ROLLBACK");
    error_ = reason;
    for (AttendanceRecord& record : records) record.rowid = 0;
    return false;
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
