// The encrypted database library, opened when attendance first needs it: it brings a crypto
// library of its own that a start without attendance need not load.
#include <sqlite3.h>

#include "platform/lazy_library.h"

namespace {

// clang-format off
#define SQLITE_FUNCTIONS(X)                                                                      \
    X(int, sqlite3_bind_double, (sqlite3_stmt* s, int i, double v), (s, i, v))                   \
    X(int, sqlite3_bind_int64, (sqlite3_stmt* s, int i, sqlite3_int64 v), (s, i, v))             \
    X(int, sqlite3_bind_text, (sqlite3_stmt* s, int i, const char* v, int n, void (*d)(void*)),  \
      (s, i, v, n, d))                                                                           \
    X(int, sqlite3_changes, (sqlite3* db), (db))                                                 \
    X(int, sqlite3_close, (sqlite3* db), (db))                                                   \
    X(int, sqlite3_column_bytes, (sqlite3_stmt* s, int i), (s, i))                               \
    X(double, sqlite3_column_double, (sqlite3_stmt* s, int i), (s, i))                           \
    X(int, sqlite3_column_int, (sqlite3_stmt* s, int i), (s, i))                                 \
    X(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt* s, int i), (s, i))                     \
    X(const unsigned char*, sqlite3_column_text, (sqlite3_stmt* s, int i), (s, i))               \
    X(const char*, sqlite3_errmsg, (sqlite3* db), (db))                                          \
    X(int, sqlite3_exec,                                                                         \
      (sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,     \
       char** message),                                                                          \
      (db, sql, callback, arg, message))                                                         \
    X(int, sqlite3_finalize, (sqlite3_stmt* s), (s))                                             \
    X(void, sqlite3_free, (void* p), (p))                                                        \
    X(int, sqlite3_key, (sqlite3* db, const void* key, int n), (db, key, n))                     \
    X(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3* db), (db))                             \
    X(int, sqlite3_prepare_v2,                                                                   \
      (sqlite3* db, const char* sql, int n, sqlite3_stmt** s, const char** tail),                \
      (db, sql, n, s, tail))                                                                     \
    X(int, sqlite3_step, (sqlite3_stmt* s), (s))
// clang-format on

enum class Index { SQLITE_FUNCTIONS(QINGHE_LAZY_INDEX) sqlite3_open_v2 };

// Gives the one LazyLibrary that the functions defined below share. As a static inside a function
// it is built on the first call, so it does not depend on the order in which the program's global
// objects are initialised.
qinghe::LazyLibrary& sqlite_library() {
    // The names here and the enumerators of Index come from the same list, with sqlite3_open_v2
    // added by hand at the end of both. That keeps their order equal: sqlite3_bind_double is first
    // in each, and sqlite3_open_v2 follows the eighteen listed functions. A new function belongs
    // in the list, not in just one of the two places.
    static qinghe::LazyLibrary library(QINGHE_SQLCIPHER_LIBRARY,
                                       {SQLITE_FUNCTIONS(QINGHE_LAZY_NAME) "sqlite3_open_v2"});
    return library;
}

// Stands in for the result of sqlite3_open_v2. The caller's handle is overwritten, so it never
// keeps an unset value after the failure; db itself must not be null.
int cannot_open(sqlite3** db) {
    *db = nullptr;
    // The code SQLite itself uses for a file it cannot open, so callers need no separate case.
    return SQLITE_CANTOPEN;
}

}  // namespace

// Adds the library accessor to a row of the list. The parameters and arguments keep their own
// parentheses, so their commas do not split them: sqlite3_changes becomes
// QINGHE_LAZY_DEFINE(sqlite_library, int, sqlite3_changes, (sqlite3* db), (db)).
#define DEFINE_SQLITE(result, name, params, args) \
    QINGHE_LAZY_DEFINE(sqlite_library, result, name, params, args)
// Expanded outside the anonymous namespace, as these are functions sqlite3.h declares for the
// whole program. sqlite3_open_v2 is not in the list because it needs a fallback of its own, which
// a row has no place for.
SQLITE_FUNCTIONS(DEFINE_SQLITE)

// Opening is where a missing library shows: it fails as a file that cannot be opened, with no
// connection to use.
QINGHE_LAZY_DEFINE_OR(sqlite_library, int, sqlite3_open_v2,
                      (const char* file, sqlite3** db, int flags, const char* vfs),
                      (file, db, flags, vfs), cannot_open(db))
