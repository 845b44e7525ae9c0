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
// stays as it was. The temporary is locked while the object lives, so a crash's leftover (whose
// lock went with the process) is told from a write still under way; neither it nor its lock
// passes to a program started meanwhile. Opening removes the leftovers beside the target,
// unless told not to (a folder being filled whose every file is someone else's).
enum class SweepBeside { yes, no };
class ReplacingFile {
  public:
    explicit ReplacingFile(const QString& target, SweepBeside sweep = SweepBeside::yes);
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
    int lock_fd_ = -1;  // holds the temporary's lock until the object goes
    bool committed_ = false;
    SweepBeside sweep_;
};

// A folder of the program's own for a library's scratch files, made in `parent` and named and
// locked like a temporary file, so the sweep there removes it (with the files in it) when a
// crash left it. Removed with its files when the object goes.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const QString& parent);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // False when `parent` is missing or cannot be written.
    bool make();
    QString path() const { return path_; }

  private:
    QString parent_;
    QString path_;
    int fd_ = -1;  // holds the folder's lock until the object goes
};

// Removes from `folder` (and the folders below it, links to folders not followed, when `below`
// is set) the temporaries of writes that never finished: a crash or a kill leaves them. Only
// what is provably a temporary of this program: the current user's, named with the file's own
// inode number (which no other file, copy or unpacked entry has), and never one a ReplacingFile
// or TemporaryFolder of any running process still holds. Temporaries of earlier versions
// (".qinghe-" and six letters) cannot be told from a user's file of such a name and stay.
void remove_stale_temporaries(const QString& folder, bool below = false);

// Writes the bytes through a ReplacingFile. On any failure the old file is untouched and the
// result is false.
bool write_whole_file(const QString& path, const QByteArray& bytes);

// Whether write_whole_file could replace (or make) `path` now: it starts the same write and
// drops it, so a folder of that name or a file or folder that cannot be written gives false.
bool can_replace_file(const QString& path);

}  // namespace qinghe
