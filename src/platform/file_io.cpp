#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>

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

const QString kTemporaryPrefix = QStringLiteral(".qinghe-");
constexpr qsizetype kTemporaryLetters = 6;  // the XXXXXX mkstemp fills in

bool is_temporary_name(const QString& name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryLetters ||
        !name.startsWith(kTemporaryPrefix)) {
        return false;
    }
    for (qsizetype i = kTemporaryPrefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A leftover is a temporary nobody holds: its lock can be taken. It goes while the lock is
// held, so a write that made it a moment ago and has not locked it yet finds it gone and makes
// another.
void remove_if_stale(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat there {};
    if (::lstat(name.constData(), &there) != 0 || !S_ISREG(there.st_mode) ||
        there.st_uid != ::geteuid()) {
        return;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(name.constData(), &there) == 0 && same_file(held, there)) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

}  // namespace

void remove_stale_temporaries(const QString& folder, bool below) {
    QDirIterator it(folder, {kTemporaryPrefix + u'*'},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    below ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (is_temporary_name(it.fileName())) remove_if_stale(path);
    }
}

std::optional<QByteArray> read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

ReplacingFile::ReplacingFile(const QString& target) : target_(target) {}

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
    remove_stale_temporaries(folder);
    // Not the target's name with something added: that could pass the longest name allowed.
    const QByteArray pattern =
        QFile::encodeName(folder + u'/' + kTemporaryPrefix + QStringLiteral("XXXXXX"));
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray name = pattern;
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return false;
        // Locked before anything is written. A file system without locks gives none, and then
        // no lock can be taken to remove it either. Still there, or a cleaner took it for a
        // leftover before the lock: then another is made.
        struct stat made {};
        struct stat there {};
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        if (locked && (::fstat(fd, &made) != 0 || ::lstat(name.constData(), &there) != 0 ||
                       !same_file(made, there))) {
            ::close(fd);
            continue;
        }
        const int write_fd = ::dup(fd);
        if (write_fd < 0 ||
            !temp_.open(write_fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            if (write_fd >= 0) ::close(write_fd);
            ::unlink(name.constData());
            ::close(fd);
            return false;
        }
        lock_fd_ = fd;
        temp_path_ = QFile::decodeName(name);
        return true;
    }
    return false;
}

bool ReplacingFile::commit(const std::function<bool(const QString& temp_path)>& whole) {
    if (committed_ || temp_path_.isEmpty() || !temp_.isOpen()) return false;
    // A full disk shows in the flush, in the error a failed write left on the device, or in
    // the sync; any of them means the file on disk is not what was written.
    bool ok =
        temp_.flush() && temp_.error() == QFileDevice::NoError && ::fsync(temp_.handle()) == 0;
    temp_.close();
    ok = ok && temp_.error() == QFileDevice::NoError;
    if (ok && whole) ok = whole(temp_path_);
    if (!ok) return false;
    give_final_permissions(temp_path_, target_);
    const QString final_path = QFileInfo(target_).absoluteFilePath();
    if (std::rename(QFile::encodeName(temp_path_).constData(),
                    QFile::encodeName(final_path).constData()) != 0)
        return false;
    committed_ = true;
    sync_folder(QFileInfo(final_path).absolutePath());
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
