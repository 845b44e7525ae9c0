// The notices as documents: paragraphs, alignment, bold and white runs of one teacher's notice,
// one print job per teacher, and real PDFs read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "output/notice_document_qt.h"
#include "output/notice_fixture.h"
#include "platform/printing_qt.h"

namespace qinghe {
namespace {

using test::OutputTest;
using test::RecordingPrinting;

// Takes a runtime pointer, so it also serves the `const char*` names and duties in the teachers
// table further down, which QStringLiteral can't wrap.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// What a paragraph is compared on: its text with the formatting stripped, and its horizontal
// alignment.
struct Block {
    QString text;
    Qt::Alignment align;
};

// An empty paragraph still yields an entry with empty text, so blank lines count in the
// comparison. The mask drops the vertical flags, leaving values that compare directly with
// Qt::AlignLeft and the like.
std::vector<Block> blocks_of(const QTextDocument& doc) {
    std::vector<Block> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out.push_back({b.text(), b.blockFormat().alignment() & Qt::AlignHorizontal_Mask});
    return out;
}

// The texts of the runs for which `pick` holds, each run whole.
template <typename Pick>
QStringList runs(const QTextDocument& doc, Pick pick) {
    // A fragment is a stretch of text under one character format, so a paragraph with a bold
    // middle gives three. Results come in document order, and empty paragraphs add nothing.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && pick(f.charFormat())) out.append(f.text());
        }
    }
    return out;
}

// The byte counts take a Chinese character as two bytes: eight characters make the school name 16,
// and seven digits with three characters make the date 13. In UTF-8 they would be 24 and 16.
const NoticeTexts kTexts{u8("2024-2025学年第一学期"), u8("青禾中学实验学校"), u8("2017年9月18日")};
const QString kIntro = u8("    经学校研究，本学期你所担任的教育教学工作及工作量为：");
const QString kRequest = u8("请收到本通知后按教务处的课表开展教学工作和本通知上安排的其它工作。");

TEST(NoticeDocument, OneTeachersNoticeHasItsParagraphsRunsAndFiller) {
    // 16 bytes of school name against the 13-byte date: the date line gets the white ".".
    const auto doc = build_notice_document(teaching_notice_steps(
        {u8("李明"), u8("9"), u8("七(1)班 数学 5 节"), u8("兼职 图书管理(兼) 4 节")}, kTexts));
    // The spaces inside each duty go, and the 兼职 entry turns into 任…(折合课时4节). The row's total of 9
    // is the 5 lessons plus the 4 converted ones.
    const QString duty = u8("七(1)班数学5节、任图书管理(折合课时4节)，每周总课时9节。");
    const std::vector<Block> expected = {
        {u8("任 课 通 知 书"), Qt::AlignHCenter},
        {u8("(2024-2025学年第一学期)"), Qt::AlignHCenter},
        {QString(), Qt::AlignLeft},
        {u8("李  明老师："), Qt::AlignLeft},
        {kIntro + duty + kRequest, Qt::AlignLeft},
        {QString(), Qt::AlignRight},
        {u8("青禾中学实验学校"), Qt::AlignRight},
        {u8("2017年9月18日."), Qt::AlignRight},
        {QString(), Qt::AlignRight},
    };
    const std::vector<Block> blocks = blocks_of(*doc);
    // Stops here on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].text, expected[i].text) << i;
        EXPECT_EQ(blocks[i].align, expected[i].align) << i;
    }
    // The duty shares its paragraph with the intro and the request, so bold spreading into either
    // would lengthen this run and fail the match. The name is bold without the 老师 after it.
    EXPECT_EQ(runs(*doc, [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }),
              QStringList({u8("李  明"), duty}));
    EXPECT_EQ(
        runs(*doc, [](const QTextCharFormat& f) { return f.foreground().color() == Qt::white; }),
        QStringList({u8(".")}));
    // Fonts and sizes as the letter sets them.
    auto font_of = [&](const QString& text) {
        // Every run with exactly this text is collected: a missing one gives an empty string and a
        // repeated one gives two entries joined by "|", so either fails the comparisons below.
        QStringList found;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text() != text) continue;
                const QTextCharFormat f = it.fragment().charFormat();
                found.append(f.fontFamilies().toStringList().value(0) + u' ' +
                             QString::number(f.fontPointSize()));
            }
        }
        return found.join(u'|');
    };
    EXPECT_EQ(font_of(u8("任 课 通 知 书")), u8("黑体 30"));
    EXPECT_EQ(font_of(u8("(2024-2025学年第一学期)")), u8("楷体_GB2312 16"));
    EXPECT_EQ(font_of(u8("李  明")), u8("黑体 18"));
    EXPECT_EQ(font_of(u8("老师：")), u8("仿宋_GB2312 18"));
    EXPECT_EQ(font_of(u8("青禾中学实验学校")), u8("黑体 16"));
}

class TeachingNoticesTest : public OutputTest {
  protected:
    void SetUp() override { open_school(test::notice_school()); }
    // Read from the store at each call; the row order decides the numbers in the job names and
    // ranges.
    QList<QStringList> grid() const { return test::teacher_grid(path_).texts(); }
};

TEST_F(TeachingNoticesTest, EachTeacherRowIsAJobOfItsOwn) {
    RecordingPrinting printer;
    struct Case {
        bool all;
        int first;
        int last;
        QStringList names;
    };
    // Rows count from 1 and both ends are included. `all` overrides the range, 4..40 stops at the
    // fourth and last teacher, and 0..0 or 5..9 select nobody, which still returns printed.
    const Case cases[] = {
        {true, 0, 0, {u8("张三"), u8("李明"), u8("李明华"), u8("欧阳明华")}},
        {false, 2, 3, {u8("李明"), u8("李明华")}},
        {false, 4, 40, {u8("欧阳明华")}},
        {false, 0, 0, {}},
        {false, 5, 9, {}},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, so each case starts from an empty one.
        printer.jobs.clear();
        EXPECT_EQ(print_teaching_notices(grid(), kTexts, false, c.all, c.first, c.last),
                  PrintOutcome::printed);
        EXPECT_EQ(printer.names(), c.names) << c.first << ".." << c.last;
    }
    printer.jobs.clear();
    // The single job is numbered 2, the teacher's row in the grid, not its place among the jobs
    // printed.
    print_teaching_notices(grid(), kTexts, false, false, 2, 2);
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].name, u8("任课通知书-2-李明"));
    EXPECT_EQ(printer.jobs[0].paper, DocumentPaper::printer_default);
}

TEST_F(TeachingNoticesTest, TheA4OptionPrintsOnA4FromTheProgramsTemplate) {
    RecordingPrinting printer;
    const WordTemplatePaths paths = word_template_paths();
    // The pass without templates has to come first: the files written in the second pass stay on
    // disk.
    for (bool templates : {false, true}) {
        SCOPED_TRACE(templates);
        if (templates) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(paths.normal).path()));
            // The different contents show later which of the two files stands at the normal path.
            test::put_file_bytes(paths.normal, "word");
            test::put_file_bytes(paths.program, "ours");
        }
        printer.jobs.clear();
        print_teaching_notices(grid(), kTexts, true, true);
        ASSERT_EQ(printer.jobs.size(), 4);
        for (const auto& job : printer.jobs) EXPECT_EQ(job.paper, DocumentPaper::a4);
        // Without both templates nothing is exchanged; with them the program's stands in.
        EXPECT_EQ(QFileInfo::exists(paths.backup), templates);
        if (templates) {
            EXPECT_EQ(test::file_bytes(paths.normal), "ours");
        }
    }
    // Without the option the templates are left alone.
    ASSERT_TRUE(restore_word_normal_template(paths));
    // Both templates exist again at this point and the backup is gone, so the false paper option
    // is the only thing that keeps them from being exchanged.
    print_teaching_notices(grid(), kTexts, false, true);
    EXPECT_EQ(test::file_bytes(paths.normal), "word");
    EXPECT_FALSE(QFileInfo::exists(paths.backup));
}

TEST_F(TeachingNoticesTest, EveryNoticePrintsAsAPdfOfItsOwn) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QtPrinting printing(false);
    install_printing(&printing);
    const QString folder = home_.file(QStringLiteral("通知"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // One answer serves the whole batch: the folder is asked for once and all four PDFs go into
    // it.
    prompts_.answer_path(folder);
    const NoticeTexts texts = notice_texts(StoreBatch(path_, kDataPassword), QDate(2024, 9, 1));
    EXPECT_EQ(print_teaching_notices(grid(), texts, true, true), PrintOutcome::printed);
    // `printing` lives on this test's stack, so the installed pointer must be cleared before the
    // test returns.
    install_printing(nullptr);

    const QStringList pdfs =
        QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), 4) << pdfs.join(u' ').toStdString();
    // In grid order, since the file name is built from i + 1. The totals add up lessons and
    // converted duties: 5 + 5 = 10 for 张三, 4 + 4 = 8 for 欧阳明华.
    const std::pair<const char*, const char*> teachers[] = {
        {"张三", "七(1)班语文5节、七(2)班语文5节，每周总课时10节。"},
        {"李明", "七(1)班数学5节，每周总课时5节。"},
        {"李明华", "七(2)班数学5节，每周总课时5节。"},
        {"欧阳明华", "七(1)班英语4节、任图书管理(折合课时4节)，每周总课时8节。"},
    };
    for (int i = 0; i < 4; ++i) {
        const QString pdf =
            folder + QStringLiteral("/任课通知书-%1-%2.pdf").arg(i + 1).arg(u8(teachers[i].first));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        const QString text = test::pdf_text(pdf);
        // These strings have no spaces although the title is set as 任 课 通 知 书, so the match relies
        // on pdf_text leaving blanks out.
        for (const QString& expected :
             {u8("任课通知书"), u8("(2024-2025学年第一学期)"), u8(teachers[i].first) + u8("老师："),
              u8(teachers[i].second), u8("每周总课时"), u8("青禾中学"), u8("2024年9月1日")}) {
            EXPECT_TRUE(text.contains(expected))
                << teachers[i].first << ": " << expected.toStdString();
        }
        // Another teacher's notice stays in its own file.
        if (i != 0) {
            // 张三 is part of no other teacher's name, whereas 李明 would also be found in the notice
            // of 李明华.
            EXPECT_FALSE(text.contains(u8("张三"))) << teachers[i].first;
        }
    }
    // The user is told how many were written and where, then the folder is shown.
    EXPECT_EQ(prompts_.messages(), QStringList{u8("已写入 4 个PDF文件,保存在:\r\n") + folder});
    ASSERT_FALSE(prompts_.shown().isEmpty());
    EXPECT_EQ(prompts_.shown().last().kind, PromptRecorder::Kind::RevealFile);
}

// Printing the notices again into the same folder would replace every letter of the first
// run: asked once for the whole batch, and No leaves every file as it was.
TEST_F(TeachingNoticesTest, PrintingIntoAFolderWithSameNamedPdfsAsksOnceFirst) {
    QtPrinting printing(false);
    install_printing(&printing);
    const QString folder = home_.file(QStringLiteral("通知"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two of the four names about to be written, spelled exactly as the print builds them. The
    // question must therefore count 2, the clashes, and not 4, the notices.
    const QString first = folder + u8("/任课通知书-1-张三.pdf");
    const QString third = folder + u8("/任课通知书-3-李明华.pdf");
    test::put_file_bytes(first, "older");
    test::put_file_bytes(third, "older");
    const QString question = u8("文件夹中已有 2 个同名的PDF文件,要替换它们吗?\r\n") + folder;

    prompts_.answer_path(folder);
    prompts_.answer_question(false);
    EXPECT_EQ(print_teaching_notices(grid(), kTexts, true, true), PrintOutcome::cancelled);
    EXPECT_EQ(prompts_.messages(), QStringList{question});
    // Still two files: No cancels the whole batch, including the two notices that had no file in
    // the way.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(test::file_bytes(first), "older");
    EXPECT_EQ(test::file_bytes(third), "older");

    // Drops the first run's messages, so the list checked below holds the second run's alone.
    prompts_.clear();
    prompts_.answer_path(folder);
    prompts_.answer_question(true);
    EXPECT_EQ(print_teaching_notices(grid(), kTexts, true, true), PrintOutcome::printed);
    EXPECT_EQ(prompts_.messages(),
              (QStringList{question, u8("已写入 4 个PDF文件,保存在:\r\n") + folder}));
    // Two files replaced and two added.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(test::file_bytes(first).startsWith("%PDF"));
    EXPECT_TRUE(test::file_bytes(third).startsWith("%PDF"));
    install_printing(nullptr);
}

TEST_F(TeachingNoticesTest, ACancelledOrUnwritableFolderPrintsNothingAndIsToldApart) {
    QtPrinting printing(false);
    install_printing(&printing);
    // Cancelled: nothing written, nothing said.
    prompts_.answer_path(QString());
    // An empty path stands for a dismissed folder dialog. The message list stays empty, so the
    // second half needs no clear() before its own check.
    EXPECT_EQ(print_teaching_notices(grid(), kTexts, false, true), PrintOutcome::cancelled);
    EXPECT_TRUE(prompts_.messages().isEmpty());
    // A folder that is not there: the first notice's file is reported and the rest not tried.
    const QString missing = home_.file(QStringLiteral("没有的文件夹"));
    prompts_.answer_path(missing);
    EXPECT_EQ(print_teaching_notices(grid(), kTexts, false, true), PrintOutcome::failed);
    // One message for four notices shows that the batch stopped at the first file.
    EXPECT_EQ(prompts_.messages(), QStringList({u8("打印失败,无法写入文件:\r\n") + missing +
                                                u8("/任课通知书-1-张三.pdf")}));
    install_printing(nullptr);
}

}  // namespace
}  // namespace qinghe
