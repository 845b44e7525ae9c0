/*
 * Turns sheet names and cells into the bytes of an .xls file, working from the inside out. Each
 * sheet becomes a run of BIFF records, and its text cells add to one string list shared by the
 * whole workbook. The globals stream comes first in the file but is built after the sheets,
 * because it carries that string list and the position of each sheet. The joined stream is then
 * wrapped in a compound file. One further builder damages a single record of a finished workbook.
 */
#include "xls_fixture.h"

#include <QtEndian>
#include <cstring>

namespace qinghe::test {

namespace {

void put16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// Writes bare UTF-16 code units with no length or terminator, so each caller writes the count
// itself. QString::size() counts the same units, so the two agree even for surrogate pairs.
void put_utf16(QByteArray& b, const QString& s) {
    for (QChar c : s) put16(b, c.unicode());
}

// The length counts the data only, not the four header bytes. It is a 16-bit field and no CONTINUE
// records are written, so the data must fit in one BIFF record.
void record(QByteArray& stream, quint16 type, const QByteArray& data) {
    put16(stream, type);
    put16(stream, static_cast<quint16>(data.size()));
    stream.append(data);
}

QByteArray bof(quint16 kind) {
    QByteArray d;
    put16(d, 0x0600);  // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}

// The six bytes that open every cell record. Row and column are zero-based, and 15 is the index of
// the last format written by the loop in globals_stream.
QByteArray cell_head(const XlsCell& c) {
    QByteArray d;
    put16(d, static_cast<quint16>(c.row));
    put16(d, static_cast<quint16>(c.column));
    put16(d, 15);  // the one cell format, after the 15 style formats
    return d;
}

QByteArray sheet_stream(const std::vector<XlsCell>& cells, std::vector<QString>& strings) {
    QByteArray s;
    record(s, 0x0809, bof(0x0010));
    // These are one past the last used row and column, as DIMENSION expects: a cell in row 39
    // gives 40 rows, and a sheet without cells gives 0 by 0.
    int rows = 0, columns = 0;
    for (const XlsCell& c : cells) {
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + 1);
    }
    QByteArray dim;
    put32(dim, 0);
    put32(dim, rows);
    put16(dim, 0);
    put16(dim, static_cast<quint16>(columns));
    put16(dim, 0);
    record(s, 0x0200, dim);
    for (const XlsCell& c : cells) {
        QByteArray d = cell_head(c);
        if (const auto* text = std::get_if<QString>(&c.value)) {
            // The index is the list's size before the text is added, so the first text gets 0.
            // Numbering runs on across sheets, and equal texts get separate entries.
            put32(d, static_cast<quint32>(strings.size()));
            strings.push_back(*text);
            record(s, 0x00FD, d);  // LABELSST
        } else if (const auto* whole = std::get_if<int>(&c.value)) {
            // An RK value keeps the integer in its upper 30 bits, and bit 1 marks it as an
            // integer: 5 becomes 5 * 4 + 2 = 22. Values must fit in 30 signed bits.
            put32(d, (static_cast<quint32>(*whole) << 2) | 0x2);  // RK, integer
            record(s, 0x027E, d);
        } else if (const auto* number = std::get_if<double>(&c.value)) {
            char raw[8];
            std::memcpy(raw, number, 8);
            d.append(raw, 8);
            record(s, 0x0203, d);  // NUMBER
        } else {
            d.append(char(std::get<bool>(c.value) ? 1 : 0));
            // The second byte is 0 for a boolean; 1 would make the first byte an error code.
            d.append(char(0));
            record(s, 0x0205, d);  // BOOLERR
        }
    }
    record(s, 0x000A, {});
    return s;
}

// `offsets` runs parallel to `names` and holds each sheet's start, counted from the beginning of
// the Workbook stream.
QByteArray globals_stream(const std::vector<QString>& names, const std::vector<quint32>& offsets,
                          const std::vector<QString>& strings) {
    QByteArray g;
    record(g, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200);
    record(g, 0x0042, codepage);
    QByteArray datemode;
    put16(datemode, 0);
    record(g, 0x0022, datemode);
    QByteArray font;
    put16(font, 200);  // 10 pt
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    // The 5 is the length of "Arial" and the 1 marks 16-bit characters, so another font name needs
    // another count.
    font.append(char(5)).append(char(1));
    put_utf16(font, QStringLiteral("Arial"));
    record(g, 0x0031, font);
    for (int i = 0; i < 16; ++i) {  // style formats, then the one cell format
        QByteArray xf;
        put16(xf, 0);
        put16(xf, 0);
        put16(xf, i < 15 ? 0xFFF5 : 0x0001);
        xf.append(QByteArray(14, '\0'));
        record(g, 0x00E0, xf);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        QByteArray sheet;
        put32(sheet, offsets[i]);
        sheet.append(char(0)).append(char(0));
        // The name's length has a single byte here, unlike the two-byte length of a shared string.
        sheet.append(char(names[i].size())).append(char(1));
        put_utf16(sheet, names[i]);
        record(g, 0x0085, sheet);
    }
    QByteArray sst;
    // The total and unique counts are equal because sheet_stream never merges equal texts.
    put32(sst, static_cast<quint32>(strings.size()));
    put32(sst, static_cast<quint32>(strings.size()));
    for (const QString& s : strings) {
        put16(sst, static_cast<quint16>(s.size()));
        sst.append(char(1));
        put_utf16(sst, s);
    }
    record(g, 0x00FC, sst);
    record(g, 0x000A, {});
    return g;
}

// A version-3 compound file (512-byte sectors) holding the one stream "Workbook".
QByteArray compound_file(QByteArray stream) {
    // The layout is fixed: the header, then the FAT in sector 0, the directory in sector 1 and the
    // stream from sector 2 on. The sector numbers below rely on it.
    constexpr quint32 end_of_chain = 0xFFFFFFFE, free_sector = 0xFFFFFFFF, fat_sector = 0xFFFFFFFD;
    constexpr quint32 no_stream = 0xFFFFFFFF;
    // Streams below 4096 bytes would live in the mini stream; padding keeps the layout simple.
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken after the padding to 4096 but before rounding up to whole sectors. A stream of 5000
    // bytes is recorded as 5000 and fills 10 sectors, or 5120 bytes.
    const quint32 stream_size = static_cast<quint32>(stream.size());
    const int stream_sectors = (stream.size() + 511) / 512;
    stream.append(QByteArray(stream_sectors * 512 - stream.size(), '\0'));

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 = 512 bytes, and 2^6 = 64 for mini sectors.
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);  // directory sectors (always 0 in version 3)
    put32(header, 1);  // FAT sectors
    put32(header, 1);  // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, end_of_chain);  // no mini FAT
    put32(header, 0);
    put32(header, end_of_chain);  // no further FAT list
    put32(header, 0);
    put32(header, 0);  // the FAT is sector 0
    for (int i = 1; i < 109; ++i) put32(header, free_sector);

    QByteArray fat;
    put32(fat, fat_sector);
    put32(fat, end_of_chain);  // directory
    // Entry 2 + i names the sector that follows it, and the last ends the chain: 8 sectors use
    // entries 2 to 9. One FAT sector has 128 entries, which leaves room for 126 stream sectors.
    for (int i = 0; i < stream_sectors; ++i)
        put32(fat, i + 1 < stream_sectors ? static_cast<quint32>(3 + i) : end_of_chain);
    while (fat.size() < 512) put32(fat, free_sector);

    // Each entry is 128 bytes, so four fill the directory sector. The stored name length is in
    // bytes and includes the terminating zero: "Workbook" gives (8 + 1) * 2 = 18.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        put_utf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
        e.append(char(type)).append(char(1));
        put32(e, no_stream);
        put32(e, no_stream);
        put32(e, child);
        e.append(QByteArray(36, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, end_of_chain, 0);
    directory += entry(QStringLiteral("Workbook"), 2, no_stream, 2, stream_size);
    directory += entry({}, 0, no_stream, 0, 0);
    directory += entry({}, 0, no_stream, 0, 0);
    return header + fat + directory + stream;
}

}  // namespace

QByteArray build_xls_workbook(const std::vector<QString>& sheet_names,
                              const std::vector<XlsCell>& cells) {
    std::vector<QString> strings;
    std::vector<QByteArray> sheets;
    // Every sheet must be built before the globals, since this loop fills `strings`.
    for (size_t i = 0; i < sheet_names.size(); ++i)
        sheets.push_back(sheet_stream(i == 0 ? cells : std::vector<XlsCell>{}, strings));
    // The sheet offsets depend on the globals' size, which does not depend on their values.
    std::vector<quint32> offsets(sheet_names.size(), 0);
    // This first pass only measures. If the globals took 1000 bytes and the first sheet 300, the
    // offsets would be 1000 and 1300.
    quint32 at = static_cast<quint32>(globals_stream(sheet_names, offsets, strings).size());
    for (size_t i = 0; i < sheets.size(); ++i) {
        offsets[i] = at;
        at += static_cast<quint32>(sheets[i].size());
    }
    QByteArray stream = globals_stream(sheet_names, offsets, strings);
    for (const QByteArray& s : sheets) stream += s;
    return compound_file(stream);
}

QByteArray build_xls_that_crashes_the_library() {
    std::vector<XlsCell> cells;
    for (int row = 0; row < 40; ++row) cells.push_back({row, 0, QStringLiteral("科目%1").arg(row)});
    // The integers follow all the texts, so the last RK record is row 39 of column 1; the second
    // sheet has no cells to add another.
    for (int row = 0; row < 40; ++row) cells.push_back({row, 1, row});
    QByteArray bytes =
        build_xls_workbook({QStringLiteral("科目设置"), QStringLiteral("S2")}, cells);
    // Searches for the type 0x027E and the length 10 in little-endian order: six bytes of cell
    // head plus four of value.
    const qsizetype rk = bytes.lastIndexOf(QByteArray("\x7E\x02\x0A\x00", 4));
    // The length stays 10, so later records keep their places, but a full DIMENSION has 14 bytes.
    // Row 39 and column 1 are now read together as the first row, 0x00010027.
    bytes[rk] = '\x00';  // 0x027E (RK) becomes 0x0200 (DIMENSION)
    return bytes;
}

}  // namespace qinghe::test
