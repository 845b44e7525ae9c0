#include "store/ini_file.h"

#include <QList>

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/text_codec.h"

namespace qinghe {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

enum class Encoding { Gbk, Utf8 };

// Strict: a stray byte, or a sequence cut at the end, makes the bytes no UTF-8.
bool valid_utf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// GBK, as every file the program writes, unless the bytes are UTF-8 throughout and say so: by
// a byte order mark, or by holding text beyond ASCII (which GBK text almost never forms).
Encoding encoding_of(bool bom, const QByteArray& text_bytes) {
    if (!valid_utf8(text_bytes)) return Encoding::Gbk;
    if (bom) return Encoding::Utf8;
    for (const char c : text_bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return Encoding::Utf8;
    }
    return Encoding::Gbk;
}

QString decode(Encoding encoding, const QByteArray& bytes) {
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : decode_gbk(bytes);
}

// Nothing for text that would not read back (a lone surrogate has no bytes in either).
std::optional<QByteArray> encode(Encoding encoding, const QString& text) {
    QByteArray bytes = encoding == Encoding::Utf8 ? text.toUtf8() : encode_gbk(text);
    if (decode(encoding, bytes) != text) return std::nullopt;
    return bytes;
}

// One line of the file. A line no write touched is written back from its stored bytes, so
// text in no known encoding, or one the file was not read in, never changes by a write
// elsewhere; only a line a write made or changed is encoded from its text.
struct Line {
    QByteArray raw;  // as stored, without its end
    QByteArray end;  // "\r\n", "\n" or "\r" as stored; only a last line may have none
    QString text;
    bool written = false;
};

// The file as stored, line by line, with the INI text its lines make.
struct StoredIni {
    QByteArray bytes;  // the whole file as read
    bool exists = false;
    bool has_nul = false;
    QByteArray bom;  // a UTF-8 byte order mark the file begins with
    Encoding encoding = Encoding::Gbk;
    QList<Line> lines;
    IniText doc;  // the lines' texts, line for line
};

// "\r\n", "\n" and a lone "\r" all end a line: none of them is ever part of a GBK, GB18030 or
// UTF-8 character, so each line decodes on its own and no text holds a line break.
StoredIni parse_bytes(const QByteArray& bytes) {
    StoredIni stored;
    stored.bytes = bytes;
    stored.has_nul = bytes.contains('\0');
    const bool bom = bytes.startsWith(kUtf8Bom);
    if (bom) stored.bom = kUtf8Bom;
    const QByteArray text_bytes = bytes.mid(stored.bom.size());
    stored.encoding = encoding_of(bom, text_bytes);
    QString text;
    const qsizetype n = text_bytes.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text_bytes[end] != '\r' && text_bytes[end] != '\n') ++end;
        qsizetype next = end;
        if (end < n)
            next = text_bytes[end] == '\r' && end + 1 < n && text_bytes[end + 1] == '\n' ? end + 2
                                                                                         : end + 1;
        Line line;
        line.raw = text_bytes.mid(start, end - start);
        line.end = text_bytes.mid(end, next - end);
        line.text = decode(stored.encoding, line.raw);
        text += line.text + u'\n';
        stored.lines.append(std::move(line));
        start = next;
    }
    stored.doc = IniText::parse(text);
    return stored;
}

StoredIni load(const QString& path) {
    const std::optional<QByteArray> read = read_whole_file(path);
    StoredIni stored = parse_bytes(read.value_or(QByteArray()));
    stored.exists = read.has_value();
    return stored;
}

// The end a line added by a write takes: the file's own.
QByteArray file_line_end(const StoredIni& stored) {
    for (const Line& line : stored.lines) {
        if (!line.end.isEmpty()) return line.end;
    }
    return QByteArrayLiteral("\r\n");
}

Line written_line(const QString& text, const QByteArray& end) {
    Line line;
    line.text = text;
    line.end = end;
    line.written = true;
    return line;
}

// The line changes of IniText::set_value, where its own rules put them.
void set_value(StoredIni& stored, const QString& section, const QString& key,
               const QString& value) {
    const QString text = key + u'=' + value;
    const IniText::Place place = stored.doc.place_of(section, key);
    if (place.item >= 0) {
        Line& line = stored.lines[place.item];
        if (line.text != text) {
            line.text = text;
            line.written = true;
        }
    } else if (place.header >= 0) {
        stored.lines.insert(place.end, written_line(text, file_line_end(stored)));
    } else {
        const QByteArray end = file_line_end(stored);
        stored.lines.append(written_line(u'[' + section + u']', end));
        stored.lines.append(written_line(text, end));
    }
    stored.doc.set_value(section, key, value);
}

bool remove_item(StoredIni& stored, const QString& section, const QString& key) {
    const qsizetype item = stored.doc.place_of(section, key).item;
    if (item < 0) return false;
    stored.lines.removeAt(item);
    stored.doc.remove_item(section, key);
    return true;
}

// The file's bytes with the written lines in `encoding`; nothing when a line has no bytes in it.
std::optional<QByteArray> compose(const StoredIni& stored, Encoding encoding) {
    QByteArray out = stored.bom;
    const QByteArray file_end = file_line_end(stored);
    for (qsizetype i = 0; i < stored.lines.size(); ++i) {
        const Line& line = stored.lines[i];
        if (line.written) {
            const std::optional<QByteArray> bytes = encode(encoding, line.text);
            if (!bytes) return std::nullopt;
            out += *bytes;
        } else {
            out += line.raw;
        }
        // Only the last line may go without an end.
        out += line.end.isEmpty() && i + 1 < stored.lines.size() ? file_end : line.end;
    }
    return out;
}

// The bytes a write leaves, such that the file, read again, holds every line as it now reads:
// each written key reads back, and no other line reads differently. Written lines are in the
// file's encoding, or in the other one when a write would otherwise change which encoding the
// file reads in (a GBK file whose only non-UTF-8 line is rewritten in ASCII, say). Nothing
// when neither holds: then only the lines no write touched would have to change.
std::optional<QByteArray> bytes_after_change(const StoredIni& stored) {
    const Encoding other = stored.encoding == Encoding::Utf8 ? Encoding::Gbk : Encoding::Utf8;
    for (const Encoding encoding : {stored.encoding, other}) {
        const std::optional<QByteArray> bytes = compose(stored, encoding);
        if (!bytes) continue;
        const StoredIni again = parse_bytes(*bytes);
        if (again.lines.size() != stored.lines.size()) continue;
        bool same = true;
        for (qsizetype i = 0; same && i < stored.lines.size(); ++i) {
            same = again.lines[i].text == stored.lines[i].text;
        }
        if (same) return bytes;
    }
    return std::nullopt;
}

bool write_change(const QString& path, const StoredIni& stored) {
    const std::optional<QByteArray> bytes = bytes_after_change(stored);
    return bytes && write_whole_file(path, *bytes);
}

bool has_line_break(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

}  // namespace

struct IniFile::Held {
    StoredIni stored;
    bool refused = false;
};

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    if (held_) return held_->stored.doc.value(section, key);
    return load(path_).doc.value(section, key);
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || has_line_break(key) ||
        has_line_break(section) || has_line_break(value)) {
        if (held_) held_->refused = true;
        return false;
    }
    if (held_) {
        set_value(held_->stored, section, key, value);
        return true;
    }
    StoredIni stored = load(path_);
    set_value(stored, section, key, value);
    return write_change(path_, stored);
}

bool IniFile::remove_key(const QString& section, const QString& key) {
    if (held_) {
        remove_item(held_->stored, section, key);
        return true;
    }
    StoredIni stored = load(path_);
    if (!remove_item(stored, section, key)) return true;
    return write_change(path_, stored);
}

QStringList IniFile::keys(const QString& section) const {
    if (held_) return held_->stored.doc.keys(section);
    return load(path_).doc.keys(section);
}

bool IniFile::can_write() const {
    return can_replace_file(path_);
}

bool IniFile::damaged() const {
    const StoredIni stored = held_ ? held_->stored : load(path_);
    return stored.exists && (stored.has_nul || !stored.doc.has_any_section());
}

void IniFile::hold_writes() {
    held_ = std::make_shared<Held>();
    held_->stored = load(path_);
}

bool IniFile::write_held() {
    const std::shared_ptr<Held> held = std::move(held_);
    held_.reset();
    if (!held) return true;
    if (held->refused) return false;
    const std::optional<QByteArray> bytes = bytes_after_change(held->stored);
    if (!bytes) return false;
    // Nothing changed: nothing is written, and a missing file is not made.
    if (*bytes == held->stored.bytes) return true;
    return write_whole_file(path_, *bytes);
}

}  // namespace qinghe
