// Whole-file reads and crash-safe whole-file writes for every file the program owns.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

namespace qinghe {

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<QByteArray> read_whole_file(const QString& path);

// The one way the program replaces a file: everything is written to a temporary file beside the
// target, which is renamed over the target only once its bytes are known to be on the disk.
// The temporary name is short, so a target whose own name is as long as a name may be can be
// written too. Unless committed, the temporary file goes when the object does and the old file
// stays as it was.
class ReplacingFile {
  public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the temporary file; false when the folder is missing or cannot be written, or the
    // target is a folder.
    bool open();
    // Where the bytes go: the device, or the temporary file's path for a writer that opens
    // files by name itself (it writes the whole file there; the object keeps it open).
    QFile& device() { return temp_; }
    QString temp_path() const { return temp_path_; }
    // Flushes and syncs the temporary file, lets `whole` read it back when given, and only when
    // every step succeeded renames it over the target, which then has the permissions of the
    // file it replaced. False, with the old file untouched, when any step failed.
    bool commit(const std::function<bool(const QString& temp_path)>& whole = {});

  private:
    QString target_;
    QString temp_path_;
    QFile temp_;
    bool committed_ = false;
};

// Writes the bytes through a ReplacingFile. On any failure the old file is untouched and the
// result is false.
bool write_whole_file(const QString& path, const QByteArray& bytes);

// Whether write_whole_file could replace (or make) `path` now: it starts the same write and
// drops it, so a folder of that name or a file or folder that cannot be written gives false.
bool can_replace_file(const QString& path);

}  // namespace qinghe
