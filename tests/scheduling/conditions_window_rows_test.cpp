// The conditions window's choices, explanations, selected rows and grid commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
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
#include "platform/drop_down_check_list_qt.h"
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

// Tab goes through each page as it reads: the boxes left to right, the buttons, the grid; the
// window's own buttons come after the pages.
TEST_F(ConditionsWindowTest, TabGoesThroughEachPageAsItReads) {
    open();
    QStringList order;
    // The focus chain is a ring, so the walk starts after the window and ends when it comes back
    // to it. It checks no visibility, which is why the controls of the two pages not shown are
    // collected as well.
    for (QWidget* w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain()) {
        // The window's controls are named in Chinese, the parts Qt adds in ASCII.
        const QString name = w->objectName();
        // The emptiness test has to come before front(), which needs at least one character.
        if ((w->focusPolicy() & Qt::TabFocus) && !name.isEmpty() && name.front().unicode() > 0x7f) {
            order.append(name);
        }
    }
    const QStringList subject_page = names({"组合框1", "组合框2", "组合框3", "组合框4", "组合框14",
                                            "按钮3", "按钮4", "按钮5", "按钮6", "高级表格1"});
    const QStringList teacher_page = names({"组合框5", "组合框6", "组合框7", "组合框8", "按钮10",
                                            "按钮9", "按钮8", "按钮7", "高级表格2"});
    const QStringList class_page =
        names({"选择列表框1", "组合框13", "组合框10", "组合框12", "组合框11", "组合框9", "按钮15",
               "按钮14", "按钮13", "按钮12", "高级表格3"});
    EXPECT_EQ(order, names({"高级选择夹1"}) + subject_page + teacher_page + class_page +
                         names({"图形按钮1", "按钮2", "按钮1", "按钮11"}))
        << s(order.join(u' '));
}

// ---------------------------------------------------------------------------------------------
// Choices, explanations and what a selected row loads.

TEST_F(ConditionsWindowTest, SubjectKindRefillsTheChoicesAndExplains) {
    open();
    // choose() emits activated(), so the box's handler runs and refills 组合框3; put() blocks the
    // box's signals and would leave the old choices in place.
    choose("组合框2", "不排在");
    EXPECT_EQ(box("组合框3")->count(), 28);
    EXPECT_FALSE(find<QLabel>("标签4")->isVisible());
    EXPECT_EQ(s(label("标签11")), "说明:设置此条件的科目课不能排在后面参照值设置的时间");
    choose("组合框2", "一天不超过");
    EXPECT_EQ(box("组合框3")->count(), 15);
    EXPECT_TRUE(find<QLabel>("标签4")->isVisible());

    choose("组合框1", "数学");
    choose("组合框3", "2");
    // No step here sets 组合框4, so 是 is the window's own proposal.
    EXPECT_EQ(s(text("组合框4")), "是");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示各班数学每天的节数不超过2节");
    // The number stays when another number kind is chosen.
    choose("组合框2", "排在前");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示数学排在第2节之前（包括第2节）");

    choose("组合框2", "同节课内错开");
    EXPECT_EQ(box("组合框3")->count(), 3);
    prompts.clear();
    // The list still offers the subject chosen in 组合框1; picking it is what raises the refusal. The
    // messages are cleared first so that the list compared holds only what this choice caused.
    choose("组合框3", "数学");
    EXPECT_EQ(prompts.messages(), names({"错开的课程不能是同一科目!"}));
}

TEST_F(ConditionsWindowTest, TeacherPageProposesTheDailyLimitFromTheWeeklyTotal) {
    open();
    page(1);
    choose("组合框5", "李四");
    choose("组合框6", "一天不超过");
    // 李四 teaches 11 lessons a week: three a day fit them into five days.
    EXPECT_EQ(s(text("组合框7")), "3");
    EXPECT_EQ(s(label("标签3")), "节");
    EXPECT_EQ(s(label("标签12")), "说明:此条件表示李四的课每天都不超过3节");
    // Changing the teacher alone renews the proposal while the kind stays 一天不超过: 张三 has 语文 in both
    // classes, 5 lessons each, and 10 lessons over five days make 2.
    choose("组合框5", "张三");
    EXPECT_EQ(s(text("组合框7")), "2");
    // Unlike on the subject page, the number does not carry over from one kind to the next: the 2
    // proposed for 一天不超过 gives way to 1.
    choose("组合框6", "排在前");
    EXPECT_EQ(s(text("组合框7")), "1");
    EXPECT_EQ(box("组合框7")->count(), 20);
    choose("组合框6", "尽量错开");
    EXPECT_EQ(s(label("标签3")), "的课");
    // For this kind the reference box lists teachers. 张三 is also the one chosen in 组合框5, so
    // choosing him here is refused.
    EXPECT_EQ(box("组合框7")->itemText(0), u("张三"));
    prompts.clear();
    choose("组合框7", "张三");
    EXPECT_EQ(prompts.messages(), names({"错开的老师不能是同一个人!"}));
    EXPECT_EQ(s(text("组合框8")), "是");
}

TEST_F(ConditionsWindowTest, SelectedRowsLoadTheBoxesAndTheSummary) {
    FixtureSchool school = small_school();
    // Records are separated by | and their fields by commas: who, kind, reference, flag. A class
    // record's first field holds the class and the subject with a blank between them. The records
    // must be set before open(), because the window shows what the school was opened with.
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,是|数学,一天不超过,2,否|数学,不连排,0,否")},
        {u("教师条件"), u("张三,不排在,星期一上午,是|王小明,不排在,星期一上午,否")},
        {u("班级条件"), u("七(1)班 语文,指定排在,星期二第3节,是|七(2)班 数学,排在前,3,否")}};
    open(school);

    select_row("高级表格1", 1);
    EXPECT_EQ(s(text("组合框1")), "数学");
    EXPECT_EQ(s(text("组合框2")), "一天不超过");
    EXPECT_EQ(s(text("组合框3")), "2");
    EXPECT_EQ(s(text("组合框4")), "否");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示各班数学每天的节数不超过2节");
    // The tip groups rows by kind and reference: 语文 and 数学 share 一天不超过 2 and form one group
    // although their flags differ, while 不连排 0 gets a group of its own.
    EXPECT_EQ(s(find<QTableView>("高级表格1")->toolTip()),
              "科目条件1:一天不超过2节 的科目:\r\n  语文 数学 \r\n\r\n科目条件2:不连排0\r\n");

    page(1);
    select_row("高级表格2", 0);
    EXPECT_EQ(s(text("组合框7")), "星期一上午");
    // A name of two characters is padded with two blanks to the width of one of three, so 张三
    // appears as 张  三 beside 王小明.
    EXPECT_EQ(s(find<QTableView>("高级表格2")->toolTip()),
              "老师条件1:不排在星期一上午 的老师:\r\n  张  三 王小明 \r\n\r\n");

    page(2);
    select_row("高级表格3", 1);
    // Row 1, a 排在前 row without a day, is loaded first so that row 0 has to replace its values. The
    // single reference 星期二第3节 is then split between two boxes, 星期二 in 组合框12 and 3 in 组合框11.
    select_row("高级表格3", 0);
    EXPECT_EQ(s(text("组合框10")), "指定排在");
    EXPECT_EQ(s(text("组合框12")), "星期二");
    EXPECT_EQ(s(text("组合框11")), "3");
    EXPECT_EQ(s(text("组合框13")), "语文");
    EXPECT_TRUE(find<QTableView>("高级表格3")->toolTip().contains(u("的班级有:\r\n  七(1)班 ")));
}

// ---------------------------------------------------------------------------------------------
// Grid commands.

TEST_F(ConditionsWindowTest, PopUpMenuShowsTheItemsOfThePlaceAndFillsAndRecommends) {
    FixtureSchool school = small_school();
    // The limits of 9 lie far above the recommended values, so applying a recommendation shows in
    // the rows. The 排在前 row is there to prove that other kinds are left alone.
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,否|英语,不连排,1,否")},
        {u("教师条件"), u("张三,一天不超过,9,否|李四,一天不超过,9,否|李四,排在前,3,否")}};
    open(school);
    QMenu* menu = window->findChild<QMenu*>(u("表格"));
    ASSERT_NE(menu, nullptr);
    // One menu serves the grids and the class list, and each request changes which actions are
    // visible. Reading the texts also closes the menu, ready for the next request.
    auto shown = [&] {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isVisible()) out.append(a->text());
        }
        menu->close();
        return out;
    };
    auto action = [&](const char* text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == u(text)) return a;
        }
        // The cast gives both returns the type QAction*; a bare nullptr would make the lambda's
        // return type ambiguous.
        return static_cast<QAction*>(nullptr);
    };

    QTableView* subjects = find<QTableView>("高级表格1");
    Q_EMIT subjects->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充", "设为推荐值", "全部设为推荐值"}));
    test::set_current_cell(subjects, 0, 3);
    // The edit is refused, so row 0 still holds 否 in the model. The fill that follows copies that
    // 否, not the 是 typed.
    EXPECT_FALSE(test::commit_text(subjects, 0, 3, u("是")));
    action("向下填充")->trigger();
    // The grid shows the model: a cell typed into the widget alone is no condition.
    EXPECT_EQ(rows("高级表格1").value(2), u("英语,不连排,1,否,0"));
    action("设为推荐值")->trigger();  // not on the teacher page: nothing
    EXPECT_EQ(rows("高级表格2").value(0), u("张三,一天不超过,9,否"));
    // This command reaches the teacher grid even while the subject page is showing. 张三 goes from 9
    // to 2 and 李四 from 9 to 3, the values the teacher page proposes; the 排在前 row keeps its 3.
    action("全部设为推荐值")->trigger();
    EXPECT_EQ(rows("高级表格2"),
              names({"张三,一天不超过,2,否", "李四,一天不超过,3,否", "李四,排在前,3,否"}));

    page(1);
    QTableView* teachers = find<QTableView>("高级表格2");
    // The current cell decides what is offered: the recommending commands are hidden at the flag
    // of the 排在前 row and return at the reference of a 一天不超过 row.
    test::set_current_cell(teachers, 2, 3);
    Q_EMIT teachers->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充"}));
    test::set_current_cell(teachers, 0, 2);
    Q_EMIT teachers->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充", "设为推荐值", "全部设为推荐值"}));
    test::set_current_cell(teachers, 1, 3);
    action("向上填充")->trigger();
    EXPECT_EQ(text_colour("高级表格2", 0, 3), QColor(Qt::blue));
    EXPECT_EQ(text_colour("高级表格2", 1, 3), QColor(Qt::blue));

    page(2);
    Q_EMIT find<QListWidget>("选择列表框1")->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"全部勾上", "全部取消", "反选"}));
    // Ticking all and inverting leaves both classes unticked; tick(0) then makes them differ, so
    // the last inversion must swap them, leaving class 0 unticked and class 1 ticked.
    action("全部勾上")->trigger();
    action("反选")->trigger();
    tick(0);
    action("反选")->trigger();
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(1)->checkState(), Qt::Checked);
}

TEST_F(ConditionsWindowTest, FillDownWritesTheValueBelowInRed) {
    FixtureSchool school = small_school();
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,是|英语,不连排,1,否")}};
    open(school);
    QMenu* menu = window->findChild<QMenu*>(u("表格"));
    test::set_current_cell(find<QTableView>("高级表格1"), 1, 3);
    // The action is taken by position, 向下填充 being the first, and triggered without opening the
    // menu. It works from the current cell, so the 是 of row 1 goes to row 2 and row 0 above stays
    // as it was.
    menu->actions().at(0)->trigger();
    // The last column, 0 here, is not part of the four-field condition record.
    EXPECT_EQ(rows("高级表格1").value(2), u("英语,不连排,1,是,0"));
    EXPECT_EQ(text_colour("高级表格1", 2, 3), QColor(Qt::red));
    EXPECT_EQ(rows("高级表格1").value(0), u("语文,一天不超过,2,否,0"));
}

TEST_F(ConditionsWindowTest, DeleteButtonsWorkOnTheirPageOnly) {
    FixtureSchool school = small_school();
    school.conditions = {{u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,是")},
                         {u("教师条件"), u("张三,一天不超过,4,否")},
                         {u("班级条件"), u("七(1)班 语文,排在前,3,是|七(2)班 语文,排在前,3,是|"
                                           "七(2)班 数学,排在后,2,是")}};
    open(school);
    // The file's text is kept to show at the end that deleting changes the grids only; nothing is
    // written without a save.
    const QString before = plain();
    click("按钮4");  // no current row: nothing
    EXPECT_EQ(rows("高级表格1").size(), 2);
    select_row("高级表格1", 0);
    click("按钮4");
    EXPECT_EQ(rows("高级表格1"), names({"数学,排在前,3,是,0"}));
    page(1);
    // Unlike 按钮4, 按钮7 works without a row being selected first.
    click("按钮7");
    EXPECT_TRUE(rows("高级表格2").isEmpty());
    page(2);
    select_row("高级表格3", 1);
    click("按钮14");
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 数学,排在后,2,是"}));
    // The row below moves up into the deleted one's place and becomes current. select_row() had
    // clicked column 0, so the window itself moves the current cell to column 1.
    EXPECT_EQ(test::current_row(find<QTableView>("高级表格3")), 1);
    EXPECT_EQ(test::current_column(find<QTableView>("高级表格3")), 1);
    click("按钮12");
    EXPECT_TRUE(rows("高级表格3").isEmpty());
    EXPECT_EQ(test::column_count(find<QTableView>("高级表格3")), 4);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_TRUE(plain() == before);
}

// The class list is a drop-down check list: its pop-up stays open while classes are ticked,
// the closed box shows every ticked class and lies over nothing, and 添加条件 adds the condition
// to each ticked class.
TEST_F(ConditionsWindowTest, ClassListDropsDownAndShowsEveryTickedClass) {
    open();
    page(2);
    // The box and its list share one name and are told apart by type; the assertion below makes
    // sure that they belong together.
    auto* classes = find<DropDownCheckList>("选择列表框1");
    QListWidget* list = find<QListWidget>("选择列表框1");
    ASSERT_EQ(classes->list(), list);
    EXPECT_EQ(s(classes->shown_text()), "");
    const auto popup_open = [&] { return list->isVisible(); };
    EXPECT_FALSE(popup_open());

    // The button goes down on the box and comes up over the pop-up it opened: no tick.
    QTest::mousePress(classes, Qt::LeftButton);
    ASSERT_TRUE(popup_open());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(popup_open());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    for (int i : {0, 1}) {
        // The click lands in the middle of the row, so the whole item toggles its tick, not just
        // the check mark.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        EXPECT_TRUE(popup_open()) << i;
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    }
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(popup_open());
    EXPECT_EQ(s(classes->shown_text()), "七(1)班,七(2)班");
    EXPECT_EQ(s(classes->toolTip()), "七(1)班,七(2)班");

    // Closed, the box covers neither button: a click on each reaches the button.
    for (const char* name : {"按钮15", "按钮14"}) {
        QPushButton* button = find<QPushButton>(name);
        EXPECT_FALSE(classes->geometry().intersects(button->geometry())) << name;
        const QPoint centre = button->mapTo(window.get(), button->rect().center());
        // childAt() returns the topmost child at the point, so anything lying over the button
        // would be found in its place.
        EXPECT_EQ(window->childAt(centre), button) << name;
    }
    put("组合框10", "排在前");
    // put() runs no handler, so the test itself disables the day box, which 排在前 does not use: the
    // rows added carry only the number 3.
    box("组合框12")->setEnabled(false);
    put("组合框11", "3");
    click("按钮15");
    // One click adds a row for each of the two ticked classes but reports success once.
    EXPECT_EQ(prompts.messages(), names({"添加成功"}));
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 语文,排在前,3,是"}));

    // A box too narrow for the ticked classes shows their beginning; the tip shows them all.
    classes->resize(classes->height() * 3, classes->height());
    // U+2026 is the ellipsis that marks the shortened text.
    EXPECT_TRUE(classes->shown_text().endsWith(QChar(0x2026))) << s(classes->shown_text());
    EXPECT_EQ(s(classes->toolTip()), "七(1)班,七(2)班");

    // Unticking in the pop-up takes the class off the box.
    QTest::mouseClick(classes, Qt::LeftButton);
    ASSERT_TRUE(popup_open());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    classes->hidePopup();
    // The box is still narrow from the resize, so the full ticked_text() is compared and not
    // shown_text(), which may be cut short.
    EXPECT_EQ(s(classes->ticked_text()), "七(2)班");

    // The right button on the closed box offers the check-list commands.
    QMenu* menu = window->findChild<QMenu*>(u("表格"));
    ASSERT_NE(menu, nullptr);
    QContextMenuEvent menu_click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 classes->mapToGlobal(QPoint(5, 5)));
    // sendEvent() delivers the event before it returns, so the menu can be checked on the next
    // line.
    QApplication::sendEvent(classes, &menu_click);
    EXPECT_TRUE(menu->isVisible());
    QStringList offered;
    for (QAction* a : menu->actions()) {
        if (a->isVisible()) offered.append(a->text());
    }
    EXPECT_EQ(offered, names({"全部勾上", "全部取消", "反选"}));
    menu->close();
}

}  // namespace
}  // namespace qinghe
