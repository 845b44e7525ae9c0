// The main window with the board's windows on it: where they open, what the tool bar and the
// status bar tell while and after they work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_window.h"
#include "board/lesson_filter_window.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable_window.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

test::FixtureSchool two_class_school() {
    test::FixtureSchool f;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}, {u"七(2)班"_s, u"数学"_s}}}};
    f.placed = {{2, 1, u"语文"_s, u"张三"_s},
                {3, 1, u"数学"_s, u"李四"_s},
                {2, 2, u"语文"_s, u"王五"_s},
                {3, 2, u"数学"_s, u"王五"_s}};
    f.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,理科组,"_s},
               {u"老师分组"_s, u"文科组"_s, u"张三,王五,"_s}};
    return f;
}

class BoardWindows : public test::MainWindowOnSchool {
  protected:
    void SetUp() override {
        open_in_window(two_class_school());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void click_tool(const QString& name) {
        QWidget* w =
            window->commands().tool_bar()->widgetForAction(window->commands().button(name));
        ASSERT_NE(w, nullptr) << s(name);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    LessonFilterWindow* filter() const { return window->findChild<LessonFilterWindow*>(); }
    bool header_pressed() const { return window->commands().button(u"换表头"_s)->isChecked(); }
    bool header_marked() const { return window->commands().item(u"显示|表头换向"_s)->isChecked(); }
    QRect global_rect(const QWidget* w) const {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
};

TEST_F(BoardWindows, TheHeaderButtonAlwaysShowsTheLayoutTheGridIsIn) {
    struct Step {
        const char* what;
        std::function<void()> take;
        bool swapped;
    };
    const Step steps[] = {
        {"换表头", [this] { click_tool(u"换表头"_s); }, true},
        {"another button", [this] { click_tool(u"总课表"_s); }, true},
        {"the menu's 表头换向", [this] { window->commands().item(u"显示|表头换向"_s)->trigger(); },
         false},
        {"课表|导出|所有课表",
         [this] {
             prompts.answer_path(home.file(u"全部.xlsx"_s));
             window->commands().item(u"课表|导出|所有课表"_s)->trigger();
         },
         true},
        {"换表头 again", [this] { click_tool(u"换表头"_s); }, false},
        {"查看|指定科目课程",
         [this] { window->commands().item(u"查看|指定科目课程"_s)->trigger(); }, false},
        {"the filter's 导出 in group mode",
         [this] {
             test::choose(test::child<QComboBox>(*filter(), u"组合框3"_s), u"分组"_s);
             test::choose(test::child<QComboBox>(*filter(), u"组合框1"_s), u"文科组"_s);
             prompts.answer_path(home.file(u"文科组.xlsx"_s));
             QTest::mouseClick(test::child<QPushButton>(*filter(), u"按钮1"_s), Qt::LeftButton);
         },
         true},
        {"closing the filter", [this] { filter()->close(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.take();
        EXPECT_EQ(tt.grid.transposed(), step.swapped);
        EXPECT_EQ(header_pressed(), step.swapped);
        EXPECT_EQ(header_marked(), step.swapped);
    }
    // Back in the default layout a click picks the lesson it lands on, as the hint says.
    click_cell(2, 1);
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
}

TEST_F(BoardWindows, TheLockHintGoesWithTheLock) {
    prompts.answer_question(false);  // no lock password
    window->commands().item(u"文件|锁定课表"_s)->trigger();
    ASSERT_TRUE(tt.locked);
    click_cell(2, 1);
    ASSERT_EQ(s(window->status_pane(3)->text()), "提示:课表已经锁定,不能调整");
    window->commands().item(u"文件|锁定课表"_s)->trigger();
    ASSERT_FALSE(tt.locked);
    EXPECT_TRUE(window->status_pane(3)->text().isEmpty());
    // Other hints stay: only the one that no longer holds goes.
    window->set_status(3, u"导出完成"_s);
    window->lock_changed(false);
    EXPECT_EQ(s(window->status_pane(3)->text()), "导出完成");
}

// Below the menus and the tool bar, so that 文件|退出 stays in reach; the attendance window is
// kept on top of them all.
TEST_F(BoardWindows, ClassTeacherAndAttendanceWindowsOpenBelowTheMenusInFront) {
    struct Entry {
        const char* item;
        const char* caption;
        std::function<QWidget*()> opened;
    };
    const auto personal = [this]() -> QWidget* {
        return window->findChild<PersonalTimetableWindow*>();
    };
    const Entry entries[] = {
        {"课表|打开班级课表", "班级课表 查看、调整", personal},
        {"课表|打开老师课表", "教师课表 查看、调整", personal},
        {"考勤|登记考勤", "考勤及代课安排",
         [this]() -> QWidget* { return window->findChild<AttendanceWindow*>(); }},
    };
    prompts.answer_question(false);  // a new attendance database without a password
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.item);
        window->commands().item(QString::fromUtf8(e.item))->trigger();
        QWidget* opened = e.opened();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(s(opened->windowTitle()), e.caption);
        const QRect frame = opened->frameGeometry();
        EXPECT_FALSE(frame.intersects(global_rect(window->menuBar())));
        EXPECT_FALSE(frame.intersects(global_rect(window->commands().tool_bar())));
        EXPECT_GE(frame.top(), global_rect(window->pages()).top());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == opened; }));
        personal()->close();
        QApplication::processEvents();
    }
}

// The database's questions give the focus back to the main window when they close; the teacher
// window opened for the attendance must not stay behind it, also when the database is refused.
TEST_F(BoardWindows, TheTeacherWindowOfTheAttendanceStaysInFrontAfterItsQuestions) {
    prompts.on_shown([this](const PromptRecorder::Shown&) {
        window->raise();
        window->activateWindow();
    });
    // First the database is made with a password; then, from a new start, the wrong one is given.
    prompts.answer_question(true);
    prompts.answer_text(u"考勤密码"_s);
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QWidget* active = QApplication::activeWindow();
        return active && active != window.get();
    }));

    prompts.on_shown(nullptr);
    window.reset();
    window = std::make_unique<MainWindow>(tt);
    window->set_program_end([](int) {});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    prompts.on_shown([this](const PromptRecorder::Shown&) {
        window->raise();
        window->activateWindow();
    });
    prompts.clear();
    prompts.answer_text(u"不对"_s);
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    prompts.on_shown(nullptr);
    EXPECT_EQ(prompts.messages(), QStringList{kWrongPasswordMessage});
    personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == personal; }));
}

}  // namespace
}  // namespace qinghe
