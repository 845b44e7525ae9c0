/*
 * Exercises the workbook model from cell names up to whole files on disk. Tests of the model call
 * it directly and inspect the sheets it holds, while tests of saving write real packages into a
 * temporary folder and check them twice: through the project's own reader, and through helpers
 * that open the zip and parse its XML, so an error shared by writer and reader can still show.
 * Tests of reading go the other way, feeding hand-built .xlsx and .xls files to the reader. Rows
 * and columns passed as numbers are zero-based, while sheets are numbered from 1. Calls on a
 * workbook act on its current sheet and range, so each step depends on the selection made before
 * it.
 */
#include "platform/workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>
#include <map>

#include "platform/workbook_reader.h"
#include "platform/workbook_writer.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "xls_fixture.h"

namespace qinghe {
namespace {

using test::TempHome;

// ---- helpers that look inside .xlsx packages -------------------------------------------------

QByteArray zip_part(const QString& path, const char* part) {
    int error = 0;
    // The tests use Chinese file names, so the path goes through Qt's file name encoding before
    // libzip sees it as bytes.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, part, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(zip, part, 0);
        // The stat size is the uncompressed size, so the buffer fits the whole part and one read
        // must return exactly that many bytes. Anything less clears the buffer rather than handing
        // back a half-filled one.
        out.resize(static_cast<qsizetype>(st.size));
        if (!f || zip_fread(f, out.data(), st.size) != static_cast<zip_int64_t>(st.size))
            out.clear();
        if (f) zip_fclose(f);
    }
    // The archive was opened just to read, so it is closed without any attempt to write it back.
    zip_discard(zip);
    return out;
}

// A new workbook whose first sheet holds the text in a1, the range left on a1.
Workbook book_with_a1(const QString& text) {
    // The range has to be set before the value, since a new workbook has no range and refuses
    // writes until it gets one.
    Workbook book;
    book.set_range(QStringLiteral("a1"));
    book.write_value(text);
    return book;
}

// Builds a zip from name and content pairs, in the order given, replacing whatever is at the path.
// The assertions are fatal to this helper alone: gtest returns from the function they stand in, so
// a calling test is marked as failed but runs on.
void write_zip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        // libzip reads the buffer at close time, so it gets its own copy.
        void* copy = malloc(bytes.size());
        memcpy(copy, bytes.constData(), bytes.size());
        // The last argument hands ownership of the malloc'ed copy to libzip, which frees it. The
        // buffer must therefore come from malloc, and it must not be freed here once the source
        // exists.
        zip_source_t* src = zip_source_buffer(zip, copy, bytes.size(), 1);
        ASSERT_GE(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE), 0);
    }
    // Nothing reaches the disk before this close, so its result is what tells whether the archive
    // was really written.
    ASSERT_EQ(zip_close(zip), 0);
}

// What a written sheet says about one cell once its style index is looked up in styles.xml.
struct CellLook {
    QString font_name;
    QString font_size;
    bool bold = false;
    QString horizontal;
    bool wrap = false;
    // The raw numFmtId. Built-in formats such as 49, the text format "@", have fixed ids, so no
    // format table has to be read to check them.
    int number_format = 0;
    QMap<QString, QString> border;  // "left", "right", "top", "bottom" -> style name
};

// Resolves the styles of a saved .xlsx without the project's reader. The constructor parses
// styles.xml once into xfs_, and a lookup then goes from cell reference to style index to entry.
// Parts are fetched from the file anew on each call, so the file must stay in place while the
// inspector is used.
class XlsxInspector {
  public:
    // path_ is initialised before the body runs, which read_styles() relies on to find the
    // package.
    explicit XlsxInspector(const QString& path) : path_(path) { read_styles(); }

    QByteArray part(const char* name) const { return zip_part(path_, name); }

    // Style index of each cell reference of a sheet part.
    std::map<QString, int> cell_styles(const char* sheet_part) const {
        // A cell with no s attribute yields an empty value, which toInt() turns into 0. That
        // matches the file format, where a missing style index means style 0.
        std::map<QString, int> styles;
        QXmlStreamReader r(part(sheet_part));
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"c")
                styles[r.attributes().value(QLatin1String("r")).toString()] =
                    r.attributes().value(QLatin1String("s")).toInt();
        }
        return styles;
    }

    // Gives the look of one cell, named in upper case as the sheet part writes it. A cell that is
    // not in the part, or whose index lies beyond the parsed styles, gives a default CellLook with
    // empty strings and no borders.
    CellLook look(const char* sheet_part, const QString& cell) const {
        const auto styles = cell_styles(sheet_part);
        auto it = styles.find(cell);
        if (it == styles.end() || it->second >= static_cast<int>(xfs_.size())) return {};
        return xfs_[it->second];
    }

  private:
    // Reads fonts, borders and cell formats in one pass. This works because a style sheet lists
    // fonts and borders ahead of cellXfs, so the ids in an xf can be resolved as soon as it is
    // met.
    void read_styles() {
        QXmlStreamReader r(part("xl/styles.xml"));
        struct Font {
            QString name, size;
            bool bold = false;
        };
        std::vector<Font> fonts;
        std::vector<QMap<QString, QString>> borders;
        // Name of the list being read, or empty outside the three of interest. It keeps apart
        // elements that share a name: xf also occurs in cellStyleXfs, and counting those entries
        // would shift the indexes that cells use.
        QString section;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement &&
                (r.name() == u"fonts" || r.name() == u"borders" || r.name() == u"cellXfs"))
                section.clear();
            if (token != QXmlStreamReader::StartElement) continue;
            const auto name = r.name();
            const auto a = r.attributes();
            // The section name is copied to a QString because the reader's name is a view that
            // holds just until the next token.
            if (name == u"fonts" || name == u"borders" || name == u"cellXfs") {
                section = name.toString();
            } else if (section == u"fonts") {
                // The font is added when its start tag is met, so the child elements that follow
                // can fill it in through back().
                if (name == u"font") fonts.emplace_back();
                if (name == u"name") fonts.back().name = a.value(QLatin1String("val")).toString();
                if (name == u"sz") fonts.back().size = a.value(QLatin1String("val")).toString();
                if (name == u"b") fonts.back().bold = true;
            } else if (section == u"borders") {
                if (name == u"border") borders.emplace_back();
                // An edge element without a style attribute means no line, and it adds no key. The
                // map therefore holds just the edges that are drawn, which lets the tests compare
                // whole maps.
                if (name == u"left" || name == u"right" || name == u"top" || name == u"bottom")
                    if (a.hasAttribute(QLatin1String("style")))
                        borders.back()[name.toString()] =
                            a.value(QLatin1String("style")).toString();
            } else if (section == u"cellXfs") {
                if (name == u"xf") {
                    CellLook look;
                    // The ids are positions in the lists read so far. at() throws on an id past
                    // the end, so a style sheet that points at a missing font or border fails the
                    // test instead of reading stray memory.
                    const auto& font = fonts.at(a.value(QLatin1String("fontId")).toInt());
                    look.font_name = font.name;
                    look.font_size = font.size;
                    look.bold = font.bold;
                    look.border = borders.at(a.value(QLatin1String("borderId")).toInt());
                    look.number_format = a.value(QLatin1String("numFmtId")).toInt();
                    // Pushed in document order, so the position in xfs_ equals the index a cell
                    // carries in its s attribute.
                    xfs_.push_back(look);
                }
                // Alignment is a child of xf and comes after its start tag, by which time the look
                // is already stored. That is why the last stored entry is changed here and not the
                // local one.
                if (name == u"alignment") {
                    xfs_.back().horizontal = a.value(QLatin1String("horizontal")).toString();
                    xfs_.back().wrap = a.value(QLatin1String("wrapText")) == u"1";
                }
            }
        }
    }

    QString path_;
    // One look per xf of cellXfs, in file order; the vector index is the style index.
    std::vector<CellLook> xfs_;
};

// ---- cell names -------------------------------------------------------------------------------

TEST(SheetColumnName, NamesColumnsLikeTheSpreadsheet) {
    const std::pair<int, const char*> cases[] = {
        {1, "a"},   {2, "b"},    {26, "z"},    {27, "aa"},     {52, "az"}, {53, "ba"},
        {79, "ca"}, {702, "zz"}, {703, "aaa"}, {16384, "xfd"}, {0, ""},    {16385, ""},
    };
    for (const auto& [column, name] : cases) {
        EXPECT_EQ(sheet_column_name(column), QLatin1String(name)) << column;
        // Cases with a name are parsed back with row 1 added. The parser's columns are zero-based,
        // hence the minus one; the empty names of 0 and 16385 have nothing to parse.
        if (*name) {
            const auto parsed = parse_cell_name(QLatin1String(name) + QStringLiteral("1"));
            ASSERT_TRUE(parsed) << name;
            EXPECT_EQ(parsed->second, column - 1) << name;
        }
    }
}

// The result is a zero-based pair of row and column. For "aj2" the letters give 1 * 26 + 10 = 36,
// so column 35, and the row is 1.
TEST(ParseCellName, AcceptsCellNamesInEitherCaseAndRefusesTheRest) {
    const struct {
        const char* name;
        int row, column;
    } good[] = {{"a1", 0, 0}, {"L20", 19, 11}, {"aj2", 1, 35}, {"XFD1048576", 1048575, 16383}};
    for (const auto& c : good) {
        const auto parsed = parse_cell_name(QLatin1String(c.name));
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(parsed->first, c.row) << c.name;
        EXPECT_EQ(parsed->second, c.column) << c.name;
    }
    // "xfe1" and "a1048577" are one column and one row past the last cell, "XFD1048576". The
    // others lack a part, use row 0, put the parts in the wrong order or hold a stray character.
    for (const char* bad : {"", "a", "1", "a0", "1a", "a-1", "a1b", "xfe1", "a1048577", "a 1"})
        EXPECT_FALSE(parse_cell_name(QLatin1String(bad))) << bad;
    // Kept apart from the list because a Latin-1 string cannot hold this letter; a letter outside
    // a to z must not count as a column.
    EXPECT_FALSE(parse_cell_name(QStringLiteral("甲1")));
}

// ---- the model --------------------------------------------------------------------------------

TEST(WorkbookSheets, NewWorkbookHasThreeSheetsAndSheetsAreRenamedByTheSpreadsheetRules) {
    Workbook book;
    ASSERT_EQ(book.sheet_count(), 3);
    EXPECT_EQ(book.sheet(1).name, u"Sheet1");
    EXPECT_EQ(book.sheet(3).name, u"Sheet3");
    book.add_sheet();
    EXPECT_EQ(book.sheet_count(), 4);
    EXPECT_EQ(book.sheet(4).name, u"Sheet4");
    EXPECT_EQ(book.current_sheet_number(), 1);

    EXPECT_FALSE(book.select_sheet(0));
    EXPECT_FALSE(book.select_sheet(5));
    EXPECT_EQ(book.current_sheet_number(), 1);

    ASSERT_TRUE(book.select_sheet(2));
    EXPECT_TRUE(book.rename_current_sheet(QStringLiteral("初一(1)班")));
    EXPECT_EQ(book.sheet(2).name, u"初一(1)班");
    ASSERT_TRUE(book.select_sheet(3));
    // One name for each rule: already taken, taken but for the case of its letters, empty, 32
    // characters where the spreadsheet allows 31, a forbidden character, and a leading apostrophe.
    // The old name must survive each refusal.
    for (const QString& refused : {QStringLiteral("初一(1)班"), QStringLiteral("sheet1"), QString(),
                                   QString(32, u'张'), QStringLiteral("a/b"), QStringLiteral("[x]"),
                                   QStringLiteral("'x"), QStringLiteral("a*")}) {
        EXPECT_FALSE(book.rename_current_sheet(refused)) << refused.toStdString();
        EXPECT_EQ(book.sheet(3).name, u"Sheet3");
    }
    // A sheet may take its own name in another case.
    EXPECT_TRUE(book.rename_current_sheet(QStringLiteral("SHEET3")));
    // A new sheet skips names already taken.
    ASSERT_TRUE(book.select_sheet(4));
    // The workbook has four sheets, so the next default name would be Sheet5. With that name
    // taken, the new fifth sheet has to become Sheet6.
    ASSERT_TRUE(book.rename_current_sheet(QStringLiteral("Sheet5")));
    book.add_sheet();
    EXPECT_EQ(book.sheet(5).name, u"Sheet6");
}

// Checks what the operations return when they cannot act: first with no range, then with values
// out of bounds, then with a range too large to fill.
TEST(WorkbookRange, OperationsNeedARangeAndRefuseValuesOutOfBounds) {
    Workbook book;
    EXPECT_FALSE(book.write_value(QStringLiteral("x")));
    EXPECT_FALSE(book.merge());
    EXPECT_FALSE(book.set_row_height(20));
    EXPECT_FALSE(book.draw_border(border_line_continuous, border_weight_thin, 0));
    // A range with one bad corner is refused as a whole and leaves no range set, even though "b2"
    // alone would be fine.
    EXPECT_FALSE(book.set_range(QStringLiteral("a0"), QStringLiteral("b2")));
    EXPECT_FALSE(book.current_range());

    // The corners are given in reverse. The stored range is put in order as first row, first
    // column, last row, last column, so c3 to a1 becomes {0, 0, 2, 2}.
    ASSERT_TRUE(book.set_range(QStringLiteral("c3"), QStringLiteral("a1")));
    EXPECT_EQ(*book.current_range(), (CellRange{0, 0, 2, 2}));
    EXPECT_FALSE(book.set_font_size(0));
    EXPECT_FALSE(book.set_font_size(500));
    EXPECT_FALSE(book.set_font_name(QString()));
    // The spreadsheet allows row heights up to 409 and column widths up to 255, so 410 and 256 are
    // the first whole numbers past those limits.
    EXPECT_FALSE(book.set_row_height(410));
    EXPECT_FALSE(book.set_row_height(-1));
    EXPECT_FALSE(book.set_column_width(256));
    EXPECT_FALSE(book.set_horizontal_alignment(5));
    EXPECT_FALSE(book.draw_border(7, border_weight_thin, 0));
    EXPECT_FALSE(book.draw_border(border_line_continuous, 3, 0));
    // A whole sheet at once is refused rather than kept cell by cell.
    ASSERT_TRUE(book.set_range(QStringLiteral("a1"), QStringLiteral("xfd1048576")));
    EXPECT_FALSE(book.write_value(QStringLiteral("x")));
    EXPECT_FALSE(book.set_font_name(QStringLiteral("黑体")));
    // A refusal must come before the first change, so no cells, heights or widths may be left from
    // a half-done operation.
    EXPECT_TRUE(book.sheet(1).cells.empty());
    EXPECT_TRUE(book.sheet(1).row_heights.empty());
    EXPECT_TRUE(book.sheet(1).column_widths.empty());

    // Changing the sheet forgets the range.
    ASSERT_TRUE(book.select_sheet(2));
    EXPECT_FALSE(book.current_range());
    EXPECT_FALSE(book.write_value(QStringLiteral("x")));
}

// Follows one sheet through writes and merges. The return value tells that a call was accepted, so
// what it did is checked on the sheet itself.
TEST(WorkbookValuesAndMerges, ValuesLandWhereTheSpreadsheetPutsThem) {
    Workbook book;
    // An unmerged range of several cells gets the value in every cell.
    ASSERT_TRUE(book.set_range(QStringLiteral("a1"), QStringLiteral("b2")));
    ASSERT_TRUE(book.write_value(QStringLiteral("x")));
    // Held by reference, so the later calls on the workbook show through it without fetching the
    // sheet again.
    const Sheet& sheet = book.sheet(1);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        ASSERT_TRUE(sheet.cell(r, c));
        EXPECT_EQ(sheet.cell(r, c)->value, u"x");
    }
    // Merging keeps only the top-left value.
    ASSERT_TRUE(book.merge());
    EXPECT_EQ(sheet.cell(0, 0)->value, u"x");
    EXPECT_EQ(sheet.cell(1, 1)->value, u"");
    // A value written to the merged area, or to its top-left cell, lands in the top-left cell.
    ASSERT_TRUE(book.write_value(QStringLiteral("课    程    表")));
    EXPECT_EQ(sheet.cell(0, 0)->value, u"课    程    表");
    EXPECT_EQ(sheet.cell(0, 1)->value, u"");

    // Merges that touch are swallowed into one area; merging the same area twice changes nothing.
    ASSERT_TRUE(book.set_range(QStringLiteral("a4"), QStringLiteral("a5")));
    ASSERT_TRUE(book.merge());
    ASSERT_TRUE(book.merge());
    ASSERT_TRUE(book.set_range(QStringLiteral("c4"), QStringLiteral("c5")));
    ASSERT_TRUE(book.merge());
    // The areas so far are a1:b2, a4:a5 and c4:c5; the repeated merge of a4:a5 added none.
    EXPECT_EQ(sheet.merges.size(), 3u);
    // a5 to c5 meets both a4:a5 and c4:c5, so the three become their common bounding box, rows 4
    // to 5 and columns a to c. Three areas go down to two, and b5, which was in neither old area,
    // now belongs to the joined one.
    ASSERT_TRUE(book.set_range(QStringLiteral("a5"), QStringLiteral("c5")));
    ASSERT_TRUE(book.merge());
    ASSERT_EQ(sheet.merges.size(), 2u);
    EXPECT_EQ(*sheet.merge_at(4, 1), (CellRange{3, 0, 4, 2}));
    // A single cell is no merge.
    ASSERT_TRUE(book.set_range(QStringLiteral("h8")));
    // Merging one cell succeeds but records nothing, so callers need not treat a range of one cell
    // as a special case.
    ASSERT_TRUE(book.merge());
    EXPECT_EQ(sheet.merges.size(), 2u);
}

// Large areas and small ones meet alike: a small merge inside a large area is swallowed by it, a
// large one swallows the small ones it covers, and every cell then names its one area.
TEST(WorkbookRanges, LargeAndSmallMergesSwallowEachOther) {
    Workbook book;
    const Sheet& sheet = book.sheet(1);
    ASSERT_TRUE(book.set_range(QStringLiteral("b2"), QStringLiteral("c3")));
    ASSERT_TRUE(book.write_value(QStringLiteral("小")));
    ASSERT_TRUE(book.merge());
    ASSERT_TRUE(book.set_range(QStringLiteral("a1"), QStringLiteral("z300")));  // 7800 cells
    ASSERT_TRUE(book.merge());
    ASSERT_EQ(sheet.merges.size(), 1u);
    const CellRange large{0, 0, 299, 25};
    EXPECT_EQ(*sheet.merge_at(1, 1), large);
    EXPECT_EQ(*sheet.merge_at(299, 25), large);
    // b2 was the top-left cell of the small merge and held its text. Inside the large area it is
    // an ordinary covered cell, so its value is dropped like the others.
    EXPECT_EQ(sheet.cell(1, 1)->value, u"");  // no longer the top-left cell
    EXPECT_FALSE(sheet.merge_at(300, 0));

    // z300 is the last cell of the large area, so an overlap of one cell is enough to join. The
    // result is the bounding box a1 to aa301, which is {0, 0, 300, 26} in zero-based numbers.
    ASSERT_TRUE(book.set_range(QStringLiteral("z300"), QStringLiteral("aa301")));
    ASSERT_TRUE(book.merge());
    ASSERT_EQ(sheet.merges.size(), 1u);
    EXPECT_EQ(*sheet.merge_at(300, 26), (CellRange{0, 0, 300, 26}));
    EXPECT_EQ(*sheet.merge_at(5, 5), (CellRange{0, 0, 300, 26}));
}

// Cells are kept row by row in blocks: whatever order they are touched in, far apart, before
// the first one or after the last, each reads back as written, the places between them are no
// cells, and the writer meets them row by row, column by column.
TEST(WorkbookCells, CellsTouchedInAnyOrderReadBackAndComeOutInOrder) {
    struct Touch {
        const char* cell;
        const char* value;
        double size;  // 0: no format
    };
    // The order jumps left, right, up and down on purpose. c5 has an empty value and a font size,
    // so it shows that a format alone makes a cell exist.
    const Touch touches[] = {
        {"e5", "中", 0},  {"b5", "左", 12},   {"h5", "右", 0},       {"e2", "上", 14},
        {"a9", "下", 12}, {"xfd3", "远", 16}, {"a1048576", "末", 0}, {"c5", "", 12},
    };
    Workbook book;
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.cell);
        ASSERT_TRUE(book.set_range(QLatin1String(t.cell)));
        ASSERT_TRUE(book.write_value(QString::fromUtf8(t.value)));
        if (t.size > 0) {
            ASSERT_TRUE(book.set_font_size(t.size));
        }
    }
    // Another sheet's cells name the same formats and change nothing here.
    ASSERT_TRUE(book.select_sheet(2));
    ASSERT_TRUE(book.set_range(QStringLiteral("e5")));
    ASSERT_TRUE(book.set_font_size(20));
    ASSERT_TRUE(book.set_bold(true));

    const Sheet& sheet = book.sheet(1);
    // Keyed by row and then column, so the map's own order is the order for_each has to follow:
    // e2, xfd3, b5, c5, e5, h5, a9, a1048576.
    std::map<std::pair<int, int>, std::pair<QString, double>> expected;
    for (const Touch& t : touches) {
        const auto at = *parse_cell_name(QLatin1String(t.cell));
        expected[at] = {QString::fromUtf8(t.value), t.size};
        const std::optional<SheetCell> cell = sheet.cell(at.first, at.second);
        ASSERT_TRUE(cell) << t.cell;
        EXPECT_EQ(cell->value, QString::fromUtf8(t.value)) << t.cell;
        EXPECT_EQ(cell->format.font_size, t.size) << t.cell;
        EXPECT_FALSE(cell->format.bold) << t.cell;
    }
    EXPECT_EQ(sheet.cells.size(), std::size(touches));
    // Places beside, between and beyond the touched cells, in the same rows or in rows near them.
    // Looking one up must give no cell, and not a neighbour's content.
    for (const char* between : {"d5", "f5", "g5", "a5", "e3", "xfc3", "a2", "b1048576"}) {
        const auto at = *parse_cell_name(QLatin1String(between));
        EXPECT_FALSE(sheet.cell(at.first, at.second)) << between;
    }
    std::vector<std::pair<int, int>> met;
    sheet.cells.for_each(
        [&](int row, int column, const SheetCells::Cell&) { met.emplace_back(row, column); });
    std::vector<std::pair<int, int>> in_order;
    for (const auto& [at, _] : expected) in_order.push_back(at);
    EXPECT_EQ(met, in_order);

    // A copy of the sheet reads the same, also once the workbook has gone on.
    const Sheet copy = sheet;
    ASSERT_TRUE(book.select_sheet(1));
    ASSERT_TRUE(book.set_range(QStringLiteral("e5")));
    ASSERT_TRUE(book.set_font_size(9));
    EXPECT_EQ(copy.cell(4, 4)->format.font_size, 0);
    EXPECT_EQ(book.sheet(1).cell(4, 4)->format.font_size, 9);
    EXPECT_EQ(book.sheet(2).cell(4, 4)->format.font_size, 20);
    EXPECT_TRUE(book.sheet(2).cell(4, 4)->format.bold);
}

// A line between two cells is kept on both of them, so drawing a border has to update the cells
// outside the range as well. The checks read each shared line from both sides, since a mismatch
// would leave the two cells naming different lines for one edge.
TEST(WorkbookBorders, TheBorderDrawnLastWinsOnEverySharedEdge) {
    Workbook book;
    // Thin boxes around each cell of a 2 x 2 block, then a thick frame around the block.
    for (const char* cell : {"b2", "c2", "b3", "c3"}) {
        ASSERT_TRUE(book.set_range(QLatin1String(cell)));
        ASSERT_TRUE(book.draw_border(border_line_continuous, border_weight_thin, 0));
    }
    ASSERT_TRUE(book.set_range(QStringLiteral("b2"), QStringLiteral("c3")));
    ASSERT_TRUE(book.draw_border(border_line_continuous, border_weight_thick, 0));
    const Sheet& s = book.sheet(1);
    // Fetches the cell anew on each call, so the checks see the state after the latest drawing. It
    // dereferences the result directly and so must be used on cells that already exist.
    auto fmt = [&](int r, int c) { return s.cell(r, c)->format; };
    const BorderEdge thin{border_line_continuous, border_weight_thin, 0};
    const BorderEdge thick{border_line_continuous, border_weight_thick, 0};
    // Outline thick, inner lines thin, seen from both sides of each line.
    EXPECT_EQ(fmt(1, 1).top, thick);
    EXPECT_EQ(fmt(1, 1).left, thick);
    EXPECT_EQ(fmt(1, 1).right, thin);
    EXPECT_EQ(fmt(1, 2).left, thin);
    EXPECT_EQ(fmt(1, 1).bottom, thin);
    EXPECT_EQ(fmt(2, 1).top, thin);
    EXPECT_EQ(fmt(2, 2).right, thick);
    EXPECT_EQ(fmt(2, 2).bottom, thick);
    // The neighbours outside the frame show the same thick line on their facing edge.
    EXPECT_EQ(fmt(0, 1).bottom, thick);
    EXPECT_EQ(fmt(1, 0).right, thick);
    EXPECT_EQ(fmt(3, 2).top, thick);
    EXPECT_EQ(fmt(2, 3).left, thick);
    // A thin box drawn afterwards takes back the shared edges it covers.
    ASSERT_TRUE(book.set_range(QStringLiteral("c3")));
    ASSERT_TRUE(book.draw_border(border_line_continuous, border_weight_thin, 0));
    EXPECT_EQ(fmt(2, 2).right, thin);
    EXPECT_EQ(fmt(2, 3).left, thin);
    EXPECT_EQ(fmt(1, 2).right, thick);
    // Cells at the sheet's edge have no neighbour to update.
    ASSERT_TRUE(book.set_range(QStringLiteral("a1")));
    ASSERT_TRUE(book.draw_border(border_line_continuous, border_weight_thin, 0));
    EXPECT_EQ(fmt(0, 0).top, thin);
    // "No line" clears the outline.
    ASSERT_TRUE(book.draw_border(border_line_none, border_weight_thin, 0));
    EXPECT_EQ(fmt(0, 0).top, BorderEdge{});
    EXPECT_EQ(fmt(0, 1).left, BorderEdge{});
}

// ---- writing and reading back -----------------------------------------------------------------

// Two sheets as the timetable exports shape them: a titled, framed portrait sheet on A4 and a
// landscape sheet on A3.
Workbook sample_workbook() {
    Workbook b;
    b.select_sheet(1);
    b.rename_current_sheet(QStringLiteral("张老师"));
    b.set_range(QStringLiteral("a1"), QStringLiteral("f1"));
    // Applies to each column of the range, so columns 1 to 6 get a width of their own and column 7
    // stays at the default.
    b.set_column_width(13);
    b.set_font_size(30);
    b.set_font_name(QStringLiteral("黑体"));
    b.set_bold(true);
    b.set_horizontal_alignment(HorizontalAlignment::centre);
    b.merge();
    b.set_row_height(60);
    b.write_value(QStringLiteral("课    程    表"));
    b.set_range(QStringLiteral("a2"), QStringLiteral("b2"));
    b.merge();
    b.set_font_name(QStringLiteral("楷体_GB2312"));
    // The raw number in place of a named constant; the saved cell must come out aligned to the
    // left.
    b.set_horizontal_alignment(-4131);
    b.write_value(QStringLiteral("教师:张老师"));
    b.set_range(QStringLiteral("e2"), QStringLiteral("f2"));
    b.merge();
    b.set_horizontal_alignment(HorizontalAlignment::right);
    b.write_value(QStringLiteral("课时量:12节"));
    // A 2 x 2 grid of thin boxes with a thick frame, and a wrapped lesson cell.
    for (const char* cell : {"b4", "c4", "b5", "c5"}) {
        b.set_range(QLatin1String(cell));
        b.draw_border(border_line_continuous, border_weight_thin, 0);
    }
    b.set_range(QStringLiteral("b4"), QStringLiteral("c5"));
    b.draw_border(border_line_continuous, border_weight_thick, 0);
    b.set_range(QStringLiteral("b4"));
    b.set_wrap_text();
    b.set_font_size(22);
    b.write_value(QStringLiteral("数学"));
    // Numbers, text that only looks like one, and text kept as text by the "@" format.
    const std::pair<const char*, const char*> values[] = {
        {"a7", "5"}, {"b7", "2.5"}, {"c7", "-3"}, {"d7", "007"}, {"e7", "1234567890123456"},
    };
    for (const auto& [cell, text] : values) {
        b.set_range(QLatin1String(cell));
        b.write_value(QLatin1String(text));
    }
    b.set_range(QStringLiteral("f7"));
    b.set_number_format(QStringLiteral("@"));
    b.write_value(QStringLiteral("12"));
    // The setup belongs to the current sheet, so this reference must be taken while the first
    // sheet is still selected. Margins are in points: 60 / 72 gives 0.8333 inches in the file and
    // 36 / 72 gives 0.5.
    PageSetup& page = b.page_setup();
    page.paper_size = paper_a4;
    page.orientation = orientation_portrait;
    page.center_horizontally = true;
    page.top_margin = 60;
    page.bottom_margin = 60;
    page.left_margin = 36;
    page.right_margin = 36;
    page.fit_to_pages_wide = 1;
    page.fit_to_pages_tall = 1;

    // The last of the three default sheets. The second is left untouched in between, so the saved
    // order of sheets can be checked.
    b.select_sheet(b.sheet_count());
    b.rename_current_sheet(QStringLiteral("总课表"));
    b.set_range(QStringLiteral("a1"), QStringLiteral("c1"));
    b.merge();
    b.write_value(QStringLiteral("总          课          表"));
    b.page_setup().paper_size = paper_a3;
    b.page_setup().orientation = orientation_landscape;
    return b;
}

// Round trip through the writer and the reader, followed by a look at the raw XML, because text
// and numbers read back alike and the reader alone cannot show which was stored.
TEST(WorkbookSave, ReadsBackTheValuesOfTheFirstSheet) {
    TempHome home;
    Workbook book = sample_workbook();
    const QString path = home.file(QStringLiteral("课表.xlsx"));
    ASSERT_TRUE(book.save_as(path));
    EXPECT_EQ(book.file_name(), path);

    WorkbookReadError error;
    const auto sheet = read_first_sheet(path, &error);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(error, WorkbookReadError::none);
    EXPECT_EQ(sheet->sheet_name(), u"张老师");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("A1")), u"课    程    表");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("B1")), u"");  // hidden by the merge
    EXPECT_EQ(sheet->cell_text(QStringLiteral("a2")), u"教师:张老师");
    // Row and column are zero-based here, so (1, 4) is E2, the top-left cell of the merge e2:f2.
    EXPECT_EQ(sheet->cell_text(1, 4), u"课时量:12节");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("B4")), u"数学");
    const std::pair<const char*, const char*> expected[] = {
        {"A7", "5"},  {"B7", "2.5"}, {"C7", "-3"}, {"D7", "007"}, {"E7", "1234567890123456"},
        {"F7", "12"},
    };
    for (const auto& [cell, text] : expected)
        EXPECT_EQ(sheet->cell_text(QLatin1String(cell)), QLatin1String(text)) << cell;
    // Row 7 holds the last values and column F the rightmost one; the counts follow from the cells
    // with text.
    EXPECT_EQ(sheet->row_count(), 7);
    EXPECT_EQ(sheet->column_count(), 6);

    // Plain numbers went in as numbers, the rest as text.
    const QByteArray xml = zip_part(path, "xl/worksheets/sheet1.xml");
    // A7 has neither a type nor a style attribute: a plain number in the default format. t="s" in
    // the checks below marks an index into the shared strings.
    EXPECT_TRUE(xml.contains(R"(<c r="A7"><v>5</v></c>)")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<c r="B7"><v>2.5</v></c>)"));
    EXPECT_TRUE(xml.contains(R"(<c r="D7" t="s">)"));
    EXPECT_TRUE(xml.contains(R"(<c r="E7" t="s">)"));
    // F7 holds digits and must carry a style, since its "@" format is what keeps it text when the
    // file is opened.
    EXPECT_TRUE(xml.contains(R"(r="F7" s=)"));

    const QByteArray book_xml = zip_part(path, "xl/workbook.xml");
    EXPECT_LT(book_xml.indexOf("张老师"), book_xml.indexOf("Sheet2"));
    EXPECT_LT(book_xml.indexOf("Sheet2"), book_xml.indexOf("总课表"));
}

TEST(WorkbookSave, WritesMergesSizesFontsBordersAndPageSetup) {
    TempHome home;
    Workbook book = sample_workbook();
    const QString path = home.file(QStringLiteral("课表.xlsx"));
    ASSERT_TRUE(book.save_as(path));
    // Built after the save, because its constructor reads the styles from the finished file.
    XlsxInspector x(path);
    const QByteArray sheet1 = x.part("xl/worksheets/sheet1.xml");
    for (const char* merge : {R"(<mergeCell ref="A1:F1"/>)", R"(<mergeCell ref="A2:B2"/>)",
                              R"(<mergeCell ref="E2:F2"/>)"})
        EXPECT_TRUE(sheet1.contains(merge)) << merge;
    // Widths carry the file format's padding on top of the 13 characters.
    EXPECT_TRUE(sheet1.contains(R"(<col min="1" max="1" width="13.7109375" customWidth="1"/>)"));
    EXPECT_TRUE(sheet1.contains(R"(<col min="6" max="6" width="13.7109375" customWidth="1"/>)"));
    EXPECT_FALSE(sheet1.contains(R"(<col min="7")"));
    EXPECT_TRUE(sheet1.contains(R"(<row r="1" spans="1:6" ht="60" customHeight="1">)"));
    EXPECT_TRUE(sheet1.contains(R"(<printOptions horizontalCentered="1"/>)"));
    // The top margin is 60 / 72, a fraction that never ends, so the text stops after five digits
    // and leaves the writer's rounding open.
    EXPECT_TRUE(sheet1.contains(R"(<pageMargins left="0.5" right="0.5" top="0.83333)"));
    EXPECT_TRUE(sheet1.contains(R"(<pageSetup paperSize="9" orientation="portrait")"));
    const QByteArray sheet3 = x.part("xl/worksheets/sheet3.xml");
    EXPECT_TRUE(sheet3.contains(R"(<pageSetup paperSize="8" orientation="landscape")"));
    EXPECT_TRUE(sheet3.contains(R"(<mergeCell ref="A1:C1"/>)"));
    // Fitting to one page is the first sheet's own; the others print at full size.
    EXPECT_TRUE(sheet1.contains(R"(<pageSetUpPr fitToPage="1"/>)"));
    EXPECT_FALSE(sheet3.contains("fitToPage"));

    const char* s1 = "xl/worksheets/sheet1.xml";
    const CellLook title = x.look(s1, QStringLiteral("A1"));
    EXPECT_EQ(title.font_name, u"黑体");
    EXPECT_EQ(title.font_size, u"30");
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.horizontal, u"center");
    // F1 is hidden under the title's merge but was in the range when the font was set, so it must
    // still be written with its format.
    EXPECT_EQ(x.look(s1, QStringLiteral("F1")).font_name, u"黑体");
    EXPECT_EQ(x.look(s1, QStringLiteral("A2")).horizontal, u"left");
    EXPECT_EQ(x.look(s1, QStringLiteral("A2")).font_name, u"楷体_GB2312");
    EXPECT_EQ(x.look(s1, QStringLiteral("E2")).horizontal, u"right");
    EXPECT_EQ(x.look(s1, QStringLiteral("F7")).number_format, 49);  // "@"

    const CellLook lesson = x.look(s1, QStringLiteral("B4"));
    EXPECT_TRUE(lesson.wrap);
    EXPECT_EQ(lesson.font_size, u"22");
    // b4 is the top-left cell of the block, so the frame gives it thick top and left edges while
    // the inner lines stay thin. c5 is the opposite corner and shows the reverse.
    const QMap<QString, QString> b4{
        {"top", "thick"}, {"left", "thick"}, {"right", "thin"}, {"bottom", "thin"}};
    EXPECT_EQ(lesson.border, b4);
    const QMap<QString, QString> c5{
        {"top", "thin"}, {"left", "thin"}, {"right", "thick"}, {"bottom", "thick"}};
    EXPECT_EQ(x.look(s1, QStringLiteral("C5")).border, c5);
    // The neighbours show the frame on their facing edges.
    EXPECT_EQ(x.look(s1, QStringLiteral("A4")).border,
              (QMap<QString, QString>{{"right", "thick"}}));
    EXPECT_EQ(x.look(s1, QStringLiteral("B6")).border, (QMap<QString, QString>{{"top", "thick"}}));
}

// Covers saving over a file that exists: the new content, the old permissions and no extra files,
// hidden ones included.
TEST(WorkbookSave, ReplacesAnExistingFileAndSavesAgainUnderTheSameName) {
    TempHome home;
    const QString path = home.file(QStringLiteral("a.xlsx"));
    test::put_file_bytes(path, "old");
    // Not the temporary file's private permissions: those of the file replaced.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Read back rather than reusing the flags just set, because Qt may also report flags for the
    // current user and the file system may not keep each bit as asked.
    const QFileDevice::Permissions before = QFileInfo(path).permissions();
    Workbook book = book_with_a1(QStringLiteral("第一次"));
    ASSERT_TRUE(book.save_as(path));
    book.write_value(QStringLiteral("第二次"));
    // Takes no path: it must go to the name that save_as remembered and replace the file a second
    // time.
    ASSERT_TRUE(book.save());
    EXPECT_EQ(read_first_sheet(path)->cell_text(0, 0), u"第二次");
    EXPECT_EQ(QFileInfo(path).permissions(), before);
    EXPECT_TRUE(QFileInfo(path).permission(QFileDevice::ReadOther) ||
                QFileInfo(path).permission(QFileDevice::ReadOwner));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.xlsx")});
}

// Each target fails for a different reason, and each gets a fresh workbook. After the failure no
// file name may be kept, so a plain save() has nowhere to go and must fail too.
TEST(WorkbookSave, AFailedSaveReportsFailureAndLeavesNothingBehind) {
    TempHome home;
    QDir(home.path()).mkdir(QStringLiteral("folder.xlsx"));
    test::put_file_bytes(home.file(QStringLiteral("plain")), "x");
    const struct {
        const char* why;
        QString path;
    } cases[] = {
        {"missing folder", home.file(QStringLiteral("无此目录/a.xlsx"))},
        {"parent is a file", home.file(QStringLiteral("plain/a.xlsx"))},
        {"target is a folder", home.file(QStringLiteral("folder.xlsx"))},
        {"empty name", QString()},
    };
    for (const auto& c : cases) {
        Workbook book = book_with_a1(QStringLiteral("x"));
        EXPECT_FALSE(book.save_as(c.path)) << c.why;
        EXPECT_TRUE(book.file_name().isEmpty()) << c.why;
        EXPECT_FALSE(book.save()) << c.why;
    }
    // The folder must hold exactly the two entries made above. Hidden files are listed as well, so
    // a temporary file that was left over would show.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("folder.xlsx"), QStringLiteral("plain")}));
}

TEST(WorkbookSave, AfterAFailedSaveTheWorkbookNoLongerSavesToItsOldName) {
    TempHome home;
    const QString good = home.file(QStringLiteral("good.xlsx"));
    Workbook book = book_with_a1(QStringLiteral("旧"));
    ASSERT_TRUE(book.save_as(good));
    book.write_value(QStringLiteral("新"));
    // This failure makes the workbook forget good.xlsx. Otherwise the save() that follows would
    // succeed and overwrite a file the user had just tried to move away from.
    EXPECT_FALSE(book.save_as(home.file(QStringLiteral("missing/b.xlsx"))));
    EXPECT_FALSE(book.save());
    EXPECT_EQ(read_first_sheet(good)->cell_text(0, 0), u"旧");
}

TEST(WorkbookSave, AWriterFailureKeepsTheOldFileWhole) {
    TempHome home;
    const QString path = home.file(QStringLiteral("keep.xlsx"));
    Workbook book = book_with_a1(QStringLiteral("保留"));
    ASSERT_TRUE(book.save_as(path));
    const QByteArray before = test::file_bytes(path);
    // A sheet name the file format refuses fails the whole write after the file was begun.
    std::vector<Sheet> sheets = book.sheets();
    // Added straight to a copy of the sheet list, because renaming through the workbook refuses a
    // slash. It stands last, after sheets that are acceptable.
    sheets.push_back(Sheet{.name = QStringLiteral("bad/name")});
    EXPECT_FALSE(write_workbook_xlsx(sheets, path));
    EXPECT_EQ(test::file_bytes(path), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.xlsx")});
}

// Decides which texts may be stored as numbers without changing how they read. Fifteen digits pass
// and sixteen do not, as a double keeps 15 decimal digits reliably. Leading zeros, signs other
// than a minus, spaces and exponents are refused.
TEST(PlainNumberText, OnlyPlainDecimalsBecomeNumbers) {
    for (const char* yes : {"0", "5", "-3", "2.5", "0.25", "123456789012345", "1.5"})
        EXPECT_TRUE(is_plain_number_text(QLatin1String(yes))) << yes;
    for (const char* no : {"", "-", "007", "1.", ".5", "1e3", " 5", "5 ", "+5", "1,000",
                           "1234567890123456", "12.3456789012345678", "五"})
        EXPECT_FALSE(is_plain_number_text(QString::fromUtf8(no))) << no;
}

// Numbers are shown with up to 15 significant digits. 0.1 + 0.2 is really 0.30000000000000004 and
// rounds to "0.3", 1e15 would need 16 digits and so turns to exponent form, and negative zero
// loses its sign.
TEST(GeneralNumberText, ShowsNumbersAsTheGeneralFormatDoes) {
    const std::pair<double, const char*> cases[] = {
        {5.0, "5"},      {-3.0, "-3"},         {0.0, "0"},
        {-0.0, "0"},     {2.5, "2.5"},         {0.1 + 0.2, "0.3"},
        {1e15, "1e+15"}, {123456.0, "123456"}, {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(general_number_text(value), QLatin1String(text)) << value;
}

// ---- reading workbooks that other programs wrote ----------------------------------------------

TEST(ReadFirstSheet, ReadsEveryKindOfXlsxCell) {
    TempHome home;
    const QString path = home.file(QStringLiteral("other.xlsx"));
    // The first sheet in tab order lives in a part named like a second sheet, reached through an
    // absolute target; strings come shared (one of them rich, with a phonetic run) and inline.
    write_zip(
        path,
        {
            {"_rels/.rels", R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
            {"xl/workbook.xml", R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="科目" sheetId="2" r:id="rId7"/><sheet name="Other" sheetId="1" r:id="rId1"/></sheets>
</workbook>)"},
            {"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)"},
            {"xl/strings.xml", R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>科目\节数</t></si>
<si><r><rPr><b/></rPr><t>兼</t></r><r><t xml:space="preserve">职 </t></r><rPh sb="0" eb="1"><t>ケン</t></rPh></si>
<si><t/></si>
</sst>)"},
            {"xl/worksheets/sheet1.xml",
             R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)"},
            {"xl/worksheets/sheet2.xml", R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>99</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>语文</t></is></c><c r="B2"><v>5.0</v></c><c r="C2" t="n"><v>2.50</v></c><c r="D2"><v>1E3</v></c><c r="E2" t="b"><v>1</v></c><c r="F2" t="b"><v>0</v></c></row>
<row><c><v>7</v></c><c t="str"><f>A3*2</f><v>14</v></c><c r="E3" t="e"><v>#N/A</v></c></row>
<row r="5"><c r="B5" s="3"/><c r="C5" t="s"/></row>
</sheetData></worksheet>)"},
        });
    WorkbookReadError error;
    const auto sheet = read_first_sheet(path, &error);
    ASSERT_TRUE(sheet) << int(error);
    EXPECT_EQ(sheet->sheet_name(), u"科目");
    // B1 joins its two rich runs, keeps the trailing space and drops the phonetic text. D1 asks
    // for shared string 99 of 3 and reads as empty. The third row and its first cells carry no
    // reference, so they are counted on from what came before and become A3 and B3; B3 takes the
    // stored 14 and not the formula.
    const std::pair<const char*, const char*> expected[] = {
        {"A1", "科目\\节数"}, {"B1", "兼职 "}, {"C1", ""},     {"D1", ""},     {"A2", "语文"},
        {"B2", "5"},          {"C2", "2.5"},   {"D2", "1000"}, {"E2", "TRUE"}, {"F2", "FALSE"},
        {"A3", "7"},          {"B3", "14"},    {"E3", "#N/A"}, {"B5", ""},     {"Z99", ""},
    };
    for (const auto& [cell, text] : expected)
        EXPECT_EQ(sheet->cell_text(QLatin1String(cell)), QString::fromUtf8(text)) << cell;
    // Row 5 is in the file but its cells have no values, so the count stops at row 3. The sixth
    // column comes from F2.
    EXPECT_EQ(sheet->row_count(), 3);
    EXPECT_EQ(sheet->column_count(), 6);
    // Names that are no cells and positions outside the sheet read as empty text, so callers can
    // probe freely.
    EXPECT_EQ(sheet->cell_text(QStringLiteral("not a cell")), u"");
    EXPECT_EQ(sheet->cell_text(-1, 0), u"");
}

// An untouched workbook must still save as a valid file, and reading it is a success with no rows,
// which differs from a failed read.
TEST(ReadFirstSheet, AnEmptySheetReadsAsEmpty) {
    TempHome home;
    const QString path = home.file(QStringLiteral("empty.xlsx"));
    ASSERT_TRUE(Workbook().save_as(path));
    WorkbookReadError error;
    const auto sheet = read_first_sheet(path, &error);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(error, WorkbookReadError::none);
    EXPECT_EQ(sheet->row_count(), 0);
    EXPECT_EQ(sheet->column_count(), 0);
    EXPECT_EQ(sheet->cell_text(QStringLiteral("A1")), u"");
    EXPECT_EQ(sheet->sheet_name(), u"Sheet1");
}

// Sorts unreadable files into three kinds: missing for a path that is no file, not_a_workbook for
// content of another kind, and damaged for content that starts out as a workbook but cannot be
// read through.
TEST(ReadFirstSheet, ReportsMissingForeignAndDamagedFiles) {
    TempHome home;
    const QString good = home.file(QStringLiteral("good.xlsx"));
    Workbook book = book_with_a1(QStringLiteral("内容"));
    ASSERT_TRUE(book.save_as(good));
    const QByteArray good_bytes = test::file_bytes(good);

    // Writes the bytes and returns the path, so that a file can be made right inside the table of
    // cases.
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = home.file(QLatin1String(name));
        test::put_file_bytes(path, bytes);
        return path;
    };
    QDir(home.path()).mkdir(QStringLiteral("dir.xlsx"));
    const QString plain_zip = home.file(QStringLiteral("plain.zip"));
    write_zip(plain_zip, {{"readme.txt", "hello"}});
    const QString bad_sheet = home.file(QStringLiteral("bad_sheet.xlsx"));
    // The sheet part never closes its cell, row data or worksheet, so the package itself is fine
    // and the failure comes from parsing the XML.
    write_zip(
        bad_sheet,
        {{"xl/workbook.xml",
          R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></row>"}});
    const QString no_sheet_part = home.file(QStringLiteral("no_sheet_part.xlsx"));
    write_zip(
        no_sheet_part,
        {{"xl/workbook.xml",
          R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"}});

    QByteArray corrupt = good_bytes;
    // Flip bytes inside the compressed data of the sheet; its checksum no longer matches.
    const qsizetype sheet_entry = corrupt.indexOf("xl/worksheets/sheet1.xml");
    ASSERT_GT(sheet_entry, 0);
    // The entry's name is 24 bytes long, so an offset of 30 from its start lies beyond it. XOR
    // with a value other than zero changes each of the 30 bytes for certain.
    for (qsizetype i = sheet_entry + 30; i < sheet_entry + 60; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5A);

    // The half file loses the zip directory, which stands at the end, yet it still begins like a
    // zip and so counts as damaged rather than foreign. The plain zip opens well but has no
    // workbook part.
    const struct {
        const char* why;
        QString path;
        WorkbookReadError error;
    } cases[] = {
        {"missing", home.file(QStringLiteral("无.xlsx")), WorkbookReadError::missing},
        {"folder", home.file(QStringLiteral("dir.xlsx")), WorkbookReadError::missing},
        {"text file", file("text.xlsx", "科目,兼职\r\n"), WorkbookReadError::not_a_workbook},
        {"empty file", file("zero.xls", ""), WorkbookReadError::not_a_workbook},
        {"zip of something else", plain_zip, WorkbookReadError::not_a_workbook},
        {"cut in half", file("half.xlsx", good_bytes.left(good_bytes.size() / 2)),
         WorkbookReadError::damaged},
        {"corrupt data", file("corrupt.xlsx", corrupt), WorkbookReadError::damaged},
        {"broken sheet xml", bad_sheet, WorkbookReadError::damaged},
        {"sheet part missing", no_sheet_part, WorkbookReadError::damaged},
        {"compound file of garbage",
         file("garbage.xls",
              QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')),
         WorkbookReadError::damaged},
    };
    for (const auto& c : cases) {
        // Set back to none for each case, so an error left over from the case before cannot pass
        // for the right answer.
        WorkbookReadError error = WorkbookReadError::none;
        EXPECT_FALSE(read_first_sheet(c.path, &error)) << c.why;
        EXPECT_EQ(error, c.error) << c.why;
    }
}

// The same reading call serves the old binary format. The numbers must come out as they do from
// .xlsx, so 6.0 reads as "6", and A4 in the row that was skipped reads as empty.
TEST(ReadFirstSheet, ReadsTheFirstSheetOfAnXlsWorkbook) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目设置模板.xls"));
    test::put_file_bytes(
        path, test::build_xls_workbook({QStringLiteral("科目设置"), QStringLiteral("Sheet2")},
                                       {
                                           {0, 0, QStringLiteral("科目\\节数")},
                                           {0, 1, QStringLiteral("兼职")},
                                           {0, 2, QStringLiteral("七年级(8)")},
                                           {1, 0, QStringLiteral("语文")},
                                           {1, 1, 0},
                                           {1, 2, 5},
                                           {2, 0, QStringLiteral("数学")},
                                           {2, 1, 6.0},
                                           {2, 2, 2.5},
                                           {4, 3, true},
                                       }));
    WorkbookReadError error;
    const auto sheet = read_first_sheet(path, &error);
    ASSERT_TRUE(sheet) << int(error);
    EXPECT_EQ(sheet->sheet_name(), u"科目设置");
    const std::pair<const char*, const char*> expected[] = {
        {"A1", "科目\\节数"},
        {"B1", "兼职"},
        {"C1", "七年级(8)"},
        {"A2", "语文"},
        {"B2", "0"},
        {"C2", "5"},
        {"A3", "数学"},
        {"B3", "6"},
        {"C3", "2.5"},
        {"A4", ""},
        // The .xls library hands a boolean over as its number.
        {"D5", "1"},
    };
    for (const auto& [cell, text] : expected)
        EXPECT_EQ(sheet->cell_text(QLatin1String(cell)), QString::fromUtf8(text)) << cell;
}

// A workbook of one sheet whose sheet part is `sheet_xml`.
void write_one_sheet_xlsx(const QString& path, const QByteArray& sheet_xml) {
    write_zip(
        path,
        {{"xl/workbook.xml",
          R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {"xl/worksheets/sheet1.xml", sheet_xml}});
}

TEST(ReadFirstSheet, AnXlsThatCrashesTheLibraryReadsAsDamagedAndReadingGoesOn) {
    TempHome home;
    const QString bad = home.file(QStringLiteral("坏.xls"));
    test::put_file_bytes(bad, test::build_xls_that_crashes_the_library());

    // The file really does crash the library: the helper dies by a signal, not by an answer.
    QProcess helper;
    // Runs the same helper program that the reader names for .xls files, but directly, because
    // read_first_sheet would hide how the process ended.
    helper.start(xls_reader_program(), {bad});
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);

    // The crash happens in a separate process, so this one lives on and sees it just as a damaged
    // file.
    WorkbookReadError error = WorkbookReadError::none;
    EXPECT_FALSE(read_first_sheet(bad, &error));
    EXPECT_EQ(error, WorkbookReadError::damaged);

    // A sound file read straight afterwards shows that the crash left nothing behind that would
    // spoil the next read.
    const QString good = home.file(QStringLiteral("好.xls"));
    test::put_file_bytes(good, test::build_xls_workbook({QStringLiteral("Sheet1")},
                                                        {{0, 0, QStringLiteral("语文")}}));
    const auto sheet = read_first_sheet(good, &error);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cell_text(0, 0), u"语文");
}

// The file is good and the helper's path is what fails, so the error must come from the failed
// start and still be reported as damaged.
TEST(ReadFirstSheet, AnXlsIsDamagedWhenItsHelperCannotRun) {
    TempHome home;
    const QString good = home.file(QStringLiteral("好.xls"));
    test::put_file_bytes(good, test::build_xls_workbook({QStringLiteral("Sheet1")},
                                                        {{0, 0, QStringLiteral("语文")}}));
    const QByteArray helper = qgetenv("QINGHE_XLS_READER");
    qputenv("QINGHE_XLS_READER", QFile::encodeName(home.file(QStringLiteral("没有这个程序"))));
    WorkbookReadError error = WorkbookReadError::none;
    const bool read = read_first_sheet(good, &error).has_value();
    // Put back before the expectations, and after the result was stored, because the variable
    // belongs to the whole process and later .xls tests need the real helper.
    qputenv("QINGHE_XLS_READER", helper);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, WorkbookReadError::damaged);
}

// Checks both sides of the limit: a part of exactly max_workbook_part_size is read, and one more
// byte gives too_large.
TEST(ReadFirstSheet, RefusesAPartThatInflatesPastTheCap) {
    TempHome home;
    const QByteArray head = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>";
    const QByteArray tail = "</t></is></c></row></sheetData></worksheet>";
    const struct {
        const char* why;
        qint64 size;
        WorkbookReadError error;
    } cases[] = {
        {"at the cap", max_workbook_part_size, WorkbookReadError::none},
        {"one byte past", max_workbook_part_size + 1, WorkbookReadError::too_large},
    };
    for (const auto& c : cases) {
        const QString path = home.file(QStringLiteral("big.xlsx"));
        // The filler makes up the rest, so head, filler and tail together have exactly the size of
        // the case.
        const QByteArray filler(c.size - head.size() - tail.size(), 'x');
        write_one_sheet_xlsx(path, head + filler + tail);
        // A long run of one letter compresses to almost nothing. Keeping the file below 1 MiB
        // proves that the limit is applied to the inflated size and not to the size on disk.
        ASSERT_LT(test::file_bytes(path).size(), 1024 * 1024) << c.why;
        WorkbookReadError error = WorkbookReadError::none;
        const auto sheet = read_first_sheet(path, &error);
        EXPECT_EQ(error, c.error) << c.why;
        EXPECT_EQ(sheet.has_value(), c.error == WorkbookReadError::none) << c.why;
        QFile::remove(path);
    }
}

// 2147483647 is the largest 32-bit int, so counting on to the next unnumbered row would overflow
// and could come round to a negative or small row. The last number does not fit 32 bits at all.
TEST(ReadFirstSheet, RowNumbersPastTheSheetNeverWrapAround) {
    TempHome home;
    const QString path = home.file(QStringLiteral("rows.xlsx"));
    write_one_sheet_xlsx(path,
                         "<worksheet><sheetData>"
                         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                         "<row r=\"2147483647\"><c><v>2</v></c></row>"
                         "<row><c><v>3</v></c></row>"
                         "<row><c><v>4</v></c></row>"
                         "<row r=\"99999999999\"><c><v>5</v></c></row>"
                         "</sheetData></worksheet>");
    WorkbookReadError error = WorkbookReadError::none;
    const auto sheet = read_first_sheet(path, &error);
    ASSERT_TRUE(sheet) << int(error);
    EXPECT_EQ(sheet->cell_text(0, 0), u"1");
    // The rows past the sheet's end are dropped without failing the read, so row 1 is the one that
    // remains and its cell still holds "1".
    EXPECT_EQ(sheet->row_count(), 1);
    EXPECT_EQ(sheet->column_count(), 1);
}

// Round trip of the byte form of a sheet's texts. Line breaks, tabs and backslashes must come back
// unchanged, so none of them may act as a separator.
TEST(SheetTextsTransfer, DecodesWhatWasEncodedAndNothingElse) {
    SheetTexts texts;
    texts.set_sheet_name(QStringLiteral("科目设置"));
    texts.set_cell_text(0, 0, QStringLiteral("科目\\节数"));
    texts.set_cell_text(3, 2, QStringLiteral("两行\r\n\t文本"));
    const QByteArray bytes = encode_sheet_texts(texts);
    const auto back = decode_sheet_texts(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet_name(), u"科目设置");
    EXPECT_EQ(back->cell_text(0, 0), u"科目\\节数");
    EXPECT_EQ(back->cell_text(3, 2), u"两行\r\n\t文本");
    // The farthest cell is (3, 2) in zero-based numbers, which makes 4 rows and 3 columns even
    // though the places between were never set.
    EXPECT_EQ(back->row_count(), 4);
    EXPECT_EQ(back->column_count(), 3);

    // The decoder must use up the input exactly: one byte too few and one too many are both
    // refused, as are empty input and bytes that begin like another format.
    const std::pair<const char*, QByteArray> refused[] = {
        {"nothing", QByteArray()},
        {"cut short", bytes.left(bytes.size() - 1)},
        {"trailing bytes", bytes + "x"},
        {"another format", QByteArray("PK\x03\x04 and more bytes than a header")},
    };
    for (const auto& [why, b] : refused) EXPECT_FALSE(decode_sheet_texts(b)) << why;
}

}  // namespace
}  // namespace qinghe
