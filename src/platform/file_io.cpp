#include "platform/file_io.h"

#include <unistd.h>

#include <QFile>
#include <QSaveFile>

namespace qinghe {

std::optional<QByteArray> read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool write_whole_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return commit_whole_file(file);
}

bool commit_whole_file(QSaveFile& file) {
    // QSaveFile::commit renames the temporary file even when its last flush fails (a full disk
    // then leaves a cut-off file in place of the old one), and it ignores the result of its
    // sync, so both are checked here before the rename.
    if (file.error() != QFileDevice::NoError || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool can_replace_file(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.cancelWriting();
    return true;
}

}  // namespace qinghe
