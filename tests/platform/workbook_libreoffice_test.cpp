// Workbooks we write, opened by an independent spreadsheet program: what it reads must be what
// we meant to write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/workbook.h"
#include "platform/workbook_reader.h"
#include "support/office_convert.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::TempHome;

// Comma-separated, double-quoted where needed, UTF-8, starting at line 1.
const QString kCsvFilter = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1");

// Converts `path` into `target_format` in `out_folder`. The converted file's path, or empty when
// the conversion failed (the reason is added to the test's failures).
QString convert(const QString& path, const QString& target_format, const QString& out_folder,
                const QString& extension) {
    const test::OfficeConversion conversion =
        test::convert_with_office(path, target_format, out_folder);
    const QString converted =
        out_folder + u'/' + QFileInfo(path).completeBaseName() + u'.' + extension;
    if (!conversion.ok || !QFile::exists(converted)) {
        ADD_FAILURE() << "conversion failed: " << conversion.output.toStdString();
        return {};
    }
    return converted;
}

// A first sheet with what our exports put in cells: Chinese texts, numbers, a text of digits with
// a leading zero, separators and quotes, line breaks, a text that looks like the file's escapes,
// gaps, a merge; and a second sheet that must stay apart.
Workbook sample_workbook() {
    Workbook book;
    auto put = [&book](const char* cell, const QString& text) {
        ASSERT_TRUE(book.set_range(QString::fromLatin1(cell)));
        ASSERT_TRUE(book.write_value(text));
    };
    put("a1", QStringLiteral("科目\\节数"));
    put("b1", QStringLiteral("兼职"));
    put("c1", QStringLiteral("七年级(2)"));
    put("a2", QStringLiteral("语文"));
    put("c2", QStringLiteral("6"));
    put("a3", QStringLiteral("音乐"));
    put("b3", QStringLiteral("05"));
    put("c3", QStringLiteral("2.5"));
    put("a4", QStringLiteral("语文\r\n\r\n张三"));
    put("b4", QStringLiteral("逗号,和\"引号\""));
    put("a6", QStringLiteral("总节数"));
    put("b6", QStringLiteral("_x0041_"));
    put("c6", QStringLiteral("1234567890123"));
    EXPECT_TRUE(book.set_range(QStringLiteral("d1"), QStringLiteral("e1")));
    EXPECT_TRUE(book.merge());
    put("d1", QStringLiteral("合并"));
    book.add_sheet();
    EXPECT_TRUE(book.select_sheet(2));
    put("a1", QStringLiteral("第二页"));
    EXPECT_TRUE(book.select_sheet(1));
    return book;
}

// The office suite keeps a cell's line breaks as LF; ours must come back exactly as written,
// carriage returns included, and text that merely looks like the file's escapes stays as typed.
TEST(WorkbookRoundTrip, CarriageReturnsAndEscapeLookalikesComeBackAsWritten) {
    TempHome home;
    const QStringList texts{QStringLiteral("语文\r\n\r\n张三"), QStringLiteral("_x000D_"),
                            QStringLiteral("a_x41_b_xZZZZ_"), QStringLiteral("\t制表")};
    Workbook book;
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(book.set_range(QStringLiteral("a") + QString::number(i + 1)));
        ASSERT_TRUE(book.write_value(texts[i]));
    }
    const QString path = home.file(QStringLiteral("换行.xlsx"));
    ASSERT_TRUE(book.save_as(path));
    const auto sheet = read_first_sheet(path);
    ASSERT_TRUE(sheet);
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(sheet->cell_text(i, 0), texts[i]) << i;
}

class WorkbookInOfficeSuite : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::office_program().isEmpty()) GTEST_SKIP() << "soffice is not installed";
        Workbook book = sample_workbook();
        xlsx_ = home_.file(QStringLiteral("导出.xlsx"));
        ASSERT_TRUE(book.save_as(xlsx_));
        out_ = home_.file(QStringLiteral("converted"));
        ASSERT_TRUE(QDir().mkpath(out_));
    }

    TempHome home_;
    QString xlsx_;
    QString out_;
};

TEST_F(WorkbookInOfficeSuite, FirstSheetReadsAsTheTextsWeWrote) {
    const QString csv = convert(xlsx_, kCsvFilter, out_, QStringLiteral("csv"));
    ASSERT_FALSE(csv.isEmpty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Texts come quoted and numbers bare, so "05" is seen to stay a text; the line breaks inside
    // a4 stay breaks (the suite keeps them as LF) inside one field; the merged d1:e1 keeps its
    // value in d1 only; the empty fifth row is still a row.
    const QString expected = QStringLiteral(
        "\"科目\\节数\",\"兼职\",\"七年级(2)\",\"合并\"\n"
        "\"语文\",,6,\n"
        "\"音乐\",\"05\",2.5,\n"
        "\"语文\n\n张三\",\"逗号,和\"\"引号\"\"\",,\n"
        ",,,\n"
        "\"总节数\",\"_x0041_\",1234567890123,\n");
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(WorkbookInOfficeSuite, OldFormatSavedFromItReadsBackTheSameTexts) {
    const QString xls = convert(xlsx_, QStringLiteral("xls"), out_, QStringLiteral("xls"));
    ASSERT_FALSE(xls.isEmpty());
    const auto from_xlsx = read_first_sheet(xlsx_);
    const auto from_xls = read_first_sheet(xls);
    ASSERT_TRUE(from_xlsx);
    ASSERT_TRUE(from_xls);
    EXPECT_EQ(from_xls->row_count(), from_xlsx->row_count());
    EXPECT_EQ(from_xls->column_count(), from_xlsx->column_count());
    for (int r = 0; r < from_xlsx->row_count(); ++r) {
        for (int c = 0; c < from_xlsx->column_count(); ++c) {
            // The suite keeps a cell's line breaks as LF.
            QString written = from_xlsx->cell_text(r, c);
            written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(from_xls->cell_text(r, c), written) << r << "," << c;
        }
    }
    EXPECT_EQ(from_xls->cell_text(QStringLiteral("B3")), QStringLiteral("05"));
    EXPECT_EQ(from_xls->cell_text(QStringLiteral("C3")), QStringLiteral("2.5"));
}

}  // namespace
}  // namespace qinghe
