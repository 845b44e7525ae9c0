// What the conditions window's pages share: their grid and its buttons, refusals, the one menu.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/model_changes.h"
#include "scheduling/conditions_model.h"

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QTableView;

namespace qinghe {

class CellTableModel;
class OpenTimetable;

// The menu 表格 of the subject and teacher grids and of the class list. The window has one: the
// place it opens on shows its own items, and the window takes each command to its page.
class ConditionsMenu {
  public:
    enum class Items { Fill, FillAndRecommend, Ticks };

    explicit ConditionsMenu(QWidget* window);
    void popup(Items items, const QPoint& global) const;

    QMenu* menu;
    QAction* fill_down;
    QAction* fill_up;
    QAction* recommend;
    QAction* recommend_all;
    QAction* tick_all;
    QAction* untick_all;
    QAction* invert;
};

// One page: a group box of controls over the grid it shows. The grid belongs to the window's
// model, which only the window writes to the timetable file.
class ConditionsPage : public QWidget {
    Q_OBJECT
  public:
    ~ConditionsPage() override;

    // Fills the boxes from the choices of the model just loaded.
    virtual void show_choices() = 0;
    // 向下填充 / 向上填充 from the grid's current cell.
    void fill_grid(bool down);

  protected:
    // `tabs` is the tab widget the page will be shown in.
    ConditionsPage(OpenTimetable& tt, ConditionsModel& model, ConditionGrid& grid,
                   ConditionsMenu& menu, const QTabWidget& tabs);

    // Whether the page is the tab shown.
    bool is_current() const;
    // The group box the page's controls lie in.
    QWidget* group() const { return group_; }
    QTableView* view() const { return view_; }

    // A box with its caption above it, at `x` and `width` wide, as every box of the pages sits.
    QComboBox* labelled_box(const QString& caption, const QString& name, const QStringList& items,
                            bool editable, int x, int width);
    // The 调课时采用 box.
    QComboBox* labelled_flag_box(const QString& name, int x);

    struct ButtonNames {
        QString add, remove, modify, remove_all;
    };
    // The buttons 添加条件, 删除条件, 修改条件 and 删除所有 below the boxes; built after the
    // boxes, so that Tab comes to them after the boxes.
    void add_buttons(const ButtonNames& names);
    // The grid at the foot of the page, built last.
    void add_grid(const QString& name);

    // The refusal's message, then the focus on the box it names.
    void report(const ConditionRefusal& refusal);
    // Adds what `add` composes from the who box's items after 所有科目 / 所有教师; the who box
    // shows the who the add ended on, the boxes the row it made current.
    void add_for_each_who(const std::function<AddOutcome(const QStringList& who_items)>& add);

    // The control a refusal puts the focus on; nullptr when the page has none for it.
    virtual QWidget* focus_target(ConditionFocus where) const;
    // The grid's current row is put into the boxes.
    virtual void show_condition_row() = 0;
    // 添加条件.
    virtual void add_condition() = 0;
    // 修改条件; the refusal, which the page shows, when the current row is not rewritten.
    virtual std::optional<ConditionRefusal> modify_condition() = 0;
    // The menu the grid offers on the right button; none by default.
    virtual std::optional<ConditionsMenu::Items> grid_menu_items() const { return std::nullopt; }
    // After 删除条件 removed the row, which is the current row now when one is left there.
    virtual void row_deleted(int /*row*/) {}

    OpenTimetable& tt_;
    ConditionsModel& model_;
    ConditionGrid& grid_;
    ConditionsMenu& menu_;

    // The boxes every page composes a condition from; a page without a reference box has none.
    QComboBox* who_box_ = nullptr;
    QComboBox* kind_box_ = nullptr;
    QComboBox* reference_box_ = nullptr;
    QComboBox* flag_box_ = nullptr;

  private:
    class GridCells;

    // Puts the grid's current row and selection on its view, which the table model does not
    // carry; run on each of the grid's announcements.
    void follow_grid();
    void delete_current();

    const QTabWidget& tabs_;
    QWidget* group_;
    // Owns the cells, which read the grid of the window's model; the window's pages go before
    // its model does.
    std::unique_ptr<CellTableModel> table_model_;
    QTableView* view_ = nullptr;
    // The view's current column, which a reset of the model drops.
    int column_ = 0;
    // Set while the grid takes the row the user moved to, which the view shows already.
    bool taking_view_row_ = false;
    ModelChanges::Subscription changes_;
};

}  // namespace qinghe
