/*
 * Builds a test archive with libzip in one pass: every entry becomes a buffer source that points
 * into the caller's bytes, and the archive is written out only by the closing call, whose result
 * decides the return value.
 */
#include "support/zip_files.h"

#include <zip.h>

#include <QFile>

namespace qinghe::test {

bool write_zip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries,
               bool deflate) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) return false;
    for (const auto& [name, bytes] : entries) {
        // libzip keeps the bytes until zip_close, and the list outlives that.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A successful zip_file_add takes over the source, so it is freed here only because
            // the add failed.
            if (source) zip_source_free(source);
            zip_discard(zip);
            return false;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    return zip_close(zip) == 0;
}

}  // namespace qinghe::test
