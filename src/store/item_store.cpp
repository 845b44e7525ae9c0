#include "store/item_store.h"

#include <mutex>
#include <optional>

#include "platform/cipher.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"

namespace qinghe {
namespace {

bool has_line_break(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// A key that would end up as something other than one item line when the file is read back.
bool valid_key(const QString& key) {
    return !key.contains(u'=') && !has_line_break(key) && !key.startsWith(u'[');
}

// Lines that a reader takes as the start of a section.
qsizetype header_like_lines(const QString& text) {
    qsizetype count = text.startsWith(u'[') ? 1 : 0;
    for (qsizetype i = text.indexOf(u"\n["); i >= 0; i = text.indexOf(u"\n[", i + 1)) ++count;
    return count;
}

struct Loaded {
    StoreState state;
    IniText doc;
};

// The document of the file last read or written, with the sealed bytes it stands for. Every
// store call reads its file whole, and a save or a window's reads follow the open of the same
// file: when the bytes on disk are still exactly these, the decryption, decoding and parsing
// would only give this document again. Comparing the bytes rather than dates or sizes makes a
// change by anyone else always read afresh.
struct Remembered {
    QString path;
    QString password;
    QByteArray sealed;
    IniText doc;
};

std::mutex remembered_lock;
std::optional<Remembered> remembered;

void remember(const QString& path, const QString& password, const QByteArray& sealed,
              const IniText& doc) {
    const std::lock_guard<std::mutex> hold(remembered_lock);
    remembered = Remembered{path, password, sealed, doc};
}

Loaded load(const QString& path, const QString& password) {
    std::optional<QByteArray> bytes = read_whole_file(path);
    if (!bytes) return {StoreState::Missing, {}};
    {
        const std::lock_guard<std::mutex> hold(remembered_lock);
        if (remembered && remembered->path == path && remembered->password == password &&
            remembered->sealed == *bytes) {
            return {StoreState::Readable, remembered->doc};
        }
    }
    std::optional<QByteArray> plain = decrypt_store_bytes(*bytes, password);
    if (!plain) return {StoreState::Unreadable, {}};
    IniText doc = IniText::parse(decode_gbk(*plain));
    remember(path, password, *bytes, doc);
    return {StoreState::Readable, std::move(doc)};
}

}  // namespace

void forget_store_files() {
    const std::lock_guard<std::mutex> hold(remembered_lock);
    remembered.reset();
}

StoreState store_state(const QString& path, const QString& password) {
    return load(path, password).state;
}

QString read_store_item(const QString& path, const QString& password, const QString& section,
                        const QString& key, const QString& fallback) {
    return StoreBatch(path, password).read(section, key, fallback);
}

bool write_store_item(const QString& path, const QString& password, const QString& section,
                      const QString& key, const QString& value) {
    StoreBatch batch(path, password);
    return batch.write(section, key, value) && batch.commit();
}

bool replace_in_store(const QString& path, const QString& password, const QString& old_text,
                      const QString& new_text) {
    StoreBatch batch(path, password);
    return batch.replace(old_text, new_text) && batch.commit();
}

StoreBatch::StoreBatch(QString path, QString password)
    : path_(std::move(path)), password_(std::move(password)) {
    Loaded loaded = load(path_, password_);
    state_ = loaded.state;
    doc_ = std::move(loaded.doc);
}

QString StoreBatch::read(const QString& section, const QString& key,
                         const QString& fallback) const {
    QString value = doc_.value(section, key).value_or(QString());
    return value.isEmpty() ? fallback : value;
}

bool StoreBatch::write(const QString& section, const QString& key, const QString& value) {
    if (state_ != StoreState::Readable) return false;
    if (has_line_break(section) || !valid_key(key) || has_line_break(value)) return false;
    if (key.isEmpty()) {
        if (!doc_.remove_section(section)) doc_.append_section(section);
    } else {
        doc_.set_value(section, key, value);
    }
    changed_ = true;
    return true;
}

bool StoreBatch::replace(const QString& old_text, const QString& new_text) {
    if (state_ != StoreState::Readable) return false;
    if (old_text.isEmpty()) return true;
    // A name never holds these, and letting one in would split or re-key the lines it lands in.
    if (has_line_break(new_text) || new_text.contains(u'=') || new_text.startsWith(u'[')) {
        return false;
    }
    // An item line that a replacement leaves beginning with "[" (an empty new text eating the
    // front of a key) would read back as a header and cut its section short.
    IniText next = doc_;
    if (!next.replace_in_items(old_text, new_text)) return true;
    if (header_like_lines(next.text()) != header_like_lines(doc_.text())) return false;
    doc_ = std::move(next);
    changed_ = true;
    return true;
}

bool StoreBatch::rename_key(const QString& section, const QString& old_key, const QString& new_key,
                            const IniText::MergeValues& merge) {
    if (state_ != StoreState::Readable) return false;
    if (!valid_key(new_key) || new_key.isEmpty()) return false;
    if (old_key != new_key && doc_.rename_item(section, old_key, new_key, merge)) changed_ = true;
    return true;
}

bool StoreBatch::remove_key(const QString& section, const QString& key) {
    if (state_ != StoreState::Readable) return false;
    if (doc_.remove_item(section, key)) changed_ = true;
    return true;
}

bool StoreBatch::commit() {
    if (state_ != StoreState::Readable) return false;
    if (!changed_) return true;
    const QByteArray sealed = encrypt_store_bytes(encode_gbk(doc_.text()), password_);
    if (!write_whole_file(path_, sealed)) return false;
    remember(path_, password_, sealed, doc_);
    changed_ = false;
    return true;
}

bool StoreDocument::create(const QString& plain_text) const {
    return write_whole_file(path_, encrypt_store_bytes(encode_gbk(plain_text), password_));
}

}  // namespace qinghe
