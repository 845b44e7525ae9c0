/*
 * Makes timetable files for tests by joining lines, encoding them as GBK and encrypting the bytes
 * with the data password, and lists a section's items back through the store.
 */
#include "support/stored_file.h"

#include "platform/cipher.h"
#include "platform/text_codec.h"

namespace qinghe::test {

namespace {

template <typename Lines>
QString joined(const Lines& lines) {
    QString text;
    for (const auto& l : lines) text += QString(l) + QStringLiteral("\r\n");
    return text;
}

}  // namespace

QString crlf(std::initializer_list<const char*> lines) {
    return joined(lines);
}

QString crlf(const std::vector<const char*>& lines) {
    return joined(lines);
}

QString crlf(const QStringList& lines) {
    return joined(lines);
}

// home_ is declared before path_, so the folder already exists when the path is formed from it.
StoredFile::StoredFile(const QString& plain) : path_(home_.file(QStringLiteral("课表.PKB"))) {
    put_file_bytes(path_, plain.isEmpty() ? QByteArray()
                                          : encrypt_store_bytes(encode_gbk(plain), kDataPassword));
}

QStringList section_items(const StoreBatch& file, const QString& section) {
    QStringList out;
    for (const QString& key : file.keys(section)) out.append(key + u'=' + file.read(section, key));
    return out;
}

}  // namespace qinghe::test
