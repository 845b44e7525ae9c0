// The encrypted item store: the only way into timetable files and the login file.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ini_text.h"

namespace qinghe {

// The password every program file of the store is sealed with; callers reach a file through a
// StoreDocument, which holds it, instead of passing it themselves.
inline const QString kDataPassword = QStringLiteral("40918");

enum class StoreState {
    Missing,     // no file: reads give defaults, writes refuse
    Readable,    // a 0-byte file or one that opens with the password
    Unreadable,  // damaged or sealed with another password: reads give defaults, never rewritten
};

// The single calls below read the file whole each time and keep nothing of it; a StoreDocument
// keeps what it read.
StoreState store_state(const QString& path, const QString& password);

// The item's value; the default when the section, the item or its value is missing or empty.
QString read_store_item(const QString& path, const QString& password, const QString& section,
                        const QString& key, const QString& fallback = {});

// Writes key = value into the section, or with an empty key deletes the whole section, every
// copy of it when the file holds it twice (a section that was not there is left as an empty
// header, which a later write fills). False when the file is missing or unreadable, when the
// key or value would break the file's lines, or when the file could not be written; the old
// file is then unchanged.
bool write_store_item(const QString& path, const QString& password, const QString& section,
                      const QString& key = {}, const QString& value = {});

// Replaces every occurrence of `old_text` in keys and values (never in section headers). False
// when nothing could be written; an empty old text changes nothing.
bool replace_in_store(const QString& path, const QString& password, const QString& old_text,
                      const QString& new_text);

// What a document last read from its file or wrote to it (defined by the store).
struct StoreMemory;

// Many store operations on one read and one atomic write. Each operation behaves exactly like
// its one-call form, so the text written on commit is the one the single calls would give.
class StoreBatch {
  public:
    // A batch of its own, which reads the file afresh.
    StoreBatch(QString path, QString password);

    StoreState state() const { return state_; }
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The item's value as stored, an empty one too; nothing when the section or item is missing.
    std::optional<QString> stored(const QString& section, const QString& key) const {
        return doc_.value(section, key);
    }
    // How many sections of that name the file holds.
    int section_count(const QString& section) const { return doc_.section_count(section); }
    // The keys of a section's items in file order.
    QStringList keys(const QString& section) const { return doc_.keys(section); }
    // The keys written on more than one line of the section (IniText::repeated_keys).
    QList<IniText::RepeatedKey> repeated_keys(const QString& section) const {
        return doc_.repeated_keys(section);
    }
    // The lines holding a carriage return inside them (IniText::lines_with_carriage_return).
    QList<IniText::LineAt> lines_with_carriage_return() const {
        return doc_.lines_with_carriage_return();
    }
    bool has_section(const QString& section) const { return doc_.has_section(section); }
    bool write(const QString& section, const QString& key = {}, const QString& value = {});
    bool replace(const QString& old_text, const QString& new_text);
    // Gives an item a new key in place, merging with an item already under it
    // (IniText::rename_item; `merge` joins two values of the file, so it adds no line break).
    // False when the batch cannot be written or the new key would break the line; a missing
    // item is no refusal.
    bool rename_key(const QString& section, const QString& old_key, const QString& new_key,
                    const IniText::MergeValues& merge);
    // Removes one item; a missing item is no refusal. False when the batch cannot be written.
    bool remove_key(const QString& section, const QString& key);

    // Lets the batch of a missing file be written as though the file were empty; its commit
    // then makes the file holding what was written, in one write. A file that is there, or
    // one that cannot be read, stays as it is.
    void take_missing_as_empty();

    // The plain text as it stands now, every line ended by "\r\n".
    QString plain_text() const { return doc_.text(); }
    // Whether the text holds nothing but blanks and line ends, as plain_text().trimmed() would
    // tell, without putting the text together.
    bool blank() const { return doc_.blank(); }
    // The file's bytes as the batch read them; empty when the file was missing.
    const QByteArray& sealed_bytes() const { return sealed_; }

    // Seals and writes the text when anything changed; false when the file is missing,
    // unreadable or could not be written, or its text would not read back (as "?", say).
    bool commit();

  private:
    friend class StoreDocument;
    StoreBatch(QString path, QString password, std::shared_ptr<StoreMemory> memory);

    QString path_;
    QString password_;
    // What the document the batch came from holds of the file; none for a batch of its own.
    std::shared_ptr<StoreMemory> memory_;
    StoreState state_;
    IniText doc_;
    QByteArray sealed_;
    bool changed_ = false;
};

// One file of the store: its path and the password it is sealed with. Whoever holds the
// document reads and writes the file through it and never handles the password.
//
// The document keeps what it last read from its file or wrote to it, and takes it again instead
// of decrypting and parsing the file anew for as long as the file's bytes are exactly the ones
// it stands for: a save or a window's reads follow the open of the same file. Comparing the
// bytes rather than dates or sizes makes a change by anyone else always read afresh. What one
// document keeps is its own: a copy starts from what the original kept, and no document sees
// or drops another's.
class StoreDocument {
  public:
    StoreDocument();
    explicit StoreDocument(QString path, QString password = kDataPassword);
    StoreDocument(const StoreDocument& other);
    StoreDocument& operator=(const StoreDocument& other);
    StoreDocument(StoreDocument&& other) noexcept;
    StoreDocument& operator=(StoreDocument&& other) noexcept;
    ~StoreDocument();

    const QString& path() const { return path_; }

    StoreState state() const { return batch().state(); }
    // One read of the file, for many items; its writes land together on commit().
    StoreBatch batch() const;
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const {
        return batch().read(section, key, fallback);
    }
    bool write(const QString& section, const QString& key = {}, const QString& value = {}) const;
    bool replace(const QString& old_text, const QString& new_text) const;
    // Makes the file anew, holding only `plain_text`; an old file of that name is replaced
    // whole or, when the write fails or the text would not read back, left as it was.
    bool create(const QString& plain_text) const;

    // The plain text the document keeps from its last read or write of its file, without
    // looking at the file; nothing when it keeps none.
    std::optional<QString> kept_text() const;
    // Drops what the document keeps, so that its next read is a first read.
    void forget();

  protected:
    QString path_;
    QString password_ = kDataPassword;

  private:
    // Made at the first read; a moved-from document starts a new one.
    mutable std::shared_ptr<StoreMemory> memory_;
};

}  // namespace qinghe
