#include "store/ini_file.h"

#include <QByteArrayList>

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/text_codec.h"

namespace qinghe {
namespace {

// The file as stored, line by line, with each line's text. A write puts back the stored bytes
// of every line it leaves as it was, so text that is not GBK (a line saved by an editor in
// another encoding) is never turned into replacement characters by a write elsewhere.
struct StoredIni {
    QByteArrayList raw;  // without line ends
    QStringList lines;
    IniText doc;
};

StoredIni load(const QString& path) {
    StoredIni stored;
    const QByteArray bytes = read_whole_file(path).value_or(QByteArray());
    // "\n" is never part of a GBK or GB18030 character, so each line decodes on its own.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        stored.raw.append(bytes.mid(start, end - start));
        stored.lines.append(decode_gbk(stored.raw.last()));
        start = next;
    }
    QString text;
    for (const QString& line : stored.lines) text += line + u'\n';
    stored.doc = IniText::parse(text);
    return stored;
}

// A write changes one stretch of lines (an item replaced, added or removed, a section added at
// the end): the lines before and after it keep their stored bytes.
QByteArray bytes_after_change(const StoredIni& stored) {
    QStringList lines = stored.doc.text().split(QStringLiteral("\r\n"));
    lines.removeLast();  // every line ends with "\r\n": nothing follows the last one
    const qsizetype old_count = stored.lines.size();
    const qsizetype new_count = lines.size();
    qsizetype head = 0;
    while (head < old_count && head < new_count && stored.lines[head] == lines[head]) ++head;
    qsizetype tail = 0;
    while (tail < old_count - head && tail < new_count - head &&
           stored.lines[old_count - 1 - tail] == lines[new_count - 1 - tail]) {
        ++tail;
    }
    QByteArray out;
    for (qsizetype i = 0; i < new_count; ++i) {
        if (i < head) {
            out += stored.raw[i];
        } else if (i >= new_count - tail) {
            out += stored.raw[old_count - (new_count - i)];
        } else {
            out += encode_gbk(lines[i]);
        }
        out += "\r\n";
    }
    return out;
}

bool has_line_break(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

}  // namespace

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    return load(path_).doc.value(section, key);
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || has_line_break(key) ||
        has_line_break(section) || has_line_break(value)) {
        return false;
    }
    StoredIni stored = load(path_);
    stored.doc.set_value(section, key, value);
    return write_whole_file(path_, bytes_after_change(stored));
}

bool IniFile::remove_key(const QString& section, const QString& key) {
    StoredIni stored = load(path_);
    if (!stored.doc.remove_item(section, key)) return true;
    return write_whole_file(path_, bytes_after_change(stored));
}

QStringList IniFile::keys(const QString& section) const {
    return load(path_).doc.keys(section);
}

bool IniFile::can_write() const {
    return can_replace_file(path_);
}

}  // namespace qinghe
