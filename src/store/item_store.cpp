#include "store/item_store.h"

#include <optional>
#include <utility>

#include "platform/cipher.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"

namespace qinghe {

// The document of the file last read or written through one StoreDocument, with the sealed
// bytes it stands for.
struct StoreMemory {
    struct Kept {
        QString path;
        QString password;
        QByteArray sealed;
        IniText doc;
    };
    std::optional<Kept> kept;

    void keep(const QString& path, const QString& password, const QByteArray& sealed,
              const IniText& doc) {
        kept = Kept{path, password, sealed, doc};
    }
};

namespace {

bool has_line_break(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// A key that would end up as something other than one item line when the file is read back.
bool valid_key(const QString& key) {
    return !key.contains(u'=') && !has_line_break(key) && !key.startsWith(u'[');
}

// Text whose bytes would read back as something else (a "?" in place of a character the codec
// has no code for): written, it would be lost silently at the next opening. Writes refuse it
// as they refuse a line break, and a commit checks the whole text once more.
bool kept_by_file(const QString& s) {
    return first_character_not_kept(s).isEmpty();
}

// The file's plain bytes; nothing when they would not read back as `text`, so a document
// never shows what its file does not hold.
std::optional<QByteArray> plain_bytes(const QString& text) {
    return encode_gbk_exact(text);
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
    QByteArray sealed;
};

Loaded load(const QString& path, const QString& password, StoreMemory* memory) {
    std::optional<QByteArray> bytes = read_whole_file(path);
    if (!bytes) return {StoreState::Missing, {}, {}};
    if (memory && memory->kept && memory->kept->path == path &&
        memory->kept->password == password && memory->kept->sealed == *bytes) {
        // The bytes just read go, and the kept ones, equal to them, stand for the file.
        return {StoreState::Readable, memory->kept->doc, memory->kept->sealed};
    }
    std::optional<QByteArray> plain = decrypt_store_bytes(*bytes, password);
    if (!plain) return {StoreState::Unreadable, {}, {}};
    IniText doc = IniText::parse(decode_gbk(*plain));
    if (memory) memory->keep(path, password, *bytes, doc);
    return {StoreState::Readable, std::move(doc), std::move(*bytes)};
}

}  // namespace

StoreState store_state(const QString& path, const QString& password) {
    return load(path, password, nullptr).state;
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
    : StoreBatch(std::move(path), std::move(password), nullptr) {}

StoreBatch::StoreBatch(QString path, QString password, std::shared_ptr<StoreMemory> memory)
    : path_(std::move(path)), password_(std::move(password)), memory_(std::move(memory)) {
    Loaded loaded = load(path_, password_, memory_.get());
    state_ = loaded.state;
    doc_ = std::move(loaded.doc);
    sealed_ = std::move(loaded.sealed);
}

QString StoreBatch::read(const QString& section, const QString& key,
                         const QString& fallback) const {
    QString value = doc_.value(section, key).value_or(QString());
    return value.isEmpty() ? fallback : value;
}

bool StoreBatch::write(const QString& section, const QString& key, const QString& value) {
    if (state_ != StoreState::Readable) return false;
    if (has_line_break(section) || !valid_key(key) || has_line_break(value)) return false;
    if (!kept_by_file(section) || !kept_by_file(key) || !kept_by_file(value)) return false;
    if (key.isEmpty()) {
        // Every copy goes: the table written next is then the only one of its name, and no
        // line of a second copy is read back as part of it.
        if (!doc_.remove_every_section(section)) doc_.append_section(section);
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
    if (!kept_by_file(new_text)) return false;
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
    if (!valid_key(new_key) || new_key.isEmpty() || !kept_by_file(new_key)) return false;
    if (old_key != new_key && doc_.rename_item(section, old_key, new_key, merge)) changed_ = true;
    return true;
}

bool StoreBatch::remove_key(const QString& section, const QString& key) {
    if (state_ != StoreState::Readable) return false;
    if (doc_.remove_item(section, key)) changed_ = true;
    return true;
}

void StoreBatch::take_missing_as_empty() {
    if (state_ == StoreState::Missing) state_ = StoreState::Readable;
}

bool StoreBatch::commit() {
    if (state_ != StoreState::Readable) return false;
    if (!changed_) return true;
    const std::optional<QByteArray> plain = plain_bytes(doc_.text());
    if (!plain) return false;
    QByteArray sealed = encrypt_store_bytes(*plain, password_);
    if (!write_whole_file(path_, sealed)) return false;
    if (memory_) memory_->keep(path_, password_, sealed, doc_);
    sealed_ = std::move(sealed);
    changed_ = false;
    return true;
}

StoreDocument::StoreDocument() = default;

StoreDocument::StoreDocument(QString path, QString password)
    : path_(std::move(path)), password_(std::move(password)) {}

StoreDocument::StoreDocument(const StoreDocument& other)
    : path_(other.path_),
      password_(other.password_),
      memory_(other.memory_ ? std::make_shared<StoreMemory>(*other.memory_) : nullptr) {}

StoreDocument& StoreDocument::operator=(const StoreDocument& other) {
    if (this != &other) *this = StoreDocument(other);
    return *this;
}

StoreDocument::StoreDocument(StoreDocument&& other) noexcept = default;
StoreDocument& StoreDocument::operator=(StoreDocument&& other) noexcept = default;
StoreDocument::~StoreDocument() = default;

StoreBatch StoreDocument::batch() const {
    if (!memory_) memory_ = std::make_shared<StoreMemory>();
    return StoreBatch(path_, password_, memory_);
}

bool StoreDocument::write(const QString& section, const QString& key, const QString& value) const {
    StoreBatch file = batch();
    return file.write(section, key, value) && file.commit();
}

bool StoreDocument::replace(const QString& old_text, const QString& new_text) const {
    StoreBatch file = batch();
    return file.replace(old_text, new_text) && file.commit();
}

bool StoreDocument::create(const QString& plain_text) const {
    const std::optional<QByteArray> plain = plain_bytes(plain_text);
    if (!plain) return false;
    const QByteArray sealed = encrypt_store_bytes(*plain, password_);
    if (!write_whole_file(path_, sealed)) return false;
    if (!memory_) memory_ = std::make_shared<StoreMemory>();
    memory_->keep(path_, password_, sealed, IniText::parse(plain_text));
    return true;
}

std::optional<QString> StoreDocument::kept_text() const {
    if (!memory_ || !memory_->kept || memory_->kept->path != path_) return std::nullopt;
    return memory_->kept->doc.text();
}

void StoreDocument::forget() {
    memory_.reset();
}

}  // namespace qinghe
