// The timetable workbook on paper: exported, printed by the office suite into a PDF and read
// back, so the test sees what the suite prints of each cell.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "output/output_fixture.h"
#include "output/timetable_export.h"
#include "platform/workbook_reader.h"
#include "store/options_ini.h"
#include "support/office_convert.h"
#include "support/pdf_text.h"

namespace qinghe {
namespace {

using test::OutputTest;
using test::PdfWord;

// The words of every page of a PDF, page by page, as `pdftotext -bbox` finds them.
QList<QList<PdfWord>> pdf_pages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QList<PdfWord>> pages;
    for (const QString& page : html.split(QStringLiteral("<page")).mid(1)) {
        pages.append(QList<PdfWord>());
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            pages.last().append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
    }
    return pages;
}

double centre_x(const PdfWord& w) {
    return (w.left + w.right) / 2;
}
double centre_y(const PdfWord& w) {
    return (w.top + w.bottom) / 2;
}

QList<PdfWord> words_reading(const QList<PdfWord>& words, const QString& text) {
    QList<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.text == text) out << w;
    return out;
}

int cells_reading(const SheetTexts& sheet, const QString& text) {
    int n = 0;
    for (int r = 0; r < sheet.row_count(); ++r)
        for (int c = 0; c < sheet.column_count(); ++c) n += sheet.cell_text(r, c) == text;
    return n;
}

// One printed sheet: where its columns are and how far the suite scaled it to fit its page.
struct PrintedSheet {
    QList<double> column_centres;  // of the lesson columns
    double column_pitch = 0;
    double scale = 0;  // PDF points per point of row height

    // Whether the word lies inside a lesson cell of a row `row_height` points high: no wider
    // than its column and no taller than its row. A word the suite wrapped, cut or let run
    // over its neighbours fails.
    ::testing::AssertionResult holds(const PdfWord& w, double row_height) const {
        if (column_centres.isEmpty() || scale <= 0)
            return ::testing::AssertionFailure() << "the sheet's columns were not found";
        const double centre = *std::min_element(
            column_centres.begin(), column_centres.end(), [&](double a, double b) {
                return std::abs(a - centre_x(w)) < std::abs(b - centre_x(w));
            });
        const double tolerance = 0.5;
        if (w.left < centre - column_pitch / 2 - tolerance ||
            w.right > centre + column_pitch / 2 + tolerance)
            return ::testing::AssertionFailure()
                   << "runs over its column: " << w.left << ".." << w.right << " in "
                   << centre - column_pitch / 2 << ".." << centre + column_pitch / 2;
        if (w.height() > row_height * scale + tolerance)
            return ::testing::AssertionFailure()
                   << "is " << w.height() << " high in a row of " << row_height * scale;
        return ::testing::AssertionSuccess();
    }
};

// The columns are found from their headers; the scale from two labels whose distance is known
// in points: on a class or teacher sheet two periods of 40 + 30 points (the widest distance
// between neighbouring periods, since a period without lessons on a class sheet keeps the
// default heights), on the master sheet two classes of 30 + 20 points.
PrintedSheet printed_sheet(const QList<PdfWord>& words, bool master) {
    PrintedSheet sheet;
    QList<PdfWord> headers;
    if (master) {
        for (int p = 1; p <= 6; ++p)
            headers += words_reading(words, QStringLiteral("第%1节").arg(p));
        const QList<PdfWord> one = words_reading(words, QStringLiteral("七(1)班"));
        const QList<PdfWord> two = words_reading(words, QStringLiteral("七(2)班"));
        if (one.size() == 1 && two.size() == 1)
            sheet.scale = (centre_y(two[0]) - centre_y(one[0])) / 50;
    } else {
        for (const char* day : {"星期一", "星期二", "星期三", "星期四", "星期五"})
            headers += words_reading(words, QString::fromUtf8(day));
        for (int p = 1; p < 6; ++p) {
            const QList<PdfWord> a = words_reading(words, QStringLiteral("第%1节").arg(p));
            const QList<PdfWord> b = words_reading(words, QStringLiteral("第%1节").arg(p + 1));
            if (a.size() == 1 && b.size() == 1)
                sheet.scale = std::max(sheet.scale, (centre_y(b[0]) - centre_y(a[0])) / 70);
        }
    }
    for (const PdfWord& h : headers) sheet.column_centres << centre_x(h);
    std::sort(sheet.column_centres.begin(), sheet.column_centres.end());
    for (qsizetype i = 1; i < sheet.column_centres.size(); ++i) {
        const double pitch = sheet.column_centres[i] - sheet.column_centres[i - 1];
        if (pitch > 1 && (sheet.column_pitch == 0 || pitch < sheet.column_pitch))
            sheet.column_pitch = pitch;
    }
    return sheet;
}

class WorkbookPrintTest : public OutputTest {
  protected:
    void SetUp() override {
        if (test::office_program().isEmpty()) GTEST_SKIP() << "soffice is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
};

// The workbook exported at every size the options window offers for the lessons (课程字体大小
// and 教师字体大小 alike, 1 to 70; 20 is what it shows and saves unless changed), printed by the
// office suite: every subject and every name of a lesson reads whole from the page of each
// class, teacher and the whole school, inside its cell.
TEST_F(WorkbookPrintTest, EveryLessonPrintsWholeInItsCellAtEverySizeTheOptionsOffer) {
    test::FixtureSchool school = test::small_school();
    school.subjects.append({QStringLiteral("信息技术"), {2}});
    school.teachers.append(
        {QStringLiteral("王五"), {{QStringLiteral("七(2)班"), QStringLiteral("信息技术")}}});
    school.placed.append({6, 2, QStringLiteral("信息技术"), QStringLiteral("王五")});
    open_school(school);
    const QStringList subjects = {QStringLiteral("语文"), QStringLiteral("数学"),
                                  QStringLiteral("英语"), QStringLiteral("信息技术")};
    const QStringList teachers = {QStringLiteral("李明华"), QStringLiteral("欧阳明华")};
    const QStringList classes = {QStringLiteral("七(1)班"), QStringLiteral("七(2)班")};

    QStringList workbooks;
    for (int size = 1; size <= 70; ++size) {
        ExportFontSettings fonts = options_window_font_defaults();
        fonts.course_size = QString::number(size);
        fonts.teacher_size = QString::number(size);
        ASSERT_TRUE(OptionsIni().set_export_fonts(fonts));
        workbooks << home_.file(QStringLiteral("%1.xlsx").arg(size));
        prompts_.answer_path(workbooks.last());
        ASSERT_TRUE(export_all_timetables(tt_)) << size;
    }
    const QString out = home_.file(QStringLiteral("pdf"));
    const test::OfficeConversion conversion =
        test::convert_with_office(workbooks, QStringLiteral("pdf"), out);
    ASSERT_TRUE(conversion.ok) << conversion.output.toStdString();

    for (int size = 1; size <= 70; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        const auto sheets = read_all_sheets(workbooks[size - 1]);
        ASSERT_TRUE(sheets);
        const QList<QList<PdfWord>> pages = pdf_pages(out + QStringLiteral("/%1.pdf").arg(size));
        ASSERT_EQ(pages.size(), static_cast<qsizetype>(sheets->size())) << "a page per sheet";
        for (size_t n = 0; n < sheets->size(); ++n) {
            const SheetTexts& sheet = (*sheets)[n];
            const bool master = n + 1 == sheets->size();
            const bool teacher_sheet = !master && !classes.contains(sheet.sheet_name());
            SCOPED_TRACE(test::s(sheet.sheet_name()));
            const QList<PdfWord>& words = pages[static_cast<qsizetype>(n)];
            const PrintedSheet printed = printed_sheet(words, master);
            // What stands in the lower cell of a lesson: the teacher, on a teacher's sheet the
            // class. Two-character names are spread over the cell and read as two words.
            const QStringList lower = teacher_sheet ? classes : teachers;
            for (const QString& text : subjects + lower) {
                const bool upper = subjects.contains(text);
                const QList<PdfWord> found = words_reading(words, text);
                EXPECT_EQ(found.size(), cells_reading(sheet, text)) << test::s(text);
                for (const PdfWord& w : found) {
                    const double row = master ? (upper ? 30 : 20) : (upper ? 40 : 30);
                    EXPECT_TRUE(printed.holds(w, row)) << test::s(text);
                }
            }
        }
    }
}

}  // namespace
}  // namespace qinghe
