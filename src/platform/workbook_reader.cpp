/*
 * Reads the texts of a spreadsheet file's cells, picking the way by the file's first bytes and not
 * by its name. A zip package is read in this process by following its parts: the package
 * relationships lead to the workbook part, whose own relationships lead to the shared strings and
 * the sheets. A compound file goes to a separate helper process under time and memory limits, and
 * its standard output is decoded as a serialized SheetTexts. Both ways fill SheetTexts, a map from
 * packed row and column to text, and report failures through WorkbookReadError. The serialized
 * form is written and read by a pair of functions here, which have to be changed together.
 */
#include "platform/workbook_reader.h"

#include <sys/resource.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/workbook.h"

namespace qinghe {

namespace {

const QByteArray zip_magic("PK\x03\x04", 4);
// Eight bytes, the same number that read_first_sheet takes from the head of the file, so a plain
// equality test is enough there and a shorter file cannot match.
const QByteArray compound_file_magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Packs a place into one key, the row in the upper 32 bits and the column in the lower: row 2,
// column 3 gives 0x0000000200000003. The column passes through quint32 so that no sign bits spill
// into the row half. SheetTexts::for_each_cell takes the key apart again.
quint64 cell_key(int row, int column) {
    return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
}

// Discarding closes the archive without writing anything back, which suits a file opened
// read-only, and the handle does so on every way out of read_xlsx_sheets.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// A missing part is kept apart from a broken one because the caller decides what it means: the
// package relationships and the shared strings may be absent, while an absent workbook part means
// the file is not a workbook.
enum class PartResult { ok, missing, broken, too_large };

// Inflates one named part into `out`. The buffer is first changed once the size has been accepted,
// so after `missing` or `too_large` it still holds the previous part, and after `broken` it may
// hold half of this one. Callers reuse one buffer and must parse it only after `ok`.
PartResult read_part(zip_t* zip, const QString& name, QByteArray& out) {
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    if (index < 0) return PartResult::missing;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size sets both the limit check and the buffer length, so an entry that does not state it
    // is refused.
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return PartResult::broken;
    // Refused before inflating: a small hostile package can claim hundreds of megabytes.
    if (st.size > static_cast<zip_uint64_t>(max_workbook_part_size)) return PartResult::too_large;
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) return PartResult::broken;
    out.resize(static_cast<qsizetype>(st.size));
    zip_int64_t got = 0;
    // One read may return fewer bytes than asked for, so reading goes on until the stated size is
    // reached. End of data (0) or an error (-1) ends the loop early, which the size comparison
    // below then catches.
    while (got < static_cast<zip_int64_t>(st.size)) {
        const zip_int64_t n = zip_fread(file, out.data() + got, st.size - got);
        if (n <= 0) break;
        got += n;
    }
    // A damaged entry shows up here as a short read or a checksum error on close.
    const bool close_ok = zip_fclose(file) == 0;
    if (got != static_cast<zip_int64_t>(st.size) || !close_ok) return PartResult::broken;
    return PartResult::ok;
}

// Relationship id -> (type, target) of one .rels part.
struct Relationship {
    QString id, type, target;
};

// Appends to `out` as it goes, so entries read before an XML error stay there; the result is
// usable only when this returns true.
bool parse_relationships(const QByteArray& xml, std::vector<Relationship>& out) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == u"Relationship") {
            const auto a = reader.attributes();
            // An external target is an address outside the package and could not be found as a
            // part of it.
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            out.push_back({a.value(QLatin1String("Id")).toString(),
                           a.value(QLatin1String("Type")).toString(),
                           a.value(QLatin1String("Target")).toString()});
        }
    }
    return !reader.hasError();
}

// Targets are relative to the folder of the part that names them, or absolute from the root.
QString resolve_target(const QString& base_folder, const QString& target) {
    // Entry names in the archive carry no leading slash, so it is dropped. With base "xl",
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "../a.xml" becomes "a.xml", and
    // "/xl/a.xml" becomes "xl/a.xml".
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base_folder.isEmpty() ? target : base_folder + u'/' + target);
}

QString folder_of(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". For a name without a folder, `slash` is -1 and mid(0) takes the
// whole name.
QString rels_part_of(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") +
           part.mid(slash + 1) + QStringLiteral(".rels");
}

int hex_digit_value(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// Characters XML cannot carry (carriage returns, most control characters) are written as
// "_x" + four hex digits + "_", and a literal "_x" that looks like one as "_x005F_" first.
QString decode_escaped_characters(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters long, from i to i + 6, and the length test keeps the
        // lookups inside the text.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            // The loop stops at the first character that is no hex digit; the code is then -1 and
            // the underscore is kept as ordinary text.
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k) {
                const int digit = hex_digit_value(text[k]);
                code = digit < 0 ? -1 : code * 16 + digit;
            }
            if (code >= 0) {
                out += QChar(static_cast<char16_t>(code));
                // Together with the loop's own step this passes all seven characters, the closing
                // underscore included, so that underscore cannot open another escape.
                // "_x005F_x000D_" therefore becomes the literal "_x000D_": the first seven
                // characters give "_", and the remaining "x000D_" is copied as it is.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Text of a rich or plain string item: every <t> in order, leaving out phonetic runs.
QString read_string_item(QXmlStreamReader& reader) {
    QString text;
    // Copied, because the reader's name is only a view that changes with the next token.
    const QString element = reader.name().toString();
    int phonetic_depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"rPh") {
                ++phonetic_depth;
            } else if (reader.name() == u"t" && phonetic_depth == 0) {
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"rPh") --phonetic_depth;
            if (reader.name() == element && phonetic_depth == 0) break;
        }
    }
    return decode_escaped_characters(text);
}

bool parse_shared_strings(const QByteArray& xml, QStringList& out) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // Each item adds one entry, even when its text is empty, because cells refer to shared
        // strings by position and a skipped item would shift all later ones.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
            out.push_back(read_string_item(reader));
    }
    return !reader.hasError();
}

// Turns the stored value of a cell into text according to its type attribute. A shared string
// index that is malformed or out of range gives an empty text, which SheetTexts stores as no cell.
QString cell_value_text(const QString& type, const QString& value, const QString& inline_text,
                        const QStringList& shared) {
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        return ok && index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type == u"inlineStr") return inline_text;
    if (type == u"b")
        return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == u"str" || type == u"e" || type == u"d") return value;
    bool ok = false;
    // Other types, a missing one included, are taken as numbers and rewritten: "42.0" becomes "42"
    // and "0.30000000000000004" becomes "0.3". What does not parse, such as an empty value, is
    // returned unchanged.
    const double number = value.trimmed().toDouble(&ok);
    return ok ? general_number_text(number) : value;
}

// The row and column numbers are optional in the file, so `row` and `column` carry the last place
// seen and a cell without a name follows on from it. After a cell "C5" (row 4, column 2) an
// unnamed cell lands in row 4, column 3.
bool parse_sheet(const QByteArray& xml, const QStringList& shared, SheetTexts& out) {
    QXmlStreamReader reader(xml);
    int row = -1;
    int column = -1;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.name() == u"row") {
            bool ok = false;
            const qint64 r = reader.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // Held to one past the sheet, so that a row number from the file never overflows.
            row = ok && r >= 1 ? static_cast<int>(std::min<qint64>(r - 1, sheet_max_rows))
                               : std::min(row + 1, sheet_max_rows);
            // One before the first column, so that an unnamed first cell of the row lands in
            // column 0.
            column = -1;
            continue;
        }
        if (reader.name() != u"c") continue;
        const auto attributes = reader.attributes();
        const QString type = attributes.value(QLatin1String("t")).toString();
        if (const auto pos = parse_cell_name(attributes.value(QLatin1String("r")).toString())) {
            row = pos->first;
            column = pos->second;
        } else {
            // A cell that comes before any row element still finds `row` at -1 and is put in the
            // first row.
            row = std::max(row, 0);
            column = std::min(column + 1, sheet_max_columns);
        }
        QString value, inline_text;
        // Reads up to the end of this cell. Only the value and the inline string are picked up, so
        // a cell with a formula gives its stored result and the formula itself is passed over.
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"c") break;
            if (token != QXmlStreamReader::StartElement) continue;
            if (reader.name() == u"v") {
                value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (reader.name() == u"is") {
                inline_text = read_string_item(reader);
            }
        }
        // Places held at one past the sheet's limits are dropped here, after their content has
        // been read, so the reader stands correctly for the next cell.
        if (row < sheet_max_rows && column < sheet_max_columns)
            out.set_cell_text(row, column, cell_value_text(type, value, inline_text, shared));
    }
    return !reader.hasError();
}

// The sheets in tab order; only the first unless `all`.
std::optional<std::vector<SheetTexts>> read_xlsx_sheets(const QString& path,
                                                        WorkbookReadError& error, bool all) {
    int zip_error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zip_error));
    if (!zip) {
        error = WorkbookReadError::damaged;
        return std::nullopt;
    }
    auto fail = [&](WorkbookReadError e) -> std::optional<std::vector<SheetTexts>> {
        error = e;
        return std::nullopt;
    };

    auto fail_part = [&](PartResult r) {
        return fail(r == PartResult::too_large ? WorkbookReadError::too_large
                                               : WorkbookReadError::damaged);
    };

    QByteArray bytes;
    // Stands when the package relationships are missing or name no main document.
    QString workbook_part = QStringLiteral("xl/workbook.xml");
    switch (const PartResult r = read_part(zip.get(), QStringLiteral("_rels/.rels"), bytes)) {
        case PartResult::broken:
        case PartResult::too_large:
            return fail_part(r);
        case PartResult::missing:
            break;
        case PartResult::ok: {
            std::vector<Relationship> rels;
            if (!parse_relationships(bytes, rels)) return fail(WorkbookReadError::damaged);
            for (const Relationship& r : rels)
                if (r.type.endsWith(u"/officeDocument"))
                    workbook_part = resolve_target({}, r.target);
        }
    }
    switch (const PartResult r = read_part(zip.get(), workbook_part, bytes)) {
        case PartResult::missing:
            // An ordinary zip archive that holds no workbook ends up here, so it is reported as
            // the wrong kind of file and not as a damaged one.
            return fail(WorkbookReadError::not_a_workbook);
        case PartResult::broken:
        case PartResult::too_large:
            return fail_part(r);
        case PartResult::ok:
            break;
    }
    std::vector<std::pair<QString, QString>> listed;  // relationship id, name
    {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sheet") {
                QString id;
                for (const auto& a : reader.attributes()) {
                    // The relationship id is the attribute "id" that belongs to a namespace;
                    // accepting whichever namespace it is spares a dependence on the prefix or on
                    // one exact namespace.
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty()) id = a.value().toString();
                }
                listed.emplace_back(id,
                                    reader.attributes().value(QLatin1String("name")).toString());
                if (!all) break;
            }
        }
        if (reader.hasError()) return fail(WorkbookReadError::damaged);
    }
    // A workbook without sheets reads as one empty sheet.
    if (listed.empty()) return std::vector<SheetTexts>(1);

    std::vector<Relationship> rels;
    // Unlike the package relationships, these are required: sheets are listed, and nothing else
    // says which parts hold them. A missing part therefore counts as damaged.
    if (const PartResult r = read_part(zip.get(), rels_part_of(workbook_part), bytes);
        r != PartResult::ok)
        return fail_part(r);
    if (!parse_relationships(bytes, rels)) return fail(WorkbookReadError::damaged);
    const QString base = folder_of(workbook_part);
    // Used when no relationship names the strings; for a workbook in "xl" it is
    // "xl/sharedStrings.xml".
    QString strings_part = base + QStringLiteral("/sharedStrings.xml");
    for (const Relationship& r : rels) {
        if (r.type.endsWith(u"/sharedStrings")) strings_part = resolve_target(base, r.target);
    }

    QStringList shared;
    switch (const PartResult r = read_part(zip.get(), strings_part, bytes)) {
        case PartResult::broken:
        case PartResult::too_large:
            return fail_part(r);
        // A workbook may have no shared strings at all; a cell that refers to one then reads as
        // empty.
        case PartResult::missing:
            break;
        case PartResult::ok:
            if (!parse_shared_strings(bytes, shared)) return fail(WorkbookReadError::damaged);
    }
    std::vector<SheetTexts> sheets;
    // One unreadable sheet fails the whole read, so a caller never gets a shortened list.
    for (const auto& [id, name] : listed) {
        // A sheet without a relationship reads as an empty sheet, as it always has.
        if (id.isEmpty()) {
            sheets.emplace_back();
            continue;
        }
        QString sheet_part;
        for (const Relationship& r : rels)
            if (r.id == id) sheet_part = resolve_target(base, r.target);
        // An id that leads to no relationship is an error, unlike the absent id above.
        if (sheet_part.isEmpty()) return fail(WorkbookReadError::damaged);
        SheetTexts texts;
        texts.set_sheet_name(name);
        if (const PartResult r = read_part(zip.get(), sheet_part, bytes); r != PartResult::ok)
            return fail_part(r);
        if (!parse_sheet(bytes, shared, texts)) return fail(WorkbookReadError::damaged);
        sheets.push_back(std::move(texts));
    }
    return sheets;
}

// Limits of one helper run: a real workbook is read in well under a second, a hostile one is
// stopped before it holds up the window or takes the machine's memory.
constexpr int xls_reader_wall_ms = 10000;
// Shorter than the wall clock limit, so a helper that computes without end is stopped by the
// system first. It then ends by a signal, which shows as an abnormal exit.
constexpr rlim_t xls_reader_cpu_seconds = 8;
// 1 GiB of address space.
constexpr rlim_t xls_reader_memory_bytes = rlim_t{1} << 30;

// Runs the helper on the file and decodes what it prints. The error is set to `damaged` at the
// start, so an early return needs to set it only when it means something else, and success clears
// it last.
std::optional<SheetTexts> read_xls(const QString& path, WorkbookReadError& error) {
    error = WorkbookReadError::damaged;
    QProcess helper;
    helper.setProgram(xls_reader_program());
    helper.setArguments({path});
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: only async-signal-safe calls.
    helper.setChildProcessModifier([] {
        const rlimit cpu{xls_reader_cpu_seconds, xls_reader_cpu_seconds};
        const rlimit memory{xls_reader_memory_bytes, xls_reader_memory_bytes};
        // Keeps a crashing helper from leaving a core file behind.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CPU, &cpu);
#ifndef QINGHE_SANITIZE
        // AddressSanitizer reserves terabytes of address space for its shadow memory before
        // main, so under it the helper could not start at all with this limit.
        setrlimit(RLIMIT_AS, &memory);
#else
        (void)memory;
#endif
        setrlimit(RLIMIT_CORE, &no_core);
    });
    helper.start(QIODevice::ReadOnly);
    if (!helper.waitForStarted(xls_reader_wall_ms)) return std::nullopt;
    QByteArray output;
    // Counted from here, after the start, which had its own wait of the same length; the two
    // together can take up to about 20 seconds.
    QDeadlineTimer deadline(xls_reader_wall_ms);
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // The time left may run down to 0 between the loop's test and this call, hence the minimum
        // of 1 ms. The result is not needed: new data, the helper's end and a timeout are told
        // apart by the loop condition.
        helper.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        output += helper.readAllStandardOutput();
    }
    if (helper.state() != QProcess::NotRunning) {
        helper.kill();
        // Waits without a limit, as the process has just been killed and should be gone before
        // `helper` is destroyed.
        helper.waitForFinished(-1);
        return std::nullopt;
    }
    // Picks up what arrived between the last read in the loop and the helper's end.
    output += helper.readAllStandardOutput();
    if (helper.exitStatus() != QProcess::NormalExit) return std::nullopt;
    switch (static_cast<XlsReaderExit>(helper.exitCode())) {
        case XlsReaderExit::read:
            break;
        case XlsReaderExit::missing:
            error = WorkbookReadError::missing;
            return std::nullopt;
        // Exit codes unknown here also leave the error at `damaged`.
        case XlsReaderExit::damaged:
        default:
            return std::nullopt;
    }
    // A successful exit code is not enough: output that is cut short or malformed decodes to
    // nothing, and the error then stays `damaged`.
    std::optional<SheetTexts> texts = decode_sheet_texts(output);
    if (texts) error = WorkbookReadError::none;
    return texts;
}

}  // namespace

// Stores only texts that are not empty; an empty one removes the entry. The row and column counts
// grow with each stored text and are not reduced by a removal.
void SheetTexts::set_cell_text(int row, int column, const QString& text) {
    if (row < 0 || column < 0) return;
    if (text.isEmpty()) {
        texts_.remove(cell_key(row, column));
        return;
    }
    texts_.insert(cell_key(row, column), text);
    rows_ = std::max(rows_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

void SheetTexts::for_each_cell(
    const std::function<void(int row, int column, const QString&)>& f) const {
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        f(static_cast<int>(it.key() >> 32), static_cast<int>(it.key() & 0xFFFFFFFFu), it.value());
}

namespace {
constexpr quint32 sheet_texts_magic = 0x51485854;  // "QHXT"
}

// Writes the magic number, the sheet name and the cell count, then row, column and text for each
// cell. The stream version is fixed so that the writing and the reading program agree on the
// layout whichever Qt 6 each runs with.
QByteArray encode_sheet_texts(const SheetTexts& texts) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    qint32 count = 0;
    // The count stands before the cells in the stream, so a first pass is made just to find it.
    texts.for_each_cell([&](int, int, const QString&) { ++count; });
    out << sheet_texts_magic << texts.sheet_name() << count;
    texts.for_each_cell([&](int row, int column, const QString& text) {
        out << qint32(row) << qint32(column) << text;
    });
    return bytes;
}

// Accepts only a complete and exact stream: the right magic number, a count that is not negative,
// places inside the sheet limits and nothing left over at the end.
std::optional<SheetTexts> decode_sheet_texts(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QString name;
    qint32 count = 0;
    in >> magic >> name >> count;
    if (in.status() != QDataStream::Ok || magic != sheet_texts_magic || count < 0)
        return std::nullopt;
    SheetTexts texts;
    texts.set_sheet_name(name);
    // The count is not used to reserve memory; if it claims more cells than the stream holds, the
    // first read past the end fails and ends the loop.
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = 0, column = 0;
        QString text;
        in >> row >> column >> text;
        if (in.status() != QDataStream::Ok || row < 0 || column < 0 || row >= sheet_max_rows ||
            column >= sheet_max_columns)
            return std::nullopt;
        texts.set_cell_text(row, column, text);
    }
    if (!in.atEnd()) return std::nullopt;
    return texts;
}

// The environment variable takes precedence; otherwise the helper is expected in the folder of the
// running application.
QString xls_reader_program() {
    const QString chosen = qEnvironmentVariable("QINGHE_XLS_READER");
    if (!chosen.isEmpty()) return chosen;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qinghe-xls-reader");
}

// A place without a text and a place outside the sheet both give an empty string, so callers
// cannot tell them apart.
QString SheetTexts::cell_text(int row, int column) const {
    if (row < 0 || column < 0) return {};
    return texts_.value(cell_key(row, column));
}

QString SheetTexts::cell_text(const QString& cell_name) const {
    const auto pos = parse_cell_name(cell_name);
    return pos ? cell_text(pos->first, pos->second) : QString();
}

QString general_number_text(double value) {
    // Whole numbers below 1e15 in size fit qint64 and print as plain digits, and negative zero
    // comes out as "0". From 1e15 on the general form takes over and gives "1e+15"; fractions keep
    // up to 15 significant digits.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

std::optional<SheetTexts> read_first_sheet(const QString& path, WorkbookReadError* error) {
    // Takes the error when the caller passed no place for it, so the code below can write to `e`
    // without testing.
    WorkbookReadError ignored;
    WorkbookReadError& e = error ? *error : ignored;
    e = WorkbookReadError::none;
    QFile file(path);
    // A folder, or a file that cannot be opened for reading, is reported as missing just like an
    // absent one.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        e = WorkbookReadError::missing;
        return std::nullopt;
    }
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(zip_magic)) {
        auto sheets = read_xlsx_sheets(path, e, false);
        if (!sheets) return std::nullopt;
        // There is a first element to take: read_xlsx_sheets returns one empty sheet for a
        // workbook that lists none, and otherwise one entry for each sheet listed.
        return std::move(sheets->front());
    }
    if (head == compound_file_magic) return read_xls(path, e);
    e = WorkbookReadError::not_a_workbook;
    return std::nullopt;
}

// Handles zip packages only; a compound file, which read_first_sheet would pass to the helper,
// gives `not_a_workbook` here.
std::optional<std::vector<SheetTexts>> read_all_sheets(const QString& path,
                                                       WorkbookReadError* error) {
    WorkbookReadError ignored;
    WorkbookReadError& e = error ? *error : ignored;
    e = WorkbookReadError::none;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        e = WorkbookReadError::missing;
        return std::nullopt;
    }
    if (!file.read(8).startsWith(zip_magic)) {
        e = WorkbookReadError::not_a_workbook;
        return std::nullopt;
    }
    file.close();
    return read_xlsx_sheets(path, e, true);
}

}  // namespace qinghe
