// A plain INI file on disk ("配置.ini", "temp.ini"), GBK or UTF-8 as it was saved: read on every
// call, written whole with the stored bytes of every line a write leaves alone.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qinghe {

class IniFile {
  public:
    explicit IniFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // The stored value (empty included), or nothing when the file, section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // The stored value, or the fallback only when the key is missing: a stored empty value
    // reads as empty.
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;

    // Writes key = value, creating the file and the section as needed. False, with the file
    // unchanged, when the key or value would break the line, when no bytes could hold it
    // without changing how another line of the file reads, or the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);

    // A write without a value: the key's (first) line disappears. False only when the file
    // could not be written.
    bool remove_key(const QString& section, const QString& key);

    QStringList keys(const QString& section) const;

    // Whether a write could replace the file (or make it): false for a folder of its name, a
    // read-only file or folder. Nothing is changed by asking.
    bool can_write() const;

    // Whether the file is there but holds nothing a write of ours leaves: no bytes, NUL bytes,
    // or no section at all. Such a file was cut or overwritten outside the program.
    bool damaged() const;

    // From hold_writes() on, writes and removals change a copy in memory, which reads see;
    // write_held() then replaces the file once, so the held changes land all or none. False,
    // with the file unchanged, when that write fails or a held write was refused. The copy
    // is dropped either way.
    void hold_writes();
    bool write_held();

  private:
    struct Held;
    QString path_;
    std::shared_ptr<Held> held_;
};

}  // namespace qinghe
