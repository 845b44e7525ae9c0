// Printing: the master timetable through the Qt printing seam into a PDF, read back as text.
#include "output/master_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>

#include "board/personal_timetable.h"
#include "output/output_fixture.h"
#include "output/personal_print.h"
#include "platform/printing_qt.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_board.h"
#include "support/pdf_text.h"
#include "timetable/board_grid.h"

namespace qinghe {
namespace {

using test::pdf_text;

using test::OutputTest;
using test::small_school;
using Kind = PromptRecorder::Kind;

class MasterPrintTest : public OutputTest {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        install_printing(&printing_);
        open_school(small_school());
    }
    void TearDown() override { install_printing(nullptr); }

    QtPrinting printing_{false};
};

TEST_F(MasterPrintTest, PdfHoldsTheTitleTheTermAndTheLessons) {
    const QString pdf = home_.file(QStringLiteral("总课表.pdf"));
    prompts_.answer_path(pdf);
    EXPECT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The file is shown once written.
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[1].kind, Kind::OpenDocument);
    EXPECT_EQ(prompts_.shown()[1].initial, pdf);

    const QString text = pdf_text(pdf);
    // A class name in the narrow first column goes onto two lines, 七(1) over 班.
    for (const char* expected : {"青禾中学总课表", "(2024-2025学年第一学期)", "七(1)", "七(2)",
                                 "星期一", "第1节", "语文", "张三", "李明华", "欧阳明华"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // Excluded slots print empty.
    EXPECT_FALSE(text.contains(kExcludedText));
}

TEST_F(MasterPrintTest, GridReturnsToTheDefaultLayoutWithEveryMarkWhateverItShowedBefore) {
    const QStringList fixed = test::fixed_cells_of(tt_.grid);
    for (bool swapped_before : {false, true}) {
        for (bool cancel : {false, true}) {
            SCOPED_TRACE(std::to_string(swapped_before) + " cancel " + std::to_string(cancel));
            ensure_default_layout(tt_);
            if (swapped_before) toggle_header_orientation(tt_);
            prompts_.answer_path(cancel ? QString() : home_.file(QStringLiteral("p.pdf")));
            EXPECT_EQ(print_master_timetable(tt_),
                      cancel ? PrintOutcome::cancelled : PrintOutcome::printed);
            EXPECT_FALSE(tt_.grid.transposed());
            EXPECT_EQ(test::fixed_cells_of(tt_.grid), fixed);
            EXPECT_EQ(tt_.grid.background(3, 3), grid_colour::fixed_lesson);
            EXPECT_EQ(tt_.grid.background(2, 2), grid_colour::excluded);
        }
    }
}

TEST_F(MasterPrintTest, AFileThatCannotBeWrittenIsReported) {
    const QString pdf = home_.file(QStringLiteral("没有的文件夹/总课表.pdf"));
    prompts_.answer_path(pdf);
    EXPECT_EQ(print_master_timetable(tt_), PrintOutcome::failed);
    EXPECT_TRUE(prompts_.last_message().startsWith(QStringLiteral("打印失败")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    for (const auto& shown : prompts_.shown()) EXPECT_NE(shown.kind, Kind::OpenDocument);
}

// Without a program to show a PDF the print is not lost: the user is told where it went.
TEST_F(MasterPrintTest, WithoutAViewerThePrintSaysWhereThePdfWasWritten) {
    const QString pdf = home_.file(QStringLiteral("总课表.pdf"));
    prompts_.set_document_viewer(false);
    prompts_.answer_path(pdf);
    EXPECT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(prompts_.messages(),
              QStringList{QStringLiteral("已打印到PDF文件,但没有可以显示它的程序:\r\n") + pdf});
}

TEST_F(MasterPrintTest, PageTitleFontFollowsTheOptionsButItsSizeIsThePrintsOwn) {
    OptionsIni options;
    ExportFontSettings fonts = options_window_font_defaults();
    fonts.title_font = QStringLiteral("宋体");
    fonts.title_size = QStringLiteral("30");
    ASSERT_TRUE(options.set_export_fonts(fonts));
    toggle_header_orientation(tt_);
    const PrintPage page =
        master_timetable_page(tt_.grid, StoreBatch(path_, kDataPassword), OptionsIni());
    EXPECT_EQ(page.title_font, QStringLiteral("宋体"));
    EXPECT_EQ(page.title_size, 60);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.grid.rows, 4);  // two header rows and a row per class
    EXPECT_EQ(page.grid.columns, 31);
    EXPECT_EQ(page.grid.text(3, 1), QString());  // 七(2)班's "不排"
    EXPECT_EQ(page.grid.text(2, 1), QStringLiteral("语文\n张三"));
}

// The title is 60 points on the paper and the lessons fill their cells up to 20.
TEST_F(MasterPrintTest, TitleAndLessonsPrintAtTheirSizesInPoints) {
    const QString pdf = home_.file(QStringLiteral("总课表.pdf"));
    prompts_.answer_path(pdf);
    ASSERT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
    const QList<test::PdfWord> words = test::pdf_words(pdf);
    const double title = test::pdf_word(words, QStringLiteral("青禾中学总课表")).height();
    EXPECT_GE(title, 60 * 0.9);
    EXPECT_LE(title, 60 * 1.4);
    const double lesson = test::pdf_word(words, QStringLiteral("语文")).height();
    EXPECT_GT(lesson, 6);
    EXPECT_LE(lesson, 20 * 1.4);
}

// The line beside the title (the term, the class) stands clear below the title's characters
// and above the grid, in the master print as in the class print.
TEST_F(MasterPrintTest, TheLineUnderTheTitleLeavesAGapInEveryPrint) {
    struct Case {
        const char* name;
        std::function<PrintOutcome()> print;
        const char* title;  // a word of the title
        const char* line;
    };
    tt_.class_view_mode = QStringLiteral("班级表");
    PersonalTimetable view(tt_, windows_, GridPos{2, 1});
    const Case cases[] = {
        {"master", [this] { return print_master_timetable(tt_); }, "青禾中学总课表",
         "(2024-2025学年第一学期)"},
        {"class", [&] { return print_personal_timetable(tt_, view); }, "表", "班级:七(1)班"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = home_.file(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        prompts_.answer_path(pdf);
        ASSERT_EQ(c.print(), PrintOutcome::printed);
        const QList<test::PdfWord> words = test::pdf_words(pdf);
        const test::PdfWord title = test::pdf_word(words, QString::fromUtf8(c.title));
        const test::PdfWord line = test::pdf_word(words, QString::fromUtf8(c.line));
        const test::PdfWord grid = test::pdf_word(words, QStringLiteral("星期一"));
        ASSERT_GT(title.height(), 0);
        ASSERT_GT(line.height(), 0);
        ASSERT_GT(grid.height(), 0);
        EXPECT_GE(line.top - title.bottom, 5) << "the line touches the title";
        EXPECT_LT(line.bottom, grid.top) << "the line runs into the grid";
    }
}

// A school name too long for the title's size keeps the title on the paper, smaller.
TEST_F(MasterPrintTest, ALongSchoolNameKeepsTheTitleOnThePaper) {
    test::FixtureSchool school = small_school();
    school.school_name = QStringLiteral("青禾市第一实验中学高中部国际课程中心");
    open_school(school);
    const QString pdf = home_.file(QStringLiteral("长校名.pdf"));
    prompts_.answer_path(pdf);
    ASSERT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
    const test::PdfWord title =
        test::pdf_word(test::pdf_words(pdf), school.school_name + QStringLiteral("总课表"));
    ASSERT_GT(title.height(), 0);
    EXPECT_GE(title.left, 0);
    EXPECT_LE(title.right, 842);  // A4 landscape
}

// A week of seven days of ten periods leaves columns a few points wide: the text shrinks until
// whole words fit, never breaking 语文 into a character a line; a class name breaks only
// before its 班.
TEST_F(MasterPrintTest, NarrowColumnsShrinkTheTextRatherThanBreakWords) {
    test::FixtureSchool school;
    school.grades = {{2, QStringLiteral("5+5+0")}};
    school.days = 7;
    school.school_name = QStringLiteral("青禾中学");
    school.subjects = {{QStringLiteral("语文"), {5}}};
    school.teachers = {
        {QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
    school.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
    open_school(school);
    const QString pdf = home_.file(QStringLiteral("窄.pdf"));
    prompts_.answer_path(pdf);
    ASSERT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
    const QList<test::PdfWord> words = test::pdf_words(pdf);
    for (const char* whole : {"语文", "张三", "七(1)", "班", "第10节"}) {
        const test::PdfWord word = test::pdf_word(words, QString::fromUtf8(whole));
        EXPECT_GT(word.height(), 0) << whole << " is not one word on one line";
    }
}

// Six classes leave the class names a narrow first column beside rows with room for two lines:
// a name goes onto two lines, 七(1) over 班, rather than shrink below the lessons beside it; a
// name that fits whole on one line (one period a day) stays so.
TEST_F(MasterPrintTest, ClassNamesBreakBeforeTheyShrinkBelowTheLessons) {
    struct Case {
        int classes;
        int days;
        const char* periods;
        QStringList words;  // the first class's name as printed, line by line
    };
    const Case cases[] = {
        {6, 5, "3+3+0", {QStringLiteral("七(1)"), QStringLiteral("班")}},
        {1, 1, "1+0+0", {QStringLiteral("七(1)班")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classes);
        test::FixtureSchool school;
        school.grades = {{c.classes, QString::fromLatin1(c.periods)}};
        school.days = c.days;
        school.school_name = QStringLiteral("青禾中学");
        school.subjects = {{QStringLiteral("语文"), {1}}};
        school.teachers = {
            {QStringLiteral("李明华"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
        school.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("李明华")}};
        open_school(school);
        const QString pdf = home_.file(QStringLiteral("班级名.pdf"));
        prompts_.answer_path(pdf);
        ASSERT_EQ(print_master_timetable(tt_), PrintOutcome::printed);
        const QList<test::PdfWord> words = test::pdf_words(pdf);
        const double lesson = test::pdf_word(words, QStringLiteral("语文")).height();
        ASSERT_GT(lesson, 0);
        const test::PdfWord first = test::pdf_word(words, c.words.first());
        ASSERT_GT(first.height(), 0) << test::s(c.words.join(u'/')) << " as printed";
        EXPECT_GE(first.height(), lesson * 0.95) << "smaller than the lessons";
        if (c.words.size() == 2) {
            const test::PdfWord second = test::pdf_word(words, c.words.last());
            EXPECT_GT(second.top, first.bottom - 1) << "the second part is on the line below";
            EXPECT_NEAR(second.height(), first.height(), 0.5);
        }
    }
}

// The renderer serves any grid with lines around its title: the class and teacher prints
// carry their name, class head and load beside it.
TEST_F(MasterPrintTest, RendererPrintsMergedMultiLineCellsAndPlacedLines) {
    PrintPage page;
    page.title = QStringLiteral("课   程   表");
    page.title_font = QStringLiteral("黑体");
    page.title_size = 50;
    page.lines = {{QStringLiteral("班级:七(1)班"), QStringLiteral("楷体_GB2312"), 15, 50, 130},
                  {QStringLiteral("班主任:王芳"), QStringLiteral("楷体_GB2312"), 15, 1560, 130}};
    page.grid.rows = 2;
    page.grid.columns = 3;
    page.grid.texts = {
        QStringLiteral("节次"),  QStringLiteral("星期一"),           QString(),
        QStringLiteral("第1节"), QStringLiteral("数学\r\n\r\n李明"), QStringLiteral("体育")};
    page.grid.merges = {{0, 1, 1, 2}};
    const QString pdf = home_.file(QStringLiteral("班级.pdf"));
    ASSERT_TRUE(write_print_pdf(page, pdf));
    const QString text = pdf_text(pdf);
    for (const char* expected :
         {"课程表", "班级:七(1)班", "班主任:王芳", "星期一", "数学", "李明", "体育"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
}

}  // namespace
}  // namespace qinghe
