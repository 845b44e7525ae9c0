// What the setup windows' workbook exports tell once the file is written: "导出完成", the file
// in the file manager, and where it was written when no file manager can show it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "setup/assignment_workbook.h"
#include "setup/setup_workbooks.h"
#include "setup/subject_workbook.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using Kind = PromptRecorder::Kind;
using test::TempHome;

const QStringList kHeader = {QStringLiteral("科目"), QStringLiteral("七年级"),
                             QStringLiteral("八年级"), QStringLiteral("九年级")};

TEST(WorkbookExportReport, SaysWhereTheFileIsWhenNoFileManagerCanShowIt) {
    struct Case {
        const char* name;
        const char* file;  // in the program folder or chosen there
        bool chosen;       // the user names the file in a save dialog
        std::function<bool(RecordedTimetable&)> run;
    };
    const Case cases[] = {
        {"导出科目模板表", "科目设置模板.xlsx", false,
         [](RecordedTimetable&) { return export_subject_template({kHeader}); }},
        {"导出教课模板空表", "老师任课模板.xlsx", false,
         [](RecordedTimetable&) { return export_assignment_template(kHeader); }},
        {"科目设置 导出", "科目.xlsx", true,
         [](RecordedTimetable&) { return export_subject_settings({kHeader}, QString()); }},
        {"导出任课表格", "任课.xlsx", true,
         [](RecordedTimetable& tt) { return export_assignment_grid(tt, {kHeader}); }},
    };
    for (const Case& c : cases) {
        for (bool file_manager : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (file_manager ? " with" : " without") +
                         " a file manager");
            TempHome home;
            RecordedTimetable tt;
            PromptRecorder recorder;
            recorder.set_file_manager(file_manager);
            const QString path = home.file(QString::fromUtf8(c.file));
            if (c.chosen) recorder.answer_path(path);
            ASSERT_TRUE(c.run(tt));
            EXPECT_TRUE(QFileInfo::exists(path));
            QStringList expected{QStringLiteral("导出完成")};
            if (!file_manager)
                expected << QStringLiteral("没有可以显示它的文件管理器,导出的文件保存在:\r\n") +
                                path;
            EXPECT_EQ(recorder.messages(), expected);
            int reveals = 0;
            for (const auto& shown : recorder.shown()) {
                if (shown.kind != Kind::RevealFile) continue;
                ++reveals;
                EXPECT_EQ(shown.initial, path);
            }
            EXPECT_EQ(reveals, 1);
        }
    }
}

}  // namespace
}  // namespace qinghe
