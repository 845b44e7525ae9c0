#include "platform/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    ReplacingFile out(target);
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

// Unpacks everything into `staging`; false at the first thing that does not fit.
bool unpack_into(zip_t* zip, const QString& staging, const UnpackLimits& limits,
                 qint64 archive_size, const std::atomic<bool>* stop) {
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
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
        if (raw == nullptr) return false;
        const QString name = safe_relative_name(QString::fromUtf8(raw));
        if (name.isEmpty()) return false;
        const QString target = root.filePath(name);
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name)) return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).path())) return false;
        if (!unpack_entry(zip, index, target, allowance, stop)) return false;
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

// The folder `name` under `parent`, made when missing and `make` is set; not opened when it is
// a link (to a folder or anything else) or no folder.
FolderFd open_step(int parent, const QByteArray& name, bool make) {
    if (make && ::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        return FolderFd();
    return FolderFd(::openat(parent, name.constData(), kFolderFlags));
}

// Whether nothing on the way to `relative` under `folder` is a link: every step is a folder,
// or is not there yet, and the last step is no link (nor, for a file, a folder). With `make`,
// the folders on the way (and the last step of a folder) are made, and the folder that is to
// hold the last step is returned through `holder`. The folders are opened one by one without
// following a link, so a link put in between is refused too.
bool walk_to(int folder, const QString& relative, bool is_folder, bool make, FolderFd* holder) {
    QList<QByteArray> steps = QFile::encodeName(relative).split('/');
    steps.removeAll(QByteArray());
    if (steps.isEmpty()) return false;
    FolderFd current(::dup(folder));
    if (!current.ok()) return false;
    const qsizetype folders = is_folder ? steps.size() : steps.size() - 1;
    for (qsizetype i = 0; i < folders; ++i) {
        FolderFd next = open_step(current.get(), steps[i], make);
        if (!next.ok()) {
            // A folder not there yet holds no link; anything else in its place is refused.
            struct stat st;
            return !make &&
                   ::fstatat(current.get(), steps[i].constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                   errno == ENOENT;
        }
        current = std::move(next);
    }
    if (!is_folder) {
        struct stat st;
        if (::fstatat(current.get(), steps.last().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode)) return false;
        } else if (errno != ENOENT) {
            return false;
        }
    }
    if (holder != nullptr) *holder = std::move(current);
    return true;
}

// Moves every file of `staging` to its place under `folder`, replacing what is there. Nothing
// is written through a link: a link in the folder (or the folder itself being one) on the way
// to any entry refuses the whole move before anything was moved.
bool move_into(const QString& staging, const QString& folder) {
    const QDir from(staging);
    QDirIterator it(staging, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QList<std::pair<QString, bool>> entries;  // the place under the folder, whether a folder
    while (it.hasNext()) {
        const QString path = it.next();
        entries.append({from.relativeFilePath(path), it.fileInfo().isDir()});
    }
    const FolderFd root(::open(QFile::encodeName(folder).constData(), kFolderFlags));
    if (!root.ok()) return false;
    for (const auto& [relative, is_folder] : entries) {
        if (!walk_to(root.get(), relative, is_folder, false, nullptr)) return false;
    }
    for (const auto& [relative, is_folder] : entries) {
        FolderFd holder;
        if (!walk_to(root.get(), relative, is_folder, true, &holder)) return false;
        if (is_folder) continue;
        // renameat(2) replaces a file of that name in one step.
        const QByteArray name = QFile::encodeName(relative).split('/').last();
        if (::renameat(AT_FDCWD, QFile::encodeName(staging + u'/' + relative).constData(),
                       holder.get(), name.constData()) != 0) {
            return false;
        }
    }
    return true;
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
                        const std::atomic<bool>* stop) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return false;
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString staging = target + QStringLiteral(".unpacking");
    remove_staging(staging);
    // Made anew, never a folder or link that was there.
    if (!QDir().mkpath(QFileInfo(staging).path()) || !QDir().mkdir(staging)) return false;
    const bool unpacked =
        unpack_into(zip.get(), staging, limits, QFileInfo(archive).size(), stop) &&
        (stop == nullptr || !stop->load()) && QDir().mkpath(target) && move_into(staging, target);
    remove_staging(staging);
    return unpacked;
}

}  // namespace qinghe
