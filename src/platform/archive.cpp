#include "platform/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/file_io.h"

namespace qinghe {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's place under the folder, or "" when it would leave the folder.
QString safe_relative_name(const QString& name) {
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/') || (n.size() > 1 && n[1] == u':')) return {};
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

// The folder holding the last step of `relative` under `folder`, every step already there.
FolderFd open_holder(int folder, const QString& relative) {
    const QList<QByteArray> steps = steps_of(relative);
    FolderFd current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; current.ok() && i + 1 < steps.size(); ++i)
        current = open_step(current.get(), steps[i], nullptr);
    return current;
}

QByteArray last_step(const QString& relative) {
    return steps_of(relative).last();
}

// One change the move made in the folder, so that it can be taken back.
struct MoveStep {
    enum Kind { made_folder, set_aside, moved_in } kind;
    QString relative;
    QByteArray aside;  // set_aside: the old file's name in the folder of old files
};

// Takes back what the move did, last first: the new files go, the old ones return to their
// places and the folders it made go. False when anything could not be taken back.
bool take_back(int root, int old_files, const QList<MoveStep>& done) {
    bool whole = true;
    for (auto step = done.crbegin(); step != done.crend(); ++step) {
        const FolderFd holder = open_holder(root, step->relative);
        const QByteArray name = last_step(step->relative);
        bool ok = holder.ok();
        if (ok) {
            switch (step->kind) {
                case MoveStep::moved_in:
                    ok = ::unlinkat(holder.get(), name.constData(), 0) == 0;
                    break;
                case MoveStep::set_aside:
                    ok = ::renameat(old_files, step->aside.constData(), holder.get(),
                                    name.constData()) == 0;
                    break;
                case MoveStep::made_folder:
                    ok = ::unlinkat(holder.get(), name.constData(), AT_REMOVEDIR) == 0;
                    break;
            }
        }
        whole = whole && ok;
    }
    return whole;
}

enum class Moved { all, none, not_taken_back };

// Moves every entry from `new_files` to its place under `folder`, the file there before set
// aside into `old_files`. Nothing is written through a link: a link in the folder (or the
// folder itself being one), or a file or folder where an entry needs the other, on the way to
// any entry refuses the whole move before anything was moved and is named through `in_the_way`.
// Any other failure takes back what was moved, so the folder holds what it held.
Moved move_into(const QString& new_files, const QString& old_files, const QList<Entry>& entries,
                const QString& folder, QString* in_the_way) {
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
    const FolderFd old_fd(::open(QFile::encodeName(old_files).constData(), kFolderFlags));
    if (!old_fd.ok()) return Moved::none;
    QList<MoveStep> done;
    bool ok = true;
    for (const Entry& entry : entries) {
        QStringList made;
        FolderFd holder;
        ok = walk_to(root.get(), entry.relative, entry.is_folder, &made, &holder, nullptr);
        for (const QString& m : made) done.append({MoveStep::made_folder, m, {}});
        if (!ok) break;
        if (entry.is_folder) continue;
        const QByteArray name = last_step(entry.relative);
        struct stat st;
        if (::fstatat(holder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const QByteArray aside = QByteArray::number(done.size());
            ok = ::renameat(holder.get(), name.constData(), old_fd.get(), aside.constData()) == 0;
            if (!ok) break;
            done.append({MoveStep::set_aside, entry.relative, aside});
        }
        // An entry missing from the staging folder fails here: the unpack is never whole
        // without it.
        ok = ::renameat(AT_FDCWD, QFile::encodeName(new_files + u'/' + entry.relative).constData(),
                        holder.get(), name.constData()) == 0;
        if (!ok) break;
        done.append({MoveStep::moved_in, entry.relative, {}});
    }
    if (ok) return Moved::all;
    return take_back(root.get(), old_fd.get(), done) ? Moved::none : Moved::not_taken_back;
}

// Removes the staging folder of an earlier unpack; a link in its place goes as a link, never
// with what it leads to.
void remove_staging(const QString& staging) {
    if (QFileInfo(staging).isSymLink()) {
        QFile::remove(staging);
        return;
    }
    QDir(staging).removeRecursively();
}

}  // namespace

bool unpack_zip_archive(const QString& archive, const QString& folder, const UnpackLimits& limits,
                        const std::atomic<bool>* stop, QString* in_the_way) {
    if (in_the_way != nullptr) in_the_way->clear();
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return false;
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString staging = target + QStringLiteral(".unpacking");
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
    if (unpack_into(zip.get(), new_files, limits, QFileInfo(archive).size(), stop, entries) &&
        (stop == nullptr || !stop->load()) && (target_there || QDir().mkdir(target))) {
        moved = move_into(new_files, old_files, entries, target, in_the_way);
        if (moved != Moved::all && !target_there) QDir().rmdir(target);
    }
    // Files that could not be put back stay where they were set aside, never deleted.
    if (moved != Moved::not_taken_back) remove_staging(staging);
    return moved == Moved::all;
}

}  // namespace qinghe
