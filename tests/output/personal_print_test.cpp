// Printing one class's or one teacher's week into a PDF, read back as text.
#include "output/personal_print.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>

#include "board/personal_timetable.h"
#include "output/output_fixture.h"
#include "platform/printing_qt.h"
#include "store/item_store.h"
#include "support/pdf_text.h"

namespace qinghe {
namespace {

using test::pdf_text;

using namespace Qt::Literals::StringLiterals;

class PersonalPrintTest : public test::OutputTest {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        install_printing(&printing_);
        open_school(test::small_school());
    }
    void TearDown() override { install_printing(nullptr); }

    QtPrinting printing_{false};
};

TEST_F(PersonalPrintTest, AClassOrATeacherWeekPrintsWithItsTwoLinesAndWithoutTheBuffer) {
    struct Case {
        const char* mode;
        GridPos current;  // the master cell that chooses whom the window shows
        QStringList expected;
    };
    const Case cases[] = {
        {"班级表",
         {2, 1},
         {u"课程表"_s, u"班级:七(1)班"_s, u"班主任:王芳"_s, u"语文"_s, u"张三"_s}},
        {"教师表", {4, 1}, {u"课程表"_s, u"教师:李明"_s, u"课时量:5节"_s, u"数学"_s, u"七(1)班"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tt_.class_view_mode = QString::fromUtf8(c.mode);
        PersonalTimetable view(tt_, windows_, c.current);
        const QString pdf = home_.file(QString::fromUtf8(c.mode) + u".pdf"_s);
        prompts_.answer_path(pdf);
        ASSERT_EQ(print_personal_timetable(tt_, view), PrintOutcome::printed);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString text = pdf_text(pdf);
        for (const QString& expected : c.expected) {
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        }
        EXPECT_FALSE(text.contains(u"缓冲区"_s)) << "the buffer is not part of the week";
    }
}

// Sizes are points on the paper: a lesson fills its roomy cell up to 18 points and the two
// lines are 15, whatever the page's own units; the box pdftotext gives a word is about its
// size high.
TEST_F(PersonalPrintTest, AClassWeekPrintsAtSizesAPersonCanRead) {
    tt_.class_view_mode = u"班级表"_s;
    PersonalTimetable view(tt_, windows_, GridPos{2, 1});
    const QString pdf = home_.file(u"七(1)班.pdf"_s);
    prompts_.answer_path(pdf);
    ASSERT_EQ(print_personal_timetable(tt_, view), PrintOutcome::printed);
    const QList<test::PdfWord> words = test::pdf_words(pdf);
    struct Case {
        QString word;
        double points;
    };
    const Case cases[] = {{u"语文"_s, 18}, {u"张三"_s, 18}, {u"班级:七(1)班"_s, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const double height = test::pdf_word(words, c.word).height();
        EXPECT_GE(height, c.points * 0.9);
        EXPECT_LE(height, c.points * 1.4);
    }
}

// The page's own lines when the file holds no class head or no stored value.
TEST_F(PersonalPrintTest, AMissingClassHeadOrLoadLeavesTheLineBare) {
    tt_.class_view_mode = u"班级表"_s;
    PersonalTimetable view(tt_, windows_, GridPos{2, 2});
    const StoreBatch file(path_, kDataPassword);
    const PrintPage page = personal_timetable_page(view, file);
    ASSERT_EQ(page.lines.size(), 2);
    EXPECT_EQ(page.lines[0].text, u"班级:七(2)班"_s);
    EXPECT_EQ(page.lines[1].text, u"班主任:"_s);
    EXPECT_EQ(page.grid.columns, view.column_count() - 1);
    EXPECT_EQ(page.title, u"课   程   表"_s);
}

}  // namespace
}  // namespace qinghe
