#include "platform/archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "platform/fault_points.h"
#include "platform/file_io.h"

namespace qinghe {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's place under the folder, or "" when it would leave the folder. Every name that
// becomes a path, from a package or from the journal, passes here. A name holding a control
// character is none: the system ends a name at a NUL, so "..\0" is a step out of the folder
// that the comparison below would not see.
QString safe_relative_name(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/') || (n.size() > 1 && n[1] == u':')) return {};
    for (const QChar c : n) {
        if (c.category() == QChar::Other_Control) return {};
    }
    for (const QString& step : n.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QStringLiteral("..")) return {};
    }
    return n;
}

// Writes one entry, counting what it unpacks to against what is left of the allowance, so an
// entry that states a small size and unpacks to more is stopped all the same.
bool unpack_entry(zip_t* zip, zip_uint64_t index, const QString& target, qint64& allowance,
                  const std::atomic<bool>* stop) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(zip, index, 0));
    if (!entry) return false;
    // The staging folder holds the package's entries only: nothing in it is to be swept, even a
    // name that looks like a temporary's.
    ReplacingFile out(target, SweepBeside::no);
    if (!out.open()) return false;
    char buffer[64 * 1024];
    for (;;) {
        if (stop != nullptr && stop->load()) return false;
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        allowance -= n;
        if (allowance < 0) return false;
        if (out.device().write(buffer, n) != n) return false;
    }
    return out.commit();
}

// One entry of the package: its place under the folder, and whether it is a folder.
struct Entry {
    QString relative;
    bool is_folder = false;
};

// Unpacks everything into `staging`; false at the first thing that does not fit. `entries`
// gets every place the package fills, each once, in the package's order.
bool unpack_into(zip_t* zip, const QString& staging, const UnpackLimits& limits,
                 qint64 archive_size, const std::atomic<bool>* stop, QList<Entry>& entries) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > limits.entries) return false;
    qint64 allowance = limits.total_bytes;
    if (limits.ratio > 0 && archive_size <= allowance / limits.ratio) {
        allowance = std::max<qint64>(archive_size, 1) * limits.ratio;
    }
    // The stated sizes first: a package that asks for too much is refused before a byte lands.
    qint64 stated = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) return false;
        if ((st.valid & ZIP_STAT_SIZE) != 0) {
            if (st.size > static_cast<zip_uint64_t>(allowance - stated)) return false;
            stated += static_cast<qint64>(st.size);
        }
    }
    const QDir root(staging);
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
        if (raw == nullptr) return false;
        const QString safe = safe_relative_name(QString::fromUtf8(raw));
        if (safe.isEmpty()) return false;
        // "a//b.mp4" and "./b.mp4" name the places "a/b.mp4" and "b.mp4".
        const QString name = QDir::cleanPath(safe);
        const bool is_folder = safe.endsWith(u'/');
        if (name == u'.') continue;
        const QString target = root.filePath(name);
        if (is_folder) {
            if (!root.mkpath(name)) return false;
        } else {
            if (!QDir().mkpath(QFileInfo(target).path())) return false;
            if (!unpack_entry(zip, index, target, allowance, stop)) return false;
        }
        if (!seen.contains(name)) {
            seen.insert(name);
            entries.append({name, is_folder});
        }
    }
    return true;
}

// A folder opened without following a link, so that what is written under it stays under it.
class FolderFd {
  public:
    explicit FolderFd(int fd = -1) : fd_(fd) {}
    ~FolderFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderFd(FolderFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderFd& operator=(FolderFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    bool ok() const { return fd_ >= 0; }
    int get() const { return fd_; }

  private:
    int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder `name` under `parent`, made when missing and `made` is set (and then told whether
// it was made); not opened when it is a link (to a folder or anything else) or no folder.
FolderFd open_step(int parent, const QByteArray& name, bool* made) {
    if (made != nullptr) {
        *made = ::mkdirat(parent, name.constData(), 0777) == 0;
        if (!*made && errno != EEXIST) return FolderFd();
    }
    return FolderFd(::openat(parent, name.constData(), kFolderFlags));
}

QList<QByteArray> steps_of(const QString& relative) {
    QList<QByteArray> steps = QFile::encodeName(relative).split('/');
    steps.removeAll(QByteArray());
    return steps;
}

QString first_steps(const QList<QByteArray>& steps, qsizetype count) {
    return QFile::decodeName(steps.mid(0, count).join('/'));
}

// Whether nothing on the way to `relative` under `folder` is a link: every step is a folder,
// or is not there yet, and the last step is no link (nor, for a file, a folder); else what is
// in the way, under the folder, through `obstacle`. With `made`, the folders on the way (and
// the last step of a folder) are made, each one made added to `made`, and the folder that is
// to hold the last step is returned through `holder`. The folders are opened one by one
// without following a link, so a link put in between is refused too.
bool walk_to(int folder, const QString& relative, bool is_folder, QStringList* made,
             FolderFd* holder, QString* obstacle) {
    const QList<QByteArray> steps = steps_of(relative);
    if (steps.isEmpty()) return false;
    FolderFd current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!current.ok()) return false;
    const qsizetype folders = is_folder ? steps.size() : steps.size() - 1;
    for (qsizetype i = 0; i < folders; ++i) {
        bool step_made = false;
        FolderFd next = open_step(current.get(), steps[i], made != nullptr ? &step_made : nullptr);
        if (step_made) made->append(first_steps(steps, i + 1));
        if (!next.ok()) {
            if (made != nullptr) return false;
            // A folder not there yet holds no link; anything else in its place is refused.
            struct stat st;
            if (::fstatat(current.get(), steps[i].constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT) {
                return true;
            }
            if (obstacle != nullptr) *obstacle = first_steps(steps, i + 1);
            return false;
        }
        current = std::move(next);
    }
    if (!is_folder) {
        struct stat st;
        if (::fstatat(current.get(), steps.last().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)) {
                if (obstacle != nullptr) *obstacle = relative;
                return false;
            }
        } else if (errno != ENOENT) {
            return false;
        }
    }
    if (holder != nullptr) *holder = std::move(current);
    return true;
}

// The folder holding the last step of `relative` under `folder`, every step already there;
// `failure` (when given) gets the reason one could not be opened (ENOENT: a step not there).
FolderFd open_holder(int folder, const QString& relative, int* failure = nullptr) {
    const QList<QByteArray> steps = steps_of(relative);
    FolderFd current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    int reason = current.ok() ? 0 : errno;
    for (qsizetype i = 0; current.ok() && i + 1 < steps.size(); ++i) {
        FolderFd next = open_step(current.get(), steps[i], nullptr);
        if (!next.ok()) reason = errno;
        current = std::move(next);
    }
    if (failure != nullptr) *failure = reason;
    return current;
}

QByteArray last_step(const QString& relative) {
    return steps_of(relative).last();
}

// Whether `name` in the folder `dir` is there: 1 yes, 0 no, -1 when that cannot be told.
int presence(int dir, const QByteArray& name) {
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
    return errno == ENOENT ? 0 : -1;
}

// A new file of the move in the staging folder: the folder that holds it, reached step by step
// without following a link as the folder side is, and whether it is there (1 yes, 0 no, -1 when
// that cannot be told). A link put among the staged folders after the journal was written must
// not lead the move to files outside the program folder, nor a file taken back out to them.
struct StagedFile {
    FolderFd holder;
    QByteArray name;
    int there = -1;
};

StagedFile find_staged(int new_files, const QString& relative) {
    StagedFile staged;
    staged.name = last_step(relative);
    int failure = 0;
    staged.holder = open_holder(new_files, relative, &failure);
    if (!staged.holder.ok()) {
        // A folder on its way not there holds no file; a link or a file in its place is refused.
        staged.there = failure == ENOENT ? 0 : -1;
        return staged;
    }
    staged.there = presence(staged.holder.get(), staged.name);
    return staged;
}

// A rename that never replaces what is there, so no file of the folder or of the staging folder
// is ever lost to one.
bool move_without_replacing(int from_dir, const QByteArray& from, int to_dir,
                            const QByteArray& to) {
    if (::renameat2(from_dir, from.constData(), to_dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: looked at first instead.
    if (presence(to_dir, to) != 0) return false;
    return ::renameat(from_dir, from.constData(), to_dir, to.constData()) == 0;
}

// The move of the unpacked files into the folder, written into the staging folder before the
// first file of the folder changes and kept there until the move is finished or undone, so a
// crash at any step leaves what it takes to settle it. Every step is a rename that replaces
// nothing, so where a file lies tells how far the move came: a new file lies in the staging
// folder or in its place, an old one in its place or set aside.
struct MovePlan {
    bool forward = true;  // being finished; false: being undone
    QStringList folders;  // the folders the move makes, each before the ones in it
    struct File {
        QString relative;
        QByteArray aside;  // the old file's name in the folder of old files
    };
    QList<File> files;
};

// Version 1 journals had no closing line; they are never acted on (see read_journal).
const QByteArray kJournalStart = QByteArrayLiteral("qinghe unpack move 2");
const QByteArray kJournalName = QByteArrayLiteral("move");

// The last line of a journal: the length and the digest of everything before it.
QByteArray closing_line(const QByteArray& body) {
    return "end " + QByteArray::number(body.size()) + ' ' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray journal_text(const MovePlan& plan) {
    QByteArray text = kJournalStart + '\n' + (plan.forward ? "forward" : "back") + '\n';
    for (const QString& folder : plan.folders)
        text += "folder " + QFile::encodeName(folder).toPercentEncoding() + '\n';
    for (const MovePlan::File& file : plan.files) {
        text += "file " + file.aside + ' ' + QFile::encodeName(file.relative).toPercentEncoding() +
                '\n';
    }
    return text + closing_line(text);
}

// A place under the folder as the journal names it; "" when it names none. The name must come
// back to the very bytes the journal holds, for those are what the system is handed.
QString journal_place(const QByteArray& word) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(word);
    const QString name = QFile::decodeName(bytes);
    const QString safe = safe_relative_name(name);
    return !safe.isEmpty() && QDir::cleanPath(safe) == name && QFile::encodeName(name) == bytes
               ? name
               : QString();
}

// The move a journal tells of, only when the journal proves itself whole: its closing line,
// written last, agrees with everything before it, and every line is as the move writes it
// (the files set aside numbered from 0 in order, each place once). A journal cut short,
// changed, or written by an earlier version (which had no closing line) is not acted on,
// since a move settled on a wrong word can take a file that is not the move's; what it set
// aside then stays.
std::optional<MovePlan> read_journal(const QByteArray& text) {
    if (text.size() < 2 || !text.endsWith('\n')) return std::nullopt;
    const qsizetype closing = text.lastIndexOf('\n', text.size() - 2) + 1;
    const QByteArray body = text.left(closing);
    if (closing == 0 || text.mid(closing) != closing_line(body)) return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast();
    if (lines.size() < 2 || lines.first() != kJournalStart) return std::nullopt;
    MovePlan plan;
    if (lines[1] != "forward" && lines[1] != "back") return std::nullopt;
    plan.forward = lines[1] == "forward";
    QSet<QString> folders;
    QSet<QString> files;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        QString place = journal_place(words.last());
        if (place.isEmpty()) return std::nullopt;
        if (words.size() == 2 && words[0] == "folder" && !folders.contains(place)) {
            folders.insert(place);
            plan.folders << std::move(place);
        } else if (words.size() == 3 && words[0] == "file" &&
                   words[1] == QByteArray::number(plan.files.size()) && !files.contains(place)) {
            files.insert(place);
            plan.files.append({std::move(place), words[1]});
        } else {
            return std::nullopt;
        }
    }
    return plan;
}

// The folder being filled and the two halves of the staging folder.
struct MoveFolders {
    int root;
    int new_files;
    int old_files;
};

// The folders on the way to the entries, and the folders the package holds, that are not there
// yet: each once, a folder before the ones in it.
QStringList folders_to_make(int root, const QList<Entry>& entries) {
    QStringList missing;
    QSet<QString> seen;
    for (const Entry& entry : entries) {
        const QList<QByteArray> steps = steps_of(entry.relative);
        const qsizetype folders = entry.is_folder ? steps.size() : steps.size() - 1;
        for (qsizetype k = 1; k <= folders; ++k) {
            const QString path = first_steps(steps, k);
            if (seen.contains(path)) continue;
            seen.insert(path);
            if (presence(root, QFile::encodeName(path)) == 0) missing << path;
        }
    }
    return missing;
}

// Finishes the move from wherever it stands: the folders made, then for each file not yet
// moved in, the old one set aside and the new one moved into its place.
bool roll_forward(const MoveFolders& at, const MovePlan& plan) {
    for (const QString& folder : plan.folders) {
        QStringList made;
        if (step_fails("unpack folder made") ||
            !walk_to(at.root, folder, true, &made, nullptr, nullptr))
            return false;
    }
    for (const MovePlan::File& file : plan.files) {
        const StagedFile staged = find_staged(at.new_files, file.relative);
        if (staged.there < 0) return false;
        if (staged.there == 0) continue;
        QStringList made;
        FolderFd holder;
        if (!walk_to(at.root, file.relative, false, &made, &holder, nullptr)) return false;
        const QByteArray name = last_step(file.relative);
        const int old = presence(holder.get(), name);
        if (old < 0) return false;
        if (old == 1 && (step_fails("unpack set aside") ||
                         !move_without_replacing(holder.get(), name, at.old_files, file.aside)))
            return false;
        if (step_fails("unpack move in") ||
            !move_without_replacing(staged.holder.get(), staged.name, holder.get(), name))
            return false;
    }
    return true;
}

// Undoes the move from wherever it stands, last file first: a new file in its place goes back
// into the staging folder, the old one set aside returns, and the folders the move made go
// (unless something else has come into one). False when anything could not be undone.
bool roll_back(const MoveFolders& at, const MovePlan& plan) {
    bool whole = true;
    for (auto file = plan.files.crbegin(); file != plan.files.crend(); ++file) {
        const StagedFile staged = find_staged(at.new_files, file->relative);
        const QByteArray name = last_step(file->relative);
        const FolderFd holder = open_holder(at.root, file->relative);
        const int waiting = staged.there;
        const int placed = waiting == 0 && holder.ok() ? presence(holder.get(), name) : 0;
        if (waiting < 0 || placed < 0) {
            whole = false;
            continue;
        }
        // The staged folder is no longer there to take the file back: it stays in its place.
        if (placed == 1 &&
            (!staged.holder.ok() || step_fails("unpack move back") ||
             !move_without_replacing(holder.get(), name, staged.holder.get(), staged.name))) {
            whole = false;
            continue;
        }
        const int aside = presence(at.old_files, file->aside);
        if (aside < 0 || (aside == 1 &&
                          (!holder.ok() || step_fails("unpack put back") ||
                           !move_without_replacing(at.old_files, file->aside, holder.get(), name))))
            whole = false;
    }
    for (auto folder = plan.folders.crbegin(); folder != plan.folders.crend(); ++folder) {
        const FolderFd holder = open_holder(at.root, *folder);
        const QByteArray name = last_step(*folder);
        // Never made, or gone already (a read-only folder refuses even to remove nothing).
        if (!holder.ok() || presence(holder.get(), name) == 0) continue;
        if (step_fails("unpack folder removed")) {
            whole = false;
        } else if (::unlinkat(holder.get(), name.constData(), AT_REMOVEDIR) != 0 &&
                   errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST) {
            whole = false;
        }
    }
    return whole;
}

// The renames reach the disk with their folders, before the journal that tells of them goes.
void sync_places(const MoveFolders& at, const MovePlan& plan) {
    QSet<QString> synced;
    for (const int fd : {at.root, at.new_files, at.old_files}) ::fsync(fd);
    for (const MovePlan::File& file : plan.files) {
        const QString parent = QFileInfo(file.relative).path();
        if (parent == u'.' || synced.contains(parent)) continue;
        synced.insert(parent);
        for (const int fd : {at.root, at.new_files}) {
            const FolderFd holder = open_holder(fd, file.relative);
            if (holder.ok()) ::fsync(holder.get());
        }
    }
}

// Whether the folder `dir` holds nothing; false too when that cannot be told.
bool holds_nothing(int dir) {
    const int fd = ::openat(dir, ".", kFolderFlags);
    if (fd < 0) return false;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    bool nothing = true;
    while (const dirent* e = ::readdir(listing)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") {
            nothing = false;
            break;
        }
    }
    ::closedir(listing);
    return nothing;
}

// Whether the staging folder `staging` has nothing set aside: no folder of old files, or an
// empty one.
bool nothing_set_aside(int staging) {
    const int there = presence(staging, "old");
    if (there <= 0) return there == 0;
    const FolderFd old(::openat(staging, "old", kFolderFlags));
    return old.ok() && holds_nothing(old.get());
}

// The old files a finished move set aside go, now that the folder is all new.
void remove_set_aside(const MoveFolders& at, const MovePlan& plan) {
    for (const MovePlan::File& file : plan.files) {
        if (step_fails("unpack old removed")) continue;
        ::unlinkat(at.old_files, file.aside.constData(), 0);
    }
    // Gone from the disk before the journal that would otherwise keep them.
    ::fsync(at.old_files);
}

bool remove_journal(const QString& journal) {
    if (step_fails("file remove")) return false;
    if (::unlink(QFile::encodeName(journal).constData()) != 0 && errno != ENOENT) return false;
    fault_point("file removed");
    return true;
}

enum class Moved { all, none, unsettled };

// Settles the move the journal holds: finishes it, or, when it is being undone or cannot be
// finished, undoes it (the journal told first). The journal goes once the folder is all new or
// as it was and nothing is left set aside: a finished move's old files go first, and after a
// take-back everything set aside has gone back, so what is still there is named by no journal
// and stays, with the journal and the staging folder, for the user to look at.
// `journal_gone` tells whether it went, for only then may the staging folder go.
Moved finish_move(const MoveFolders& at, MovePlan plan, const QString& journal,
                  bool* journal_gone) {
    bool all = false;
    if (plan.forward) {
        all = roll_forward(at, plan);
        // Should this write fail, a crash in what follows finishes the move instead: all new
        // or as it was, either way.
        plan.forward = all;
        if (!all) write_whole_file(journal, journal_text(plan));
    }
    if (!all && !roll_back(at, plan)) return Moved::unsettled;
    sync_places(at, plan);
    if (all) remove_set_aside(at, plan);
    if (!holds_nothing(at.old_files)) return all ? Moved::all : Moved::unsettled;
    *journal_gone = remove_journal(journal);
    return all ? Moved::all : Moved::none;
}

QString staging_of(const QString& target) {
    return target + QStringLiteral(".unpacking");
}

QString journal_of(const QString& staging) {
    return staging + u'/' + QFile::decodeName(kJournalName);
}

// Moves every entry from the staging folder's new files to its place under `folder`, the file
// there before set aside among the old files. Nothing is written through a link: a link in the
// folder (or the folder itself being one), or a file or folder where an entry needs the other,
// on the way to any entry refuses the whole move before anything was moved and is named
// through `in_the_way`. Any other failure undoes what was moved, so the folder holds what it
// held; a crash on the way is settled by settle_interrupted_unpack.
Moved move_into(const QString& staging, const QList<Entry>& entries, const QString& folder,
                QString* in_the_way, bool* journal_gone) {
    const FolderFd root(::open(QFile::encodeName(folder).constData(), kFolderFlags));
    if (!root.ok()) {
        if (in_the_way != nullptr && (errno == ELOOP || errno == ENOTDIR)) *in_the_way = folder;
        return Moved::none;
    }
    for (const Entry& entry : entries) {
        QString obstacle;
        if (!walk_to(root.get(), entry.relative, entry.is_folder, nullptr, nullptr, &obstacle)) {
            if (in_the_way != nullptr && !obstacle.isEmpty())
                *in_the_way = folder + u'/' + obstacle;
            return Moved::none;
        }
    }
    const FolderFd new_fd(
        ::open(QFile::encodeName(staging + QStringLiteral("/new")).constData(), kFolderFlags));
    const FolderFd old_fd(
        ::open(QFile::encodeName(staging + QStringLiteral("/old")).constData(), kFolderFlags));
    if (!new_fd.ok() || !old_fd.ok()) return Moved::none;
    MovePlan plan;
    plan.folders = folders_to_make(root.get(), entries);
    for (const Entry& entry : entries) {
        if (entry.is_folder) continue;
        // Where the new files lie tells how far a move came, so each must be there to begin
        // with: the unpack is never whole without one.
        if (find_staged(new_fd.get(), entry.relative).there != 1) return Moved::none;
        plan.files.append({entry.relative, QByteArray::number(plan.files.size())});
    }
    const QString journal = journal_of(staging);
    if (!write_whole_file(journal, journal_text(plan))) return Moved::none;
    *journal_gone = false;
    return finish_move({root.get(), new_fd.get(), old_fd.get()}, std::move(plan), journal,
                       journal_gone);
}

// Removes the staging folder of an earlier unpack that holds no journal; a link in its place
// goes as a link, never with what it leads to.
void remove_staging(const QString& staging) {
    if (QFileInfo(staging).isSymLink()) {
        QFile::remove(staging);
        return;
    }
    QDir(staging).removeRecursively();
}

QString target_of(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

QString unpack_staging_folder(const QString& folder) {
    return staging_of(target_of(folder));
}

bool settle_interrupted_unpack(const QString& folder) {
    const QString target = target_of(folder);
    const QString staging = staging_of(target);
    const FolderFd staging_fd(::open(QFile::encodeName(staging).constData(), kFolderFlags));
    // No journal: no move began, or the last one was settled, so what is left may go (a link in
    // the staging folder's place goes as a link). But a move's journal goes only after what it
    // set aside, so old files without one were left by something else (an earlier version
    // removed its journal first): they stay for the user.
    if (!staging_fd.ok() || presence(staging_fd.get(), kJournalName) == 0) {
        if (staging_fd.ok() && !nothing_set_aside(staging_fd.get())) return false;
        remove_staging(staging);
        return true;
    }
    const QString journal = journal_of(staging);
    const std::optional<QByteArray> text = read_whole_file(journal);
    const std::optional<MovePlan> plan = text ? read_journal(*text) : std::nullopt;
    if (!plan) return false;
    // A folder removed since is made again, for the files the move holds to land in.
    if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0 && errno != EEXIST) return false;
    const FolderFd root(::open(QFile::encodeName(target).constData(), kFolderFlags));
    const FolderFd new_fd(::openat(staging_fd.get(), "new", kFolderFlags));
    const FolderFd old_fd(::openat(staging_fd.get(), "old", kFolderFlags));
    if (!root.ok() || !new_fd.ok() || !old_fd.ok()) return false;
    bool journal_gone = false;
    if (finish_move({root.get(), new_fd.get(), old_fd.get()}, *plan, journal, &journal_gone) ==
            Moved::unsettled ||
        !journal_gone)
        return false;
    remove_staging(staging);
    return true;
}

bool unpack_zip_archive(const QString& archive, const QString& folder, const UnpackLimits& limits,
                        const std::atomic<bool>* stop, QString* in_the_way) {
    if (in_the_way != nullptr) in_the_way->clear();
    const QString target = target_of(folder);
    // A move a crash cut short is settled before anything else touches the folder; what it set
    // aside stays until then.
    if (!settle_interrupted_unpack(target)) return false;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return false;
    const QString staging = staging_of(target);
    const QString new_files = staging + QStringLiteral("/new");
    const QString old_files = staging + QStringLiteral("/old");
    remove_staging(staging);
    // Made anew, never a folder or link that was there.
    if (!QDir().mkpath(QFileInfo(staging).path()) || !QDir().mkdir(staging) ||
        !QDir().mkdir(new_files) || !QDir().mkdir(old_files)) {
        remove_staging(staging);
        return false;
    }
    QList<Entry> entries;
    const bool target_there = QFileInfo(target).exists() || QFileInfo(target).isSymLink();
    Moved moved = Moved::none;
    bool journal_gone = true;
    if (unpack_into(zip.get(), new_files, limits, QFileInfo(archive).size(), stop, entries) &&
        (stop == nullptr || !stop->load()) && (target_there || QDir().mkdir(target))) {
        moved = move_into(staging, entries, target, in_the_way, &journal_gone);
        // The folder made here stays while a journal still tells of moves into it.
        if (moved != Moved::all && !target_there && journal_gone) QDir().rmdir(target);
    }
    // While the journal is there, the files set aside stay with it for the next settling.
    if (journal_gone) remove_staging(staging);
    return moved == Moved::all;
}

}  // namespace qinghe
