// Builds a window's menu bar, pop-up menus and tool bar from the command table, hands every
// click to the window, and finds an item or a button again.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

#include "app/command_table.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace qinghe {

class CommandBar {
  public:
    using RunItem = std::function<void(const MenuItemRow&)>;
    using PressButton = std::function<void(ToolButton)>;

    // Builds every menu and the tool bar into `window`, whose children they become. A menu item
    // runs `run_item` unless a scheduling request keeps it unavailable; a button runs
    // `press_button`.
    CommandBar(QMainWindow& window, RunItem run_item, PressButton press_button);
    CommandBar(const CommandBar&) = delete;
    CommandBar& operator=(const CommandBar&) = delete;

    // The menu item of a path ("文件|锁定课表"), or the first one that runs `command`.
    QAction* item(QStringView path) const;
    QAction* item(Command command) const;
    // Every menu item's path, in the table's order.
    QStringList item_paths() const;
    // A menu by its name: "检查" and "托盘" (not on the menu bar), "文件", "考勤", ….
    QMenu* menu(QStringView name) const;

    QToolBar* tool_bar() const { return tool_bar_; }
    QAction* button(ToolButton button) const;
    // A button by its name, as the user reads it ("保存"); nullptr for no button.
    QAction* button(QStringView name) const;
    QList<QAction*> buttons() const { return buttons_; }
    void set_checked(ToolButton button, bool on);
    // Pops `menu` up under the button, or at `fallback` in the window while the button is not
    // shown.
    void pop_up_under(ToolButton button, QMenu* menu, QPoint fallback) const;

    // While a scheduling request runs, the tool bar and every item not marked to stay available
    // are off, and their clicks run nothing.
    void set_scheduling(bool on);

  private:
    void build_menus(RunItem run_item);
    void build_tool_bar(PressButton press_button);

    QMainWindow& window_;
    // One for each row of kMenuItems, in its order.
    QList<QAction*> items_;
    // The menus on the menu bar and the pop-up ones, by name.
    QList<QMenu*> menus_;
    QToolBar* tool_bar_ = nullptr;
    // One for each row of kToolButtons, in its order.
    QList<QAction*> buttons_;
    bool scheduling_ = false;
};

}  // namespace qinghe
