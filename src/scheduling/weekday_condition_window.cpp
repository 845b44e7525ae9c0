/*
 * Builds a dialog over the class page and keeps the two in step: the subject and the class ticks
 * chosen here go straight to the page, while marks stay in the local grid until they are added.
 * Adding walks over the marks and has the page create the conditions with its own kind, subject
 * and ticks, so those must already match what the dialog shows. Changed ticks also refresh the
 * grid's shading, which comes from the timetable's master grid.
 */
#include "scheduling/weekday_condition_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/drop_down_check_list_qt.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "scheduling/condition_widgets.h"
#include "scheduling/recommended_limits.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

// The parts of the day win over day_periods, which is used only when they do not add up to more
// than 0: 4 morning, 3 afternoon and 1 evening periods give 8.
int periods_of_day(const OpenTimetable& tt) {
    const PeriodsOfDay& p = tt.periods_per_day;
    const int parts = p.morning_periods + p.afternoon_periods + p.evening_periods;
    return parts > 0 ? parts : p.day_periods;
}

int stored_school_days(const OpenTimetable& tt) {
    return school_days_per_week(tt.document().batch());
}

}  // namespace

// Lets the table model read the grid without copying it. Handing on the grid's own changes object
// lets the view follow marks and colours set directly on the grid.
class WeekdayConditionWindow::Cells : public CellSource {
  public:
    explicit Cells(const WeekdayGrid& grid) : grid_(grid) {}
    int row_count() const override { return grid_.row_count(); }
    int column_count() const override { return grid_.column_count(); }
    QString text(int row, int col) const override { return grid_.text(row, col); }
    std::optional<Colorref> background(int row, int col) const override {
        return grid_.background(row, col);
    }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    const WeekdayGrid& grid_;
};

WeekdayConditionWindow::WeekdayConditionWindow(ClassPageLink& page, OpenTimetable& tt,
                                               QWidget* parent)
    : QDialog(parent), page_(page), tt_(tt), grid_(stored_school_days(tt), periods_of_day(tt)) {
    setWindowTitle(QStringLiteral("按星期设置条件"));
    setFixedSize(600, 440);

    auto* menu_bar = new QMenuBar(this);
    table_menu_ = menu_bar->addMenu(QStringLiteral("表格"));
    table_menu_->setObjectName(QStringLiteral("表格"));
    auto* all = table_menu_->addAction(QStringLiteral("全选"));
    auto* none = table_menu_->addAction(QStringLiteral("全部取消"));
    auto* invert = table_menu_->addAction(QStringLiteral("反选"));
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu_bar);
    layout->addStretch();
    auto* body = new QWidget(this);
    body->setFixedSize(600, 410);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);

    class_box_ = make_class_check_list(body, QPoint(10, 10), 160);
    class_list_ = class_box_->list();
    subject_box_ =
        make_condition_box(body, QStringLiteral("组合框1"), {}, true, QRect(180, 10, 110, 24));
    kind_label_ = new QLabel(body);
    kind_label_->setObjectName(QStringLiteral("标签2"));
    kind_label_->setGeometry(300, 10, 100, 24);
    auto* hint = new QLabel(QStringLiteral("操作说明:请在表格内点击"), body);
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setGeometry(410, 10, 180, 24);

    model_ = std::make_unique<CellTableModel>(std::make_unique<Cells>(grid_), Qt::AlignCenter);
    view_ = new QTableView(body);
    show_cell_table(*view_, *model_);
    view_->setObjectName(QStringLiteral("高级表格1"));
    view_->setGeometry(10, 44, 580, 310);
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    // The header column and every school day share the width: at the default width a school
    // week is wider than the grid and 星期五 would need scrolling.
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* add =
        make_button(body, QStringLiteral("按钮2"), QStringLiteral("添加"), QRect(310, 366, 84, 28));
    auto* clear = make_button(body, QStringLiteral("按钮3"), QStringLiteral("清除表格"),
                              QRect(404, 366, 84, 28));
    auto* close_button =
        make_button(body, QStringLiteral("按钮1"), QStringLiteral("关闭"), QRect(498, 366, 84, 28));

    // The window mirrors the class page: its kind, subject, subjects and ticked classes.
    const ConditionKind kind = page_.class_condition_kind();
    // For a kind that is not a weekday kind, the label, the subject box and the class list stay
    // empty. The fill comes before the connections below, so this window's handlers do not send it
    // back to the page.
    if (is_weekday_kind(kind)) {
        kind_label_->setText(condition_kind_text(kind) + u':');
        subject_box_->addItem(condition_words::kAllSubjects);
        subject_box_->addItems(page_.class_subjects());
        show_box_text(subject_box_, page_.class_subject());
        // Items must keep the page's order: ticks are passed on by index alone, so item 3 here has
        // to be item 3 there.
        for (const ClassPageLink::ClassTick& tick : page_.class_ticks()) {
            class_box_->add_item(tick.name, tick.ticked);
        }
    }

    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& at) { toggle_weekday_cell(at.row(), at.column()); });
    connect(add, &QPushButton::clicked, this, [this] { apply_weekday_condition_window(); });
    connect(clear, &QPushButton::clicked, this, [this] { clear_weekday_grid(); });
    // Closing discards the marks not yet added; what was added stays on the class page.
    connect(close_button, &QPushButton::clicked, this, [this] { reject(); });
    connect(subject_box_, &QComboBox::activated, this, [this] { on_weekday_subject_chosen(); });
    connect(class_list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!ticking_) on_weekday_class_ticked(class_list_->row(item));
    });
    // Picking a class shows the periods the ticked classes keep free.
    connect(class_list_, &QListWidget::itemPressed, this, [this] { repaint_for_classes(); });
    connect(class_box_, &DropDownCheckList::menu_requested, table_menu_,
            [this](const QPoint& at) { table_menu_->popup(at); });
    connect(all, &QAction::triggered, this, [this] { select_all_weekday_classes(); });
    connect(none, &QAction::triggered, this, [this] { clear_weekday_classes(); });
    connect(invert, &QAction::triggered, this, [this] { invert_weekday_classes(); });
    fit_width_to_title(this);
}

WeekdayConditionWindow::~WeekdayConditionWindow() = default;

void WeekdayConditionWindow::toggle_weekday_cell(int row, int col) {
    // The kind is asked for at each click, so a new mark follows what the class page shows now.
    grid_.toggle(row, col, page_.class_condition_kind());
}

void WeekdayConditionWindow::apply_weekday_condition_window() {
    int appended = 0;
    bool refused = false;
    // marks() returns a separate list, so changes to the grid cannot disturb the loop. A mark's
    // day is its grid column, so the header row gives the weekday text: period 3, day 2 is passed
    // on as 星期二 and 3.
    for (const WeekdayGrid::Mark& mark : grid_.marks()) {
        const AddOutcome out = page_.add_class_condition_at(grid_.text(0, mark.day), mark.period);
        appended += out.appended;
        // A refusal is remembered but does not stop the loop; later marks are still tried.
        refused = refused || !out.success();
    }
    // The page shows refusals itself, so success is announced only when something was added and
    // nothing refused. Without marks there is no message.
    if (appended > 0 && !refused) prompts().information(QStringLiteral("添加成功"), QString());
    // Added and refused marks all go, so a second press does not send them again.
    clear_weekday_grid();
}

void WeekdayConditionWindow::clear_weekday_grid() {
    grid_.clear_marks();
}

void WeekdayConditionWindow::on_weekday_subject_chosen() {
    // add_class_condition_at() takes no subject, so the page must show the chosen one before marks
    // are added.
    page_.show_class_subject(box_text(subject_box_));
}

void WeekdayConditionWindow::on_weekday_class_ticked(int index) {
    if (QListWidgetItem* mine = class_list_->item(index)) {
        page_.set_class_ticked(index, mine->checkState() == Qt::Checked);
    }
    // A tick also picks the item, which shows the periods the ticked classes keep free.
    repaint_for_classes();
}

void WeekdayConditionWindow::repaint_for_classes() {
    const ModelChanges::Hold hold(grid_.changes());
    // White has to come first: mark_excluded() turns an already grey cell yellow when a ticked
    // class does not keep it free, so shading left from earlier ticks would give wrong colours.
    grid_.paint_white();
    grid_.mark_excluded(tt_.grid, class_box_->ticked());
}

void WeekdayConditionWindow::set_tick(int index, bool ticked) {
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    // setCheckState() emits itemChanged before it returns. Without the flag the handler would
    // repaint the grid for each class of a bulk change; the callers repaint once at the end
    // instead. As the handler stays silent, the page is told separately below.
    ticking_ = true;
    class_list_->item(index)->setCheckState(state);
    ticking_ = false;
    page_.set_class_ticked(index, ticked);
}

void WeekdayConditionWindow::select_all_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) set_tick(i, true);
    repaint_for_classes();
}

void WeekdayConditionWindow::clear_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) set_tick(i, false);
    // With no class ticked no period can be shaded, so white is the final state and the master
    // grid is not consulted.
    grid_.paint_white();
}

void WeekdayConditionWindow::invert_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) {
        set_tick(i, class_list_->item(i)->checkState() != Qt::Checked);
    }
    repaint_for_classes();
}

}  // namespace qinghe
