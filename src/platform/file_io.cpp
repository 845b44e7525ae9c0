#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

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
    // Not the target's name with something added: that could pass the longest name allowed.
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.qinghe-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp_path_ = QFile::decodeName(name);
    if (!temp_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(temp_path_);
        temp_path_.clear();
        return false;
    }
    return true;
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
