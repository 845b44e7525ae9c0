/*
 * Checks how the subject grid travels to and from workbook files: the whole grid goes out to a
 * chosen path, a header-only template goes to a fixed path, and a filled sheet comes back as rows
 * or as a message. Import is tested at two levels, through the path dialog with its notices and
 * directly by path. Each test saves into its own temporary folder, and a recorder stands in for
 * the dialogs. The recorder has to exist and be given its path before the call under test, because
 * without an answer the dialog counts as cancelled.
 */
#include "setup/subject_workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/workbook_reader.h"
#include "platform/xls_fixture.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::TempHome;
using Kind = PromptRecorder::Kind;

// Compared as a whole with the recorded message, so rewording the notice on one side alone fails
// the header test.
const QString kHeaderMismatch =
    QStringLiteral("选择的电子表格表头与当前课表文件的表头不吻合,请导出空表模板重新填写再导入!");

// The header of a 初中 grid with two classes in 七年级 and one in 八年级.
QStringList header() {
    // The number in brackets is part of the cell text. A changed class count therefore makes a
    // different header, which the header test relies on.
    return {QStringLiteral("科目\\节数"), QStringLiteral("兼职"), QStringLiteral("七年级(2)"),
            QStringLiteral("八年级(1)")};
}

// The last row holds the column sums, for example 5 + 05 = 10 under 八年级. "05" keeps its leading
// zero to show that periods travel as text: a numeric cell would come back as "5".
SubjectGridRows grid_with_totals() {
    return {
        header(),
        {QStringLiteral("语文"), QString(), QStringLiteral("6"), QStringLiteral("5")},
        {QStringLiteral("音乐"), QStringLiteral("2"), QString(), QStringLiteral("05")},
        {QStringLiteral("总节数"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("10")}};
}

// A workbook whose first sheet holds `rows` from a1, saved as .xlsx.
void write_sheet(const QString& path, const SubjectGridRows& rows) {
    Workbook book = subject_grid_workbook(rows);
    // A fatal assertion leaves only this helper. The calling test still runs on after a failed
    // save, so the first failure reported is the one to look at.
    ASSERT_TRUE(book.save_as(path));
}

// Picks the prompts of one kind in the order they were shown. Comparing the result with a
// one-element list checks the path and also that there was a single such prompt.
QStringList shown_paths(const PromptRecorder& rec, Kind kind) {
    QStringList out;
    for (const auto& s : rec.shown()) {
        if (s.kind == kind) out << s.initial;
    }
    return out;
}

TEST(SubjectWorkbookExport, ExportedGridImportsBackWithItsTotalsRowLeftToTheGrid) {
    TempHome home;
    PromptRecorder rec;
    // Typed without a suffix, so the file on disk shows whether the export added ".xlsx".
    const QString chosen = home.file(QStringLiteral("科目"));
    rec.answer_path(chosen);
    ASSERT_TRUE(export_subject_settings(grid_with_totals(), QStringLiteral("初一")));

    const QString saved = chosen + QStringLiteral(".xlsx");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(rec.messages(), QStringList{QStringLiteral("导出完成")});
    EXPECT_EQ(shown_paths(rec, Kind::RevealFile), QStringList{saved});

    // Every row goes out, the header and the totals row included.
    const auto sheet = read_first_sheet(saved);
    // Stops the test here if the file cannot be read, since the lines below dereference the
    // result.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row_count(), 4);
    EXPECT_EQ(sheet->column_count(), 4);
    // A4 is the totals label in the fourth row, and D3 is the 八年级 cell of 音乐, where the leading
    // zero must survive.
    EXPECT_EQ(sheet->cell_text(QStringLiteral("A4")), QStringLiteral("总节数"));
    EXPECT_EQ(sheet->cell_text(QStringLiteral("D3")), QStringLiteral("05"));

    // Drops the notices of the export, so that the message checks below see only those of the
    // import.
    rec.clear();
    rec.answer_path(saved);
    // The window is given the rows to show before "导入完毕!" appears over it.
    std::optional<SubjectGridRows> shown;
    QStringList messages_when_shown;
    // The callback copies the messages recorded up to the moment it runs. An empty copy proves it
    // ran before the closing notice. If it never ran, `shown` would stay empty and the comparison
    // with `rows` would fail.
    const auto rows = import_subject_settings(grid_with_totals(), [&](const SubjectGridRows& r) {
        shown = r;
        messages_when_shown = rec.messages();
    });
    ASSERT_TRUE(rows);
    SubjectGridRows expected = grid_with_totals();
    // The exported sheet has the totals row, but the import leaves it out, so four rows go out and
    // three come back.
    expected.removeLast();
    EXPECT_EQ(*rows, expected);
    EXPECT_EQ(shown, rows);
    EXPECT_TRUE(messages_when_shown.isEmpty());
    EXPECT_EQ(rec.messages(), QStringList{QStringLiteral("导入完毕!")});
}

// All cases share one folder, so "a.xlsx" already exists when the second case runs and the
// existence check alone would pass. The revealed path is what ties each result to its own export.
TEST(SubjectWorkbookExport, FileNameGetsTheWorkbookSuffixUnlessItsNameHasOne) {
    // Both names are relative to the temporary folder.
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The suffix need not stand at the end of the file name: "a.xlsx.bak" is kept as typed.
    // "e.xls" has its suffix replaced, while "b.XLSX" gets a second one.
    const Case cases[] = {
        {"a", "a.xlsx"},
        {"a.xlsx", "a.xlsx"},
        {"a.xlsx.bak", "a.xlsx.bak"},
        // The old format's suffix names the workbook written in the new one.
        {"e.xls", "e.xlsx"},
        // Letter case counts, and a folder's name does not stand in for the file's.
        {"b.XLSX", "b.XLSX.xlsx"},
        {"d.xlsx/c", "d.xlsx/c.xlsx"},
    };
    TempHome home;
    // The folder has to exist beforehand, because an export into a missing folder fails, as the
    // next test shows.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("d.xlsx")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh recorder for each case keeps the list of revealed files at one entry.
        PromptRecorder rec;
        rec.answer_path(home.file(QString::fromUtf8(c.typed)));
        EXPECT_TRUE(export_subject_settings(grid_with_totals(), QString()));
        const QString saved = home.file(QString::fromUtf8(c.saved));
        EXPECT_TRUE(QFile::exists(saved));
        EXPECT_EQ(shown_paths(rec, Kind::RevealFile), QStringList{saved});
    }
}

// Both failures return false and show a notice, but they differ in kind: a cancelled dialog asks
// for a file name, while a failed save names the path it could not write.
TEST(SubjectWorkbookExport, CancelOrUnwritableFileIsReportedAndNothingIsRevealed) {
    TempHome home;
    {
        PromptRecorder rec;  // no answer: the dialog is cancelled
        EXPECT_FALSE(export_subject_settings(grid_with_totals(), QString()));
        EXPECT_EQ(rec.messages(), QStringList{QStringLiteral("请填入保存的文件名！")});
        // Shown with the question icon: it asks for a name rather than telling a result.
        EXPECT_EQ(rec.shown().last().kind, Kind::QuestionNotice);
        EXPECT_TRUE(shown_paths(rec, Kind::RevealFile).isEmpty());
    }
    {
        PromptRecorder rec;
        // The folder in this path is never created, which makes the save itself fail after the
        // dialog has been answered.
        const QString missing_folder = home.file(QStringLiteral("无此文件夹/科目.xlsx"));
        rec.answer_path(missing_folder);
        EXPECT_FALSE(export_subject_settings(grid_with_totals(), QString()));
        // Exactly one message, so the failure is not followed by a second notice about a missing
        // name or a finished export.
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_TRUE(rec.last_message().startsWith(QStringLiteral("导出失败")));
        EXPECT_TRUE(rec.last_message().contains(missing_folder));
        EXPECT_TRUE(shown_paths(rec, Kind::RevealFile).isEmpty());
    }
}

// No path is given to the recorder, yet the export succeeds: the template goes to the path
// subject_template_path() returns, without asking. The second half overwrites that same file with
// a filled sheet and reads it back.
TEST(SubjectWorkbookTemplate, HoldsTheHeaderRowOnlyAndOnceFilledImports) {
    TempHome home;
    PromptRecorder rec;
    // The whole grid is passed in, subjects and totals included, and the row count below proves
    // that only the header is written.
    ASSERT_TRUE(export_subject_template(grid_with_totals()));
    const QString path = home.file(QStringLiteral("科目设置模板.xlsx"));
    EXPECT_EQ(subject_template_path(), path);
    EXPECT_EQ(rec.messages(), QStringList{QStringLiteral("导出完成")});
    EXPECT_EQ(shown_paths(rec, Kind::RevealFile), QStringList{path});

    const auto sheet = read_first_sheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row_count(), 1);
    // Row and column count from 0 in this overload, so (0, 0) is the cell named A1.
    for (int c = 0; c < header().size(); ++c) EXPECT_EQ(sheet->cell_text(0, c), header()[c]);

    // Filled in by hand: three subjects, A5 empty, a stray row below that is not read.
    write_sheet(path,
                {header(),
                 {QStringLiteral("语文"), QString(), QStringLiteral("6"), QString()},
                 {QStringLiteral("数学"), QString(), QStringLiteral("5"), QStringLiteral("5")},
                 {QStringLiteral("美术"), QStringLiteral("1"), QString(), QString()},
                 {},
                 {QStringLiteral("备注")}});
    const SubjectWorkbookRead read = read_subject_workbook(path, header());
    ASSERT_TRUE(read.rows) << read.message.toStdString();
    // Header plus three subjects. Reading stops at the empty A5, so 备注 in A6 does not become a
    // fifth row.
    ASSERT_EQ(read.rows->size(), 4);
    // Index 3 is the last subject, since the header takes index 0. Its blank cells come back as
    // empty strings, so each row keeps the width of the header.
    EXPECT_EQ(read.rows->at(3),
              (QStringList{QStringLiteral("美术"), QStringLiteral("1"), QString(), QString()}));
}

// Numeric cells of the old format must become the digits a user would have typed: 4.0 has to
// arrive as "4" and not as "4.0", which the period check would refuse just as it refuses "2.5".
TEST(SubjectWorkbookImport, ReadsAnXlsWorkbookWithNumbersAsDigits) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xls"));
    std::vector<test::XlsCell> cells;
    // Each cell is given as row, column and value, both positions counted from 0, so row 1 below
    // is the second row of the sheet.
    for (int c = 0; c < header().size(); ++c) cells.push_back({0, c, header()[c]});
    cells.push_back({1, 0, QStringLiteral("物理")});
    cells.push_back({1, 2, 3});    // an integer cell
    cells.push_back({1, 3, 4.0});  // a floating cell holding a whole number
    cells.push_back({2, 0, QStringLiteral("体育")});
    // Periods may also be stored as text. Together with the two numeric cells above this covers
    // three ways a sheet can hold them.
    cells.push_back({2, 1, QStringLiteral("2")});
    test::put_file_bytes(path, test::build_xls_workbook({QStringLiteral("Sheet1")}, cells));

    PromptRecorder rec;
    rec.answer_path(path);
    // The current grid is passed as its header alone, which is enough for the match. No callback
    // is given either, so it is optional.
    const auto rows = import_subject_settings({header()});
    ASSERT_TRUE(rows) << rec.last_message().toStdString();
    // Cells that were never written, such as B2, come back as empty strings.
    EXPECT_EQ(*rows,
              (SubjectGridRows{
                  header(),
                  {QStringLiteral("物理"), QString(), QStringLiteral("3"), QStringLiteral("4")},
                  {QStringLiteral("体育"), QStringLiteral("2"), QString(), QString()}}));
}

TEST(SubjectWorkbookImport, RowsEndAtTheFirstEmptyNameOrAtTheTotalsRow) {
    // `subjects` is the number of rows expected after the header.
    struct Case {
        const char* what;
        SubjectGridRows sheet;
        int subjects;
    };
    // A valid subject row. Where it is missing from the result, the cause is its position and not
    // its content.
    const QStringList art{QStringLiteral("美术"), QString(), QStringLiteral("1"), QString()};
    const QStringList totals{QStringLiteral("总节数"), QString(), QStringLiteral("1"), QString()};
    const Case cases[] = {
        {"no subject rows", {header()}, 0},
        {"empty A2", {header(), {QString(), QString(), QStringLiteral("1")}, art}, 0},
        {"totals row last", {header(), art, totals}, 1},
        // A totals row in the middle is no subject; what follows it is not read.
        {"totals row inside", {header(), art, totals, art}, 1},
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, so the rows read belong to the sheet just written.
        write_sheet(path, c.sheet);
        const SubjectWorkbookRead read = read_subject_workbook(path, header());
        ASSERT_TRUE(read.rows) << read.message.toStdString();
        // The header is always returned, even with no subjects. For "totals row inside" the count
        // is 1 + 1 = 2: the second 美术 row lies below the totals row and is not read.
        EXPECT_EQ(read.rows->size(), 1 + c.subjects);
        EXPECT_EQ(read.rows->first(), header());
    }
}

// The match covers the columns of the grid and nothing to their right. Within them text and order
// must be identical, down to a trailing blank.
TEST(SubjectWorkbookImport, HeaderMustMatchTheGridCellForCell) {
    struct Case {
        const char* what;
        QStringList sheet_header;
        bool accepted;
    };
    const QString h0 = header()[0], h1 = header()[1], h2 = header()[2], h3 = header()[3];
    const Case cases[] = {
        {"same", header(), true},
        {"extra column to the right", {h0, h1, h2, h3, QStringLiteral("九年级(1)")}, true},
        {"class count changed", {h0, h1, QStringLiteral("七年级(3)"), h3}, false},
        {"grade column missing", {h0, h1, h2}, false},
        {"trailing blank", {h0, h1, h2, h3 + u' '}, false},
        {"grades swapped", {h0, h1, h3, h2}, false},
    };
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five cells, one more than the grid has columns, so that an accepted sheet has a surplus
        // value, the "9", to drop.
        QStringList subject{QStringLiteral("语文"), QString(), QStringLiteral("6"),
                            QStringLiteral("5"), QStringLiteral("9")};
        write_sheet(path, {c.sheet_header, subject});
        PromptRecorder rec;
        rec.answer_path(path);
        const auto rows = import_subject_settings(grid_with_totals());
        EXPECT_EQ(rows.has_value(), c.accepted);
        if (c.accepted) {
            // The check above does not stop the test, so this one guards the access to the rows
            // below.
            ASSERT_TRUE(rows);
            // Columns beyond the grid's are dropped.
            EXPECT_EQ(rows->at(1), subject.mid(0, 4));
            EXPECT_EQ(rec.messages(), QStringList{QStringLiteral("导入完毕!")});
        } else {
            EXPECT_EQ(rec.messages(), QStringList{kHeaderMismatch});
        }
    }
}

// One import has to gather all faults of the sheet into a single message instead of stopping at
// the first. The 英语 row is good, and still no rows are returned.
TEST(SubjectWorkbookImport, BadNamesAndPeriodsAreNamedByCellAndNothingIsImported) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    // The header is row 1, so the subjects stand in rows 2 to 5: a comma in the name in A2, three
    // bad periods in B3 to D3, a good row 4 and an unstorable character in A5.
    write_sheet(path, {header(),
                       {QStringLiteral("语,文"), QString(), QStringLiteral("6"), QString()},
                       {QStringLiteral("数学"), QStringLiteral("5a"), QStringLiteral("-1"),
                        QStringLiteral("2.5")},
                       {QStringLiteral("英语"), QStringLiteral("05"), QStringLiteral("0"),
                        QStringLiteral("4")},
                       {QString::fromUtf8("体育😀"), QString(), QString(), QString()}});
    PromptRecorder rec;
    rec.answer_path(path);
    EXPECT_FALSE(import_subject_settings(grid_with_totals()));
    ASSERT_EQ(rec.messages().size(), 1);
    const QString message = rec.last_message();
    // A name GBK cannot hold would be stored as "?".
    EXPECT_TRUE(message.contains(QString::fromUtf8("A5: 科目名称“体育😀”含有不能保存的字符“😀”")))
        << message.toStdString();
    // A fault in a name is labelled with a colon after the cell, a fault in a period with a blank.
    for (const char* cell : {"A2:", "B3 ", "C3 ", "D3 "}) {
        EXPECT_TRUE(message.contains(QString::fromUtf8(cell))) << cell;
    }
    // The good cells of the bad rows and the good row are not reported.
    for (const char* cell : {"C2", "D2", "A3", "A4", "B4", "C4", "D4"}) {
        // Searched without a trailing colon or blank, so a mention in either form fails. B4 and C4
        // also show that "05" and "0" are accepted as periods.
        EXPECT_FALSE(message.contains(QString::fromUtf8(cell))) << cell;
    }
    EXPECT_TRUE(message.contains(QStringLiteral("“5a”")));
    EXPECT_TRUE(message.contains(QStringLiteral("此格内只能填入整数阿拉伯数字或不填内容!")));
}

// Blanks inside the name go as well as those at its ends: " 信息 技术 " becomes "信息技术".
TEST(SubjectWorkbookImport, BlanksInNamesGoAsWhenTyped) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    // The subject row is one cell shorter than the header, and the result below is filled up with
    // an empty string.
    write_sheet(path, {header(), {QStringLiteral(" 信息 技术 "), QString(), QStringLiteral("1")}});
    const SubjectWorkbookRead read = read_subject_workbook(path, header());
    ASSERT_TRUE(read.rows) << read.message.toStdString();
    EXPECT_EQ(read.rows->at(1),
              (QStringList{QStringLiteral("信息技术"), QString(), QStringLiteral("1"), QString()}));
}

// A workbook filled in with a Chinese input method holds full-width digits: they are periods, in
// ASCII digits as if typed into the grid, never a refusal or a 0.
TEST(SubjectWorkbookImport, PeriodsInFullWidthDigitsGoAsWhenTyped) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    // Three shapes are tried: a single full-width digit, one between full-width blanks, and "1２",
    // which mixes both kinds of digit and must give "12".
    write_sheet(path, {header(),
                       {QStringLiteral("语文"), QStringLiteral("２"),
                        QStringLiteral("\u3000６\u3000"), QStringLiteral("1２")}});
    const SubjectWorkbookRead read = read_subject_workbook(path, header());
    ASSERT_TRUE(read.rows) << read.message.toStdString();
    EXPECT_EQ(read.rows->at(1), (QStringList{QStringLiteral("语文"), QStringLiteral("2"),
                                             QStringLiteral("6"), QStringLiteral("12")}));
}

TEST(SubjectWorkbookImport, LongListsOfBadCellsAreCutShort) {
    TempHome home;
    const QString path = home.file(QStringLiteral("科目.xlsx"));
    SubjectGridRows sheet{header()};
    // Subject i stands in sheet row i + 2, so the bad cells run from B2 to B16.
    for (int i = 0; i < 15; ++i)
        sheet << QStringList{QStringLiteral("科目%1").arg(i), QStringLiteral("x")};
    write_sheet(path, sheet);
    const SubjectWorkbookRead read = read_subject_workbook(path, header());
    // The cut shortens the message only. B2 to B11 are ten cells, so the eleventh fault, B12, is
    // the first left out, while the total still counts all 15.
    ASSERT_FALSE(read.rows);
    EXPECT_TRUE(read.message.contains(QStringLiteral("B11 ")));
    EXPECT_FALSE(read.message.contains(QStringLiteral("B12 ")));
    EXPECT_TRUE(read.message.contains(QStringLiteral("共 15 处")));
}

// A cancelled import is silent, unlike a cancelled export, which asks for a file name. A file that
// cannot be read gives one message that names its path.
TEST(SubjectWorkbookImport, CancelShowsNothingAndAForeignFileIsRefused) {
    TempHome home;
    {
        PromptRecorder rec;
        EXPECT_FALSE(import_subject_settings(grid_with_totals()));
        EXPECT_TRUE(rec.messages().isEmpty());
    }
    // Only the start of the message is fixed here; the path is checked separately.
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* message_start;
    };
    // All three names carry a workbook suffix, so the refusal has to come from the bytes. The
    // first is plain text and the second has no bytes at all.
    const Case cases[] = {
        {"文本.xlsx", QByteArray("科目\\节数,兼职\r\n"), "选择的文件不是电子表格"},
        {"空.xls", QByteArray(), "选择的文件不是电子表格"},
        // Crashes the .xls library: the import answers as for any damaged workbook and goes on.
        {"坏.xls", test::build_xls_that_crashes_the_library(), "电子表格已损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = home.file(QString::fromUtf8(c.file));
        test::put_file_bytes(path, c.bytes);
        PromptRecorder rec;
        rec.answer_path(path);
        EXPECT_FALSE(import_subject_settings(grid_with_totals()));
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_TRUE(rec.last_message().contains(path));
        EXPECT_TRUE(rec.last_message().startsWith(QString::fromUtf8(c.message_start)));
    }
    PromptRecorder rec;
    // This file is never created, and it gets a message of its own rather than the one for a file
    // that is no workbook.
    rec.answer_path(home.file(QStringLiteral("没有.xlsx")));
    EXPECT_FALSE(import_subject_settings(grid_with_totals()));
    EXPECT_TRUE(rec.last_message().startsWith(QStringLiteral("无法打开文件")));
}

}  // namespace
}  // namespace qinghe
