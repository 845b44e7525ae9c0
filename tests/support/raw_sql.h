// SQL run on a database file as any other program could, past the program's own wrapper.
#pragma once

#include <QString>

namespace qinghe::test {

// Opens (or makes) `path` with `key` (none when empty) and runs `sql`; false, with the reason
// reported as a test failure, when any step fails.
bool run_sql(const QString& path, const QString& key, const char* sql);

}  // namespace qinghe::test
