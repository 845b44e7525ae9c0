// The timetable workbook on paper: exported, printed by the office suite into a PDF and read
// back, so the test sees what the suite prints of each cell.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <optional>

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

// The words of the page, in order, that together read `text` (a name the suite prints in pieces
// reads whole across them), as one box; nothing when no run of words reads it.
std::optional<PdfWord> run_reading(const QList<PdfWord>& words, const QString& text) {
    for (qsizetype first = 0; first < words.size(); ++first) {
        PdfWord run = words[first];
        QString read = run.text;
        for (qsizetype next = first + 1; text.startsWith(read) && read != text; ++next) {
            if (next == words.size()) break;
            const PdfWord& w = words[next];
            read += w.text;
            run.left = std::min(run.left, w.left);
            run.top = std::min(run.top, w.top);
            run.right = std::max(run.right, w.right);
            run.bottom = std::max(run.bottom, w.bottom);
        }
        if (read == text) {
            run.text = read;
            return run;
        }
    }
    return std::nullopt;
}

// Row 3 of every class and teacher sheet holds the name on the left (A3:B3, A3 alone in a week of
// one or two days) and the class head or the load on the right (the last two columns): a long
// name shrinks until it prints whole inside its cells, as a lesson does, at the size the term
// line and both items read (教师字体大小, 14 unless set). The suite cuts a line too long for its
// merged cells at their edge on the page but keeps the whole line in the PDF's text, so what
// shows whole is a line read whole and lying inside its cells.
TEST_F(WorkbookPrintTest, LongNamesInRowThreePrintWholeInsideTheirCells) {
    const QString teacher = QStringLiteral("阿卜杜热合曼·买买提明");
    const QString head = QStringLiteral("欧阳司马诸葛上官慕容");
    struct Case {
        int days;
        std::optional<int> size;  // 教师字体大小; nothing: no options file
        int name_columns;         // A3 to this column, counted from 1
    };
    const Case cases[] = {{5, std::nullopt, 2}, {5, 20, 2}, {7, 40, 2}, {2, 14, 1}};
    QStringList workbooks;
    for (const Case& c : cases) {
        test::FixtureSchool school;
        school.grades = {{1, QStringLiteral("3+3+0")}};
        school.days = c.days;
        school.subjects = {{QStringLiteral("语文"), {5}}};
        school.teachers = {{teacher, {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
        school.placed = {{2, 1, QStringLiteral("语文"), teacher}};
        school.extra = {{QStringLiteral("班级任课"), QStringLiteral("七(1)班班主任教师"), head}};
        open_school(school);
        QFile::remove(home_.file(QStringLiteral("配置.ini")));
        if (c.size) {
            ExportFontSettings fonts = options_window_font_defaults();
            fonts.teacher_size = QString::number(*c.size);
            ASSERT_TRUE(OptionsIni().set_export_fonts(fonts));
        }
        workbooks << home_.file(QStringLiteral("row3-%1.xlsx").arg(workbooks.size()));
        prompts_.answer_path(workbooks.last());
        ASSERT_TRUE(export_all_timetables(tt_));
    }
    const QString out = home_.file(QStringLiteral("pdf"));
    const test::OfficeConversion conversion =
        test::convert_with_office(workbooks, QStringLiteral("pdf"), out);
    ASSERT_TRUE(conversion.ok) << conversion.output.toStdString();

    for (qsizetype n = 0; n < workbooks.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(std::to_string(c.days) + " days, size " +
                     (c.size ? std::to_string(*c.size) : std::string("unset")));
        const QList<QList<PdfWord>> pages = pdf_pages(out + QStringLiteral("/row3-%1.pdf").arg(n));
        ASSERT_EQ(pages.size(), 3) << "the class, the teacher and the whole school";
        const QString items[2][2] = {
            {QStringLiteral("班级:七(1)班"), QStringLiteral("班主任:") + head},
            {QStringLiteral("教师:") + teacher, QStringLiteral("课时量:5节")}};
        for (int sheet = 0; sheet < 2; ++sheet) {
            const QList<PdfWord>& words = pages[sheet];
            // Each column's middle from its weekday heading; column A lies one pitch left of B.
            QList<double> middles;
            for (int d = 1; d <= c.days; ++d) {
                const QList<PdfWord> heading = words_reading(words, weekday_name(d));
                ASSERT_EQ(heading.size(), 1) << test::s(weekday_name(d));
                middles << centre_x(heading[0]);
            }
            const double pitch = c.days > 1 ? middles[1] - middles[0] : 0;
            ASSERT_GT(pitch, 1);
            middles.prepend(middles[0] - pitch);
            const auto left_edge = [&](int column) { return middles[column - 1] - pitch / 2; };
            const auto right_edge = [&](int column) { return middles[column - 1] + pitch / 2; };
            const int last = c.days + 1;
            const int right_first = std::max(c.days, 2);
            const double tolerance = 0.5;

            const std::optional<PdfWord> name = run_reading(words, items[sheet][0]);
            ASSERT_TRUE(name) << "cut: " << test::s(items[sheet][0]);
            EXPECT_GE(name->left, left_edge(1) - tolerance);
            EXPECT_LE(name->right, right_edge(c.name_columns) + tolerance)
                << test::s(items[sheet][0]);
            const std::optional<PdfWord> right = run_reading(words, items[sheet][1]);
            ASSERT_TRUE(right) << "cut: " << test::s(items[sheet][1]);
            EXPECT_GE(right->left, left_edge(right_first) - tolerance) << test::s(items[sheet][1]);
            EXPECT_LE(right->right, right_edge(last) + tolerance);
        }
    }
}

}  // namespace
}  // namespace qinghe
