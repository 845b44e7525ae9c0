#include "platform/archive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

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

bool unpack_entry(zip_t* zip, zip_uint64_t index, const QString& target) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(zip, index, 0));
    if (!entry) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        if (out.write(buffer, n) != n) return false;
    }
    return out.commit();
}

}  // namespace

bool unpack_zip_archive(const QString& archive, const QString& folder) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return false;
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("."))) return false;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip.get(), index, ZIP_FL_ENC_GUESS);
        if (raw == nullptr) return false;
        const QString name = safe_relative_name(QString::fromUtf8(raw));
        if (name.isEmpty()) return false;
        const QString target = root.filePath(name);
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name)) return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).path())) return false;
        if (!unpack_entry(zip.get(), index, target)) return false;
    }
    return true;
}

}  // namespace qinghe
