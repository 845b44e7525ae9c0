// The encrypted item store: the only way into timetable files and the login file.
#pragma once

#include <QString>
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

StoreState store_state(const QString& path, const QString& password);

// The item's value; the default when the section, the item or its value is missing or empty.
QString read_store_item(const QString& path, const QString& password, const QString& section,
                        const QString& key, const QString& fallback = {});

// Writes key = value into the section, or with an empty key deletes the whole section (a
// section that was not there is left as an empty header, which a later write fills). False
// when the file is missing or unreadable, when the key or value would break the file's lines,
// or when the file could not be written; the old file is then unchanged.
bool write_store_item(const QString& path, const QString& password, const QString& section,
                      const QString& key = {}, const QString& value = {});

// Replaces every occurrence of `old_text` in keys and values (never in section headers). False
// when nothing could be written; an empty old text changes nothing.
bool replace_in_store(const QString& path, const QString& password, const QString& old_text,
                      const QString& new_text);

// The store keeps the document of the file it last read or wrote, and takes it again instead
// of decrypting and parsing the file anew for as long as the file's bytes are the same. This
// drops it, so that the next read is a first read, as after a start.
void forget_store_files();

// Many store operations on one read and one atomic write. Each operation behaves exactly like
// its one-call form, so the text written on commit is the one the single calls would give.
class StoreBatch {
  public:
    StoreBatch(QString path, QString password);

    StoreState state() const { return state_; }
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The keys of a section's items in file order.
    QStringList keys(const QString& section) const { return doc_.keys(section); }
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

    // The plain text as it stands now, every line ended by "\r\n".
    QString plain_text() const { return doc_.text(); }

    // Seals and writes the text when anything changed; false when the file is missing,
    // unreadable or could not be written.
    bool commit();

  private:
    QString path_;
    QString password_;
    StoreState state_;
    IniText doc_;
    bool changed_ = false;
};

// One file of the store: its path and the password it is sealed with. Whoever holds the
// document reads and writes the file through it and never handles the password.
class StoreDocument {
  public:
    StoreDocument() = default;
    explicit StoreDocument(QString path, QString password = kDataPassword)
        : path_(std::move(path)), password_(std::move(password)) {}

    const QString& path() const { return path_; }

    StoreState state() const { return store_state(path_, password_); }
    // One read of the file, for many items; its writes land together on commit().
    StoreBatch batch() const { return StoreBatch(path_, password_); }
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const {
        return read_store_item(path_, password_, section, key, fallback);
    }
    bool write(const QString& section, const QString& key = {}, const QString& value = {}) const {
        return write_store_item(path_, password_, section, key, value);
    }
    bool replace(const QString& old_text, const QString& new_text) const {
        return replace_in_store(path_, password_, old_text, new_text);
    }
    // Makes the file anew, holding only `plain_text`; an old file of that name is replaced
    // whole or, when the write fails, left as it was.
    bool create(const QString& plain_text) const;

  protected:
    QString path_;
    QString password_ = kDataPassword;
};

}  // namespace qinghe
