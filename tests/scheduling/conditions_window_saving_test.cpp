// Saving, closing and the lock of the conditions window, and what it adds reaching the scheduler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "conditions_window_fixture.h"
#include "scheduling/conditions_window.h"
#include "scheduling/engine.h"
#include "scheduling/weekday_condition_window.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// Saving, closing and the lock.

// A count typed as a Chinese input method types it is the count it shows: the row and the saved
// record hold it in ASCII digits, which every reader of the records takes, never a refusal.
TEST_F(ConditionsWindowTest, ACountTypedInFullWidthDigitsIsSavedInDigits) {
    const struct {
        const char* what;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"a full-width digit", "２", "2"},
        {"full-width blanks around", "\u3000３\u3000", "3"},
        {"full-width and ASCII digits mixed", "1２", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        put("组合框1", "语文");
        put("组合框2", "一天不超过");
        put("组合框3", c.typed);
        put("组合框4", "是");
        put("组合框14", "3");
        click("按钮3");
        click("按钮2");
        EXPECT_EQ(prompts.messages(), names({"已经保存设置的条件!"}));
        const std::string record = std::string("语文,一天不超过,") + c.kept + ",是";
        EXPECT_EQ(rows("高级表格1"), names({(record + ",3").c_str()}));
        EXPECT_EQ(s(StoreBatch(path, kDataPassword).read(u("条件设置"), u("科目条件"))), record);
        window.reset();
    }
}

// A count past what every reader of the records takes would be read as 0 (a daily limit of 0
// places none of the subject): typed in either width, on either page, by adding or by changing a
// row, it is refused naming the reference and never reaches the row or the saved file. The
// largest count readers take is kept.
TEST_F(ConditionsWindowTest, ACountPastTheBoundIsRefusedNamingTheReference) {
    const char* const kPast = "参照值“1000000001”不能超过1000000000,请重新选择!";
    const struct {
        const char* what;
        bool teacher;  // the teacher page, else the subject page
        bool change;   // typed into the boxes of a row being changed, else of a new one
        const char* typed;
        const char* message;  // nullptr: kept
        const char* kept;     // the reference the row and the file hold
    } cases[] = {
        {"subject, added", false, false, "1000000001", kPast, "2"},
        {"subject, added in full width", false, false, "１００００００００１", kPast, "2"},
        {"subject, added with blanks around", false, false, "\u30001000000001 ", kPast, "2"},
        {"subject, changed", false, true, "1000000001", kPast, "2"},
        {"teacher, added", true, false, "1000000001", kPast, "2"},
        {"teacher, changed in full width", true, true, "１００００００００１", kPast, "2"},
        {"far past the bound", false, false, "99999999999999999999",
         "参照值“99999999999999999999”不能超过1000000000,请重新选择!", "2"},
        {"the largest count", false, true, "1000000000", nullptr, "1000000000"},
        {"the largest count, teacher", true, false, "1000000000", nullptr, "1000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        const char* who = c.teacher ? "组合框5" : "组合框1";
        const char* kind = c.teacher ? "组合框6" : "组合框2";
        const char* reference = c.teacher ? "组合框7" : "组合框3";
        const char* flag = c.teacher ? "组合框8" : "组合框4";
        const char* add = c.teacher ? "按钮10" : "按钮3";
        const char* grid = c.teacher ? "高级表格2" : "高级表格1";
        const std::string who_name = c.teacher ? "张三" : "语文";
        if (c.teacher) page(1);
        put(who, who_name.c_str());
        put(kind, "一天不超过");
        put(flag, "是");
        if (c.change) {
            // The row to change, with a count every reader takes.
            put(reference, "2");
            click(add);
            select_row(grid, 0);
        } else if (c.message != nullptr) {
            // What the grid holds beside the refused row.
            put(reference, "2");
            click(add);
            put(who, c.teacher ? "李四" : "数学");
        }
        ASSERT_TRUE(prompts.messages().isEmpty());
        test::replace_text(box(reference)->lineEdit(), u(c.typed));
        click(c.change ? (c.teacher ? "按钮8" : "按钮5") : add);
        const std::string record = who_name + ",一天不超过," + c.kept + ",是";
        if (c.message != nullptr) {
            EXPECT_EQ(prompts.messages(), names({c.message}));
            EXPECT_EQ(s(focused()), reference);
        } else {
            EXPECT_TRUE(prompts.messages().isEmpty());
        }
        const QStringList shown = rows(grid);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(u(record.c_str()))) << s(shown[0]);

        prompts.clear();
        click("按钮2");
        EXPECT_EQ(prompts.messages(), names({"已经保存设置的条件!"}));
        EXPECT_EQ(s(file().read(u("条件设置"), u(c.teacher ? "教师条件" : "科目条件"))), record);
        window.reset();
    }
}

TEST_F(ConditionsWindowTest, SaveWritesTheGridsAndStaysOpen) {
    open();
    put("组合框1", "语文");
    put("组合框2", "一天不超过");
    put("组合框3", "2");
    put("组合框4", "是");
    put("组合框14", "3");
    click("按钮3");
    click("按钮2");
    EXPECT_EQ(prompts.messages(), names({"已经保存设置的条件!"}));
    EXPECT_TRUE(window->isVisible());
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read(u("条件设置"), u("科目条件"))), "语文,一天不超过,2,是");
    EXPECT_EQ(s(file.read(u("科目条件优先级"), u("语文"))), "3");
}

TEST_F(ConditionsWindowTest, NextSavesExplainsTheNextStepsAndCloses) {
    open();
    page(1);
    put("组合框5", "张三");
    put("组合框6", "排在前");
    put("组合框7", "4");
    put("组合框8", "否");
    click("按钮10");
    click("按钮11");
    EXPECT_EQ(
        prompts.messages(),
        QStringList{u("如果在一周的课表里有不安排课的节次，现在就可以在主窗口工具栏点击\"设不排\""
                      "后，在不排课的节次里点击鼠标；如果有某些课是固定的，可以在主窗口工具栏"
                      "点击\"人工排\"手动预排部分特定的课。然后再点击\"自动排\"进行电脑排课。"
                      "如果两种情况都没有，现在就可以进行自动排课。")});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read(u("条件设置"), u("教师条件"))), "张三,排在前,4,否");
    EXPECT_EQ(s(file.read(u("老师条件复杂度"), u("张三"))), "1");
}

TEST_F(ConditionsWindowTest, CancelClosesWithoutWriting) {
    open();
    const QString before = plain();
    put("组合框1", "语文");
    put("组合框2", "不连排");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");
    click("按钮1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(plain() == before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ConditionsWindowTest, AFailedSaveIsReportedNotAnnouncedAsDone) {
    open();
    tt.set_current_timetable_path(home.file(u("课表文件/不在.PKB")));
    click("按钮2");
    EXPECT_EQ(prompts.messages(), names({"课表文件无法写入,条件没有保存!"}));
    prompts.clear();
    click("按钮11");
    EXPECT_EQ(prompts.messages(), names({"课表文件无法写入,条件没有保存!"}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ConditionsWindowTest, LockedTimetableRefusesSaveNextAndOpening) {
    open();
    tt.set_locked(true);
    const QString before = plain();
    put("组合框1", "语文");
    put("组合框2", "不连排");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");  // editing the grids is not refused
    EXPECT_EQ(rows("高级表格1").size(), 1);
    click("按钮2");
    click("按钮11");
    EXPECT_EQ(prompts.messages(), QStringList({kLockSaveMessage, kLockSaveMessage}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(plain() == before);

    prompts.clear();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    open_conditions_window(tt);
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompts.messages(), QStringList{kLockCommandMessage});
}

// ---------------------------------------------------------------------------------------------
// What the window adds reaches the scheduler.

TEST_F(ConditionsWindowTest, ConditionsAddedHereBindTheScheduler) {
    FixtureSchool school;
    school.grades = {{2, u("3+2+0")}};
    school.days = 5;
    school.subjects = {{u("语文"), {5}}, {u("数学"), {4}}, {u("英语"), {4}}, {u("体育"), {2}}};
    school.teachers = {{u("甲"), {{u("七(1)班"), u("语文")}}},
                       {u("乙"), {{u("七(2)班"), u("语文")}}},
                       {u("丙"), {{u("七(1)班"), u("数学")}}},
                       {u("丁"), {{u("七(2)班"), u("数学")}}},
                       {u("戊"), {{u("七(1)班"), u("英语")}, {u("七(2)班"), u("英语")}}},
                       {u("己"), {{u("七(1)班"), u("体育")}, {u("七(2)班"), u("体育")}}}};
    open(school);

    put("组合框1", "数学");
    put("组合框2", "一天不超过");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");
    // 七(2)班 has no lessons on Fridays, whatever the subject.
    page(2);
    tick(1);
    put("组合框13", "所有科目");
    put("组合框10", "不排在");
    put("组合框12", "星期五");
    click("按钮15");
    click("按钮2");
    ASSERT_EQ(prompts.messages(), names({"添加成功", "已经保存设置的条件!"}));

    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        tt.schedule_run_count = 0;
        run_auto_schedule(tt, seed);
        const StoreBatch file(path, kDataPassword);
        EXPECT_EQ(test::check_schedule(tt, file), QStringList());
        int lessons = 0;
        for (int col = 1; col < tt.grid.column_count(); ++col) {
            int maths = 0;
            for (int row = 2; row < tt.grid.row_count(); ++row) {
                const auto lesson = split_lesson(tt.grid.text(row, col));
                if (!lesson) continue;
                ++lessons;
                if (lesson->subject == u"数学") ++maths;
                if (tt.grid.class_of_column(col) == u"七(2)班" && tt.grid.day_of_column(col) == 5) {
                    ADD_FAILURE() << "七(2)班 has a lesson on Friday";
                }
            }
            EXPECT_LE(maths, 1) << "column " << col;
        }
        EXPECT_GT(lessons, 20);
    }
}

}  // namespace
}  // namespace qinghe
