#include "store/ini_file.h"

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/text_codec.h"

namespace qinghe {
namespace {

IniText load(const QString& path) {
    return IniText::parse(decode_gbk(read_whole_file(path).value_or(QByteArray())));
}

bool has_line_break(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

}  // namespace

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    return load(path_).value(section, key);
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || has_line_break(key) ||
        has_line_break(section) || has_line_break(value)) {
        return false;
    }
    IniText doc = load(path_);
    doc.set_value(section, key, value);
    return write_whole_file(path_, encode_gbk(doc.text()));
}

bool IniFile::remove_key(const QString& section, const QString& key) {
    IniText doc = load(path_);
    if (!doc.remove_item(section, key)) return true;
    return write_whole_file(path_, encode_gbk(doc.text()));
}

QStringList IniFile::keys(const QString& section) const {
    return load(path_).keys(section);
}

}  // namespace qinghe
