#include "scheduling/weekday_condition_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "timetable/open_timetable.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "scheduling/condition_widgets.h"
#include "scheduling/conditions_window.h"
#include "scheduling/recommended_limits.h"
#include "store/item_store.h"

namespace qinghe {

namespace {

int periods_of_day(const OpenTimetable& tt) {
    const PeriodsOfDay& p = tt.periods_per_day;
    const int parts = p.morning_periods + p.afternoon_periods + p.evening_periods;
    return parts > 0 ? parts : p.day_periods;
}

int stored_school_days(const OpenTimetable& tt) {
    return school_days_per_week(StoreBatch(tt.current_timetable_path, kDataPassword));
}

}  // namespace

WeekdayConditionWindow::WeekdayConditionWindow(ConditionsWindow& owner, OpenTimetable& tt,
                                               QWidget* parent)
    : QDialog(parent), owner_(owner), tt_(tt), grid_(stored_school_days(tt), periods_of_day(tt)) {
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

    subject_box_ =
        make_condition_box(body, QStringLiteral("组合框1"), {}, true, QRect(180, 10, 110, 24));
    kind_label_ = new QLabel(body);
    kind_label_->setObjectName(QStringLiteral("标签2"));
    kind_label_->setGeometry(300, 10, 100, 24);
    auto* hint = new QLabel(QStringLiteral("操作说明:请在表格内点击"), body);
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setGeometry(410, 10, 180, 24);

    view_ = new QTableWidget(body);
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

    // Made last so that, dropped down, it lies over the grid.
    class_list_ = make_class_check_list(body, QPoint(10, 10), 140);

    // The window mirrors the class page: its kind, subject, subjects and ticked classes.
    const ConditionKind kind = box_kind(owner_.class_kind_box_);
    if (is_weekday_kind(kind)) {
        kind_label_->setText(condition_kind_text(kind) + u':');
        subject_box_->addItem(condition_words::kAllSubjects);
        for (int i = 1; i < owner_.class_subject_box_->count(); ++i) {
            subject_box_->addItem(owner_.class_subject_box_->itemText(i));
        }
        show_box_text(subject_box_, box_text(owner_.class_subject_box_));
        for (int i = 0; i < owner_.class_list_->count(); ++i) {
            const QListWidgetItem* source = owner_.class_list_->item(i);
            auto* item = new QListWidgetItem(source->text(), class_list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(source->checkState());
        }
    }
    show_grid();

    connect(view_, &QTableWidget::cellClicked, this,
            [this](int row, int col) { toggle_weekday_cell(row, col); });
    connect(add, &QPushButton::clicked, this, [this] { apply_weekday_condition_window(); });
    connect(clear, &QPushButton::clicked, this, [this] { clear_weekday_grid(); });
    // Closing discards the marks not yet added; what was added stays on the class page.
    connect(close_button, &QPushButton::clicked, this, [this] { reject(); });
    connect(subject_box_, &QComboBox::activated, this, [this] { on_weekday_subject_chosen(); });
    connect(class_list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!ticking_) on_weekday_class_ticked(class_list_->row(item));
    });
    connect(class_list_, &QListWidget::itemClicked, this, [this] { repaint_for_classes(); });
    connect(class_list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        table_menu_->popup(class_list_->viewport()->mapToGlobal(at));
    });
    connect(all, &QAction::triggered, this, [this] { select_all_weekday_classes(); });
    connect(none, &QAction::triggered, this, [this] { clear_weekday_classes(); });
    connect(invert, &QAction::triggered, this, [this] { invert_weekday_classes(); });
}

void WeekdayConditionWindow::show_grid() {
    view_->setRowCount(grid_.row_count());
    view_->setColumnCount(grid_.column_count());
    for (int r = 0; r < grid_.row_count(); ++r) {
        for (int c = 0; c < grid_.column_count(); ++c) {
            QTableWidgetItem* item = view_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                view_->setItem(r, c, item);
            }
            item->setText(grid_.text(r, c));
            item->setBackground(to_qcolor(grid_.background(r, c)));
        }
    }
}

void WeekdayConditionWindow::toggle_weekday_cell(int row, int col) {
    grid_.toggle(row, col, box_kind(owner_.class_kind_box_));
    show_grid();
}

void WeekdayConditionWindow::apply_weekday_condition_window() {
    int appended = 0;
    bool refused = false;
    for (const WeekdayGrid::Mark& mark : grid_.marks()) {
        show_box_text(owner_.weekday_box_, grid_.text(0, mark.day));
        show_box_text(owner_.period_box_, QString::number(mark.period));
        const AddOutcome out = owner_.add_class_condition();
        appended += out.appended;
        refused = refused || !out.success();
    }
    if (appended > 0 && !refused) prompts().information(QStringLiteral("添加成功"), QString());
    clear_weekday_grid();
}

void WeekdayConditionWindow::clear_weekday_grid() {
    grid_.clear_marks();
    show_grid();
}

void WeekdayConditionWindow::on_weekday_subject_chosen() {
    show_box_text(owner_.class_subject_box_, box_text(subject_box_));
}

void WeekdayConditionWindow::on_weekday_class_ticked(int index) {
    QListWidgetItem* mine = class_list_->item(index);
    QListWidgetItem* theirs = owner_.class_list_->item(index);
    if (mine && theirs) theirs->setCheckState(mine->checkState());
    // A tick also picks the item, which shows the periods the ticked classes keep free.
    repaint_for_classes();
}

void WeekdayConditionWindow::repaint_for_classes() {
    grid_.paint_white();
    grid_.mark_excluded(tt_.grid, ticked_items(class_list_));
    show_grid();
}

void WeekdayConditionWindow::set_tick(int index, bool ticked) {
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    ticking_ = true;
    class_list_->item(index)->setCheckState(state);
    ticking_ = false;
    if (QListWidgetItem* theirs = owner_.class_list_->item(index)) theirs->setCheckState(state);
}

void WeekdayConditionWindow::select_all_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) set_tick(i, true);
    repaint_for_classes();
}

void WeekdayConditionWindow::clear_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) set_tick(i, false);
    grid_.paint_white();
    show_grid();
}

void WeekdayConditionWindow::invert_weekday_classes() {
    for (int i = 0; i < class_list_->count(); ++i) {
        set_tick(i, class_list_->item(i)->checkState() != Qt::Checked);
    }
    repaint_for_classes();
}

}  // namespace qinghe
