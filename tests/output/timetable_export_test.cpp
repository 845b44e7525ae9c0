// The export commands as the user meets them: the file dialog, the name rule, progress, the
// closing message, a failed write; and the saved workbook read back by us and by an office suite.
#include "output/timetable_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "board/lesson_filter.h"
#include "output/output_fixture.h"
#include "output/timetable_workbook.h"
#include "platform/workbook_reader.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/office_convert.h"

namespace qinghe {
namespace {

using namespace export_texts;
using test::OutputTest;
using test::small_school;

using Kind = PromptRecorder::Kind;

// Each test starts with the small school open, answers the file dialog through prompts_ and reads
// what was written under home_. A test that needs another school opens it over this one.
class TimetableExportTest : public OutputTest {
  protected:
    void SetUp() override { open_school(small_school()); }
    // The names come in workbook order. An unreadable file gives an empty list, so a comparison
    // with expected names fails instead of reading through an empty result.
    QStringList sheet_names_of(const QString& path) {
        QStringList names;
        const auto sheets = read_all_sheets(path);
        if (sheets)
            for (const SheetTexts& s : *sheets) names << s.sheet_name();
        return names;
    }
};

TEST_F(TimetableExportTest, ACancelledDialogWritesNothingAndSaysNothing) {
    // Starting on page 0 means that the page 1 expected below comes from the export call itself,
    // before the dialog is answered.
    tt_.shell().show_page(0);
    // No path has been queued in prompts_, and the dialog then counts as cancelled.
    EXPECT_FALSE(export_all_timetables(tt_));
    // The count guards the index below and also shows that no message followed the dialog.
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, Kind::SaveFile);
    EXPECT_EQ(prompts_.shown()[0].caption, kDialogCaption);
    EXPECT_EQ(tt_.shell().current_page(), 1);
    // A finished export leaves the grid transposed, so false here shows that the cancel takes
    // effect before any sheet is built.
    EXPECT_FALSE(tt_.grid.transposed());
    EXPECT_TRUE(tt_.shell().status(3).isEmpty());
    EXPECT_EQ(QDir(home_.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files), QStringList());
}

TEST_F(TimetableExportTest, TheChosenNameGetsTheWorkbookEndingUnlessItHoldsOne) {
    // The ending is looked for anywhere in the name and with its case. An upper-case .XLSX
    // therefore gets a second ending, while a name with .xlsx in its middle is kept as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"课表", "课表.xlsx"},
        {"课表.XLSX", "课表.XLSX.xlsx"},
        {"课表.xlsx", "课表.xlsx"},
        {"课表.xlsx.备份", "课表.xlsx.备份"},
    };
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        prompts_.answer_path(home_.file(QString::fromUtf8(typed)));
        EXPECT_TRUE(export_all_timetables(tt_));
        EXPECT_TRUE(QFileInfo::exists(home_.file(QString::fromUtf8(written))));
    }
}

TEST_F(TimetableExportTest, AllTimetablesTellProgressAndFinishWithTheMessage) {
    prompts_.answer_path(home_.file(QStringLiteral("全部")));
    ASSERT_TRUE(export_all_timetables(tt_));
    // Comparing the whole list also rules out a second message or an error shown before the
    // closing one.
    EXPECT_EQ(prompts_.messages(), QStringList{kFinished});
    EXPECT_EQ(tt_.shell().status(3), kExportDone);
    EXPECT_TRUE(tt_.shell().status(4).isEmpty());
    EXPECT_FALSE(tt_.shell().busy());
    // The master sheet is copied from the grid with its headers swapped, and the grid stays that
    // way after the export.
    EXPECT_TRUE(tt_.grid.transposed());
    // The order is part of the contract: two classes, then four teachers, then the master sheet at
    // the end.
    EXPECT_EQ(sheet_names_of(home_.file(QStringLiteral("全部.xlsx"))),
              (QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班"),
                           QStringLiteral("张三"), QStringLiteral("李明"), QStringLiteral("李明华"),
                           QStringLiteral("欧阳明华"), QStringLiteral("总课表")}));
}

TEST_F(TimetableExportTest, AFailedWriteIsReportedNeverAsExported) {
    const QString folder = home_.file(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Without the write right no file can be created in the folder, while the execute right still
    // lets a path through it be resolved.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A folder that does not exist fails for everyone; a read-only one only without root's rights.
    QStringList targets{home_.file(QStringLiteral("没有的文件夹/课表.xlsx"))};
    if (!QFileInfo(folder).isWritable()) targets << folder + QStringLiteral("/课表.xlsx");
    for (const QString& target : targets) {
        SCOPED_TRACE(test::s(target));
        // The messages are counted for each target, so those of the target before must go first.
        prompts_.clear();
        prompts_.answer_path(target);
        EXPECT_FALSE(export_all_timetables(tt_));
        ASSERT_EQ(prompts_.messages().size(), 1);
        EXPECT_TRUE(prompts_.last_message().startsWith(QStringLiteral("导出失败")));
        // Both targets already end in .xlsx, so the name rule adds nothing and the message must
        // hold the path exactly as it was answered.
        EXPECT_TRUE(prompts_.last_message().contains(target));
        EXPECT_NE(tt_.shell().status(3), kExportDone);
        EXPECT_FALSE(tt_.shell().busy());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The owner's write right is put back so that nothing read-only stays behind in the test's
    // home folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(TimetableExportTest, EachCommandHandsOverItsOwnTeachersAndClasses) {
    // Both logs hold names that each end with a comma. One logged class and one logged teacher
    // must give three sheets with the master sheet.
    tt_.swap_logs.set_classes(QStringLiteral("七(1)班,"));
    tt_.swap_logs.set_teachers(QStringLiteral("李明,"));
    // The group must be absent at first, otherwise the sheets below could come from the school's
    // own data and not from the value written here.
    ASSERT_TRUE(StoreBatch(path_, kDataPassword)
                    .read(QStringLiteral("老师分组"), QStringLiteral("数学组"))
                    .isEmpty());
    {
        // The block ends the batch before an export runs, so what the export finds of the group is
        // what commit() stored.
        StoreBatch file(path_, kDataPassword);
        ASSERT_TRUE(file.write(QStringLiteral("老师分组"), QStringLiteral("数学组"),
                               QStringLiteral("李明,李明华,")));
        ASSERT_TRUE(file.commit());
    }
    prompts_.answer_path(home_.file(QStringLiteral("调整.xlsx")));
    ASSERT_TRUE(export_adjusted_timetables(tt_));
    EXPECT_EQ(
        sheet_names_of(home_.file(QStringLiteral("调整.xlsx"))),
        (QStringList{QStringLiteral("七(1)班"), QStringLiteral("李明"), QStringLiteral("总课表")}));

    // The texts are taken after the first export, because a finished export may have turned the
    // grid and so changed their order.
    const QStringList board = tt_.grid.texts();
    prompts_.answer_path(home_.file(QStringLiteral("分组.xlsx")));
    // The group names two of the four teachers, so 张三 and 欧阳明华 get no sheet, while both classes
    // keep theirs: 2 + 2 + 1 = 5.
    ASSERT_TRUE(export_group_timetables(tt_, QStringLiteral("数学组")));
    EXPECT_EQ(
        sheet_names_of(home_.file(QStringLiteral("分组.xlsx"))),
        (QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班"), QStringLiteral("李明"),
                     QStringLiteral("李明华"), QStringLiteral("总课表")}));
    EXPECT_EQ(tt_.grid.texts(), board) << "the export leaves the board as it was";

    // A group without members: class sheets and the master sheet only.
    prompts_.answer_path(home_.file(QStringLiteral("空组.xlsx")));
    // An unknown group is no error: the call still returns true and writes its file.
    ASSERT_TRUE(export_group_timetables(tt_, QStringLiteral("没有的组")));
    EXPECT_EQ(sheet_names_of(home_.file(QStringLiteral("空组.xlsx"))).size(), 3);
}

// The lesson filter's 导出 writes what the filter shows; the board keeps every lesson.
TEST_F(TimetableExportTest, TheGroupExportWritesTheFilteredView) {
    {
        StoreBatch file(path_, kDataPassword);
        ASSERT_TRUE(file.write(QStringLiteral("老师分组"), QStringLiteral("数学组"),
                               QStringLiteral("李明,李明华,")));
        ASSERT_TRUE(file.commit());
    }
    open_lesson_filter(tt_, windows_);
    // The filter gets a batch of its own on the same file, so the group has to be committed before
    // this call.
    apply_lesson_filter(tt_, StoreBatch(path_, kDataPassword), FilterMode::Group, true,
                        QStringLiteral("数学组"));
    const QStringList board = tt_.grid.texts();
    const QString path = home_.file(QStringLiteral("数学组.xlsx"));
    prompts_.answer_path(path);
    ASSERT_TRUE(export_group_timetables(tt_, QStringLiteral("数学组")));
    EXPECT_EQ(tt_.grid.texts(), board);

    const auto sheets = read_all_sheets(path);
    ASSERT_TRUE(sheets);
    // Two classes, two group members and the master sheet. The fixed positions used below depend
    // on this count.
    ASSERT_EQ(sheets->size(), 5u);
    const SheetTexts& one = (*sheets)[0];
    ASSERT_EQ(one.sheet_name(), QStringLiteral("七(1)班"));
    EXPECT_EQ(one.cell_text(QStringLiteral("B5")), QString()) << "张三 is not of the group";
    EXPECT_EQ(one.cell_text(QStringLiteral("B6")), QString());
    // Periods take two rows each from row 5 and days start at column B, so period 2 of 星期二 stands
    // at C7. It stays because 李明 belongs to the group.
    EXPECT_EQ(one.cell_text(QStringLiteral("C7")), QStringLiteral("数学"));
    EXPECT_EQ((*sheets)[2].sheet_name(), QStringLiteral("李明"));
    EXPECT_EQ((*sheets)[2].cell_text(QStringLiteral("C8")), QStringLiteral("七(1)班"));
    const SheetTexts& master = sheets->back();
    EXPECT_EQ(master.cell_text(QStringLiteral("A4")), QStringLiteral("七(1)班"));
    // The filter removes lessons and not classes: A4 still names the class while its first lesson
    // is blank.
    EXPECT_EQ(master.cell_text(QStringLiteral("B4")), QString());

    // With the filter gone the same export holds every lesson again.
    close_lesson_filter(tt_, windows_);
    // The second export needs its own answer and writes over the first file, so the check below
    // reads the new content.
    prompts_.answer_path(path);
    ASSERT_TRUE(export_group_timetables(tt_, QStringLiteral("数学组")));
    EXPECT_EQ((*read_all_sheets(path))[0].cell_text(QStringLiteral("B5")), QStringLiteral("语文"));
}

// ---------------------------------------------------------------------------------------------
// One exported workbook, read back sheet by sheet by our reader and by the office suite.

TEST_F(TimetableExportTest, TheSavedWorkbookReadsBackInOrderWithTheLessonsOfTheBoard) {
    const QString path = home_.file(QStringLiteral("回读.xlsx"));
    prompts_.answer_path(path);
    ASSERT_TRUE(export_all_timetables(tt_));
    const auto sheets = read_all_sheets(path);
    ASSERT_TRUE(sheets);
    // The indexes below rely on this count: sheet 2 is the first teacher after the two classes.
    ASSERT_EQ(sheets->size(), 7u);
    const SheetTexts& one = (*sheets)[0];
    EXPECT_EQ(one.cell_text(QStringLiteral("B5")), QStringLiteral("语文"));
    EXPECT_EQ(one.cell_text(QStringLiteral("B6")), QStringLiteral("张  三"));
    EXPECT_EQ(one.cell_text(QStringLiteral("C7")), QStringLiteral("数学"));
    const SheetTexts& zhang = (*sheets)[2];
    EXPECT_EQ(zhang.cell_text(QStringLiteral("E3")), QStringLiteral("课时量:10节"));
    EXPECT_EQ(zhang.cell_text(QStringLiteral("B6")), QStringLiteral("七(1)班"));
    const SheetTexts& master = sheets->back();
    EXPECT_EQ(master.cell_text(QStringLiteral("A4")), QStringLiteral("七(1)班"));
    EXPECT_EQ(master.cell_text(QStringLiteral("B4")), QStringLiteral("语文"));
    // 七(2)班 has rows 6 and 7, with the teacher in the lower one, and period 4 of 星期一 is column 1 +
    // 4 = 5, which is E.
    EXPECT_EQ(master.cell_text(QStringLiteral("E7")), QStringLiteral("李明华"));

    // The skip stands after the checks with our own reader, so these run even where the suite is
    // missing.
    if (test::office_program().isEmpty()) GTEST_SKIP() << "soffice is not installed";
    // One conversion writes every sheet as its own CSV file, named after the sheet.
    const QString out = home_.file(QStringLiteral("csv"));
    // The two lambdas below depend on this filter string: they expect fields separated by commas,
    // double quotes around fields and UTF-8 text.
    const test::OfficeConversion conversion = test::convert_with_office(
        path,
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,"
                       "false,false,-1"),
        out);
    ASSERT_TRUE(conversion.ok) << conversion.output.toStdString();
    // Each file is named after the workbook, a hyphen and the sheet. One that cannot be opened
    // reads as empty text, which the loop over the names below turns into a failure.
    auto csv = [&](const QString& sheet) {
        QFile file(out + QStringLiteral("/回读-") + sheet + QStringLiteral(".csv"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Rows of fields; a quoted field may hold separators, quotes and line breaks.
    auto rows_of = [](const QString& text) {
        QList<QStringList> rows{QStringList()};
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (quoted) {
                // The doubled quote has to be tested before the single one, or the first of the
                // pair would end the field. The step of i then passes over the second.
                if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else if (ch == u'"') {
                    quoted = false;
                } else {
                    field += ch;
                }
            } else if (ch == u'"') {
                quoted = true;
            } else if (ch == u',') {
                rows.last() << field;
                field.clear();
            } else if (ch == u'\n') {
                rows.last() << field;
                field.clear();
                rows.append(QStringList());
            } else {
                field += ch;
            }
        }
        return rows;
    };
    const QStringList order = {QStringLiteral("七(1)班"), QStringLiteral("七(2)班"),
                               QStringLiteral("张三"),    QStringLiteral("李明"),
                               QStringLiteral("李明华"),  QStringLiteral("欧阳明华"),
                               QStringLiteral("总课表")};
    for (const QString& name : order) EXPECT_FALSE(csv(name).isEmpty()) << test::s(name);
    const QList<QStringList> class_rows = rows_of(csv(order[0]));
    // Sheet row n is class_rows[n - 1], so row 6 must exist before index 5 is read. value() gives
    // an empty string for a field the row lacks.
    ASSERT_GE(class_rows.size(), 6);
    EXPECT_EQ(class_rows[4].value(0), QStringLiteral("第1节"));
    EXPECT_EQ(class_rows[4].value(1), QStringLiteral("语文"));
    EXPECT_EQ(class_rows[5].value(1), QStringLiteral("张  三"));
    const QList<QStringList> teacher_rows = rows_of(csv(QStringLiteral("李明华")));
    ASSERT_GE(teacher_rows.size(), 13);
    // Index 11 is row 12: three morning periods fill rows 5 to 10, noon takes row 11, and period 4
    // follows.
    EXPECT_EQ(teacher_rows[11].value(1), QStringLiteral("数学"));
    EXPECT_EQ(teacher_rows[12].value(1), QStringLiteral("七(2)班"));
    const QList<QStringList> master_rows = rows_of(csv(order.back()));
    ASSERT_GE(master_rows.size(), 7);
    EXPECT_EQ(master_rows[3].value(0), QStringLiteral("七(1)班"));
    EXPECT_EQ(master_rows[3].value(1), QStringLiteral("语文"));
    EXPECT_EQ(master_rows[6].value(4), QStringLiteral("李明华"));
}

// A finished school of twelve classes, five days of 4+4+0, printed by the office suite from the
// saved workbook: each class, teacher and master sheet is one page, its last period and footer
// included, whatever the suite's fonts make of the column widths.
TEST_F(TimetableExportTest, EverySheetOfAWholeSchoolPrintsOnOnePage) {
    // Both programs are looked for before the large school is built and scheduled, so a skipped
    // run costs little.
    if (test::office_program().isEmpty()) GTEST_SKIP() << "soffice is not installed";
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    test::FixtureSchool school = test::make_large_fixture(12, 5, QStringLiteral("4+4+0"), 3);
    school.school_name = QStringLiteral("青禾市第一中学");
    school.term = QStringLiteral("2024-2025学年第一学期");
    // This replaces the small school that SetUp opened. The names must be set on the fixture
    // before it is opened.
    open_school(school);
    run_auto_schedule(tt_, 3);
    const QString path = home_.file(QStringLiteral("全校.xlsx"));
    prompts_.answer_path(path);
    // Three teachers show the teacher sheet; all of them would only make the suite work longer.
    QString teachers;
    // The list has the same form as the logged names, with a comma after each name, the last one
    // included.
    for (int i = 0; i < 3; ++i) teachers += school.teachers.at(i).name + u',';
    ASSERT_TRUE(export_timetables_to_excel(tt_, teachers, false));
    const auto sheets = read_all_sheets(path);
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 16u);  // twelve classes, three teachers and the master sheet

    const QString out = home_.file(QStringLiteral("pdf"));
    const test::OfficeConversion conversion =
        test::convert_with_office(path, QStringLiteral("pdf"), out);
    ASSERT_TRUE(conversion.ok) << conversion.output.toStdString();
    QProcess info;
    info.start(pdfinfo, {out + QStringLiteral("/全校.pdf")});
    ASSERT_TRUE(info.waitForFinished(60000));
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    // Without a match the captured text would be empty and count as 0 pages, hiding that the
    // output was not understood.
    ASSERT_TRUE(pages.hasMatch());
    // Sixteen sheets must give sixteen pages; one sheet running over onto a second page would make
    // it seventeen.
    EXPECT_EQ(pages.captured(1).toLongLong(), static_cast<long long>(sheets->size()));
}

}  // namespace
}  // namespace qinghe
