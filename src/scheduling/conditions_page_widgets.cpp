/*
 * Builds the controls of a conditions page and keeps three things in step: the ConditionGrid with
 * the rows, the table view showing it, and the boxes that compose a row. A row the user picks in
 * the view goes to the grid and then into the boxes. A change made by code goes to the grid first,
 * whose announcement brings follow_grid to move the view with its signals blocked, so code that
 * changes the current row must refresh the boxes itself. The controls are built by the derived
 * pages, which fill in the box pointers and call add_buttons and add_grid.
 */
#include "scheduling/conditions_page_widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "platform/cell_table_model_qt.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "scheduling/condition_widgets.h"

namespace qinghe {

ConditionsMenu::ConditionsMenu(QWidget* window) {
    // The window is the menu's parent and deletes it; the raw action pointers belong to the menu
    // and are valid just as long.
    menu = new QMenu(QStringLiteral("表格"), window);
    menu->setObjectName(QStringLiteral("表格"));
    fill_down = menu->addAction(QStringLiteral("向下填充"));
    fill_up = menu->addAction(QStringLiteral("向上填充"));
    recommend = menu->addAction(QStringLiteral("设为推荐值"));
    recommend_all = menu->addAction(QStringLiteral("全部设为推荐值"));
    tick_all = menu->addAction(QStringLiteral("全部勾上"));
    untick_all = menu->addAction(QStringLiteral("全部取消"));
    invert = menu->addAction(QStringLiteral("反选"));
}

// The menu is shared, so every action's visibility is set anew at each opening; one left out would
// keep the state of the last place. Fill shows the two fill actions, FillAndRecommend adds the two
// recommend ones, Ticks shows only the three tick actions. QMenu::popup returns at once, so the
// chosen command arrives later through the action's triggered signal.
void ConditionsMenu::popup(Items items, const QPoint& global) const {
    const bool grid = items != Items::Ticks;
    const bool recommends = items == Items::FillAndRecommend;
    fill_down->setVisible(grid);
    fill_up->setVisible(grid);
    recommend->setVisible(recommends);
    recommend_all->setVisible(recommends);
    tick_all->setVisible(!grid);
    untick_all->setVisible(!grid);
    invert->setVisible(!grid);
    menu->popup(global);
}

// ---------------------------------------------------------------------------------------------

// A grid of conditions as its view shows it: read-only, each cell in its text colour.
class ConditionsPage::GridCells : public CellSource {
  public:
    explicit GridCells(const ConditionGrid& grid) : grid_(grid) {}
    int row_count() const override { return grid_.row_count(); }
    int column_count() const override { return grid_.columns(); }
    QString text(int row, int col) const override { return grid_.text(row, col); }
    std::optional<Colorref> text_colour(int row, int col) const override {
        return grid_.text_colour(row, col);
    }
    // value() gives an empty heading instead of failing when the column has no caption.
    QString header(int col) const override { return grid_.header().value(col); }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    const ConditionGrid& grid_;
};

ConditionsPage::ConditionsPage(OpenTimetable& tt, ConditionsModel& model, ConditionGrid& grid,
                               ConditionsMenu& menu, const QTabWidget& tabs)
    : tt_(tt), model_(model), grid_(grid), menu_(menu), tabs_(tabs), group_(new QGroupBox(this)) {
    // Everything is placed by fixed coordinates inside this box: the grid, for example, ends at 12
    // + 720 = 732 across and 130 + 312 = 442 down, within 744 by 454. A moved or larger control
    // has to be checked against these by hand.
    group_->setGeometry(6, 6, 744, 454);
}

ConditionsPage::~ConditionsPage() = default;

bool ConditionsPage::is_current() const {
    return tabs_.currentWidget() == this;
}

// The caption takes y 14 to 34 and the box starts right at 34, so boxes of different pages line up
// whatever their x.
QComboBox* ConditionsPage::labelled_box(const QString& caption, const QString& name,
                                        const QStringList& items, bool editable, int x, int width) {
    make_label(group_, caption, QRect(x, 14, width, 20));
    return make_condition_box(group_, name, items, editable, QRect(x, 34, width, 24));
}

QComboBox* ConditionsPage::labelled_flag_box(const QString& name, int x) {
    return labelled_box(QStringLiteral("调课时采用"), name,
                        {condition_keys::kYes, condition_keys::kNo}, false, x, 80);
}

// The buttons are 84 wide with gaps of 8, hence x = 12, 104, 196, 288. The handlers call the
// virtual methods at click time, so each page's own version runs.
void ConditionsPage::add_buttons(const ButtonNames& names) {
    auto* add = make_button(group_, names.add, QStringLiteral("添加条件"), QRect(12, 68, 84, 26));
    auto* remove =
        make_button(group_, names.remove, QStringLiteral("删除条件"), QRect(104, 68, 84, 26));
    auto* modify =
        make_button(group_, names.modify, QStringLiteral("修改条件"), QRect(196, 68, 84, 26));
    auto* remove_all =
        make_button(group_, names.remove_all, QStringLiteral("删除所有"), QRect(288, 68, 84, 26));
    connect(add, &QPushButton::clicked, this, [this] { add_condition(); });
    connect(remove, &QPushButton::clicked, this, [this] { delete_current(); });
    connect(modify, &QPushButton::clicked, this, [this] {
        if (auto refusal = modify_condition()) report(*refusal);
    });
    // Only the grid is emptied here; the view catches up through the grid's announcement.
    connect(remove_all, &QPushButton::clicked, this, [this] { grid_.clear(); });
}

void ConditionsPage::add_grid(const QString& name) {
    table_model_ = std::make_unique<CellTableModel>(std::make_unique<GridCells>(grid_));
    view_ = new QTableView(group_);
    // The view needs its model before the connection to selectionModel() below: QTableView gets a
    // new selection model with each setModel, and a handler connected to the old one would no
    // longer hear the user's moves.
    show_cell_table(*view_, *table_model_);
    view_->setObjectName(name);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setGeometry(12, 130, 720, 312);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                // An invalid index comes when nothing is current; the last real column is then
                // kept, so follow_grid can return to it. The row is passed on all the same, as -1.
                if (at.isValid()) column_ = at.column();
                // The user moved the view's current row: the grid takes it without the view
                // following it again.
                taking_view_row_ = true;
                grid_.set_current_row(at.row());
                taking_view_row_ = false;
                // Runs after the grid has taken the row, since the boxes are filled from the
                // grid's current row and not from the view.
                show_condition_row();
            });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scroll area reports this position in its viewport's coordinates, so the viewport maps
        // it; mapping from the view itself would be off by the header's height.
        if (auto items = grid_menu_items()) menu_.popup(*items, view_->viewport()->mapToGlobal(at));
    });
    // Subscribed after the table model, so the view holds the grid's rows before its current
    // row and selection are put on it.
    changes_ = grid_.changes().subscribe([this] { follow_grid(); });
}

// Carries the grid's state to the view, never the other way. With the signals blocked the
// currentChanged handler does not run, so neither the grid nor the boxes are touched from here.
void ConditionsPage::follow_grid() {
    // The user's own move of the current row is in the view already.
    if (taking_view_row_) return;
    QItemSelectionModel* selection = view_->selectionModel();
    {
        // The view follows the model here; only the user's moves are news to the model. The
        // table model has just announced every cell changed, so the view paints the selection
        // set here with them.
        const QSignalBlocker quiet(selection);
        selection->clearSelection();
        if (grid_.current_row() >= 0) {
            // NoUpdate moves the current cell without selecting anything; the selection is set
            // separately below.
            selection->setCurrentIndex(table_model_->index(grid_.current_row(), column_),
                                       QItemSelectionModel::NoUpdate);
        } else {
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        // Both ends are inclusive: first 2 and last 4 select three whole rows. A negative first or
        // a last before first means no range, and then the current row alone is selected.
        if (grid_.selection_first() >= 0 && grid_.selection_last() >= grid_.selection_first()) {
            selection->select(
                QItemSelection(table_model_->index(grid_.selection_first(), 0),
                               table_model_->index(grid_.selection_last(), grid_.columns() - 1)),
                QItemSelectionModel::Select);
        } else if (grid_.current_row() >= 0) {
            view_->selectRow(grid_.current_row());
        }
    }
    // The view's own handlers of current and selection did not run while quiet.
    if (view_->currentIndex().isValid()) view_->scrollTo(view_->currentIndex());
}

// Gives only the boxes all pages share, and a page that never set its box yields nullptr too. A
// page with a class list, weekday or period control has to override this to receive the focus
// there.
QWidget* ConditionsPage::focus_target(ConditionFocus where) const {
    switch (where) {
        case ConditionFocus::Who:
            return who_box_;
        case ConditionFocus::Kind:
            return kind_box_;
        case ConditionFocus::Reference:
            return reference_box_;
        case ConditionFocus::Flag:
            return flag_box_;
        case ConditionFocus::None:
        case ConditionFocus::ClassList:
        case ConditionFocus::Weekday:
        case ConditionFocus::Period:
            break;
    }
    return nullptr;
}

void ConditionsPage::report(const ConditionRefusal& refusal) {
    prompts().information(refusal.message, QString());
    // Without a target the focus stays where it is.
    if (QWidget* target = focus_target(refusal.focus)) target->setFocus();
}

void ConditionsPage::add_for_each_who(
    const std::function<AddOutcome(const QStringList& who_items)>& add) {
    // Taken before the add, which may move the current row.
    const int before = grid_.current_row();
    const AddOutcome out = add(items_after_first(who_box_));
    show_box_text(who_box_, out.shown_who);
    // The boxes are refreshed by hand because follow_grid keeps the view's signals quiet. When no
    // row was appended and the current one did not move, the user's entries stay in the boxes to
    // be corrected.
    if (grid_.current_row() != before || out.appended > 0) show_condition_row();
    // Comes last, so that the focus lands on a box already holding its final content.
    if (out.refusal) report(*out.refusal);
}

void ConditionsPage::fill_grid(bool down) {
    const int row = grid_.current_row();
    // The row is the grid's, but only the view knows the column; it is -1 when the view has no
    // current cell, and nothing is filled then.
    const int col = view_->currentIndex().column();
    if (row < 0 || col < 0) return;
    if (down) {
        fill_down(grid_, row, col);
    } else {
        // The page has no kind of its own, so the teacher grid is recognised by its address in the
        // model.
        fill_up(grid_, row, col, &grid_ == &model_.teacher);
    }
}

// The row number is kept, so the next row moves up under it. Of five rows, deleting row 2 leaves
// the former row 3 current; deleting row 4 makes row 3 current and skips row_deleted, as no row 4
// is left. Deleting the only row sets the current row to -1.
void ConditionsPage::delete_current() {
    const int row = grid_.current_row();
    if (row < 0) return;
    grid_.remove_row(row);
    grid_.set_current_row(row < grid_.row_count() ? row : grid_.row_count() - 1);
    if (row < grid_.row_count()) row_deleted(row);
}

}  // namespace qinghe
