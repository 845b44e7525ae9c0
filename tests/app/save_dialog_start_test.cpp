// Where the save dialogs of the program's own files open: every export opens where 打印 does,
// with a name of what it writes filled in, from the buttons and menus the office uses.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QPushButton>
#include <functional>

#include "attendance/attendance_statistics_window.h"
#include "board/lesson_filter_window.h"
#include "platform/printing_qt.h"
#include "setup/assignment_window.h"
#include "setup/subject_settings_window.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using Kind = PromptRecorder::Kind;

// Two classes over two days with two lessons placed, plus teacher groups in `extra`, so that the
// row which exports by group has one to choose.
test::FixtureSchool school() {
    test::FixtureSchool f;
    f.grades = {{2, u"2+1+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {1}}, {u"数学"_s, {1}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    // Each entry starts with the grid row, then the column: both lessons are in row 2, the first
    // morning period of Monday, column 1 being 七(1)班 and column 2 七(2)班.
    f.placed = {{2, 1, u"语文"_s, u"张三"_s}, {2, 2, u"数学"_s, u"李四"_s}};
    // 文科组 has 张三 as its member; the lesson filter's row below picks this group by name, and the
    // name reaches the file name it expects.
    f.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,理科组,"_s},
               {u"老师分组"_s, u"文科组"_s, u"张三,"_s}};
    return f;
}

class SaveDialogStart : public test::MainWindowOnSchool {
  protected:
    void SetUp() override {
        // A timetable whose name holds what a file name cannot: it is offered all the same.
        path = home.file(u"2026秋:初一.PKB"_s);
        // `path` is set first because the names offered derive from it: 2026秋:初一.PKB has to come
        // back as 2026秋_初一 in front of each export's own part.
        open_in_window(school());
        install_printing(&printing_);
    }
    void TearDown() override {
        // `printing_` is a member and dies with the fixture, so the installed pointer is taken
        // back before anything else is torn down.
        install_printing(nullptr);
        MainWindowOnSchool::TearDown();
    }
    void click_tool(const QString& name) { test::click_tool(*window, name); }
    // The one save dialog the steps showed; every one is cancelled.
    PromptRecorder::Shown dialog_of(const std::function<void()>& steps) {
        // Forgets prompts of earlier steps, so the count below covers these steps alone.
        prompts.clear();
        steps();
        QApplication::processEvents();
        QList<PromptRecorder::Shown> dialogs;
        for (const auto& shown : prompts.shown())
            if (shown.kind == Kind::SaveFile) dialogs << shown;
        // An EXPECT, since a function that returns a value cannot use ASSERT. With no dialog,
        // value(0) gives a default entry instead of reading past the end, and the caller's
        // comparisons then fail too.
        EXPECT_EQ(dialogs.size(), 1);
        return dialogs.value(0);
    }

    QtPrinting printing_{false};
};

TEST_F(SaveDialogStart, EveryExportOpensWherePrintDoesWithTheNameOfWhatItWrites) {
    const PromptRecorder::Shown print = dialog_of([this] { click_tool(u"打印"_s); });
    // The baseline for every row below, so a wrong one ends the test here.
    ASSERT_EQ(print.initial, u"总课表.pdf"_s);
    // Month and day carry no leading zero, as in 2026-9-1. The statistics row expects this date at
    // both ends of its range.
    const QString today = QDate::currentDate().toString(u"yyyy-M-d"_s);

    const struct {
        const char* what;
        std::function<void()> steps;
        QString caption;
        QString name;
    } exports[] = {
        {"the tool bar's 导出", [this] { click_tool(u"导出"_s); }, u"导出Excel"_s,
         u"2026秋_初一-所有课表.xlsx"_s},
        {"课表|导出|调整的课表",
         [this] { window->commands().item(u"课表|导出|调整的课表"_s)->trigger(); }, u"导出Excel"_s,
         u"2026秋_初一-调整的课表.xlsx"_s},
        {"the lesson filter's 导出 of a teacher group",
         [this] {
             window->commands().item(u"查看|指定科目课程"_s)->trigger();
             auto* filter = window->findChild<LessonFilterWindow*>();
             // A failed ASSERT leaves only this lambda; the missing dialog is then reported by
             // dialog_of, and the later rows still run.
             ASSERT_NE(filter, nullptr);
             test::choose(test::child<QComboBox>(*filter, u"组合框3"_s), u"分组"_s);
             test::choose(test::child<QComboBox>(*filter, u"组合框1"_s), u"文科组"_s);
             QTest::mouseClick(test::child<QPushButton>(*filter, u"按钮1"_s), Qt::LeftButton);
             // All rows share one main window, so a window that a row opens is closed before the
             // next.
             filter->close();
         },
         u"导出Excel"_s, u"2026秋_初一-文科组课表.xlsx"_s},
        {"任课's 导出表格",
         [this] {
             // The handler is set up before the trigger, because the modal window holds up
             // trigger() until it is closed.
             test::answer_modal<AssignmentWindow>([](AssignmentWindow& assignments) {
                 QTest::mouseClick(test::child<QPushButton>(assignments, u"按钮7"_s),
                                   Qt::LeftButton);
             });
             window->commands().item(u"设置|教师任课"_s)->trigger();
         },
         u"导出任课表格"_s, u"2026秋_初一-教师任课.xlsx"_s},
        {"科目信息's 导出",
         [this] {
             test::answer_modal<SubjectSettingsWindow>([](SubjectSettingsWindow& subjects) {
                 QTest::mouseClick(test::child<QPushButton>(subjects, u"科目_导出"_s),
                                   Qt::LeftButton);
             });
             window->commands().item(u"设置|科目信息"_s)->trigger();
         },
         u"导出科目设置"_s, u"2026秋_初一-科目设置.xlsx"_s},
        {"考勤统计's 导出",
         [this] {
             window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
             auto* statistics = window->findChild<AttendanceStatisticsWindow*>();
             ASSERT_NE(statistics, nullptr);
             QTest::mouseClick(test::child<QPushButton>(*statistics, u"按钮2"_s), Qt::LeftButton);
             statistics->close();
         },
         u"导出考勤统计"_s, u"2026秋_初一-考勤统计("_s + today + u"至"_s + today + u").xlsx"_s},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.what);
        const PromptRecorder::Shown dialog = dialog_of(e.steps);
        EXPECT_EQ(dialog.caption, e.caption);
        EXPECT_EQ(dialog.initial, e.name);
        // For a bare name such as 总课表.pdf path() is ".", so a folder put in front of either name
        // would show here.
        EXPECT_EQ(QFileInfo(dialog.initial).path(), QFileInfo(print.initial).path());
    }
}

}  // namespace
}  // namespace qinghe
