/*
 * Turns the rows of kMenuItems and kToolButtons into actions owned by the window. Actions are kept
 * in row order, so a position in items_ is also a row of the table, and the lookups and the
 * scheduling switch rely on that. A click hands its row or button id to the callback given at
 * construction, but a menu click is dropped during scheduling unless its row allows it.
 */
#include "app/command_bar_qt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <utility>

#include "app/tool_bar_icons_qt.h"

namespace qinghe {
namespace {

static_assert(kToolButtonCount == kToolBarIconCount, "every tool-bar button has its picture");

bool is_pop_up_menu(QStringView name) {
    return std::any_of(std::begin(kPopUpMenus), std::end(kPopUpMenus),
                       [name](const char16_t* pop_up) { return name == QStringView(pop_up); });
}

}  // namespace

CommandBar::CommandBar(QMainWindow& window, RunItem run_item, PressButton press_button)
    : window_(window) {
    build_menus(std::move(run_item));
    build_tool_bar(std::move(press_button));
}

void CommandBar::build_menus(RunItem run_item) {
    QMenuBar* bar = window_.menuBar();
    // The submenus built so far, by their path ("设置|删除").
    QList<std::pair<QStringView, QMenu*>> submenus;
    // Returns the menu a path belongs in, creating it on first use. For "设置|删除|科目设置信息" that menu
    // is "设置|删除", its title is "删除", and its parent "设置" must already exist from an earlier row,
    // because addMenu is called on it. So each path needs at least one "|", and a menu's first
    // direct item must come before its submenus in the table.
    const auto menu_of = [&](QStringView path) {
        const qsizetype cut = path.lastIndexOf(u'|');
        const QStringView where = path.first(cut);
        for (const auto& [seen, menu] : submenus) {
            if (seen == where) return menu;
        }
        QMenu* menu = nullptr;
        const qsizetype parent_cut = where.lastIndexOf(u'|');
        const QString title = where.mid(parent_cut + 1).toString();
        if (parent_cut >= 0) {
            QMenu* parent = nullptr;
            for (const auto& [seen, known] : submenus) {
                if (seen == where.first(parent_cut)) parent = known;
            }
            menu = parent->addMenu(title);
        } else {
            // A pop-up menu gets the window as its parent, so it is owned without appearing on the
            // bar. Submenus never enter menus_, so menu() cannot find "删除".
            menu = is_pop_up_menu(where) ? new QMenu(title, &window_) : bar->addMenu(title);
            menus_.append(menu);
        }
        submenus.append({where, menu});
        return menu;
    };

    for (const MenuItemRow& row : kMenuItems) {
        const QStringView path(row.path);
        QMenu* menu = menu_of(path);
        if (row.separator_before) menu->addSeparator();
        auto* item = new QAction(path.mid(path.lastIndexOf(u'|') + 1).toString(), &window_);
        item->setObjectName(path.toString());
        if (row.checkable) item->setCheckable(true);
        if (row.hidden) item->setVisible(false);
        menu->addAction(item);
        items_.append(item);
        // The captured row lives in the static table and stays valid. The captured this means the
        // CommandBar must exist for as long as its actions can be clicked. The check below holds
        // even if other code enables an item during scheduling.
        QObject::connect(item, &QAction::triggered, item, [this, &row, run_item] {
            if (scheduling_ && !row.while_scheduling) return;
            run_item(row);
        });
    }
}

void CommandBar::build_tool_bar(PressButton press_button) {
    const QString name = QString::fromUtf16(kToolBarName);
    tool_bar_ = new QToolBar(name, &window_);
    tool_bar_->setObjectName(name);
    tool_bar_->setMovable(false);
    tool_bar_->setFloatable(false);
    tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tool_bar_->setIconSize(QSize(24, 24));
    window_.addToolBar(Qt::TopToolBarArea, tool_bar_);

    for (const ToolButtonRow& row : kToolButtons) {
        const QString caption = QString::fromUtf16(row.name);
        auto* button = new QAction(tool_bar_icon(static_cast<int>(row.button)), caption, &window_);
        button->setObjectName(name + u'|' + caption);
        button->setToolTip(QString::fromUtf16(row.tip));
        button->setCheckable(row.checkable);
        tool_bar_->addAction(button);
        buttons_.append(button);
        QObject::connect(button, &QAction::triggered, button,
                         [id = row.button, press_button] { press_button(id); });
    }
    // The tool bar's second event: a right click pops up the check menu.
    tool_bar_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        tool_bar_, &QWidget::customContextMenuRequested, tool_bar_,
        [this](const QPoint& at) { menu(kCheckMenu)->popup(tool_bar_->mapToGlobal(at)); });
}

QAction* CommandBar::item(QStringView path) const {
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (QStringView(kMenuItems[i].path) == path) return items_[i];
    }
    return nullptr;
}

QAction* CommandBar::item(Command command) const {
    // Rows can share a command: Command::About stands under both "帮助" and "托盘", and the "帮助" item
    // is returned because its row comes first.
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (kMenuItems[i].command == command) return items_[i];
    }
    return nullptr;
}

QStringList CommandBar::item_paths() const {
    QStringList paths;
    for (const MenuItemRow& row : kMenuItems) paths.append(QString::fromUtf16(row.path));
    return paths;
}

QMenu* CommandBar::menu(QStringView name) const {
    for (QMenu* menu : menus_) {
        if (menu->title() == name) return menu;
    }
    return nullptr;
}

QAction* CommandBar::button(ToolButton button) const {
    return buttons_.value(static_cast<qsizetype>(button));
}

QAction* CommandBar::button(QStringView name) const {
    for (const ToolButtonRow& row : kToolButtons) {
        if (QStringView(row.name) == name) return button(row.button);
    }
    return nullptr;
}

void CommandBar::set_checked(ToolButton id, bool on) {
    // setChecked does not emit triggered, so changing the mark here does not run press_button.
    if (QAction* b = button(id)) b->setChecked(on);
}

void CommandBar::pop_up_under(ToolButton id, QMenu* menu, QPoint fallback) const {
    QWidget* shown = tool_bar_->widgetForAction(button(id));
    menu->popup(shown ? shown->mapToGlobal(shown->rect().bottomLeft())
                      : window_.mapToGlobal(fallback));
}

void CommandBar::set_scheduling(bool on) {
    scheduling_ = on;
    tool_bar_->setEnabled(!on);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        // While scheduling, "文件|保存" goes off and "显示|总课表" stays on. Afterwards every item is
        // enabled, whatever its state was before.
        items_[i]->setEnabled(!on || kMenuItems[i].while_scheduling);
    }
}

}  // namespace qinghe
