/*
 * Runs the modal dialog in which subjects and their weekly periods are edited. The
 * SubjectGridEditor member holds the cells, the current position and the marker colour; the table
 * view mirrors them through a cell source, while keys, menu entries and buttons become calls on
 * the editor. Results come back through the editor's change announcements, on which the dialog
 * refreshes cursor, colours and button state. Cursor moves travel both ways, so each direction
 * compares positions first and stops once they agree. Edits stay in the editor until a save call
 * writes them to the open timetable.
 */
#include "setup/subject_settings_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "setup/rename.h"
#include "setup/subject_workbook.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {

// The grid control: reports the keys the subject grid acts on, whether or not a cell is being
// edited when they arrive.
class SubjectGridWidget : public QTableView {
  public:
    using QTableView::QTableView;

    // The dialog sets these callbacks after construction. Each is tested before its call, so an
    // unset one makes its key do nothing; the key is still consumed.
    std::function<void()> on_enter;
    std::function<void()> on_delete;
    std::function<void()> on_paste;

    // The view's state() is protected, as is sizeHintForColumn(); both are opened here because the
    // dialog's follow_editor() needs them from outside.
    bool editing() const { return state() == EditingState; }
    using QTableView::sizeHintForColumn;

  protected:
    // Delete and paste are taken only while no cell is being edited, so that inside a cell's
    // editor they keep working on its text. Handled keys return before the base class, which would
    // otherwise apply its own handling to them.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter in a cell's editor reaches here before the editor's text is committed,
            // which happens on a queued call: moving down waits behind it.
            if (editing()) {
                // With the grid as context object, Qt drops the queued call if the grid is
                // destroyed first. The callback is tested when the call runs, not when it is
                // queued.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (on_enter) on_enter();
                    },
                    Qt::QueuedConnection);
            } else if (on_enter) {
                on_enter();
            }
            return;
        }
        if (!editing() && event->key() == Qt::Key_Delete) {
            if (on_delete) on_delete();
            return;
        }
        if (!editing() && event->matches(QKeySequence::Paste)) {
            if (on_paste) on_paste();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// The editor's grid as it stands, typing checked by the editor.
class SubjectSettingsWindow::Cells : public CellSource {
  public:
    // Only the reference is kept, and each read asks the editor for its grid again, so a replaced
    // grid shows without a new cell source.
    explicit Cells(SubjectSettingsWindow& window) : window_(window) {}
    int row_count() const override { return grid().row_count(); }
    int column_count() const override { return grid().column_count(); }
    QString text(int row, int col) const override { return grid().text(row, col); }
    std::optional<Colorref> background(int row, int col) const override {
        return grid().background(row, col);
    }
    std::optional<Colorref> text_colour(int row, int col) const override {
        return grid().text_colour(row, col);
    }
    bool read_only(int row, int col) const override {
        return !window_.editor_.is_editable(row, col);
    }
    bool set_text(int row, int col, const QString& text) override {
        return window_.on_cell_edited(row, col, text);
    }
    // The same announcements the dialog subscribes to, so model and dialog react to one source of
    // changes.
    const ModelChanges* changes() const override { return &window_.editor_.changes(); }

  private:
    const SubjectGridLayout& grid() const { return window_.editor_.grid(); }
    SubjectSettingsWindow& window_;
};

namespace {

// The layout starts the button column 90 pixels from the right edge, so a width of 72 leaves a
// margin of 18; a width above 90 would run out of the window.
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 28;

}  // namespace

SubjectSettingsWindow::SubjectSettingsWindow(OpenTimetable& tt, QWidget* parent)
    : QDialog(parent),
      tt_(tt),
      editor_(tt, load_subject_grid(read_with_pending_renames(tt, RenameKind::Subject),
                                    tt.grade_class_counts)) {
    setWindowTitle(QStringLiteral("科目设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    // The cells read editor_, which the initializer list has already built, so the model may read
    // them as soon as it exists.
    model_ = std::make_unique<CellTableModel>(std::make_unique<Cells>(*this), Qt::AlignCenter);
    grid_ = new SubjectGridWidget(this);
    show_cell_table(*grid_, *model_);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    // Only the corner (14, 16) lasts: layout_subject_window() sets the size again, to 558 by 345
    // for the 678 by 495 window requested below.
    grid_->setGeometry(14, 16, 560, 336);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // Hidden headers still govern section sizes; follow_editor() also reads this 100 back as the
    // least width of the name column.
    grid_->horizontalHeader()->setDefaultSectionSize(100);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any typed key opens a cell's editor, but Enter, Delete and paste are caught in
    // SubjectGridWidget::keyPressEvent() before this trigger can see them.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    // The buttons' positions are placeholders; only their size counts, since
    // layout_subject_window() moves them into the right-hand column.
    insert_above_button_ =
        make_button(this, u"科目_上插一行", u"上插一行", QRect(0, 0, kButtonWidth, kButtonHeight));
    append_button_ =
        make_button(this, u"科目_下插一行", u"下插一行", QRect(0, 0, kButtonWidth, kButtonHeight));
    save_button_ =
        make_button(this, u"科目_保存", u"保存", QRect(0, 0, kButtonWidth, kButtonHeight));
    export_button_ =
        make_button(this, u"科目_导出", u"导出", QRect(0, 0, kButtonWidth, kButtonHeight));
    next_button_ =
        make_button(this, u"科目_下一步", u"下一步", QRect(0, 0, kButtonWidth, kButtonHeight));

    video_label_ = new QLabel(QStringLiteral("视频："), this);
    video_label_->setObjectName(QStringLiteral("标签2"));
    video_label_->resize(40, 24);
    tutorial_button_ = new QToolButton(this);
    tutorial_button_->setObjectName(QStringLiteral("图形按钮1"));
    tutorial_button_->resize(24, 24);
    tutorial_button_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tutorial_button_->setToolTip(QStringLiteral("打开视频教程"));
    connect_tutorial_button(tutorial_button_,
                            [this] { tt_.shell().play_tutorial(TutorialVideo::Subjects); });

    hint_box_ = new QGroupBox(QStringLiteral("说明"), this);
    hint_box_->setObjectName(QStringLiteral("分组框1"));
    hint_box_->setGeometry(14, 358, 642, 74);
    hint_label_ = new QLabel(
        QStringLiteral(
            "请在上面表格里填入科目和周课时量，绿色背景区域表示兼职工作,只计入工作量(课时),"
            "不排入课表。“兼职”列为总体兼职，不分班级。要设置为兼职的科目所在行右击，在弹出菜单"
            "选择“本行不排入课表”即将该行转为兼职。更多操作请点击鼠标右键。"),
        hint_box_);
    hint_label_->setObjectName(QStringLiteral("标签1"));
    hint_label_->setWordWrap(true);
    hint_label_->setGeometry(16, 19, 608, 48);

    build_menu();

    // Qt gives a view a new selection model on setModel(), so this connection has to follow the
    // model's installation and would stop following the view if another model were set later.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) { on_current_cell(at.row(), at.column()); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { show_grid_menu(at); });
    grid_->on_enter = [this] { run(&SubjectGridEditor::enter_key); };
    // Clearing goes through edit_cell() with an empty text, the same path as typing, so the editor
    // decides what an emptied cell becomes. Cells that are not editable are left alone.
    grid_->on_delete = [this] {
        const GridPos at = editor_.current();
        if (editor_.is_editable(at.row, at.col)) editor_.edit_cell(at.row, at.col, QString());
    };
    grid_->on_paste = [this] { editor_.paste_text(QApplication::clipboard()->text()); };
    connect(insert_above_button_, &QPushButton::clicked, this,
            [this] { run(&SubjectGridEditor::insert_row_above); });
    connect(append_button_, &QPushButton::clicked, this,
            [this] { run(&SubjectGridEditor::append_row); });
    connect(save_button_, &QPushButton::clicked, this, [this] { save_button(); });
    connect(export_button_, &QPushButton::clicked, this, [this] { export_grid(); });
    connect(next_button_, &QPushButton::clicked, this, [this] { finish(); });

    // Qt holds back the resize event of a window not yet shown, so the layout is run directly
    // after this call. Both need the controls created above.
    resize(678, 495);
    layout_subject_window();
    // The table model subscribed first, so the view holds the cells before the cursor is put
    // on it.
    editor_changes_ = editor_.changes().subscribe([this] { follow_editor(); });
    // Called once by hand so that cursor, colours and button state are right before the first
    // change is announced.
    follow_editor();
    fit_width_to_title(this);
}

// One text serves as both caption and object name of an action. The menu is a child of the dialog
// and owns its actions, so nothing here needs deleting.
void SubjectSettingsWindow::build_menu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("编辑"));
    menu_->setTitle(QStringLiteral("编辑"));
    auto add = [this](const char16_t* name, std::function<void()> action) {
        QAction* item = menu_->addAction(QString::fromUtf16(name));
        item->setObjectName(QString::fromUtf16(name));
        connect(item, &QAction::triggered, this, std::move(action));
    };
    add(u"删除行", [this] { run(&SubjectGridEditor::delete_row); });
    add(u"插入行", [this] { run(&SubjectGridEditor::insert_row_above); });
    add(u"向右填充", [this] { run(&SubjectGridEditor::fill_right); });
    add(u"向下填充", [this] { run(&SubjectGridEditor::fill_down); });
    add(u"本行不排入课表", [this] { run(&SubjectGridEditor::mark_row_unscheduled); });
    add(u"恢复本行排入课表", [this] { run(&SubjectGridEditor::restore_row_scheduled); });
    add(u"查看全校总课时量", [this] { show_school_total_periods(); });
    add(u"导出科目设置", [this] { export_grid(); });
    add(u"导出科目模板表", [this] { export_template(); });
    add(u"导入科目设置", [this] { import_grid(); });
}

// Members go in reverse order of declaration: the subscription, then the model, then the editor.
// The child widgets follow in the QWidget destructor, so the grid briefly outlives its model,
// which Qt's views allow for.
SubjectSettingsWindow::~SubjectSettingsWindow() = default;

// The name column takes the larger of the default width and its content's hint: a hint of 140
// gives 140, one of 60 gives 100, so it also narrows again when a long name goes.
void SubjectSettingsWindow::follow_editor() {
    // The grid shows no headers to drag: a long subject name widens its column instead of being
    // cut short.
    grid_->setColumnWidth(
        0, std::max(grid_->horizontalHeader()->defaultSectionSize(), grid_->sizeHintForColumn(0)));
    const GridPos at = editor_.current();
    // Moving the current cell under an open editor would commit its text unseen.
    if (!grid_->editing() && grid_->currentIndex() != model_->index(at.row, at.col)) {
        // This raises currentChanged, which returns to on_current_cell(); the position already
        // equals the editor's, so the exchange ends there.
        grid_->setCurrentIndex(model_->index(at.row, at.col));
    }
    append_button_->setEnabled(editor_.append_row_enabled());
    // The current cell shows in the marker's colour: red where typing goes to a name, the
    // totals or a part-time cell, white inside the blue current row.
    const Colorref marker = editor_.current_marker_colour();
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight, colorref_to_qcolor(marker));
    // Text on a white marker turns black, as white on white could not be read; on other markers it
    // is white.
    palette.setColor(
        QPalette::HighlightedText,
        colorref_to_qcolor(marker == grid_colour::white ? grid_colour::black : grid_colour::white));
    grid_->setPalette(palette);
}

void SubjectSettingsWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layout_subject_window();
}

// Later positions build on earlier ones, so the order counts. At 678 by 495 the column starts at x
// = 588, the upper four buttons sit at y = 16, 56, 96 and 136, the grid ends at 361, the next-step
// button is at 333 and the video label at 293.
void SubjectSettingsWindow::layout_subject_window() {
    const int w = width();
    const int h = height();
    const int left = w - 90;
    // The lower bound of 0 keeps a very small window from asking for negative sizes.
    grid_->resize(std::max(0, w - 120), std::max(0, h - 150));
    const int grid_top = grid_->y();
    const int grid_bottom = grid_top + grid_->height();
    insert_above_button_->move(left, grid_top);
    append_button_->move(left, insert_above_button_->y() + kButtonHeight + 12);
    save_button_->move(left, append_button_->y() + kButtonHeight + 12);
    export_button_->move(left, save_button_->y() + kButtonHeight + 12);
    next_button_->move(left, grid_bottom - kButtonHeight);
    video_label_->move(left, next_button_->y() - 12 - kButtonHeight);
    // The button's width of 24 plus 16 equals the label's width of 40, so the button begins
    // exactly where the label ends.
    tutorial_button_->move(left + tutorial_button_->width() + 16, video_label_->y());
    // The box ends level with the buttons: at width 678 it spans 588 + 72 - 14 = 646 pixels, and
    // the label inside, with 16 free on both sides, gets 614.
    hint_box_->setGeometry(hint_box_->x(), grid_bottom + 10,
                           std::max(0, left + kButtonWidth - hint_box_->x()), hint_box_->height());
    hint_label_->resize(std::max(0, hint_box_->width() - 2 * hint_label_->x()),
                        hint_label_->height());
}

void SubjectSettingsWindow::on_current_cell(int row, int col) {
    // The view only follows the editor's current cell here: the cell it has is no move.
    const GridPos at = editor_.current();
    // Qt reports row and column -1 when the view has no current cell, for example after a model
    // reset; the editor then keeps its position.
    if (row < 0 || col < 0 || (row == at.row && col == at.col)) return;
    editor_.set_current_cell(row, col);
}

// Reached through Cells::set_text(); the editor's answer is handed back unchanged so that the
// model learns of a refusal.
bool SubjectSettingsWindow::on_cell_edited(int row, int col, const QString& text) {
    return editor_.edit_cell(row, col, text);
}

// For a scroll area Qt gives this position in viewport coordinates, which is why indexAt() takes
// it as it is and the viewport maps it to the screen. A click beyond the cells leaves the current
// cell, and the commands then act on that one.
void SubjectSettingsWindow::show_grid_menu(const QPoint& at) {
    // The cell under the pointer becomes current first, so the commands act on it.
    const QModelIndex index = grid_->indexAt(at);
    if (index.isValid()) grid_->setCurrentIndex(index);
    menu_->popup(grid_->viewport()->mapToGlobal(at));
}

// Commands take no arguments and return nothing; what they change reaches the view through the
// editor's announcements.
void SubjectSettingsWindow::run(void (SubjectGridEditor::*command)()) {
    (editor_.*command)();
}

// The window stays open whatever the result; only finish() lets the result decide.
void SubjectSettingsWindow::save_button() {
    save_subject_settings(tt_, editor_.grid());
}

// Unlocked and saved moves on, unlocked and not saved stays, locked moves on whatever the save
// returns. Both ways out must clear the busy state set here.
void SubjectSettingsWindow::finish() {
    Shell& shell = tt_.shell();
    shell.set_busy(true);
    // A locked timetable moves on unsaved; a file that could not be written keeps the window
    // open so the entries are not lost.
    const bool locked = tt_.locked;
    if (!save_subject_settings(tt_, editor_.grid()) && !locked) {
        shell.set_busy(false);
        return;
    }
    // accept() hides the dialog, but exec() cannot return before this handler does, so the members
    // are still alive while the next window is opened.
    accept();
    shell.open(ShellWindow::Assignments);
    shell.set_busy(false);
}

void SubjectSettingsWindow::show_school_total_periods() {
    const int total = school_total_periods(editor_.grid(), tt_.grade_class_counts);
    prompts().information(
        QStringLiteral("全校总共课时数为 ") + QString::number(total) + QStringLiteral(" 节"),
        QString());
    // Only the bare number is copied, replacing the clipboard's content: a total of 1200 gives
    // "1200", without the words of the message.
    QApplication::clipboard()->setText(QString::number(total));
}

// Takes the texts from the editor, so entries not yet saved are exported too.
void SubjectSettingsWindow::export_grid() {
    export_subject_settings(editor_.grid().texts(),
                            timetable_display_name(tt_.current_timetable_path()));
}

void SubjectSettingsWindow::export_template() {
    export_subject_template(editor_.grid().texts());
}

void SubjectSettingsWindow::import_grid() {
    // The new rows are shown before "导入完毕!" appears, not after it is dismissed.
    import_subject_settings(editor_.grid().texts(), [this](const SubjectGridRows& rows) {
        // Runs only for a workbook that was accepted, so a cancelled or refused import leaves the
        // editor untouched. The returned rows can be ignored because they are already in place
        // here.
        editor_.replace_grid(subject_grid_from_texts(rows));
    });
}

// The window lives on the stack and exec() blocks until it closes; entries not saved by then go
// with it.
void open_subject_settings_window(OpenTimetable& tt, QWidget* parent) {
    SubjectSettingsWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
