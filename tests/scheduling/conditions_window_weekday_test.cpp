// The by-weekday window opened from the class page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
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
#include "support/qt_printers.h"
#include "support/schedule_checker.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// The by-weekday window.

QTableView* weekday_view(WeekdayConditionWindow& w) {
    // The tables are looked up by object name, which searches the window's whole child tree.
    // Renaming the widget therefore breaks these tests even if the window looks the same.
    return w.findChild<QTableView*>(QStringLiteral("高级表格1"));
}

using test::click_cell;

// Row 0 holds the weekday names and column 0 the period labels, so a cell's indices are its period
// and its weekday: (3, 2) is period 3 of 星期二.
QColor background(QTableView* view, int row, int col) {
    return test::cell_background(view, row, col);
}

// Shades are compared as exact colours, so a near match fails.
const QColor kWhite(255, 255, 255);
const QColor kGrey(0x60, 0x60, 0x60);
const QColor kYellow(255, 255, 0);

TEST_F(ConditionsWindowTest, WeekdayWindowMirrorsTheClassPageAndShadesKeptFreePeriods) {
    open();
    page(2);
    tick(0);
    tick(1);
    // The steps are handed over before choose() below picks the kind, because that choice opens
    // the window they run in.
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        // One header row and six periods make 7 rows; one label column and five weekdays make 6
        // columns.
        EXPECT_EQ(test::row_count(view), 7);
        EXPECT_EQ(test::column_count(view), 6);
        EXPECT_EQ(s(test::cell_text(view, 0, 0)), "节次");
        EXPECT_EQ(s(test::cell_text(view, 0, 5)), "星期五");
        EXPECT_EQ(s(test::cell_text(view, 6, 0)), "第6节");
        EXPECT_EQ(s(w.findChild<QLabel*>(u("标签2"))->text()), "不排在:");
        EXPECT_EQ(s(w.findChild<QLabel*>(u("标签1"))->text()), "操作说明:请在表格内点击");
        auto* subject = w.findChild<QComboBox*>(u("组合框1"));
        EXPECT_EQ(s(subject->currentText()), "语文");
        EXPECT_EQ(s(subject->itemText(0)), "所有科目");
        EXPECT_EQ(subject->count(), 4);
        // White until the classes change, even with ticked classes keeping periods free.
        EXPECT_EQ(background(view, 3, 1), kWhite);

        auto* list = w.findChild<QListWidget*>(u("选择列表框1"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        // Setting the state on the item is enough to drive the window, as QListWidget reports
        // itemChanged for a change made in code too.
        list->item(1)->setCheckState(Qt::Unchecked);
        // 七(1)班 alone keeps 星期二 period 3 free.
        EXPECT_EQ(background(view, 3, 2), kGrey);
        EXPECT_EQ(background(view, 3, 1), kWhite);
        // With both classes ticked the same two cells change again: (3, 2) goes from grey to
        // yellow and (3, 1) from white to grey.
        list->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(background(view, 3, 2), kYellow);
        EXPECT_EQ(background(view, 3, 1), kGrey);
        // The tick reaches the class page.
        list->item(0)->setCheckState(Qt::Unchecked);
        // The second class is now the one still ticked, and period 3 of 星期二 loses its shade with
        // the first.
        EXPECT_EQ(background(view, 3, 2), kWhite);

        click_cell(view, 3, 1);  // grey: no reaction
        click_cell(view, 0, 2);  // header: no reaction
        EXPECT_EQ(s(test::cell_text(view, 3, 1)), "");
        // A click toggles the mark: the first writes 不排, the second empties the cell again.
        click_cell(view, 2, 2);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "不排");
        click_cell(view, 2, 2);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "");

        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand.
        subject->setCurrentIndex(2);
        Q_EMIT subject->activated(2);
    });
    choose("组合框10", "不排在");
    // If the window never opened, none of the expectations inside the callback would run; this
    // line makes that a failure.
    EXPECT_TRUE(weekday_opened);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(1)->checkState(), Qt::Checked);
    // 数学 is entry 2 of the window's subject list, so the choice made there has come back to the
    // page.
    EXPECT_EQ(s(text("组合框13")), "数学");
}

TEST_F(ConditionsWindowTest, WeekdayWindowShowsTheWholeWeekWithoutScrolling) {
    open();
    page(2);
    tick(0);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        ASSERT_EQ(test::column_count(view), 6);
        // A scroll bar whose maximum is 0 has nothing to scroll to.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        const QRect friday = test::cell_rect(view, 1, 5);
        EXPECT_LE(friday.right(), view->viewport()->width());
        // The last weekday must not be squeezed to make the table fit; one pixel is allowed for
        // rounding.
        EXPECT_GE(friday.width(), test::cell_rect(view, 1, 0).width() - 1);
    });
    choose("组合框10", "不排在");
    EXPECT_TRUE(weekday_opened);
}

TEST_F(ConditionsWindowTest, WeekdayMarksAddOneRowEachPeriodByPeriod) {
    open();
    page(2);
    tick(0);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        click_cell(view, 1, 1);
        click_cell(view, 1, 2);
        click_cell(view, 2, 1);
        // The mark follows the kind that opened the window: 指定 for 指定排在, where 不排在 writes 不排.
        EXPECT_EQ(s(test::cell_text(view, 1, 1)), "指定");
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        // Three marks give a single success message, unlike refusals, which come once per mark.
        EXPECT_EQ(prompts.messages(), names({"添加成功"}));
        EXPECT_EQ(s(test::cell_text(view, 1, 1)), "");
        EXPECT_TRUE(w.isVisible());
        // 关闭 closes the window.
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮1")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    choose("组合框10", "指定排在");
    EXPECT_TRUE(weekday_opened);
    // Rows come out across the weekdays of period 1 before period 2. A walk down the columns would
    // put 星期一第2节 second.
    EXPECT_EQ(rows("高级表格3"),
              names({"七(1)班 语文,指定排在,星期一第1节,是", "七(1)班 语文,指定排在,星期二第1节,是",
                     "七(1)班 语文,指定排在,星期一第2节,是"}));
}

TEST_F(ConditionsWindowTest, WeekdayRefusalsRepeatOncePerMarkedCell) {
    open();
    page(2);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        click_cell(view, 1, 1);
        click_cell(view, 4, 3);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        // No class is ticked, so the two marks are refused one by one with the same text.
        EXPECT_EQ(prompts.messages(), names({"请选择设置条件的班级!", "请选择设置条件的班级!"}));

        // A fixed position for every subject at once is refused for each mark as well.
        prompts.clear();
        // A ticked class gets past the first refusal, so that the one about the subject can show.
        // The change of ticks also shades the table, which the last colour check relies on.
        w.findChild<QListWidget*>(u("选择列表框1"))->item(1)->setCheckState(Qt::Checked);
        auto* subject = w.findChild<QComboBox*>(u("组合框1"));
        // Entry 0 is 所有科目.
        subject->setCurrentIndex(0);
        Q_EMIT subject->activated(0);
        click_cell(view, 1, 1);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        EXPECT_EQ(prompts.messages(), names({"指定排在的课只能是一门科目,不能选择所有科目!"}));

        // 清除表格 empties the marks and keeps the colours.
        click_cell(view, 2, 2);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮3")), Qt::LeftButton);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "");
        EXPECT_EQ(background(view, 3, 1), kGrey);
    });
    choose("组合框10", "指定排在");
    EXPECT_TRUE(weekday_opened);
    // Neither kind of refusal may leave a condition behind in the table.
    EXPECT_TRUE(rows("高级表格3").isEmpty());
}

}  // namespace
}  // namespace qinghe
