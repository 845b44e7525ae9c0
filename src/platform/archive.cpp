#include "platform/archive.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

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

// Moves every file of `staging` to its place under `folder`, replacing what is there.
bool move_into(const QString& staging, const QString& folder) {
    const QDir from(staging);
    QDirIterator it(staging, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir(folder).mkpath(relative)) return false;
        } else {
            files.append(relative);
        }
    }
    for (const QString& relative : files) {
        const QString target = folder + u'/' + relative;
        if (!QDir().mkpath(QFileInfo(target).path())) return false;
        // rename(2) replaces a file of that name in one step.
        if (std::rename(QFile::encodeName(staging + u'/' + relative).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            return false;
        }
    }
    return true;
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
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) return false;
    const bool unpacked =
        unpack_into(zip.get(), staging, limits, QFileInfo(archive).size(), stop) &&
        (stop == nullptr || !stop->load()) && QDir().mkpath(target) && move_into(staging, target);
    QDir(staging).removeRecursively();
    return unpacked;
}

}  // namespace qinghe
