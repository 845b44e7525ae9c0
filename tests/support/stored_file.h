// A sealed timetable file with a given plain text, in a fresh program folder of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

#include "store/item_store.h"
#include "support/temp_folder.h"

namespace qinghe::test {

// Lines given without line ends; the file holds each ended by "\r\n".
QString crlf(std::initializer_list<const char*> lines);
QString crlf(const std::vector<const char*>& lines);
QString crlf(const QStringList& lines);

class StoredFile {
  public:
    // An empty text leaves an empty file behind, not an empty sealed one.
    explicit StoredFile(const QString& plain = {});
    explicit StoredFile(std::initializer_list<const char*> lines) : StoredFile(crlf(lines)) {}

    const QString& path() const { return path_; }
    // The program folder: QINGHE_HOME points at it while the file lives.
    const TempHome& home() const { return home_; }
    StoreBatch open() const { return StoreBatch(path_, kDataPassword); }
    QString plain() const { return open().plain_text(); }

  private:
    TempHome home_;
    QString path_;
};

// "key=value" of every item of a section, in file order.
QStringList section_items(const StoreBatch& file, const QString& section);

}  // namespace qinghe::test
