/*
 * Puts a PersonalTimetable on screen: the window holds the widgets, the timetable keeps the state
 * and decides what a click means. User actions run from the Qt signals wired in build() to calls
 * on the timetable; results come back through its changes() to show_timetable(), which reads
 * captions, choices, labels and logs afresh. Cell texts and colours take a path of their own,
 * through PersonalCells and a CellTableModel. The showing_ flag keeps a refresh from starting
 * another or passing for a move by the user. The statistics dialog instead works on figures
 * counted once, when it opens.
 */
#include "board/personal_timetable_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/cell_table_model_qt.h"
#include "platform/window_place_qt.h"
#include "platform/window_width_qt.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

// In pixels, whatever the window's size; fit_cells() takes it off the height before the other rows
// share the rest.
constexpr int kNoonRowHeight = 26;

// Lessons read as subject, a blank line, teacher or class.
QString shown(const QString& text) {
    // A cell of "数学\r\n\r\n李明" becomes "数学\n\n李明", three lines on screen; a lone "\r" is left as
    // it is.
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Common to both windows. The view's own headers are hidden because the headings are ordinary
// cells of the model, in row 0 (and column 0 of the timetable). The parent owns the grid.
QTableView* make_grid(QWidget* parent, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setWordWrap(true);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The colours are the adjustment's state: a selection painted over them would hide them.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

}  // namespace

// Keeps no copy: texts, colours and spans are read from the timetable at the moment the model
// asks, with the same row and column numbers. The timetable must therefore outlive the model that
// owns this.
class PersonalCells : public CellSource {
  public:
    explicit PersonalCells(const PersonalTimetable& view) : view_(view) {}
    int row_count() const override { return view_.row_count(); }
    int column_count() const override { return view_.column_count(); }
    QString text(int row, int col) const override { return shown(view_.text(row, col)); }
    std::optional<Colorref> background(int row, int col) const override {
        // Heading cells get no colour of their own, and the timetable is not asked about them.
        if (row == 0 || col == 0) return std::nullopt;
        return view_.background(row, col);
    }
    QList<CellSpan> spans() const override { return view_.spans(); }
    // The same source of changes the window subscribes to, so the model and the window's labels
    // can follow one signal.
    const ModelChanges* changes() const override { return &view_.changes(); }

  private:
    const PersonalTimetable& view_;
};

// Owns its rows, so it stays valid without the timetable, but a later change to the timetable does
// not reach it.
class StatisticsCells : public CellSource {
  public:
    explicit StatisticsCells(QList<SubjectPlacement> rows) : rows_(std::move(rows)) {}
    // One more for the heading row: five subjects make six rows, and none still leaves the
    // headings.
    int row_count() const override { return static_cast<int>(rows_.size()) + 1; }
    int column_count() const override { return 4; }
    QString text(int row, int col) const override {
        if (row == 0) {
            static const QStringList heads = {QStringLiteral("科目"), QStringLiteral("总节数"),
                                              QStringLiteral("已经排节数"),
                                              QStringLiteral("缓冲区节数")};
            // value() gives an empty text for a column past the four headings, where indexing
            // would be out of range.
            return heads.value(col);
        }
        // Row 0 has returned above, so table row 1 reads rows_[0].
        const SubjectPlacement& s = rows_[row - 1];
        switch (col) {
            case 0:
                return s.subject;
            case 1:
                return QString::number(s.total);
            case 2:
                return QString::number(s.placed);
            default:
                return QString::number(s.buffered);
        }
    }
    std::optional<Colorref> text_colour(int row, int col) const override {
        // Marks subjects that still have lessons in the 缓冲区. The row test has to come first: for
        // the heading row the index would be -1.
        if (row > 0 && col == 3 && rows_[row - 1].buffered > 0) return grid_colour::red;
        return std::nullopt;
    }

  private:
    QList<SubjectPlacement> rows_;
};

// The timetable is made before the body runs because build() hands it to the cells. Until
// set_substitution() is called, the action button is unavailable outside class mode.
PersonalTimetableWindow::PersonalTimetableWindow(OpenTimetable& tt, BoardWindows& windows,
                                                 std::optional<GridPos> master_current,
                                                 QWidget* parent)
    // Owned by its parent as a dialog is: the window system keeps it above the main window, so a
    // click on the main window's tool bar, or a message closing, never hides it there.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      timetable_(std::make_unique<PersonalTimetable>(tt, windows, master_current)) {
    setObjectName(QStringLiteral("PersonalTimetableWindow"));
    build();
    // Subscribed after build(), since the listener writes to widgets that build() creates; the
    // call after it does the first filling.
    watch_ = timetable_->changes().subscribe([this] { show_timetable(); });
    show_timetable();
    resize(961, 638);
}

// Defined here, where CellTableModel is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
PersonalTimetableWindow::~PersonalTimetableWindow() = default;

void PersonalTimetableWindow::build() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    heading->addStretch();
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("标签9"));
    QFont big = title_->font();
    big.setPointSize(16);
    big.setBold(true);
    title_->setFont(big);
    heading->addWidget(title_);
    auto* title_tail = new QLabel(QStringLiteral("课程表"), this);
    title_tail->setObjectName(QStringLiteral("标签7"));
    title_tail->setFont(big);
    heading->addWidget(title_tail);
    heading->addStretch();
    left->addLayout(heading);
    grid_ = make_grid(this, QStringLiteral("班级个人表格"));
    // The model owns the cells, and the window owns the model; the view merely refers to it.
    model_ = std::make_unique<CellTableModel>(std::make_unique<PersonalCells>(*timetable_),
                                              Qt::AlignCenter);
    show_cell_table(*grid_, *model_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // fit_cells() shares out the viewport, and a scroll bar appearing would shrink that room and
    // set off another fitting.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched, not the grid, because its size is what fit_cells() measures.
    grid_->viewport()->installEventFilter(this);
    left->addWidget(grid_, 1);
    outer->addLayout(left, 1);

    auto* side = new QVBoxLayout;
    choices_ = new QComboBox(this);
    choices_->setObjectName(QStringLiteral("组合框1"));
    side->addWidget(choices_);
    placed_ = new QLabel(this);
    placed_->setObjectName(QStringLiteral("标签1"));
    unplaced_ = new QLabel(this);
    unplaced_->setObjectName(QStringLiteral("标签2"));
    side->addWidget(placed_);
    side->addWidget(unplaced_);
    // Appends to the side column, so the order of the calls is the order on screen.
    auto make_push = [this, side](const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    // These three have no text yet: their captions depend on the mode and the name shown, and
    // show_timetable() sets them.
    previous_ = make_push(QStringLiteral("上一班"));
    next_ = make_push(QStringLiteral("下一班"));
    action_ = make_push(QStringLiteral("按钮1"));
    print_ = make_push(QStringLiteral("班级_打印"));
    print_->setText(QStringLiteral("打印"));
    // No refresh touches this state, so what a caller sets through print_button() lasts.
    print_->setEnabled(false);
    auto* class_log_head = new QLabel(QStringLiteral("班级调课记录"), this);
    class_log_head->setObjectName(QStringLiteral("标签3"));
    side->addWidget(class_log_head);
    class_log_ = new QListWidget(this);
    class_log_->setObjectName(QStringLiteral("列表框1"));
    side->addWidget(class_log_);
    class_log_count_ = new QLabel(this);
    class_log_count_->setObjectName(QStringLiteral("标签5"));
    side->addWidget(class_log_count_);
    auto* teacher_log_head = new QLabel(QStringLiteral("调课记录:"), this);
    teacher_log_head->setObjectName(QStringLiteral("标签4"));
    side->addWidget(teacher_log_head);
    teacher_log_ = new QListWidget(this);
    teacher_log_->setObjectName(QStringLiteral("列表框2"));
    side->addWidget(teacher_log_);
    teacher_log_count_ = new QLabel(this);
    teacher_log_count_->setObjectName(QStringLiteral("标签6"));
    side->addWidget(teacher_log_count_);
    QPushButton* remove = make_push(QStringLiteral("按钮2"));
    remove->setText(QStringLiteral("删除记录"));
    outer->addLayout(side);

    // activated comes from the user's choice alone; the setCurrentIndex() in show_timetable() does
    // not emit it, so a refresh never chooses again.
    connect(choices_, &QComboBox::activated, this,
            [this](int) { timetable_->choose(choices_->currentText()); });
    connect(previous_, &QPushButton::clicked, this, [this] { timetable_->show_previous(); });
    connect(next_, &QPushButton::clicked, this, [this] { timetable_->show_next(); });
    connect(action_, &QPushButton::clicked, this, [this] { open_statistics_or_substitution(); });
    connect(remove, &QPushButton::clicked, this, [this] { timetable_->delete_logs(); });
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& at) { timetable_->click(at.row(), at.column()); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area the position is already in viewport coordinates, which indexAt()
        // expects. Beyond the last cell the index is invalid and the click is dropped.
        const QModelIndex at = grid_->indexAt(pos);
        if (at.isValid()) timetable_->right_click(at.row(), at.column());
    });
    // Has to follow show_cell_table(): a view has no selection model before it has a model, and
    // gets a new one with a new model.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                // Moves made while a refresh runs are not the user's and must not be written back;
                // an invalid index means there is no current cell.
                if (!showing_ && at.isValid()) timetable_->set_current(at.row(), at.column());
            });
}

void PersonalTimetableWindow::set_substitution(std::function<void(const QString&)> open) {
    substitution_ = std::move(open);
    // The action button's availability depends on the function just stored; an empty one disables
    // it again outside class mode.
    show_timetable();
}

void PersonalTimetableWindow::show_timetable() {
    // A change reported while the widgets are being filled would come back here. The nested call
    // is dropped, and the flag is cleared at the very end, so no return may be added in between.
    if (showing_) return;
    showing_ = true;
    const PersonalTimetable& t = *timetable_;
    setWindowTitle(t.caption());
    fit_width_to_title(this);
    previous_->setText(t.previous_caption());
    next_->setText(t.next_caption());
    action_->setText(t.action_caption());
    // In class mode the button opens the statistics, which need nothing from outside; otherwise it
    // needs the substitution function.
    action_->setEnabled(t.mode() == PersonalTimetable::Mode::Class || substitution_);
    const QStringList choices = t.choices();
    QStringList listed;
    for (int i = 0; i < choices_->count(); ++i) listed.append(choices_->itemText(i));
    // Refilled only when the names differ, so an ordinary refresh leaves the list undisturbed.
    if (listed != choices) {
        choices_->clear();
        choices_->addItems(choices);
    }
    // A name missing from the choices gives -1, which leaves the box with nothing selected.
    choices_->setCurrentIndex(static_cast<int>(choices.indexOf(t.shown_name())));
    title_->setText(t.shown_name());
    placed_->setText(t.placed_label());
    unplaced_->setText(t.unplaced_label());
    const AdjustmentLogLists& logs = t.logs();
    QStringList classes, teachers;
    for (int i = 0; i < class_log_->count(); ++i) classes.append(class_log_->item(i)->text());
    for (int i = 0; i < teacher_log_->count(); ++i) teachers.append(teacher_log_->item(i)->text());
    // Clearing a list loses its scroll position and selection, so an unchanged log is left alone;
    // the teachers' log below follows the same rule.
    if (classes != logs.classes) {
        class_log_->clear();
        class_log_->addItems(logs.classes);
    }
    if (teachers != logs.teachers) {
        teacher_log_->clear();
        teacher_log_->addItems(logs.teachers);
    }
    class_log_count_->setText(t.class_log_label());
    teacher_log_count_->setText(t.teacher_log_label());
    // The timetable now shown may have other row and column counts or another noon row.
    fit_cells();
    showing_ = false;
}

// Divides the viewport evenly, rounding down, with 40 pixels as the least. At 800 by 586 with 6
// columns and 8 periods, columns are 800 / 6 = 133 wide and rows (586 - 26) / 9 = 62 high. At a
// height of 300 the share would be 274 / 9 = 30, so 40 is used and the lower rows run past the
// edge.
void PersonalTimetableWindow::fit_cells() {
    const PersonalTimetable& t = *timetable_;
    const QSize area = grid_->viewport()->size();
    const int width = std::max(40, area.width() / t.column_count());
    const int height = std::max(40, (area.height() - kNoonRowHeight) / (t.periods() + 1));
    for (int c = 0; c < t.column_count(); ++c) grid_->setColumnWidth(c, width);
    for (int r = 0; r < t.row_count(); ++r) {
        grid_->setRowHeight(r, r == t.noon_row() ? kNoonRowHeight : height);
    }
}

bool PersonalTimetableWindow::eventFilter(QObject* watched, QEvent* event) {
    // Setting cell sizes does not resize the viewport, so this does not set itself off again. The
    // event is passed on, and the grid still handles it.
    if (grid_ && watched == grid_->viewport() && event->type() == QEvent::Resize) fit_cells();
    return QWidget::eventFilter(watched, event);
}

void PersonalTimetableWindow::closeEvent(QCloseEvent* event) {
    // The list is taken before the first close, so children going away do not disturb the loop.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isWindow() tells dialogs from the labels and buttons inside this window. close() returns
        // false when the child refuses; children closed before that one stay closed.
        if (child->isWindow() && child->isVisible() && !child->close()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void PersonalTimetableWindow::open_statistics_or_substitution() {
    if (timetable_->mode() == PersonalTimetable::Mode::Class) {
        // On the stack, since exec() returns only once the dialog is closed.
        PlacementStatisticsWindow statistics(*timetable_, this);
        statistics.exec();
    } else if (substitution_) {
        substitution_(timetable_->shown_name());
    }
}

// The figures are counted from the view here and handed to the cells; the view itself is not kept.
PlacementStatisticsWindow::PlacementStatisticsWindow(const PersonalTimetable& view, QWidget* parent)
    : QDialog(parent),
      model_(std::make_unique<CellTableModel>(
          std::make_unique<StatisticsCells>(placement_statistics(view)), Qt::AlignCenter)) {
    setObjectName(QStringLiteral("PlacementStatisticsWindow"));
    setWindowTitle(placement_statistics_caption(view));
    auto* layout = new QVBoxLayout(this);
    grid_ = make_grid(this, QStringLiteral("高级表格1"));
    show_cell_table(*grid_, *model_);
    layout->addWidget(grid_);
    // The same four columns that StatisticsCells reports, 320 pixels together.
    for (int c = 0; c < 4; ++c) grid_->setColumnWidth(c, 80);
    resize(344 + 24, 216 + 24);
    fit_width_to_title(this);
}

PlacementStatisticsWindow::~PlacementStatisticsWindow() = default;

PersonalTimetableWindow* open_personal_timetable_window(OpenTimetable& tt, BoardWindows& windows,
                                                        const QString& mode,
                                                        std::optional<GridPos> master_current,
                                                        QWidget* parent, const QRect& grid_area,
                                                        const QRect& place) {
    // Must precede the construction, because the window takes its mode from here.
    tt.class_view_mode = mode;
    auto* window = new PersonalTimetableWindow(tt, windows, master_current, parent);
    // The returned pointer is good only until the window closes, or until its parent is destroyed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A default QRect is not valid, so leaving the argument out leads to the placing by area.
    if (place.isValid()) {
        window->setGeometry(place);
    } else {
        // At the top right of the grid's area: neither the main menu nor the tool bar is covered.
        place_in_area(window, grid_area, Qt::AlignRight);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace qinghe
