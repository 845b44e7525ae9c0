/*
 * Drives a dialog that joins the chosen teacher to a class, a free subject and a weekly period
 * count, and keeps the result in the grid reached through grid_. Edits go straight into the grid's
 * layout; after_layout_change then tells the grid and relists what the dialog shows. In the other
 * direction, grid changes arrive through a subscription and end in refresh_from_grid. The handlers
 * share teacher_row_, a grid row counted from 1 with 0 for no teacher, so list row n stands for
 * grid row n + 1. Methods that refill a list block its signals meanwhile, so that refilling is not
 * taken for a user's choice.
 */
#include "setup/add_assignment_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The entry's grid column rides on its list item, so a gap in the row never shifts the list
// against the grid.
constexpr int kColumnRole = Qt::UserRole + 1;

QFont list_font() {
    QFont font(QStringLiteral("宋体"));
    // A pixel size, unlike a point size, keeps the text in step with the fixed pixel geometry of
    // the lists.
    font.setPixelSize(16);
    return font;
}

QListWidget* make_list(QWidget* parent, const char16_t* name, const QRect& where) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf16(name));
    list->setFont(list_font());
    list->setGeometry(where);
    return list;
}

// Runs `on_key` for any of the keys pressed in the watched widget and swallows it.
class KeyWatcher : public QObject {
  public:
    // The parent owns the watcher, and the callbacks passed below capture that same window, so
    // neither outlives the other. It does nothing until it is installed with installEventFilter.
    KeyWatcher(QObject* parent, QList<int> keys, std::function<void()> on_key)
        : QObject(parent), keys_(std::move(keys)), on_key_(std::move(on_key)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type test must come first: only a key event may be cast to QKeyEvent.
        if (event->type() == QEvent::KeyPress &&
            keys_.contains(static_cast<QKeyEvent*>(event)->key())) {
            on_key_();
            // The widget never sees the key, so it gives it no second meaning, such as a button's
            // own click on Enter.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QList<int> keys_;
    std::function<void()> on_key_;
};

}  // namespace

// Both tt and grid are kept as references and must outlive the window. The lists are filled before
// their signals are connected, so construction moves no grid cursor. No teacher is chosen yet; the
// two open functions do that with follow_grid_row.
AddAssignmentWindow::AddAssignmentWindow(OpenTimetable& tt, AssignmentGridLink& grid,
                                         QWidget* parent)
    : QDialog(parent), tt_(tt), grid_(grid) {
    setObjectName(QStringLiteral("AddAssignmentWindow"));
    setWindowTitle(QStringLiteral("添加任课"));
    // CustomizeWindowHint turns off the default title bar controls, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(620, 400);

    make_label(this, QStringLiteral("教师:"), QRect(10, 8, 120, 20));
    teachers_ = make_list(this, u"列表框3", QRect(10, 30, 120, 250));
    make_label(this, QStringLiteral("班级:"), QRect(140, 8, 120, 20));
    classes_ = make_list(this, u"列表框1", QRect(140, 30, 120, 250));
    make_label(this, QStringLiteral("科目:"), QRect(270, 8, 120, 20));
    subjects_ = make_list(this, u"列表框2", QRect(270, 30, 120, 250));

    make_label(this, QStringLiteral("每周节数"), QRect(10, 292, 60, 24));
    periods_ = new QLineEdit(this);
    periods_->setObjectName(QStringLiteral("编辑框2"));
    periods_->setFont(list_font());
    periods_->setGeometry(72, 292, 50, 24);
    make_label(this, QStringLiteral("节"), QRect(126, 292, 20, 24));
    add_ = make_button(this, u"按钮1", QStringLiteral("添加任课"), QRect(160, 290, 100, 28));

    make_label(this, QStringLiteral("当前老师:"), QRect(10, 330, 70, 24));
    teacher_ = make_label(this, {}, QRect(80, 330, 120, 24), u"标签7");
    QFont bold_face(QStringLiteral("黑体"));
    teacher_->setFont(bold_face);
    make_label(this, QStringLiteral("总课时数:"), QRect(10, 360, 70, 24));
    total_ = make_label(this, QStringLiteral("0"), QRect(80, 360, 120, 24), u"标签8");
    total_->setFont(list_font());

    heading_ = make_label(this, {}, QRect(400, 8, 210, 20), u"标签10");
    entries_ = make_list(this, u"列表框4", QRect(400, 30, 210, 290));
    up_ = make_button(this, u"按钮2", QStringLiteral("↑"), QRect(400, 330, 100, 28));
    down_ = make_button(this, u"按钮3", QStringLiteral("↓"), QRect(510, 330, 100, 28));

    delete_menu_ = new QMenu(QStringLiteral("删除"), this);
    delete_menu_->setObjectName(QStringLiteral("删除"));
    const auto add_menu_item = [this](const QString& caption, void (AddAssignmentWindow::*run)()) {
        QAction* item = delete_menu_->addAction(caption);
        item->setObjectName(caption);
        connect(item, &QAction::triggered, this, run);
    };
    add_menu_item(QStringLiteral("删除此任课"), &AddAssignmentWindow::delete_selected_entry);
    add_menu_item(QStringLiteral("删除该教师全部任课"),
                  &AddAssignmentWindow::delete_teacher_entries);
    add_menu_item(QStringLiteral("删除全部教师任课"),
                  &AddAssignmentWindow::delete_all_teacher_entries);

    classes_->addItems(add_assignment_class_items(tt_));
    list_teachers();

    // A teacher or subject is chosen by the mouse or by the arrow keys alike.
    connect(teachers_, &QListWidget::currentRowChanged, this,
            &AddAssignmentWindow::show_teacher_assignments);
    // Clicking the row that is already current changes no row, so itemClicked is needed to bring
    // the grid cursor back to that teacher. A click on another row runs the handler twice with the
    // same row.
    connect(teachers_, &QListWidget::itemClicked, this,
            &AddAssignmentWindow::show_teacher_assignments);
    connect(classes_, &QListWidget::currentRowChanged, this,
            &AddAssignmentWindow::list_class_subjects);
    connect(subjects_, &QListWidget::currentRowChanged, this,
            &AddAssignmentWindow::show_subject_periods);
    connect(subjects_, &QListWidget::itemDoubleClicked, this,
            &AddAssignmentWindow::add_chosen_assignment);
    // Return and the keypad's Enter have separate key codes, so both are listed.
    subjects_->installEventFilter(
        new KeyWatcher(this, {Qt::Key_Return, Qt::Key_Enter}, [this] { add_chosen_assignment(); }));
    connect(add_, &QPushButton::clicked, this, &AddAssignmentWindow::add_chosen_assignment);
    // Changing the offered periods takes the focus into the box; Enter there must still add.
    connect(periods_, &QLineEdit::returnPressed, this, &AddAssignmentWindow::add_chosen_assignment);
    // Choosing a subject hands the focus to 添加任课, so Enter there adds as a click does.
    add_->installEventFilter(
        new KeyWatcher(this, {Qt::Key_Return, Qt::Key_Enter}, [this] { add_chosen_assignment(); }));
    connect(entries_, &QListWidget::currentRowChanged, this,
            &AddAssignmentWindow::follow_selected_entry);
    connect(entries_, &QListWidget::itemClicked, this, &AddAssignmentWindow::follow_selected_entry);
    connect(up_, &QPushButton::clicked, this, [this] { move_entry(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { move_entry(1); });
    entries_->installEventFilter(
        new KeyWatcher(this, {Qt::Key_Delete}, [this] { delete_selected_entry(); }));
    entries_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entries_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // An item view gives this position relative to its viewport, not to the list widget, hence
        // the mapping through viewport(). Without a current entry no menu opens.
        if (entries_->currentItem()) delete_menu_->popup(entries_->viewport()->mapToGlobal(at));
    });
    // The callback captures this, so the subscription is held in a member alongside the window.
    // Changes made by this window are announced as well, so refresh_from_grid may run before
    // after_layout_change has finished.
    grid_changes_ = grid_.grid_changes().subscribe([this] { refresh_from_grid(); });
    fit_width_to_title(this);
}

// Equal names leave the list untouched, with its choice and scroll position. Otherwise the choice
// is restored by row number, not by name: teacher_row_ 3 selects list row 2. With teacher_row_ 12
// and only 11 teachers left, it falls back to 0 and nothing is selected.
void AddAssignmentWindow::list_teachers() {
    const AssignmentTeacherLayout& layout = grid_.teacher_layout();
    QStringList names;
    for (const AssignmentTeacherRow& r : layout.rows) names.append(r.name);
    QStringList shown;
    for (int i = 0; i < teachers_->count(); ++i) shown.append(teachers_->item(i)->text());
    if (shown == names) return;
    // Unblocked, clearing and reselecting would run show_teacher_assignments and throw the grid
    // cursor to column 2.
    const QSignalBlocker quiet(teachers_);
    teachers_->clear();
    teachers_->addItems(names);
    if (teacher_row_ > names.size()) teacher_row_ = 0;
    if (teacher_row_ > 0) teachers_->setCurrentRow(teacher_row_ - 1);
}

// Shows one teacher's entries in grid column order. If the entry columns are 2 and 4, they become
// list rows 0 and 1 carrying 2 and 4, and later edits use those numbers instead of the list row.
void AddAssignmentWindow::list_entries(int row) {
    const AssignmentTeacherLayout& layout = grid_.teacher_layout();
    const QList<int> columns = teacher_entry_columns(layout, row);
    bool same = row == listed_row_ && entries_->count() == columns.size();
    for (int i = 0; same && i < columns.size(); ++i) {
        const QListWidgetItem* item = entries_->item(i);
        same = item->data(kColumnRole).toInt() == columns[i] &&
               item->text() == teacher_layout_cell(layout, row, columns[i]);
    }
    // Relisting the same entries, as every grid cursor move does, keeps the list and its chosen
    // entry as they are: the move may come from choosing that entry, while the list is busy.
    if (!same) {
        const QListWidgetItem* chosen = entries_->currentItem();
        // Read before clear() deletes the item. Entry columns start at 2, so 0 matches none and
        // leaves nothing chosen, as when another teacher's row is listed.
        const int chosen_column =
            chosen && row == listed_row_ ? chosen->data(kColumnRole).toInt() : 0;
        // Relisting follows the grid; only the user's choice of an entry moves the grid's cursor.
        const QSignalBlocker quiet(entries_);
        entries_->clear();
        for (int column : columns) {
            auto* item = new QListWidgetItem(teacher_layout_cell(layout, row, column), entries_);
            item->setData(kColumnRole, column);
            if (column == chosen_column) entries_->setCurrentItem(item);
        }
    }
    // Set only now, because the comparisons above need the row listed before.
    listed_row_ = row;
    const QString name = teacher_layout_cell(layout, row, 0);
    teacher_->setText(name);
    heading_->setText(name + QStringLiteral("老师的任课如下(要删除点击右键):"));
    show_total();
}

// Reads teacher_row_ and not the row given to list_entries, so callers set teacher_row_ before
// listing.
void AddAssignmentWindow::show_total() {
    total_->setText(teacher_layout_cell(grid_.teacher_layout(), teacher_row_, 1));
}

// Follows the grid without moving its cursor in return, since the teacher list is blocked while
// its row is set. A row outside 1 to the number of teachers, such as the header's 0 or a missing
// cursor's -1, keeps the current teacher.
void AddAssignmentWindow::follow_grid_row(int row) {
    list_teachers();
    if (row < 1 || row > grid_.teacher_layout().rows.size()) return;
    teacher_row_ = row;
    {
        const QSignalBlocker quiet(teachers_);
        teachers_->setCurrentRow(row - 1);
    }
    list_entries(row);
}

// The teachers come first because list_teachers may reset teacher_row_ to 0 when that row no
// longer exists.
void AddAssignmentWindow::refresh_from_grid() {
    list_teachers();
    if (teacher_row_ > 0) list_entries(teacher_row_);
}

void AddAssignmentWindow::show_teacher_assignments() {
    const int row = teachers_->currentRow() + 1;
    // No current item gives list row -1, hence row 0.
    if (row < 1) return;
    teacher_row_ = row;
    list_entries(row);
    // Column 2 is the first entry column. The row and its entries are set beforehand, so if the
    // cursor move calls back into follow_grid_row, it finds the same list and leaves it alone.
    grid_.set_current_cell(row, 2);
    // AssignmentGrid::move_cursor sets this only when the row has an empty entry cell; writing it
    // here covers a full row too.
    grid_.window_state().assign_teacher_row = row;
}

void AddAssignmentWindow::list_class_subjects() {
    // Relisting chooses no subject, so it fills no periods either.
    const QSignalBlocker quiet(subjects_);
    subjects_->clear();
    const QListWidgetItem* chosen = classes_->currentItem();
    // The list is already cleared, so with no class chosen it stays empty.
    if (!chosen) return;
    const StoreBatch file = tt_.document().batch();
    subjects_->addItems(free_subjects_for_class(file, grid_.window_state(), chosen->text()));
    subjects_->setCurrentRow(-1);
}

void AddAssignmentWindow::show_subject_periods() {
    const QListWidgetItem* class_item = classes_->currentItem();
    const QListWidgetItem* subject = subjects_->currentItem();
    if (!class_item || !subject) return;
    const StoreBatch file = tt_.document().batch();
    // Replaces whatever was typed for the previous subject; the user may still change the number
    // before adding.
    periods_->setText(stored_subject_periods(file, class_item->text(), subject->text()));
    add_->setFocus();
}

void AddAssignmentWindow::add_chosen_assignment() {
    const QListWidgetItem* class_item = classes_->currentItem();
    QListWidgetItem* subject = subjects_->currentItem();
    // After a successful add no subject is current, so a repeated Enter or click ends here.
    if (!class_item || !subject || teacher_row_ < 1) return;
    // The box keeps every character typed or pasted, so what is added is the number it shows:
    // a box that dropped the ones it refuses would turn "4.0" into 40 without a word.
    const TypedPeriods typed = read_typed_periods(periods_->text());
    if (!typed.refusal.isEmpty()) {
        prompts().information(typed.refusal, QString());
        // With the whole text selected, the next number typed replaces the refused one.
        periods_->setFocus();
        periods_->selectAll();
        return;
    }
    const QString& periods = typed.periods;
    const StoreBatch file = tt_.document().batch();
    const AddedAssignment added = add_assignment(
        grid_.teacher_layout(), grid_.window_state(), teacher_row_, class_item->text(),
        subject->text(), is_part_time_subject(file, subject->text()), periods);
    // A failed add keeps the subject and the periods in place for another try.
    if (!added.added) return;
    periods_->clear();
    {
        // The added subject leaves the list and no other one is chosen in its place: a second
        // press must not add a subject the user never picked.
        const QSignalBlocker quiet(subjects_);
        // takeItem hands ownership to the caller, so the item is deleted here, and subject must
        // not be used afterwards.
        delete subjects_->takeItem(subjects_->row(subject));
        subjects_->setCurrentRow(-1);
    }
    after_layout_change(added.column_added);
}

// Has to follow each edit of the layout made here. The grid goes first because it puts its rows in
// order again, and the lists are then read from the result.
void AddAssignmentWindow::after_layout_change(bool columns_added) {
    grid_.teacher_layout_changed(teacher_row_, columns_added);
    list_teachers();
    // list_teachers skips its own range check when the names are unchanged, so the row is checked
    // again.
    if (teacher_row_ > grid_.teacher_layout().rows.size()) teacher_row_ = 0;
    if (teacher_row_ > 0) {
        list_entries(teacher_row_);
    } else {
        entries_->clear();
        listed_row_ = 0;
        total_->setText(QStringLiteral("0"));
    }
}

void AddAssignmentWindow::follow_selected_entry() {
    if (teacher_row_ < 1) return;
    const QListWidgetItem* item = entries_->currentItem();
    // With no entry chosen the cursor goes to column 1, the teacher's total.
    grid_.set_current_cell(teacher_row_, item ? item->data(kColumnRole).toInt() : 1);
    grid_.window_state().assign_teacher_row = teacher_row_;
}

// Swaps the contents of two cells, so a gap between them stays. With entries in columns 2 and 4,
// moving the first down gives from 0, to 1, column 2 and other 4; the entry ends in column 4 and
// column 3 remains empty.
void AddAssignmentWindow::move_entry(int step) {
    const int from = entries_->currentRow();
    const int to = from + step;
    // from needs its own test: with nothing chosen it is -1, and a step of 1 would make to a
    // valid-looking 0.
    if (from < 0 || to < 0 || to >= entries_->count() || teacher_row_ < 1) return;
    const int column = entries_->item(from)->data(kColumnRole).toInt();
    const int other = entries_->item(to)->data(kColumnRole).toInt();
    if (!swap_entry_cells(grid_.teacher_layout(), teacher_row_, column, other)) return;
    after_layout_change(false);
    // Relisting restores the choice by column, which now holds the other entry, so the moved one
    // is chosen again.
    entries_->setCurrentRow(to);
    grid_.set_current_cell(teacher_row_, other);
}

void AddAssignmentWindow::delete_selected_entry() {
    const int index = entries_->currentRow();
    if (index < 0 || teacher_row_ < 1) return;
    const int column = entries_->item(index)->data(kColumnRole).toInt();
    if (!delete_selected_assignment(tt_, grid_.teacher_layout(), grid_.window_state(), teacher_row_,
                                    column)) {
        return;
    }
    after_layout_change(false);
    // The entry that moved up into the gap is chosen, or the new last one: deleting index 2 of 3
    // leaves 2 entries and chooses row 1.
    if (entries_->count() > 0) entries_->setCurrentRow(std::min(index, entries_->count() - 1));
    // Also covers an emptied list, where no row gets chosen and the cursor must leave the deleted
    // entry's column.
    follow_selected_entry();
}

void AddAssignmentWindow::delete_teacher_entries() {
    if (teacher_row_ < 1) return;
    delete_teacher_assignments(tt_, grid_.teacher_layout(), grid_.window_state(), teacher_row_);
    after_layout_change(false);
}

// Needs no chosen teacher; with teacher_row_ 0 the grid is told of a change in no particular row.
void AddAssignmentWindow::delete_all_teacher_entries() {
    delete_all_assignments(tt_, grid_.teacher_layout(), grid_.window_state());
    after_layout_change(false);
}

AddAssignmentWindow* open_add_assignment_window(OpenTimetable& tt, AssignmentGridLink& grid,
                                                QWidget* parent) {
    auto* window = new AddAssignmentWindow(tt, grid, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Done before show(), so the window appears with its teacher already listed. Without a valid
    // cursor row it opens with none chosen.
    window->follow_grid_row(grid.current_row());
    window->show();
    return window;
}

void exec_add_assignment_window(OpenTimetable& tt, AssignmentGridLink& grid, QWidget* parent) {
    // Lives on the stack until exec() returns, so it must not get WA_DeleteOnClose as the other
    // opener's window does.
    AddAssignmentWindow window(tt, grid, parent);
    window.follow_grid_row(grid.current_row());
    window.exec();
}

}  // namespace qinghe
