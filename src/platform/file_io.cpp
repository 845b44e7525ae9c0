#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

#include "platform/fault_points.h"

namespace qinghe {
namespace {

// The replaced file keeps its permissions; a new one gets those of any new file.
void give_final_permissions(const QString& temp_path, const QString& target) {
    struct stat old {};
    mode_t mode;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(QFile::encodeName(temp_path).constData(), mode);
}

// The rename itself reaches the disk only with its folder.
void sync_folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A temporary is named with its own inode number: ".qinghe-t" + the number + "-" + six random
// letters. A user's file, a copy of a leftover or a package entry that takes such a name has
// another inode, so the sweep never takes it for ours. The name of earlier versions
// (".qinghe-" + six letters) proves nothing and is never swept.
const QString kTemporaryStart = QStringLiteral(".qinghe-t");
constexpr qsizetype kTemporaryLetters = 6;
// Where a temporary is made when its file system cannot make one without a name: it gets its
// proper name at once, and one a crash left in between is never swept.
const QByteArray kUnnamedPattern = QByteArrayLiteral(".qinghe-nXXXXXX");

bool is_letter_or_digit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The inode a temporary's name carries, or nothing when the name is not one.
std::optional<ino_t> temporary_inode(const QString& name) {
    if (!name.startsWith(kTemporaryStart)) return std::nullopt;
    const qsizetype dash = name.indexOf(u'-', kTemporaryStart.size());
    if (dash < 0 || name.size() != dash + 1 + kTemporaryLetters) return std::nullopt;
    const QStringView digits =
        QStringView(name).mid(kTemporaryStart.size(), dash - kTemporaryStart.size());
    if (digits.isEmpty() || digits.size() > 20 || (digits.size() > 1 && digits[0] == u'0'))
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    for (qsizetype i = dash + 1; i < name.size(); ++i)
        if (!is_letter_or_digit(name[i].unicode())) return std::nullopt;
    bool ok = false;
    const qulonglong inode = digits.toULongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<ino_t>(inode);
}

QByteArray temporary_name(ino_t inode) {
    static constexpr char kLetters[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray name = kTemporaryStart.toLatin1() + QByteArray::number(qulonglong{inode}) + '-';
    for (qsizetype i = 0; i < kTemporaryLetters; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Renames `made` in `folder` to the temporary name of the file or folder `fd` holds, never over
// anything already there. The new path, or "" when it could not be named.
QByteArray give_temporary_name(const QByteArray& folder, const QByteArray& made, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray path = folder + '/' + temporary_name(st.st_ino);
        if (::renameat2(AT_FDCWD, made.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) ==
            0)
            return path;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
        // A file system that cannot refuse to replace: looked at first instead.
        struct stat there {};
        if (::lstat(path.constData(), &there) == 0) continue;
        if (errno == ENOENT && ::rename(made.constData(), path.constData()) == 0) return path;
        return {};
    }
    return {};
}

// A new temporary file in `folder`, opened for reading and writing, locked before any other
// process can see it and closed on exec; its path through `path`. -1 when none could be made.
int make_temporary_file(const QByteArray& folder, QByteArray* path) {
    // Made without a name, locked, then given its name with the inode in it.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            for (int attempt = 0; attempt < 8; ++attempt) {
                const QByteArray named = folder + '/' + temporary_name(st.st_ino);
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named.constData(),
                             AT_SYMLINK_FOLLOW) == 0) {
                    *path = named;
                    return fd;
                }
                if (errno != EEXIST) break;
            }
        }
        ::close(fd);
    }
    QByteArray made = folder + '/' + kUnnamedPattern;
    const int made_fd = ::mkostemp(made.data(), O_CLOEXEC);
    if (made_fd < 0) return -1;
    // A file system without locks gives none, and then no lock can be taken to remove it either.
    ::flock(made_fd, LOCK_EX);
    *path = give_temporary_name(folder, made, made_fd);
    if (path->isEmpty()) {
        ::unlink(made.constData());
        ::close(made_fd);
        return -1;
    }
    return made_fd;
}

// Removes the files a leftover temporary folder holds, the current user's regular files only;
// anything else keeps the folder.
void empty_temporary_folder(int folder_fd) {
    const int fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names << name;
    }
    for (const QByteArray& name : names) {
        struct stat st {};
        if (::fstatat(folder_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            ::unlinkat(folder_fd, name.constData(), 0);
        }
    }
    ::closedir(dir);
}

// A leftover is a temporary nobody holds: its lock can be taken. It goes while the lock is
// held, so no write can be holding it meanwhile.
void remove_if_stale(const QString& path, ino_t inode) {
    const QByteArray name = QFile::encodeName(path);
    struct stat there {};
    if (::lstat(name.constData(), &there) != 0 || there.st_ino != inode ||
        there.st_uid != ::geteuid()) {
        return;
    }
    const bool folder = S_ISDIR(there.st_mode);
    if (!folder && !(S_ISREG(there.st_mode) && there.st_nlink == 1)) return;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                                                (folder ? O_DIRECTORY : 0));
    if (fd < 0) return;
    struct stat held {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(name.constData(), &there) == 0 && same_file(held, there)) {
        if (folder) {
            empty_temporary_folder(fd);
            ::rmdir(name.constData());
        } else {
            ::unlink(name.constData());
        }
    }
    ::close(fd);
}

}  // namespace

void remove_stale_temporaries(const QString& folder, bool below) {
    QDirIterator it(folder, {kTemporaryStart + u'*'},
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    // Removed once the walk is over, so no folder goes while the walk is inside it.
    QList<std::pair<QString, ino_t>> found;
    while (it.hasNext()) {
        const QString path = it.next();
        if (const auto inode = temporary_inode(it.fileName())) found.append({path, *inode});
    }
    for (const auto& [path, inode] : found) remove_if_stale(path, inode);
}

std::optional<QByteArray> read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

ReplacingFile::ReplacingFile(const QString& target, SweepBeside sweep)
    : target_(target), sweep_(sweep) {}

ReplacingFile::~ReplacingFile() {
    temp_.close();
    if (!committed_ && !temp_path_.isEmpty()) QFile::remove(temp_path_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool ReplacingFile::open() {
    if (!temp_path_.isEmpty()) return false;
    QFileInfo target(target_);
    // A link is followed, so the file it names is replaced and the link stays.
    if (target.isSymLink()) {
        target_ = target.symLinkTarget();
        target = QFileInfo(target_);
    }
    if (target.fileName().isEmpty()) return false;
    if (target.exists() && (target.isDir() || !target.isWritable())) return false;
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) return false;
    if (sweep_ == SweepBeside::yes) remove_stale_temporaries(folder);
    // Not the target's name with something added: that could pass the longest name allowed.
    QByteArray name;
    const int fd = make_temporary_file(QFile::encodeName(folder), &name);
    if (fd < 0) return false;
    // The lock stays on `fd`; the device writes through a second handle to the same file, and
    // neither passes to a program started while the write lasts.
    const int write_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (write_fd < 0 || !temp_.open(write_fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (write_fd >= 0) ::close(write_fd);
        ::unlink(name.constData());
        ::close(fd);
        return false;
    }
    lock_fd_ = fd;
    temp_path_ = QFile::decodeName(name);
    return true;
}

bool ReplacingFile::commit(const std::function<bool(const QString& temp_path)>& whole) {
    if (committed_ || temp_path_.isEmpty() || !temp_.isOpen()) return false;
    // A full disk shows in the flush, in the error a failed write left on the device, or in
    // the sync; any of them means the file on disk is not what was written.
    bool ok = !step_fails("file write") && temp_.flush() && temp_.error() == QFileDevice::NoError &&
              !step_fails("file sync") && ::fsync(temp_.handle()) == 0;
    temp_.close();
    ok = ok && temp_.error() == QFileDevice::NoError;
    if (ok && whole) ok = whole(temp_path_);
    if (!ok) return false;
    give_final_permissions(temp_path_, target_);
    const QString final_path = QFileInfo(target_).absoluteFilePath();
    if (step_fails("file rename") || std::rename(QFile::encodeName(temp_path_).constData(),
                                                 QFile::encodeName(final_path).constData()) != 0)
        return false;
    committed_ = true;
    fault_point("file renamed");
    sync_folder(QFileInfo(final_path).absolutePath());
    return true;
}

TemporaryFolder::TemporaryFolder(const QString& parent) : parent_(parent) {}

TemporaryFolder::~TemporaryFolder() {
    if (fd_ < 0) return;
    empty_temporary_folder(fd_);
    ::rmdir(QFile::encodeName(path_).constData());
    ::close(fd_);
}

bool TemporaryFolder::make() {
    if (fd_ >= 0) return false;
    const QByteArray parent = QFile::encodeName(QFileInfo(parent_).absoluteFilePath());
    QByteArray made = parent + '/' + kUnnamedPattern;
    if (::mkdtemp(made.data()) == nullptr) return false;
    const int fd = ::open(made.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::rmdir(made.constData());
        return false;
    }
    ::flock(fd, LOCK_EX);
    const QByteArray named = give_temporary_name(parent, made, fd);
    if (named.isEmpty()) {
        ::rmdir(made.constData());
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = QFile::decodeName(named);
    return true;
}

bool write_whole_file(const QString& path, const QByteArray& bytes) {
    ReplacingFile file(path);
    if (!file.open()) return false;
    if (file.device().write(bytes) != bytes.size()) return false;
    return file.commit();
}

bool can_replace_file(const QString& path) {
    ReplacingFile file(path);
    return file.open();
}

}  // namespace qinghe
