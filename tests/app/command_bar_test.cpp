#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <iterator>

#include "app/command_bar_qt.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

using test::s;

// The builder on a bare window, with what reached the window's handlers.
class CommandBarTest : public ::testing::Test {
  protected:
    QMainWindow window;
    QList<const MenuItemRow*> items_run;
    QList<ToolButton> buttons_pressed;
    CommandBar bar{window, [this](const MenuItemRow& row) { items_run.append(&row); },
                   [this](ToolButton button) { buttons_pressed.append(button); }};
};

// The paths of the items under `menu` as the user finds them, a separator as "-".
QStringList shown_paths(const QMenu* menu, const QString& prefix) {
    QStringList paths;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            paths.append(prefix + u'-');
        } else if (a->menu()) {
            paths += shown_paths(a->menu(), prefix + a->text() + u'|');
        } else {
            paths.append(prefix + a->text());
        }
    }
    return paths;
}

// Every item sits in the menu and submenu its path names, in the table's order, and the two
// pop-up menus are not on the menu bar.
TEST_F(CommandBarTest, ItemsSitWhereTheirPathsSay) {
    QStringList bar_menus;
    QStringList shown;
    for (QAction* a : window.menuBar()->actions()) {
        bar_menus.append(a->text());
        EXPECT_EQ(a->menu(), bar.menu(a->text()));
        shown += shown_paths(a->menu(), a->text() + u'|');
    }
    EXPECT_EQ(bar_menus, (QStringList{"文件", "设置", "课表", "查看", "显示", "考勤", "帮助"}));
    for (const char16_t* pop_up : {kCheckMenu, kTrayMenu}) {
        QMenu* menu = bar.menu(pop_up);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), &window);
        shown += shown_paths(menu, menu->title() + u'|');
    }

    QStringList expected;
    for (const QString& path : bar.item_paths()) {
        if (path == u"文件|退出") expected.append(QStringLiteral("文件|-"));
        // The pop-up menus come after the menu bar's.
        if (!path.startsWith(u"检查|") && !path.startsWith(u"托盘|")) expected.append(path);
    }
    expected += bar.item_paths().filter(QStringLiteral("检查|"));
    expected += bar.item_paths().filter(QStringLiteral("托盘|"));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(bar.menu(u"没有这个菜单"), nullptr);
}

// A click on any item hands the window that item's own row, a click on any button that
// button; either can be found again by its name or its command.
TEST_F(CommandBarTest, EveryClickReachesTheWindowWithItsOwnRow) {
    for (const MenuItemRow& row : kMenuItems) {
        const QString path = QString::fromUtf16(row.path);
        SCOPED_TRACE(s(path));
        QAction* item = bar.item(path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), path);
        EXPECT_EQ(item->isCheckable(), row.checkable);
        EXPECT_EQ(item->isVisible(), !row.hidden);
        // A command with more than one item finds the first.
        const MenuItemRow* first =
            std::find_if(std::begin(kMenuItems), std::end(kMenuItems),
                         [&](const MenuItemRow& r) { return r.command == row.command; });
        EXPECT_EQ(bar.item(row.command), bar.item(first->path));
        items_run.clear();
        item->trigger();
        ASSERT_EQ(items_run.size(), 1);
        EXPECT_EQ(items_run[0], &row);
    }
    EXPECT_EQ(bar.item(u"文件|没有"), nullptr);
    items_run.clear();

    ASSERT_EQ(bar.buttons(), bar.tool_bar()->actions());
    ASSERT_EQ(bar.buttons().size(), kToolButtonCount);
    for (const ToolButtonRow& row : kToolButtons) {
        const QString name = QString::fromUtf16(row.name);
        SCOPED_TRACE(s(name));
        QAction* button = bar.button(row.button);
        EXPECT_EQ(bar.button(name), button);
        EXPECT_EQ(button->objectName(), QStringLiteral("工具条1|") + name);
        buttons_pressed.clear();
        button->trigger();
        EXPECT_EQ(buttons_pressed, QList<ToolButton>{row.button});
    }
    EXPECT_EQ(bar.button(u"没有"), nullptr);
    EXPECT_TRUE(items_run.isEmpty());
}

// While a request runs only the items marked for it work; afterwards every one does again.
TEST_F(CommandBarTest, WhileSchedulingOnlyTheMarkedItemsWork) {
    bar.set_scheduling(true);
    EXPECT_FALSE(bar.tool_bar()->isEnabled());
    QList<const MenuItemRow*> expected;
    for (const MenuItemRow& row : kMenuItems) {
        QAction* item = bar.item(QString::fromUtf16(row.path));
        EXPECT_EQ(item->isEnabled(), row.while_scheduling && !row.hidden) << s(item->objectName());
        // Also a trigger that does not ask whether the item is on runs nothing.
        Q_EMIT item->triggered();
        if (row.while_scheduling) expected.append(&row);
    }
    EXPECT_EQ(items_run, expected);
    EXPECT_GE(expected.size(), 3);

    bar.set_scheduling(false);
    EXPECT_TRUE(bar.tool_bar()->isEnabled());
    items_run.clear();
    for (const MenuItemRow& row : kMenuItems) {
        QAction* item = bar.item(QString::fromUtf16(row.path));
        EXPECT_EQ(item->isEnabled(), !row.hidden) << s(item->objectName());
        Q_EMIT item->triggered();
    }
    EXPECT_EQ(items_run.size(), static_cast<qsizetype>(std::size(kMenuItems)));
}

// A right click on the tool bar pops up the check menu.
TEST_F(CommandBarTest, ARightClickOnTheToolBarPopsUpTheCheckMenu) {
    window.show();
    Q_EMIT bar.tool_bar()->customContextMenuRequested(QPoint(4, 4));
    EXPECT_TRUE(bar.menu(kCheckMenu)->isVisible());
    bar.menu(kCheckMenu)->hide();
}

}  // namespace
}  // namespace qinghe
