// The attendance records printed into a PDF and read back: the title and the records at sizes a
// person can read.
#include "attendance/attendance_print.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include "platform/printing_qt.h"
#include "support/pdf_text.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

AttendanceRow record(const char* name, const char* item, const char* detail) {
    AttendanceRow r;
    r[kNameColumn] = QString::fromUtf8(name);
    r[kDateColumn] = QStringLiteral("2013年9月2日");
    r[kWeekdayColumn] = QStringLiteral("星期一");
    r[kItemColumn] = QString::fromUtf8(item);
    r[kDetailColumn] = QString::fromUtf8(detail);
    r[kHalfDayColumn] = QStringLiteral("上午");
    r[kPeriodsColumn] = QStringLiteral("1");
    return r;
}

// The title is 30 points on the paper and a record's short texts fill their cells up to 14,
// the grid's own size; the box pdftotext gives a word is about its size high.
TEST(AttendancePrint, TitleAndRecordsPrintAtSizesInPoints) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    test::TempHome home;
    PromptRecorder prompts;
    QtPrinting printing(false);
    install_printing(&printing);
    const QString pdf = home.file(QStringLiteral("考勤记录.pdf"));
    prompts.answer_path(pdf);
    const QString title =
        attendance_print_title(QStringLiteral("2013"), QStringLiteral("9"), QStringLiteral("1"),
                               QStringLiteral("2013"), QStringLiteral("9"), QStringLiteral("30"));
    const PrintOutcome outcome =
        print_attendance_records({record("张三", "事假", "第1节 七(1)班 语文"),
                                  record("李明", "代课", "第1节 七(1)班 语文")},
                                 title);
    install_printing(nullptr);
    ASSERT_EQ(outcome, PrintOutcome::printed);

    const QList<test::PdfWord> words = test::pdf_words(pdf);
    struct Case {
        QString word;
        double points;
    };
    const Case cases[] = {{title, 30}, {QStringLiteral("张三"), 14}, {QStringLiteral("事假"), 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const double height = test::pdf_word(words, c.word).height();
        EXPECT_GE(height, c.points * 0.9);
        EXPECT_LE(height, c.points * 1.4);
    }
}

}  // namespace
}  // namespace qinghe
