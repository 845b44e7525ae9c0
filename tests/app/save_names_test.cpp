// Every command that writes a file the user names: a name typed without its ending never
// replaces the file of that name with the ending without a question.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "app/timetable_lifecycle_fixture.h"
#include "attendance/attendance_statistics.h"
#include "output/timetable_export.h"
#include "platform/printing_qt.h"
#include "setup/assignment_workbook.h"
#include "setup/subject_workbook.h"

namespace qinghe {
namespace {

class SaveNames : public TimetableLifecycle {};

TEST_F(SaveNames, AnEndingAddedAfterTheDialogAsksBeforeTheFileIsReplaced) {
    const QString open = write_school(QStringLiteral("甲"));
    // Saved as makes the copy the open timetable; each round starts from the first again.
    auto reopen = [&] {
        if (tt.current_timetable_path() != open) {
            ASSERT_TRUE(start_with(open));
        }
    };
    const QList<QStringList> grid = {{QStringLiteral("姓名"), QStringLiteral("事假(天)")},
                                     {QStringLiteral("张三"), QStringLiteral("1")}};
    QtPrinting pdf_printing(false);
    PrintPage page;
    page.title = QStringLiteral("总课表");
    const struct {
        const char* what;
        const char* suffix;
        std::function<void()> save;
    } commands[] = {
        {"timetable workbook", ".xlsx",
         [&] { export_timetables_to_excel(tt, QString(), false, QDate(2024, 9, 1)); }},
        {"assignment grid", ".xlsx", [&] { export_assignment_grid(tt, grid); }},
        {"subject settings", ".xlsx", [&] { export_subject_settings(grid, QString()); }},
        {"attendance statistics", ".xlsx", [&] { export_attendance_statistics(grid); }},
        {"print to PDF", ".pdf", [&] { pdf_printing.print(page, QStringLiteral("总课表")); }},
        {"timetable saved as", ".PKB", [&] { save_timetable_as(tt); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        const QString typed = home.file(QStringLiteral("课表"));
        const QString existing = typed + QString::fromLatin1(c.suffix);
        const QString other = home.file(QStringLiteral("新的")) + QString::fromLatin1(c.suffix);
        test::put_file_bytes(existing, "older");

        reopen();
        // No: the dialog comes again, and a cancel there writes nothing.
        prompts.clear();
        prompts.answer_path(typed);
        prompts.answer_question(false);
        c.save();
        EXPECT_EQ(test::file_bytes(existing), "older");
        ASSERT_GE(prompts.shown().size(), 3);
        EXPECT_EQ(prompts.shown()[1].kind, Kind::Question);
        EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("“课表") + QString::fromLatin1(c.suffix) +
                                               QStringLiteral("”已经存在。\r\n要替换它吗?"));
        EXPECT_EQ(prompts.shown()[2].kind, Kind::SaveFile);
        EXPECT_EQ(prompts.shown()[2].initial, existing);

        reopen();
        // No, then another name: that one is written and the first stays.
        prompts.clear();
        prompts.answer_path(typed);
        prompts.answer_question(false);
        prompts.answer_path(home.file(QStringLiteral("新的")));
        c.save();
        EXPECT_EQ(test::file_bytes(existing), "older");
        EXPECT_TRUE(QFileInfo(other).size() > 0);

        reopen();
        // Yes replaces it.
        prompts.clear();
        prompts.answer_path(typed);
        prompts.answer_question(true);
        c.save();
        EXPECT_NE(test::file_bytes(existing), "older");

        reopen();
        // A name chosen with its ending was asked about by the dialog itself.
        test::put_file_bytes(existing, "older");
        prompts.clear();
        prompts.answer_path(existing);
        c.save();
        EXPECT_NE(test::file_bytes(existing), "older");
        EXPECT_EQ(count_of(prompts, Kind::Question), 0);
        QFile::remove(existing);
        QFile::remove(other);
    }
}

}  // namespace
}  // namespace qinghe
