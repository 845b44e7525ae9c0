#include "platform/xlsx_package.h"

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace qinghe {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// What of a part its check needs: where it starts and where it ends. The whole part is still
// read, so that its checksum is compared, but never kept.
struct PartEnds {
    QByteArray head;
    QByteArray tail;
    qint64 size = 0;
};

constexpr qsizetype kEndBytes = 4096;

// The part's ends; nothing when it does not inflate whole with its checksum.
std::optional<PartEnds> read_part(zip_t* zip, zip_uint64_t index) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) return std::nullopt;
    PartEnds part;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        if (part.head.size() < kEndBytes)
            part.head.append(buffer, std::min<qsizetype>(n, kEndBytes - part.head.size()));
        if (n >= kEndBytes) {
            part.tail = QByteArray(buffer + n - kEndBytes, kEndBytes);
        } else {
            part.tail.append(buffer, n);
            if (part.tail.size() > kEndBytes) part.tail.remove(0, part.tail.size() - kEndBytes);
        }
        part.size += n;
    }
    // The checksum is compared when the part has been read to its end.
    const bool closed = zip_fclose(file) == 0;
    if (n < 0 || !closed) return std::nullopt;
    return part;
}

// A part cut short loses the end of its root element, and an empty one has none.
bool xml_part_is_whole(const PartEnds& part) {
    const QByteArray& xml = part.head;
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
    const QByteArray tail = part.tail.trimmed();
    // A root with nothing inside closes itself; only a part short enough to be all head can.
    const bool whole_in_head = part.size <= kEndBytes;
    if (whole_in_head && tail.endsWith("/>") && xml.trimmed().indexOf('<', at + 1) < 0) return true;
    return tail.endsWith("</" + root + '>');
}

// The number of a worksheet part ("xl/worksheets/sheet12.xml" is 12), or 0 for any other part.
int sheet_number(const QByteArray& name) {
    static const QByteArray prefix = "xl/worksheets/sheet";
    if (!name.startsWith(prefix) || !name.endsWith(".xml")) return 0;
    bool ok = false;
    const int number = name.mid(prefix.size(), name.size() - prefix.size() - 4).toInt(&ok);
    return ok ? number : 0;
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
        const std::optional<PartEnds> part = read_part(zip.get(), static_cast<zip_uint64_t>(i));
        if (!part) return false;
        if ((name.endsWith(".xml") || name.endsWith(".rels")) && !xml_part_is_whole(*part))
            return false;
        if (name == "[Content_Types].xml" || name == "xl/workbook.xml") ++found;
        const int sheet = sheet_number(name);
        if (sheet >= 1 && sheet <= sheets) ++found;
    }
    return found == sheets + 2;
}

}  // namespace qinghe
