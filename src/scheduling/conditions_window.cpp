#include "scheduling/conditions_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "platform/drop_down_check_list_qt.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "scheduling/condition_explanations.h"
#include "scheduling/condition_widgets.h"
#include "scheduling/recommended_limits.h"
#include "scheduling/weekday_condition_window.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace condition_words;

namespace {

const QString kSavedMessage = QStringLiteral("已经保存设置的条件!");
const QString kSaveFailedMessage = QStringLiteral("课表文件无法写入,条件没有保存!");
const QString kFinishedMessage = QStringLiteral(
    R"(如果在一周的课表里有不安排课的节次，现在就可以在主窗口工具栏点击"设不排"后，在不排课的节次里点击鼠标；如果有某些课是固定的，可以在主窗口工具栏点击"人工排"手动预排部分特定的课。然后再点击"自动排"进行电脑排课。如果两种情况都没有，现在就可以进行自动排课。)");

QStringList flag_choices() {
    return {condition_keys::kYes, condition_keys::kNo};
}

// The who box's items after its first one (所有科目 / 所有教师).
QStringList items_after_first(const QComboBox* box) {
    QStringList out;
    for (int i = 1; i < box->count(); ++i) out.append(box->itemText(i));
    return out;
}

QStringList box_items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
    return out;
}

void refill_box(QComboBox* box, const QStringList& items) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->clearEditText();
}

}  // namespace

// A grid of conditions as its view shows it: read-only, each cell in its text colour.
class ConditionsWindow::GridCells : public CellSource {
  public:
    explicit GridCells(const ConditionGrid& grid) : grid_(grid) {}
    int row_count() const override { return grid_.row_count(); }
    int column_count() const override { return grid_.columns(); }
    QString text(int row, int col) const override { return grid_.text(row, col); }
    std::optional<Colorref> text_colour(int row, int col) const override {
        return grid_.text_colour(row, col);
    }
    QString header(int col) const override { return grid_.header().value(col); }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    const ConditionGrid& grid_;
};

struct ConditionsWindow::GridShown {
    explicit GridShown(const ConditionGrid& g) : grid(&g), cells(g) {}
    const ConditionGrid* grid;
    GridCells cells;
    CellTableModel* model = nullptr;
    QTableView* view = nullptr;
    // The view's current column, which a reset of the model drops.
    int column = 0;
    ModelChanges::Subscription changes;
};

// The models read the grids, members: they go before the members do, not when the dialog's
// own destructor hides the views.
ConditionsWindow::~ConditionsWindow() {
    for (const auto& s : shown_) delete s->model;
}

QTableView* ConditionsWindow::make_grid(QWidget* parent, const QString& name, ConditionGrid& grid,
                                        const QRect& where) {
    auto& shown = *shown_.emplace_back(std::make_unique<GridShown>(grid));
    shown.model = new CellTableModel(shown.cells, std::nullopt, this);
    auto* view = new QTableView(parent);
    shown.view = view;
    show_cell_table(*view, *shown.model);
    view->setObjectName(name);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setGeometry(where);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [&shown](const QModelIndex& at) {
                if (at.isValid()) shown.column = at.column();
            });
    // Subscribed after the table model, so the view holds the grid's rows before its current
    // row and selection are put on it.
    shown.changes = grid.changes().subscribe([this, &shown] { follow_grid(shown); });
    return view;
}

ConditionsWindow::ConditionsWindow(OpenTimetable& tt, QWidget* parent) : QDialog(parent), tt_(tt) {
    setWindowTitle(QStringLiteral("排课条件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(780, 560);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("高级选择夹1"));
    tabs_->setGeometry(10, 10, 760, 494);
    auto* subject_page = new QWidget;
    auto* teacher_page = new QWidget;
    auto* class_page = new QWidget;
    tabs_->addTab(subject_page, QStringLiteral("课程条件"));
    tabs_->addTab(teacher_page, QStringLiteral("教师条件"));
    tabs_->addTab(class_page, QStringLiteral("班级条件"));
    build_subject_page(subject_page);
    build_teacher_page(teacher_page);
    build_class_page(class_page);
    build_menu();

    auto* tutorial = new QToolButton(this);
    tutorial->setObjectName(QStringLiteral("图形按钮1"));
    tutorial->setGeometry(14, 520, 24, 24);
    tutorial->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tutorial->setToolTip(QStringLiteral("打开视频教程"));
    connect_tutorial_button(tutorial,
                            [this] { tt_.shell().play_tutorial(TutorialVideo::Conditions); });
    auto* save =
        make_button(this, QStringLiteral("按钮2"), QStringLiteral("保存"), QRect(486, 518, 84, 28));
    auto* cancel =
        make_button(this, QStringLiteral("按钮1"), QStringLiteral("取消"), QRect(582, 518, 84, 28));
    auto* next = make_button(this, QStringLiteral("按钮11"), QStringLiteral("下一步"),
                             QRect(678, 518, 84, 28));
    connect(save, &QPushButton::clicked, this, [this] { save_conditions_button(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(next, &QPushButton::clicked, this, [this] { finish_conditions_window(); });

    load();
    fit_width_to_title(this);
}

void ConditionsWindow::build_subject_page(QWidget* page) {
    auto* group = new QGroupBox(page);
    group->setGeometry(6, 6, 744, 454);
    make_label(group, QStringLiteral("科目"), QRect(12, 14, 120, 20));
    subject_box_ =
        make_condition_box(group, QStringLiteral("组合框1"), {}, true, QRect(12, 34, 120, 24));
    make_label(group, QStringLiteral("条件"), QRect(142, 14, 130, 20));
    subject_kind_box_ =
        make_condition_box(group, QStringLiteral("组合框2"), subject_condition_kinds(), false,
                           QRect(142, 34, 130, 24));
    make_label(group, QStringLiteral("参照值"), QRect(282, 14, 120, 20));
    subject_reference_box_ =
        make_condition_box(group, QStringLiteral("组合框3"), {}, true, QRect(282, 34, 120, 24));
    subject_unit_label_ =
        make_label(group, QStringLiteral("节"), QRect(406, 34, 20, 24), QStringLiteral("标签4"));
    make_label(group, QStringLiteral("调课时采用"), QRect(432, 14, 80, 20));
    subject_flag_box_ = make_condition_box(group, QStringLiteral("组合框4"), flag_choices(), false,
                                           QRect(432, 34, 80, 24));
    make_label(group, QStringLiteral("优先级"), QRect(522, 14, 60, 20));
    priority_box_ = make_condition_box(group, QStringLiteral("组合框14"), priority_choices(), false,
                                       QRect(522, 34, 60, 24));
    auto* add = make_button(group, QStringLiteral("按钮3"), QStringLiteral("添加条件"),
                            QRect(12, 68, 84, 26));
    auto* remove = make_button(group, QStringLiteral("按钮4"), QStringLiteral("删除条件"),
                               QRect(104, 68, 84, 26));
    auto* modify = make_button(group, QStringLiteral("按钮5"), QStringLiteral("修改条件"),
                               QRect(196, 68, 84, 26));
    auto* remove_all = make_button(group, QStringLiteral("按钮6"), QStringLiteral("删除所有"),
                                   QRect(288, 68, 84, 26));
    subject_explanation_ = make_label(group, QStringLiteral("说明:"), QRect(12, 100, 720, 24),
                                      QStringLiteral("标签11"));
    subject_grid_ =
        make_grid(group, QStringLiteral("高级表格1"), model_.subject, QRect(12, 130, 720, 312));

    connect(add, &QPushButton::clicked, this, [this] { add_subject_condition(); });
    connect(remove, &QPushButton::clicked, this, [this] { delete_subject_condition(); });
    connect(modify, &QPushButton::clicked, this, [this] { modify_subject_condition(); });
    connect(remove_all, &QPushButton::clicked, this, [this] { delete_all(model_.subject); });
    connect(subject_kind_box_, &QComboBox::activated, this,
            [this] { on_subject_condition_kind(); });
    connect(subject_box_, &QComboBox::activated, this, [this] { on_condition_subject(); });
    connect(subject_reference_box_, &QComboBox::activated, this,
            [this] { on_subject_reference_chosen(); });
    connect(subject_grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                take_view_row(model_.subject, at.row());
                show_subject_condition_row();
            });
    connect(subject_grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        show_table_menu(MenuPlace::SubjectGrid, subject_grid_->viewport()->mapToGlobal(at));
    });
}

void ConditionsWindow::build_teacher_page(QWidget* page) {
    auto* group = new QGroupBox(page);
    group->setGeometry(6, 6, 744, 454);
    make_label(group, QStringLiteral("教师"), QRect(12, 14, 120, 20));
    teacher_box_ =
        make_condition_box(group, QStringLiteral("组合框5"), {}, true, QRect(12, 34, 120, 24));
    make_label(group, QStringLiteral("条件"), QRect(142, 14, 130, 20));
    teacher_kind_box_ =
        make_condition_box(group, QStringLiteral("组合框6"), teacher_condition_kinds(), false,
                           QRect(142, 34, 130, 24));
    make_label(group, QStringLiteral("参照值"), QRect(282, 14, 120, 20));
    teacher_reference_box_ =
        make_condition_box(group, QStringLiteral("组合框7"), {}, true, QRect(282, 34, 120, 24));
    teacher_unit_label_ =
        make_label(group, QStringLiteral("节"), QRect(406, 34, 40, 24), QStringLiteral("标签3"));
    make_label(group, QStringLiteral("调课时采用"), QRect(452, 14, 80, 20));
    teacher_flag_box_ = make_condition_box(group, QStringLiteral("组合框8"), flag_choices(), false,
                                           QRect(452, 34, 80, 24));
    auto* add = make_button(group, QStringLiteral("按钮10"), QStringLiteral("添加条件"),
                            QRect(12, 68, 84, 26));
    auto* remove = make_button(group, QStringLiteral("按钮9"), QStringLiteral("删除条件"),
                               QRect(104, 68, 84, 26));
    auto* modify = make_button(group, QStringLiteral("按钮8"), QStringLiteral("修改条件"),
                               QRect(196, 68, 84, 26));
    auto* remove_all = make_button(group, QStringLiteral("按钮7"), QStringLiteral("删除所有"),
                                   QRect(288, 68, 84, 26));
    teacher_explanation_ = make_label(group, QStringLiteral("说明:"), QRect(12, 100, 720, 24),
                                      QStringLiteral("标签12"));
    teacher_grid_ =
        make_grid(group, QStringLiteral("高级表格2"), model_.teacher, QRect(12, 130, 720, 312));

    connect(add, &QPushButton::clicked, this, [this] { add_teacher_condition(); });
    connect(remove, &QPushButton::clicked, this, [this] { delete_current(model_.teacher, false); });
    connect(modify, &QPushButton::clicked, this, [this] { modify_teacher_condition(); });
    connect(remove_all, &QPushButton::clicked, this, [this] { delete_all(model_.teacher); });
    connect(teacher_kind_box_, &QComboBox::activated, this,
            [this] { on_teacher_condition_kind(); });
    connect(teacher_box_, &QComboBox::activated, this, [this] { on_condition_teacher(); });
    connect(teacher_reference_box_, &QComboBox::activated, this,
            [this] { on_teacher_reference_chosen(); });
    connect(teacher_grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                take_view_row(model_.teacher, at.row());
                show_teacher_condition_row();
            });
    connect(teacher_grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        show_table_menu(MenuPlace::TeacherGrid, teacher_grid_->viewport()->mapToGlobal(at));
    });
}

void ConditionsWindow::build_class_page(QWidget* page) {
    auto* group = new QGroupBox(page);
    group->setGeometry(6, 6, 744, 454);
    make_label(group, QStringLiteral("班级"), QRect(12, 14, 150, 20));
    class_box_ = make_class_check_list(group, QPoint(12, 34), 150);
    class_list_ = class_box_->list();
    make_label(group, QStringLiteral("科目"), QRect(172, 14, 100, 20));
    class_subject_box_ =
        make_condition_box(group, QStringLiteral("组合框13"), {}, true, QRect(172, 34, 100, 24));
    make_label(group, QStringLiteral("条件"), QRect(282, 14, 100, 20));
    class_kind_box_ = make_condition_box(group, QStringLiteral("组合框10"), class_condition_kinds(),
                                         false, QRect(282, 34, 100, 24));
    make_label(group, QStringLiteral("星期"), QRect(392, 14, 90, 20));
    weekday_box_ = make_condition_box(group, QStringLiteral("组合框12"), weekday_choices(), false,
                                      QRect(392, 34, 90, 24));
    make_label(group, QStringLiteral("节次"), QRect(492, 14, 70, 20));
    period_box_ = make_condition_box(group, QStringLiteral("组合框11"), class_period_choices(),
                                     false, QRect(492, 34, 70, 24));
    make_label(group, QStringLiteral("调课时采用"), QRect(572, 14, 80, 20));
    class_flag_box_ = make_condition_box(group, QStringLiteral("组合框9"), flag_choices(), false,
                                         QRect(572, 34, 80, 24));
    auto* add = make_button(group, QStringLiteral("按钮15"), QStringLiteral("添加条件"),
                            QRect(12, 68, 84, 26));
    auto* remove = make_button(group, QStringLiteral("按钮14"), QStringLiteral("删除条件"),
                               QRect(104, 68, 84, 26));
    auto* modify = make_button(group, QStringLiteral("按钮13"), QStringLiteral("修改条件"),
                               QRect(196, 68, 84, 26));
    auto* remove_all = make_button(group, QStringLiteral("按钮12"), QStringLiteral("删除所有"),
                                   QRect(288, 68, 84, 26));
    class_grid_ =
        make_grid(group, QStringLiteral("高级表格3"), model_.klass, QRect(12, 130, 720, 312));
    class_grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);

    connect(add, &QPushButton::clicked, this, [this] { add_class_condition_button(); });
    connect(remove, &QPushButton::clicked, this, [this] { delete_current(model_.klass, true); });
    connect(modify, &QPushButton::clicked, this, [this] { modify_class_condition(); });
    connect(remove_all, &QPushButton::clicked, this, [this] { delete_all(model_.klass); });
    connect(class_kind_box_, &QComboBox::activated, this, [this] { on_class_condition_kind(); });
    connect(period_box_, &QComboBox::activated, this, [this] { on_class_period_chosen(); });
    connect(class_grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                take_view_row(model_.klass, at.row());
                show_class_condition_row();
            });
    connect(class_box_, &DropDownCheckList::menu_requested, this,
            [this](const QPoint& at) { show_table_menu(MenuPlace::ClassList, at); });
}

void ConditionsWindow::build_menu() {
    table_menu_ = new QMenu(QStringLiteral("表格"), this);
    table_menu_->setObjectName(QStringLiteral("表格"));
    fill_down_action_ = table_menu_->addAction(QStringLiteral("向下填充"));
    fill_up_action_ = table_menu_->addAction(QStringLiteral("向上填充"));
    recommend_action_ = table_menu_->addAction(QStringLiteral("设为推荐值"));
    recommend_all_action_ = table_menu_->addAction(QStringLiteral("全部设为推荐值"));
    tick_all_action_ = table_menu_->addAction(QStringLiteral("全部勾上"));
    untick_all_action_ = table_menu_->addAction(QStringLiteral("全部取消"));
    invert_action_ = table_menu_->addAction(QStringLiteral("反选"));
    connect(fill_down_action_, &QAction::triggered, this, [this] { fill_grid(true); });
    connect(fill_up_action_, &QAction::triggered, this, [this] { fill_grid(false); });
    connect(recommend_action_, &QAction::triggered, this,
            [this] { set_recommended_daily_limit(); });
    connect(recommend_all_action_, &QAction::triggered, this,
            [this] { set_all_recommended_daily_limits(); });
    connect(tick_all_action_, &QAction::triggered, this,
            [this] { set_all_class_ticks(Qt::Checked); });
    connect(untick_all_action_, &QAction::triggered, this,
            [this] { set_all_class_ticks(Qt::Unchecked); });
    connect(invert_action_, &QAction::triggered, this, [this] { invert_class_ticks(); });
}

void ConditionsWindow::load() {
    model_.load(tt_.document().batch(), tt_.grade_class_counts);
    tabs_->setCurrentIndex(static_cast<int>(Page::Subject));

    for (const QString& name : model_.choices.classes) class_box_->add_item(name, false);
    refill_box(subject_box_, QStringList{kAllSubjects} + model_.choices.subjects);
    refill_box(class_subject_box_, QStringList{kAllSubjects} + model_.choices.subjects);
    refill_box(teacher_box_, QStringList{kAllTeachers} + model_.choices.teachers);
    show_box_text(class_subject_box_, QStringLiteral("语文"));
    show_box_text(class_flag_box_, condition_keys::kYes);
}

bool ConditionsWindow::page_shown(Page page) const {
    return tabs_->currentIndex() == static_cast<int>(page);
}

// ---------------------------------------------------------------------------------------------

void ConditionsWindow::follow_grid(GridShown& s) {
    // The user's own move of the current row is in the view already.
    if (taking_view_row_) return;
    const ConditionGrid& grid = *s.grid;
    QTableView* view = s.view;
    QItemSelectionModel* selection = view->selectionModel();
    {
        // The view follows the model here; only the user's moves are news to the model. The
        // table model has just announced every cell changed, so the view paints the selection
        // set here with them.
        const QSignalBlocker quiet(selection);
        selection->clearSelection();
        if (grid.current_row() >= 0) {
            selection->setCurrentIndex(s.model->index(grid.current_row(), s.column),
                                       QItemSelectionModel::NoUpdate);
        } else {
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        if (grid.selection_first() >= 0 && grid.selection_last() >= grid.selection_first()) {
            selection->select(
                QItemSelection(s.model->index(grid.selection_first(), 0),
                               s.model->index(grid.selection_last(), grid.columns() - 1)),
                QItemSelectionModel::Select);
        } else if (grid.current_row() >= 0) {
            view->selectRow(grid.current_row());
        }
    }
    // The view's own handlers of current and selection did not run while quiet.
    if (view->currentIndex().isValid()) view->scrollTo(view->currentIndex());
}

void ConditionsWindow::take_view_row(ConditionGrid& grid, int row) {
    taking_view_row_ = true;
    grid.set_current_row(row);
    taking_view_row_ = false;
}

void ConditionsWindow::focus(ConditionFocus where, Page page) {
    QWidget* target = nullptr;
    switch (where) {
        case ConditionFocus::None:
            return;
        case ConditionFocus::Who:
            target = page == Page::Subject   ? subject_box_
                     : page == Page::Teacher ? teacher_box_
                                             : class_subject_box_;
            break;
        case ConditionFocus::Kind:
            target = page == Page::Subject   ? subject_kind_box_
                     : page == Page::Teacher ? teacher_kind_box_
                                             : class_kind_box_;
            break;
        case ConditionFocus::Reference:
            target = page == Page::Subject ? subject_reference_box_ : teacher_reference_box_;
            break;
        case ConditionFocus::Flag:
            target = page == Page::Subject   ? subject_flag_box_
                     : page == Page::Teacher ? teacher_flag_box_
                                             : class_flag_box_;
            break;
        case ConditionFocus::ClassList:
            target = class_box_;
            break;
        case ConditionFocus::Weekday:
            target = weekday_box_;
            break;
        case ConditionFocus::Period:
            target = period_box_;
            break;
    }
    target->setFocus();
}

void ConditionsWindow::report(const ConditionRefusal& refusal, Page page) {
    prompts().information(refusal.message, QString());
    focus(refusal.focus, page);
}

SubjectDraft ConditionsWindow::subject_draft() const {
    return {box_text(subject_box_), box_kind(subject_kind_box_), box_text(subject_reference_box_),
            box_text(subject_flag_box_), box_text(priority_box_)};
}

TeacherDraft ConditionsWindow::teacher_draft() const {
    return {box_text(teacher_box_), box_kind(teacher_kind_box_), box_text(teacher_reference_box_),
            box_text(teacher_flag_box_)};
}

ClassDraft ConditionsWindow::class_draft() const {
    ClassDraft d;
    d.ticked = class_box_->ticked();
    d.subject = box_text(class_subject_box_);
    d.kind = box_kind(class_kind_box_);
    d.weekday = box_text(weekday_box_);
    d.weekday_enabled = weekday_box_->isEnabled();
    d.period = box_text(period_box_);
    d.flag = box_text(class_flag_box_);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Subject page.

void ConditionsWindow::add_subject_condition() {
    const int before = model_.subject.current_row();
    const AddOutcome out = qinghe::add_subject_condition(model_.subject, subject_draft(),
                                                         items_after_first(subject_box_));
    show_box_text(subject_box_, out.shown_who);
    if (model_.subject.current_row() != before || out.appended > 0) show_subject_condition_row();
    if (out.refusal) report(*out.refusal, Page::Subject);
}

void ConditionsWindow::modify_subject_condition() {
    if (auto refusal = qinghe::modify_subject_condition(model_.subject, subject_draft())) {
        report(*refusal, Page::Subject);
        return;
    }
}

void ConditionsWindow::delete_subject_condition() {
    delete_current(model_.subject, false);
}

void ConditionsWindow::fill_subject_condition_choices() {
    const ReferenceChoices choices =
        subject_reference_choices(box_kind(subject_kind_box_), items_after_first(subject_box_));
    subject_unit_label_->setVisible(choices.unit_shown);
    // The numbers stay as they are, so a number already chosen survives a change of kind.
    if (choices.unit_shown && box_items(subject_reference_box_) == choices.items) return;
    refill_box(subject_reference_box_, choices.items);
}

void ConditionsWindow::explain_subject_condition() {
    if (auto text =
            qinghe::explain_subject_condition(box_text(subject_box_), box_kind(subject_kind_box_),
                                              box_text(subject_reference_box_))) {
        subject_explanation_->setText(*text);
    }
}

void ConditionsWindow::on_subject_condition_kind() {
    fill_subject_condition_choices();
    if (!box_text(subject_box_).isEmpty() && !box_text(subject_reference_box_).isEmpty()) {
        explain_subject_condition();
        return;
    }
    subject_explanation_->setText(
        subject_kind_hint(box_text(subject_box_), box_kind(subject_kind_box_)));
}

void ConditionsWindow::on_condition_subject() {
    if (!box_text(subject_kind_box_).isEmpty() && !box_text(subject_reference_box_).isEmpty()) {
        explain_subject_condition();
    }
}

void ConditionsWindow::on_subject_reference_chosen() {
    subject_flag_box_->setCurrentIndex(0);
    const QString subject = box_text(subject_box_);
    if (subject.isEmpty()) return;
    if (keeps_subjects_apart(box_kind(subject_kind_box_)) &&
        box_text(subject_reference_box_) == subject) {
        prompts().information(QStringLiteral("错开的课程不能是同一科目!"), QString());
        return;
    }
    explain_subject_condition();
}

void ConditionsWindow::show_subject_condition_row() {
    const int row = model_.subject.current_row();
    if (row < 0) return;
    const ConditionGrid& g = model_.subject;
    show_box_text(subject_box_, g.text(row, 0));
    show_box_text(subject_kind_box_, g.text(row, 1));
    show_box_text(subject_reference_box_, g.text(row, 2));
    show_box_text(subject_flag_box_, g.text(row, 3));
    explain_subject_condition();
    fill_subject_condition_choices();
    show_box_text(subject_reference_box_, g.text(row, 2));
    subject_grid_->setToolTip(summarize_conditions_tip(g.records(), row, QStringLiteral("科目")));
}

// ---------------------------------------------------------------------------------------------
// Teacher page.

void ConditionsWindow::add_teacher_condition() {
    const int before = model_.teacher.current_row();
    const AddOutcome out = qinghe::add_teacher_condition(model_.teacher, teacher_draft(),
                                                         items_after_first(teacher_box_));
    show_box_text(teacher_box_, out.shown_who);
    if (model_.teacher.current_row() != before || out.appended > 0) show_teacher_condition_row();
    if (out.refusal) report(*out.refusal, Page::Teacher);
}

void ConditionsWindow::modify_teacher_condition() {
    if (auto refusal = qinghe::modify_teacher_condition(model_.teacher, teacher_draft())) {
        report(*refusal, Page::Teacher);
        return;
    }
}

void ConditionsWindow::fill_teacher_condition_choices() {
    const ReferenceChoices choices =
        teacher_reference_choices(box_kind(teacher_kind_box_), items_after_first(teacher_box_));
    teacher_unit_label_->setText(choices.unit_text);
    refill_box(teacher_reference_box_, choices.items);
}

void ConditionsWindow::explain_teacher_condition() {
    if (auto text =
            qinghe::explain_teacher_condition(box_text(teacher_box_), box_kind(teacher_kind_box_),
                                              box_text(teacher_reference_box_))) {
        teacher_explanation_->setText(*text);
    }
}

// The proposal for a 一天不超过 condition, from the teacher's stored weekly total.
void ConditionsWindow::propose_daily_limit() {
    const std::optional<int> limit = recommended_daily_limit(
        tt_.document().batch(), box_text(teacher_box_), WeeklyLessons::StoredTotal,
        ConditionsModel::kRecommendedLimitFloor);
    if (limit) show_box_text(teacher_reference_box_, QString::number(*limit));
}

void ConditionsWindow::on_teacher_condition_kind() {
    fill_teacher_condition_choices();
    if (page_shown(Page::Teacher) && !box_text(teacher_box_).isEmpty() &&
        box_kind(teacher_kind_box_) == ConditionKind::MaxPerDay) {
        propose_daily_limit();
    } else {
        const QSignalBlocker quiet(teacher_reference_box_);
        teacher_reference_box_->setCurrentIndex(0);
    }
    if (!box_text(teacher_box_).isEmpty() && !box_text(teacher_reference_box_).isEmpty()) {
        explain_teacher_condition();
        return;
    }
    teacher_explanation_->setText(
        teacher_kind_hint(box_text(teacher_box_), box_kind(teacher_kind_box_)));
}

void ConditionsWindow::on_condition_teacher() {
    if (page_shown(Page::Teacher) && !box_text(teacher_box_).isEmpty() &&
        box_kind(teacher_kind_box_) == ConditionKind::MaxPerDay) {
        propose_daily_limit();
    }
    if (!box_text(teacher_kind_box_).isEmpty() && !box_text(teacher_reference_box_).isEmpty()) {
        explain_teacher_condition();
    }
}

void ConditionsWindow::on_teacher_reference_chosen() {
    const QString teacher = box_text(teacher_box_);
    if (teacher.isEmpty()) return;
    show_box_text(teacher_flag_box_, condition_keys::kYes);
    if (keeps_teachers_apart(box_kind(teacher_kind_box_)) &&
        box_text(teacher_reference_box_) == teacher) {
        prompts().information(QStringLiteral("错开的老师不能是同一个人!"), QString());
        return;
    }
    explain_teacher_condition();
}

void ConditionsWindow::show_teacher_condition_row() {
    const int row = model_.teacher.current_row();
    if (row < 0) return;
    const ConditionGrid& g = model_.teacher;
    show_box_text(teacher_box_, g.text(row, 0));
    show_box_text(teacher_kind_box_, g.text(row, 1));
    show_box_text(teacher_flag_box_, g.text(row, 3));
    show_box_text(teacher_reference_box_, g.text(row, 2));
    explain_teacher_condition();
    fill_teacher_condition_choices();
    show_box_text(teacher_reference_box_, g.text(row, 2));
    teacher_grid_->setToolTip(summarize_conditions_tip(g.records(), row, QStringLiteral("老师")));
}

// ---------------------------------------------------------------------------------------------
// Class page.

AddOutcome ConditionsWindow::add_class_condition() {
    const AddOutcome out = qinghe::add_class_condition(model_.klass, class_draft(), tt_.grid);
    if (out.refusal) report(*out.refusal, Page::Class);
    return out;
}

ConditionKind ConditionsWindow::class_condition_kind() const {
    return box_kind(class_kind_box_);
}

QStringList ConditionsWindow::class_subjects() const {
    return items_after_first(class_subject_box_);
}

QString ConditionsWindow::class_subject() const {
    return box_text(class_subject_box_);
}

void ConditionsWindow::show_class_subject(const QString& subject) {
    show_box_text(class_subject_box_, subject);
}

QList<ClassPageLink::ClassTick> ConditionsWindow::class_ticks() const {
    QList<ClassTick> out;
    for (int i = 0; i < class_list_->count(); ++i) {
        const QListWidgetItem* item = class_list_->item(i);
        out.append({item->text(), item->checkState() == Qt::Checked});
    }
    return out;
}

void ConditionsWindow::set_class_ticked(int index, bool ticked) {
    if (QListWidgetItem* item = class_list_->item(index)) {
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

AddOutcome ConditionsWindow::add_class_condition_at(const QString& weekday, int period) {
    show_box_text(weekday_box_, weekday);
    show_box_text(period_box_, QString::number(period));
    return add_class_condition();
}

void ConditionsWindow::add_class_condition_button() {
    const AddOutcome out = add_class_condition();
    if (out.success() && out.appended > 0) {
        prompts().information(QStringLiteral("添加成功"), QString());
    }
}

void ConditionsWindow::modify_class_condition() {
    if (auto refusal = qinghe::modify_class_condition(model_.klass, class_draft())) {
        report(*refusal, Page::Class);
        return;
    }
}

void ConditionsWindow::on_class_condition_kind() {
    const ConditionKind kind = box_kind(class_kind_box_);
    if (is_position_kind(kind)) {
        show_box_text(weekday_box_, QString());
        weekday_box_->setEnabled(false);
    } else {
        weekday_box_->setEnabled(true);
    }
    if (is_weekday_kind(kind)) {
        WeekdayConditionWindow window(static_cast<ClassPageLink&>(*this), tt_, this);
        window.exec();
    }
}

void ConditionsWindow::on_class_period_chosen() {
    if (is_position_kind(box_kind(class_kind_box_)) && text_to_int(box_text(period_box_)) == 0) {
        prompts().information(QStringLiteral("请选择数字项"), QString());
        show_box_text(period_box_, QStringLiteral("1"));
    }
}

void ConditionsWindow::show_class_condition_row() {
    const int row = model_.klass.current_row();
    if (row < 0) return;
    const ConditionGrid& g = model_.klass;
    show_box_text(class_kind_box_, g.text(row, 1));
    const QString reference = g.text(row, 2);
    if (!reference.contains(QStringLiteral("星期"))) {
        show_box_text(period_box_, reference);
        show_box_text(weekday_box_, QString());
    } else {
        const QStringList pieces = reference.split(u'第');
        if (pieces.size() == 2) {
            show_box_text(weekday_box_, pieces[0]);
            show_box_text(period_box_, QString(pieces[1]).remove(u'节'));
        }
    }
    const QStringList who = g.text(row, 0).split(u'班');
    if (who.size() == 2) {
        QString subject = who[1];
        if (subject.startsWith(u' ')) subject.remove(0, 1);
        show_box_text(class_subject_box_, subject);
    }
    class_grid_->setToolTip(summarize_class_conditions_tip(g.records(), row));
}

// ---------------------------------------------------------------------------------------------
// Grid commands.

void ConditionsWindow::show_table_menu(MenuPlace place, const QPoint& at) {
    const bool grid = place != MenuPlace::ClassList;
    bool recommend = place == MenuPlace::SubjectGrid;
    if (place == MenuPlace::TeacherGrid) {
        const int row = model_.teacher.current_row();
        recommend = page_shown(Page::Teacher) && row >= 0 &&
                    model_.teacher.record(row).kind == ConditionKind::MaxPerDay;
    }
    fill_down_action_->setVisible(grid);
    fill_up_action_->setVisible(grid);
    recommend_action_->setVisible(recommend);
    recommend_all_action_->setVisible(recommend);
    tick_all_action_->setVisible(!grid);
    untick_all_action_->setVisible(!grid);
    invert_action_->setVisible(!grid);
    table_menu_->popup(at);
}

void ConditionsWindow::fill_grid(bool down) {
    const bool subject = page_shown(Page::Subject);
    ConditionGrid& grid = subject ? model_.subject : model_.teacher;
    const QTableView* view = subject ? subject_grid_ : teacher_grid_;
    const int row = grid.current_row();
    const int col = view->currentIndex().column();
    if (row < 0 || col < 0) return;
    if (down) {
        fill_down(grid, row, col);
    } else {
        fill_up(grid, row, col, !subject);
    }
}

void ConditionsWindow::set_recommended_daily_limit() {
    if (!page_shown(Page::Teacher)) return;
    model_.set_recommended_daily_limit(tt_.document().batch(), model_.teacher.current_row());
}

void ConditionsWindow::set_all_recommended_daily_limits() {
    model_.set_all_recommended_daily_limits(tt_.document().batch());
}

void ConditionsWindow::set_all_class_ticks(Qt::CheckState state) {
    for (int i = 0; i < class_list_->count(); ++i) class_list_->item(i)->setCheckState(state);
}

void ConditionsWindow::invert_class_ticks() {
    for (int i = 0; i < class_list_->count(); ++i) {
        QListWidgetItem* item = class_list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void ConditionsWindow::delete_all(ConditionGrid& grid) {
    grid.clear();
}

void ConditionsWindow::delete_current(ConditionGrid& grid, bool move_to_kind_column) {
    const int row = grid.current_row();
    if (row < 0) return;
    grid.remove_row(row);
    grid.set_current_row(row < grid.row_count() ? row : grid.row_count() - 1);
    if (move_to_kind_column && row < grid.row_count()) {
        class_grid_->setCurrentIndex(class_grid_->model()->index(row, 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Window buttons.

bool ConditionsWindow::save_grids() {
    bool saved = false;
    if (tt_.is_open()) {
        StoreBatch file = tt_.document().batch();
        saved = file.state() == StoreState::Readable && model_.save(file) && file.commit();
    }
    if (!saved) prompts().information(kSaveFailedMessage, QString());
    return saved;
}

void ConditionsWindow::save_conditions_button() {
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    if (save_grids()) prompts().information(kSavedMessage, QString());
}

void ConditionsWindow::finish_conditions_window() {
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    if (!save_grids()) return;
    prompts().information(kFinishedMessage, QString());
    accept();
}

void open_conditions_window(OpenTimetable& tt, QWidget* parent) {
    if (!pass_lock_guard(tt, LockMessage::Command)) return;
    ConditionsWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
