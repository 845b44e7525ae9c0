#include "store/ini_file.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/text_codec.h"

namespace qinghe {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The file as stored, line by line, with each line's text. A write puts back the stored bytes
// of every line it leaves as it was, its line end included, so text that is not GBK (a line
// saved by an editor in another encoding) is never turned into replacement characters, nor a
// file an editor keeps with bare "\n" ends turned into another, by a write elsewhere.
struct StoredIni {
    QByteArray bom;       // a UTF-8 byte order mark the file begins with
    bool utf8 = false;    // the text after that mark is UTF-8, and changed lines are written so
    QByteArrayList raw;   // without line ends
    QByteArrayList ends;  // each line's end as stored; only a last line may have none
    QStringList lines;
    IniText doc;
    bool exists = false;
    bool has_nul = false;
};

bool valid_utf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

StoredIni load(const QString& path) {
    StoredIni stored;
    const std::optional<QByteArray> read = read_whole_file(path);
    stored.exists = read.has_value();
    QByteArray bytes = read.value_or(QByteArray());
    stored.has_nul = bytes.contains('\0');
    // An editor that saves UTF-8 may put a mark in front: the first section is still a section.
    if (bytes.startsWith(kUtf8Bom)) {
        stored.bom = kUtf8Bom;
        bytes.remove(0, kUtf8Bom.size());
        stored.utf8 = valid_utf8(bytes);
    }
    // "\n" is never part of a GBK, GB18030 or UTF-8 character, so each line decodes on its own.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        stored.raw.append(bytes.mid(start, end - start));
        stored.ends.append(bytes.mid(end, next - end));
        QString line =
            stored.utf8 ? QString::fromUtf8(stored.raw.last()) : decode_gbk(stored.raw.last());
        // The parsed text drops a carriage return left at a line's end: compared with it, the
        // line must read the same, or it would count as changed.
        if (line.endsWith(u'\r')) line.chop(1);
        stored.lines.append(line);
        start = next;
    }
    QString text;
    for (const QString& line : stored.lines) text += line + u'\n';
    stored.doc = IniText::parse(text);
    return stored;
}

// A write changes one stretch of lines (an item replaced, added or removed, a section added at
// the end): the lines before and after it keep their stored bytes and line ends. A changed
// line takes the end of the line it stands in for; an added one the file's own line end.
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
    QByteArray file_end("\r\n");
    for (const QByteArray& e : stored.ends) {
        if (!e.isEmpty()) {
            file_end = e;
            break;
        }
    }
    QByteArray out = stored.bom;
    for (qsizetype i = 0; i < new_count; ++i) {
        QByteArray end;
        if (i < head) {
            out += stored.raw[i];
            end = stored.ends[i];
        } else if (i >= new_count - tail) {
            const qsizetype old = old_count - (new_count - i);
            out += stored.raw[old];
            end = stored.ends[old];
        } else {
            out += stored.utf8 ? lines[i].toUtf8() : encode_gbk(lines[i]);
            const qsizetype old = head + (i - head);
            end = old < old_count - tail ? stored.ends[old] : file_end;
        }
        // Only the last line may go without an end.
        if (end.isEmpty() && i + 1 < new_count) end = file_end;
        out += end;
    }
    return out;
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
        held_->stored.doc.set_value(section, key, value);
        return true;
    }
    StoredIni stored = load(path_);
    stored.doc.set_value(section, key, value);
    return write_whole_file(path_, bytes_after_change(stored));
}

bool IniFile::remove_key(const QString& section, const QString& key) {
    if (held_) {
        held_->stored.doc.remove_item(section, key);
        return true;
    }
    StoredIni stored = load(path_);
    if (!stored.doc.remove_item(section, key)) return true;
    return write_whole_file(path_, bytes_after_change(stored));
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
    const StoredIni& stored = held->stored;
    const QByteArray bytes = bytes_after_change(stored);
    QByteArray before = stored.bom;
    for (qsizetype i = 0; i < stored.raw.size(); ++i) before += stored.raw[i] + stored.ends[i];
    // Nothing changed: nothing is written, and a missing file is not made.
    if (bytes == before) return true;
    return write_whole_file(path_, bytes);
}

}  // namespace qinghe
