// Zip archives written by the tests, entry names as given (hostile ones included).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace qinghe::test {

// Writes a zip at `path` with the entries in order, stored without compression (or deflated
// when `deflate`); false when the archive could not be written.
bool write_zip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries,
               bool deflate = false);

}  // namespace qinghe::test
