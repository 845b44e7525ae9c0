#include "setup/assignment_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "platform/form_widgets.h"
#include "platform/grid_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "setup/assignment_removal.h"
#include "setup/assignment_workbook.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// A layout rebuilt from the file drops the entries added or removed since the last save, so the
// class-subject keys they took or freed no longer hold; the file's "已分配" marks decide again.
// Kept, they would hide a pair from the add-assignment window that no teacher has any more.
void forget_unsaved_keys(AssignmentWindowState& state) {
    state.assigned_class_subjects.clear();
    state.freed_class_subjects.clear();
}

// A teacher's name and entries as the save would keep them: rows without either are dropped.
QStringList kept_teacher_rows(const AssignmentTeacherLayout& layout) {
    QStringList rows;
    for (const AssignmentTeacherRow& row : layout.rows) {
        QStringList cells = row.cells;
        cells.removeAll(QString());
        if (row.name.isEmpty() && cells.isEmpty()) continue;
        rows.append(row.name + u'\n' + cells.join(u'\n'));
    }
    return rows;
}

// True when the grid by teachers holds names or entries the file does not. The grid was
// loaded with the queued teacher renames applied, so the file is compared with them applied.
bool teacher_rows_unsaved(const OpenTimetable& tt, const AssignmentGrid& shown,
                          const StoreBatch& file) {
    StoreBatch renamed = file;
    QStringList pending = tt.pending_teacher_renames;
    apply_pending_renames(renamed, RenameKind::Teacher, pending);
    AssignmentGrid stored;
    stored.load_teacher_layout(renamed);
    return kept_teacher_rows(shown.teachers()) != kept_teacher_rows(stored.teachers());
}

// True when the grid by classes holds teachers the file does not, the file read with the queued
// teacher renames as the grid was.
bool class_cells_unsaved(const OpenTimetable& tt, const AssignmentGrid& shown,
                         const StoreBatch& file) {
    StoreBatch renamed = file;
    QStringList pending = tt.pending_teacher_renames;
    apply_pending_renames(renamed, RenameKind::Teacher, pending);
    const AssignmentClassLayout stored = build_assignment_class_layout(renamed);
    const AssignmentClassLayout& grid = shown.classes();
    if (grid.subjects != stored.subjects || grid.columns != stored.columns) return true;
    for (int r = 0; r < grid.subjects.size(); ++r) {
        for (int c = 0; c < grid.columns.size(); ++c) {
            if (grid.teacher(r, c) != stored.teacher(r, c)) return true;
        }
    }
    return false;
}

// The labels keep the stored "\r\n" line breaks; Qt breaks lines at "\n" alone.
QString label_text(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// The grid below its header row: view row r is the grid's row r + 1. Typing goes to the window,
// which edits the grid as the timetable allows.
class AssignmentWindow::Cells : public CellSource {
  public:
    explicit Cells(AssignmentWindow& window) : window_(window), grid_(window.grid_) {}
    int row_count() const override { return std::max(0, grid_.row_count() - 1); }
    int column_count() const override { return grid_.column_count(); }
    QString text(int row, int col) const override { return grid_.text(row + 1, col); }
    std::optional<Colorref> background(int row, int col) const override {
        return grid_.background(row + 1, col);
    }
    std::optional<Colorref> text_colour(int row, int col) const override {
        return grid_.text_colour(row + 1, col);
    }
    // By classes the class names stay as they are; frozen columns wait for a double click.
    bool read_only(int /*row*/, int col) const override {
        return col < grid_.frozen_columns() || (!grid_.teacher_layout_shown() && col == 0);
    }
    bool set_text(int row, int col, const QString& text) override {
        window_.on_cell_edited(row, col, text);
        return true;
    }
    QString header(int col) const override { return grid_.header().value(col); }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    AssignmentWindow& window_;
    const AssignmentGrid& grid_;
};

AssignmentWindow::~AssignmentWindow() = default;

AssignmentWindow::AssignmentWindow(OpenTimetable& tt, QWidget* parent, AssignmentWindowHooks hooks)
    : QDialog(parent), tt_(tt), hooks_(std::move(hooks)) {
    setWindowTitle(QStringLiteral("教师任课设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    model_ = std::make_unique<CellTableModel>(std::make_unique<Cells>(*this), Qt::AlignCenter);
    table_ = new QTableView(this);
    show_cell_table(*table_, *model_);
    table_->setObjectName(QStringLiteral("高级表格1"));
    table_->setGeometry(8, 8, 560, 376);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #C0C0C0; }"));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->installEventFilter(this);

    add_teacher_ = make_button(this, u"按钮3", u"添加教师", QRect(585, 8, 94, 28));
    edit_ = make_button(this, u"按钮1", u"编辑任课", QRect(585, 38, 94, 28));
    by_classes_ = make_button(this, u"按钮5", u"班级课程", QRect(585, 68, 94, 28));
    by_teachers_ = make_button(this, u"按钮4", u"老师任课", QRect(585, 98, 94, 28));
    clear_all_ = make_button(this, u"按钮6", u"清除所有", QRect(585, 128, 94, 28));
    export_ = make_button(this, u"按钮7", u"导出表格", QRect(585, 158, 94, 28));
    notices_ = make_button(this, u"任课通知", u"打印通知", QRect(585, 188, 94, 28));
    notices_->setEnabled(static_cast<bool>(hooks_.open_notices));
    save_ = make_button(this, u"任课_保存", u"保存设置", QRect(585, 218, 94, 28));
    next_ = make_button(this, u"任课_下一步", u"下一步", QRect(585, 249, 94, 28));
    up_ = make_button(this, u"按钮2", u"↑", QRect(584, 279, 48, 28));
    down_ = make_button(this, u"按钮8", u"↓", QRect(633, 279, 46, 28));

    summary_ = make_label(this, {}, QRect(579, 312, 104, 72), u"标签2");
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    hint_ =
        make_label(this, QStringLiteral("更多操作请点击右键"), QRect(12, 393, 156, 16), u"标签1");
    QFont hint_font(QStringLiteral("宋体"));
    hint_font.setPixelSize(16);
    hint_->setFont(hint_font);
    position_ = make_label(this, {}, QRect(344, 393, 136, 16), u"标签3");
    count_ = make_label(this, {}, QRect(504, 393, 128, 16), u"标签4");

    tutorial_ = new QToolButton(this);
    tutorial_->setObjectName(QStringLiteral("图形按钮1"));
    tutorial_->setGeometry(188, 390, 24, 24);
    tutorial_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tutorial_->setToolTip(QStringLiteral("打开视频教程"));
    connect_tutorial_button(tutorial_,
                            [this] { tt_.shell().play_tutorial(TutorialVideo::Assignments); });

    build_menu();

    // Subscribed after the table model, so the view holds the grid's cells before the cursor
    // and widths are put on it.
    grid_changes_ = grid_.changes().subscribe([this] { follow_grid(); });
    grid_.load_teacher_layout(read_with_pending_renames(tt_, RenameKind::Teacher));

    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) { on_current_cell_changed(at.row(), at.column()); });
    // A double click lets the name and total columns take typing too; the grid opens the
    // editor itself once the signal returns.
    connect(table_, &QTableView::doubleClicked, this, [this] { grid_.set_frozen_columns(0); });
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { show_menu(table_->viewport()->mapToGlobal(at)); });

    connect(add_teacher_, &QPushButton::clicked, this, [this] {
        grid_.add_teacher_row();
        table_->setFocus();
    });
    connect(edit_, &QPushButton::clicked, this, [this] { edit_assignments(false); });
    connect(by_classes_, &QPushButton::clicked, this, [this] {
        if (!grid_.teacher_layout_shown()) return;
        // The grid by classes is built from the file: teachers and entries not yet saved would
        // go without a word.
        const StoreBatch file = tt_.document().batch();
        if (!may_leave_shown_layout(file, QStringLiteral("班级课程"))) return;
        show_class_layout(file);
    });
    connect(by_teachers_, &QPushButton::clicked, this, [this] {
        if (grid_.teacher_layout_shown()) return;
        const StoreBatch file = tt_.document().batch();
        if (!may_leave_shown_layout(file, QStringLiteral("老师任课"))) return;
        show_teacher_layout();
    });
    connect(clear_all_, &QPushButton::clicked, this, [this] { grid_.clear_all(); });
    connect(export_, &QPushButton::clicked, this, [this] { export_grid(); });
    connect(notices_, &QPushButton::clicked, this, [this] { open_notices(); });
    connect(save_, &QPushButton::clicked, this, [this] { save_button(); });
    connect(next_, &QPushButton::clicked, this, [this] { next_button(); });
    connect(up_, &QPushButton::clicked, this, [this] { grid_.move_teacher_row(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { grid_.move_teacher_row(1); });

    resize(746, 499);
    fit_width_to_title(this);
}

void AssignmentWindow::build_menu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("科目"));
    auto add = [this](const char16_t* name, bool teacher_only, auto&& handler) {
        QAction* action = menu_->addAction(QString::fromUtf16(name));
        action->setObjectName(QString::fromUtf16(name));
        connect(action, &QAction::triggered, this, handler);
        if (teacher_only) teacher_only_actions_.append(action);
        return action;
    };
    add(u"添加任课", true, [this] { edit_assignments(true); });
    add(u"插入教师", true, [this] { grid_.insert_teacher_row(); });
    add(u"删除教师", true, [this] { delete_teacher_row(); });
    add(u"删除所选任课", true, [this] { delete_selected(); });
    add(u"删除此教师任课", true, [this] { delete_teacher_entries(); });
    // Left visible by classes: there it empties every cell and clears the board as well.
    add(u"删除所有教师任课", false, [this] { delete_every_assignment(); });
    add(u"添加科目数", true, [this] { grid_.add_entry_column(); });
    add(u"减少科目数", true, [this] { remove_last_column(); });
    add(u"导出教课模板空表", false, [this] { export_template(); });
    add(u"导入任课设置", false, [this] { import_workbook(); });
    add(u"粘贴教师名单", true, [this] { paste_names(); });
}

void AssignmentWindow::follow_grid() {
    for (int c = 0; c < grid_.column_count(); ++c) table_->setColumnWidth(c, grid_.column_width(c));
    const QString cursor = QStringLiteral("QTableView { selection-background-color: %1; }")
                               .arg(colorref_to_qcolor(grid_.cursor_colour()).name());
    // A new style sheet repolishes the whole grid; only a changed cursor colour needs one.
    if (table_->styleSheet() != cursor) table_->setStyleSheet(cursor);
    if (grid_.current_row() >= 1) {
        table_->setCurrentIndex(model_->index(grid_.current_row() - 1, grid_.current_column()));
    } else {
        table_->setCurrentIndex(QModelIndex());
    }
    summary_->setText(label_text(grid_.summary()));
    position_->setText(grid_.position_text());
    count_->setText(grid_.count_text());
}

void AssignmentWindow::on_current_cell_changed(int row, int col) {
    // The view only follows the grid's cursor here: a cell the grid already has is no move.
    if (row < 0 || (row + 1 == grid_.current_row() && col == grid_.current_column())) return;
    grid_.move_cursor(row + 1, col);
    if (add_window_ && grid_.teacher_layout_shown()) add_window_->follow_grid_row(row + 1);
}

void AssignmentWindow::on_cell_edited(int row, int col, const QString& text) {
    grid_.edit_cell(tt_, tt_.document().batch(), row + 1, col, text);
}

void AssignmentWindow::set_current_cell(int row, int column) {
    grid_.move_cursor(row, column);
}

void AssignmentWindow::teacher_layout_changed(int row, bool columns_added) {
    grid_.changed();
    // What the add-assignment window changed is an edit of that teacher's row.
    grid_.show_row_summary(row);
    if (!columns_added) return;
    // A new column fits every column to its texts (the view shows them by now), and the grid
    // keeps the widths it was given.
    autosize_grid_columns(*table_);
    const ModelChanges::Hold hold(grid_.changes());
    for (int c = 0; c < grid_.column_count(); ++c) grid_.widen_column(c, table_->columnWidth(c));
}

void AssignmentWindow::show_menu(const QPoint& at) {
    const bool by_teachers = grid_.teacher_layout_shown();
    for (QAction* action : teacher_only_actions_) action->setVisible(by_teachers);
    menu_->popup(at);
}

bool AssignmentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_ || event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (table_->indexWidget(table_->currentIndex())) {
        // Enter that leaves an editor reaches the grid before the editor's queued commit; the
        // cursor moves down after it, so the typed text lands in the cell it was typed into.
        if (enter) {
            QMetaObject::invokeMethod(
                this, [this] { key_down(Qt::Key_Return); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (enter || key->key() == Qt::Key_Delete) {
        key_down(key->key());
        return true;
    }
    return false;
}

void AssignmentWindow::key_down(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        grid_.enter_key();
        return;
    }
    if (!grid_.teacher_layout_shown()) {
        // By classes a cell names one teacher; Delete empties that cell alone.
        if (grid_.current_row() >= 1 && grid_.current_column() >= 1) {
            grid_.edit_cell(tt_, tt_.document().batch(), grid_.current_row(),
                            grid_.current_column(), QString());
        }
        return;
    }
    // In an entry cell Delete takes that one entry; only the name or total cell stands for the
    // whole teacher.
    if (grid_.current_column() >= 2) {
        grid_.remove_entry_at_cursor();
        return;
    }
    delete_teacher_row();
}

bool AssignmentWindow::may_leave_shown_layout(const StoreBatch& file, const QString& caption) {
    // Either grid is rebuilt from the file when the other is shown: edits not saved would go
    // without a word.
    if (grid_.teacher_layout_shown()) {
        return !teacher_rows_unsaved(tt_, grid_, file) ||
               prompts().question(QStringLiteral("老师任课的修改还没有保存,显示班级课程将放弃这些"
                                                 "修改,确定要切换吗?"),
                                  caption);
    }
    return !class_cells_unsaved(tt_, grid_, file) ||
           prompts().question(
               QStringLiteral("班级课程的修改还没有保存,显示老师任课将放弃这些修改,确定要切换吗?"),
               caption);
}

void AssignmentWindow::show_teacher_layout() {
    if (grid_.teacher_layout_shown()) return;
    forget_unsaved_keys(grid_.state());
    grid_.load_teacher_layout(read_with_pending_renames(tt_, RenameKind::Teacher));
}

void AssignmentWindow::show_class_layout() {
    if (!grid_.teacher_layout_shown()) return;
    show_class_layout(tt_.document().batch());
}

void AssignmentWindow::show_class_layout(const StoreBatch& file) {
    // The add-assignment window works on the grid by teachers only.
    close_add_window();
    forget_unsaved_keys(grid_.state());
    // Shown, like the grid by teachers, with the teacher renames that wait for the next save.
    StoreBatch renamed = file;
    QStringList pending = tt_.pending_teacher_renames;
    apply_pending_renames(renamed, RenameKind::Teacher, pending);
    grid_.load_class_layout(build_assignment_class_layout(renamed));
}

void AssignmentWindow::delete_teacher_row() {
    const int row = grid_.current_row();
    if (!grid_.teacher_layout_shown() || row < 1) return;
    const QString name = grid_.text(row, 0);
    const QString question = name.isEmpty()
                                 ? QStringLiteral("确定要删除这一行吗?")
                                 : QStringLiteral("确定要删除教师 ") + name +
                                       QStringLiteral(" 及其任课吗?他在总课表中的课也将一并删除。");
    if (!prompts().question(question, QStringLiteral("删除教师"))) return;
    const ModelChanges::Hold hold(grid_.changes());
    const int next = delete_teacher(tt_, grid_.teachers(), grid_.state(), row);
    grid_.changed();
    grid_.mark_duplicate_teachers();
    grid_.move_cursor(next, 0);
}

void AssignmentWindow::delete_selected() {
    if (!grid_.teacher_layout_shown()) return;
    if (delete_selected_assignment(tt_, grid_.teachers(), grid_.state(), grid_.current_row(),
                                   grid_.current_column())) {
        grid_.changed();
    }
}

void AssignmentWindow::delete_teacher_entries() {
    if (!grid_.teacher_layout_shown() || grid_.current_row() < 1) return;
    delete_teacher_assignments(tt_, grid_.teachers(), grid_.state(), grid_.current_row());
    grid_.changed();
}

void AssignmentWindow::delete_every_assignment() {
    if (!prompts().question(QStringLiteral("确定要删除所有教师的任课吗?总课表中的课也将全部删除。"),
                            QStringLiteral("删除所有教师任课"))) {
        return;
    }
    if (grid_.teacher_layout_shown()) {
        delete_all_assignments(tt_, grid_.teachers(), grid_.state());
    } else {
        // By classes there are no teacher rows to empty: the lessons leave the board, the cells
        // lose their teachers, and no key of the grid by teachers is touched.
        AssignmentTeacherLayout no_rows;
        delete_all_assignments(tt_, no_rows, grid_.state());
        grid_.clear_all();
    }
    grid_.changed();
}

void AssignmentWindow::remove_last_column() {
    const QStringList entries = grid_.last_column_entries();
    if (!entries.isEmpty() &&
        !prompts().question(QStringLiteral("最后一列中还有以下任课,减少科目数将删除这些任课,"
                                           "确定要删除吗?\r\n") +
                                entries.join(QStringLiteral("\r\n")),
                            QStringLiteral("减少科目数"))) {
        return;
    }
    grid_.remove_last_entry_column();
}

void AssignmentWindow::paste_names() {
    grid_.paste_teacher_list(QGuiApplication::clipboard()->text());
}

void AssignmentWindow::edit_assignments(bool modal) {
    // 添加任课 adds to the cursor's teacher; without one there is nobody to add to.
    if (modal && grid_.current_row() < 1) return;
    if (!grid_.teacher_layout_shown()) {
        if (!may_leave_shown_layout(tt_.document().batch(), modal ? QStringLiteral("添加任课")
                                                                  : QStringLiteral("编辑任课"))) {
            return;
        }
        forget_unsaved_keys(grid_.state());
        grid_.load_teacher_layout(read_with_pending_renames(tt_, RenameKind::Teacher));
    }
    if (modal) {
        exec_add_assignment_window(tt_, *this, this);
        grid_.changed();
        return;
    }
    if (add_window_) {
        add_window_->raise();
        add_window_->activateWindow();
        return;
    }
    add_window_ = open_add_assignment_window(tt_, *this, this);
}

void AssignmentWindow::export_template() {
    export_assignment_template(grid_.header());
}

void AssignmentWindow::export_grid() {
    export_assignment_grid(tt_, grid_.texts());
}

void AssignmentWindow::import_workbook() {
    if (grid_.teacher_layout_shown()) {
        const StoreBatch file = tt_.document().batch();
        if (!may_leave_shown_layout(file, QStringLiteral("导入任课设置"))) return;
        show_class_layout(file);
    }
    // The imported teachers are shown before "导入完毕!" appears, not after it is dismissed.
    import_assignments_from_excel(tt_, grid_.classes(), [this] { grid_.changed(); });
}

void AssignmentWindow::save_button() {
    tt_.shell().set_busy(true);
    const AssignmentSaveResult result = save_assignments(tt_, grid_);
    tt_.shell().set_busy(false);
    if (result == AssignmentSaveResult::Saved) accept();
}

void AssignmentWindow::next_button() {
    tt_.shell().set_busy(true);
    const AssignmentSaveResult result = save_assignments(tt_, grid_);
    tt_.shell().set_busy(false);
    // A grid the save refused stays open for mending; a locked timetable moves on unsaved.
    if (result == AssignmentSaveResult::Refused) return;
    if (result == AssignmentSaveResult::Saved) accept();
    tt_.shell().open(ShellWindow::TeacherGroups);
}

void AssignmentWindow::close_add_window() {
    if (add_window_) add_window_->close();
}

void AssignmentWindow::open_notices() {
    // The notices are written from the grid by teachers; by classes it is rebuilt first.
    if (grid_.text(0, 1) != assignment_grid_texts::kTotalHeader) show_teacher_layout();
    if (hooks_.open_notices) hooks_.open_notices(*this);
}

void AssignmentWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    table_->resize(w - 133, h - 85);
    for (QWidget* control :
         {static_cast<QWidget*>(summary_), static_cast<QWidget*>(edit_), static_cast<QWidget*>(up_),
          static_cast<QWidget*>(save_), static_cast<QWidget*>(add_teacher_),
          static_cast<QWidget*>(by_teachers_), static_cast<QWidget*>(by_classes_),
          static_cast<QWidget*>(clear_all_), static_cast<QWidget*>(export_),
          static_cast<QWidget*>(next_), static_cast<QWidget*>(notices_)}) {
        control->move(w - 116, control->y());
    }
    down_->move(edit_->x() + edit_->width() - down_->width(), down_->y());
    const int below_grid = table_->y() + table_->height() + 6;
    for (QWidget* control : {static_cast<QWidget*>(hint_), static_cast<QWidget*>(position_),
                             static_cast<QWidget*>(count_), static_cast<QWidget*>(tutorial_)}) {
        control->move(control->x(), below_grid);
    }
    summary_->move(summary_->x(), table_->y() + table_->height() - summary_->height());
    count_->move(summary_->x() + summary_->width() - count_->width(), count_->y());
    position_->move(count_->x() - position_->width() - 10, position_->y());
}

void AssignmentWindow::done(int result) {
    close_add_window();
    if (hooks_.closing) hooks_.closing();
    QDialog::done(result);
}

void open_assignment_window(OpenTimetable& tt, QWidget* parent, AssignmentWindowHooks hooks) {
    AssignmentWindow window(tt, parent, std::move(hooks));
    window.exec();
}

}  // namespace qinghe
