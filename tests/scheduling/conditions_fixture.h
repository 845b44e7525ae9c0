// A timetable file holding a given plain text, for the condition tests.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>

#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "support/temp_folder.h"

namespace qinghe::test {

inline std::string s(const QString& text) {
    return text.toStdString();
}

// Lines given without line ends; the file holds each ended by "\r\n".
inline QString crlf(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* l : lines) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return text;
}

inline QStringList names(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(QString::fromUtf8(i));
    return out;
}

// A sealed timetable file in a fresh program folder.
class StoredFile {
  public:
    explicit StoredFile(const QString& plain = {}) : path_(home_.file(QStringLiteral("课表.PKB"))) {
        put_file_bytes(path_, plain.isEmpty()
                                  ? QByteArray()
                                  : encrypt_store_bytes(encode_gbk(plain), kDataPassword));
    }
    const QString& path() const { return path_; }
    const TempHome& home() const { return home_; }
    StoreBatch open() const { return StoreBatch(path_, kDataPassword); }
    QString plain() const { return open().plain_text(); }

  private:
    TempHome home_;
    QString path_;
};

// "key=value" of every item of a section, in file order.
inline QStringList section_items(const StoreBatch& file, const QString& section) {
    QStringList out;
    for (const QString& key : file.keys(section)) out.append(key + u'=' + file.read(section, key));
    return out;
}

}  // namespace qinghe::test
