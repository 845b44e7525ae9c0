#include "platform/xlsx_package.h"

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <memory>
#include <optional>

namespace qinghe {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The part's bytes; nothing when it does not inflate whole with its checksum.
std::optional<QByteArray> read_part(zip_t* zip, zip_uint64_t index) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) return std::nullopt;
    QByteArray out;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) out.append(buffer, n);
    // The checksum is compared when the part has been read to its end.
    const bool closed = zip_fclose(file) == 0;
    if (n < 0 || !closed) return std::nullopt;
    return out;
}

// A part cut short loses the end of its root element, and an empty one has none.
bool xml_part_is_whole(const QByteArray& xml) {
    qsizetype at = 0;
    for (;;) {
        at = xml.indexOf('<', at);
        if (at < 0 || at + 1 >= xml.size()) return false;
        const char next = xml[at + 1];
        if (next != '?' && next != '!') break;
        ++at;
    }
    qsizetype end = at + 1;
    while (end < xml.size() && !std::strchr(" \t\r\n/>", xml[end])) ++end;
    const QByteArray root = xml.mid(at + 1, end - at - 1);
    if (root.isEmpty()) return false;
    const QByteArray tail = xml.trimmed();
    // A root with nothing inside closes itself.
    if (tail.endsWith("/>") && tail.indexOf('<', at + 1) < 0) return true;
    return tail.endsWith("</" + root + '>');
}

}  // namespace

bool xlsx_package_is_whole(const QString& path, int sheets) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return false;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count <= 0) return false;
    int found = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw_name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!raw_name) return false;
        const QByteArray name(raw_name);
        const std::optional<QByteArray> bytes = read_part(zip.get(), static_cast<zip_uint64_t>(i));
        if (!bytes) return false;
        if ((name.endsWith(".xml") || name.endsWith(".rels")) && !xml_part_is_whole(*bytes))
            return false;
        if (name == "[Content_Types].xml" || name == "xl/workbook.xml") ++found;
        for (int s = 1; s <= sheets; ++s)
            if (name == "xl/worksheets/sheet" + QByteArray::number(s) + ".xml") ++found;
    }
    return found == sheets + 2;
}

}  // namespace qinghe
