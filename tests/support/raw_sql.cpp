#include "support/raw_sql.h"

// The key calls are declared only for a build that has them, as the program's own is.
#define SQLITE_HAS_CODEC 1

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>

namespace qinghe::test {

bool run_sql(const QString& path, const QString& key, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    const QByteArray k = key.toUtf8();
    if (ok && !key.isEmpty()) ok = sqlite3_key(db, k.constData(), static_cast<int>(k.size())) == 0;
    char* message = nullptr;
    if (ok) ok = sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) ADD_FAILURE() << (message ? message : db ? sqlite3_errmsg(db) : "no connection");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

}  // namespace qinghe::test
