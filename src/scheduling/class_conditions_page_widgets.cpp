/*
 * Builds and drives the page on which conditions for ticked classes are composed, added, changed
 * and read back from the grid. The boxes hold the state: draft() takes a fresh snapshot of them
 * for each add or modify, and show_condition_row() goes the other way, from a grid row into the
 * boxes. The by-weekday window works through the same boxes, so its cells and the page's own
 * button share one adding path. Choosing a kind decides whether the weekday box is usable and
 * whether that window opens.
 */
#include "scheduling/class_conditions_page_widgets.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableView>

#include "platform/drop_down_check_list_qt.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "scheduling/condition_explanations.h"
#include "scheduling/condition_widgets.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace condition_words;

ClassConditionsPage::ClassConditionsPage(OpenTimetable& tt, ConditionsModel& model,
                                         ConditionsMenu& menu, const QTabWidget& tabs)
    : ConditionsPage(tt, model, model.klass, menu, tabs) {
    make_label(group(), QStringLiteral("班级"), QRect(12, 14, 150, 20));
    class_box_ = make_class_check_list(group(), QPoint(12, 34), 150);
    class_list_ = class_box_->list();
    who_box_ = labelled_box(QStringLiteral("科目"), QStringLiteral("组合框13"), {}, true, 172, 100);
    kind_box_ = labelled_box(QStringLiteral("条件"), QStringLiteral("组合框10"),
                             class_condition_kinds(), false, 282, 100);
    weekday_box_ = labelled_box(QStringLiteral("星期"), QStringLiteral("组合框12"),
                                weekday_choices(), false, 392, 90);
    period_box_ = labelled_box(QStringLiteral("节次"), QStringLiteral("组合框11"),
                               class_period_choices(), false, 492, 70);
    flag_box_ = labelled_flag_box(QStringLiteral("组合框9"), 572);
    add_buttons({QStringLiteral("按钮15"), QStringLiteral("按钮14"), QStringLiteral("按钮13"),
                 QStringLiteral("按钮12")});
    add_grid(QStringLiteral("高级表格3"));
    view()->setSelectionMode(QAbstractItemView::ContiguousSelection);

    // activated comes only from a choice by the user, not from a text set in code. Loading a grid
    // row into these boxes therefore neither opens the by-weekday window nor raises the number
    // prompt.
    connect(kind_box_, &QComboBox::activated, this, [this] { on_condition_kind(); });
    connect(period_box_, &QComboBox::activated, this, [this] { on_period_chosen(); });
    connect(class_box_, &DropDownCheckList::menu_requested, this,
            [this](const QPoint& at) { menu_.popup(ConditionsMenu::Items::Ticks, at); });
}

void ClassConditionsPage::show_choices() {
    for (const QString& name : model_.choices.classes) class_box_->add_item(name, false);
    // The all-subjects entry has to stay first, because class_subjects() returns the items after
    // the first as the real subjects.
    refill_box(who_box_, QStringList{kAllSubjects} + model_.choices.subjects);
    show_box_text(who_box_, QStringLiteral("语文"));
    show_box_text(flag_box_, condition_keys::kYes);
}

void ClassConditionsPage::set_all_ticks(Qt::CheckState state) {
    for (int i = 0; i < class_list_->count(); ++i) class_list_->item(i)->setCheckState(state);
}

void ClassConditionsPage::invert_ticks() {
    for (int i = 0; i < class_list_->count(); ++i) {
        QListWidgetItem* item = class_list_->item(i);
        // Any state other than fully checked turns into checked.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

ClassDraft ClassConditionsPage::draft() const {
    ClassDraft d;
    d.ticked = class_box_->ticked();
    d.subject = box_text(who_box_);
    d.kind = box_kind(kind_box_);
    d.weekday = box_text(weekday_box_);
    // A position kind blanks and disables the weekday box. The flag travels with the text so that
    // a weekday that does not apply can be told from one left blank.
    d.weekday_enabled = weekday_box_->isEnabled();
    d.period = box_text(period_box_);
    d.flag = box_text(flag_box_);
    return d;
}

AddOutcome ClassConditionsPage::add_class_condition() {
    // The qualifier is needed: the member of the same name hides the free function, and an
    // unqualified call would look up the member.
    const AddOutcome out = qinghe::add_class_condition(grid_, draft(), tt_.grid);
    if (out.refusal) report(*out.refusal);
    return out;
}

void ClassConditionsPage::add_condition() {
    const AddOutcome out = add_class_condition();
    // An add that succeeds without appending a row stays silent. The message sits here and not in
    // add_class_condition(), so the by-weekday window does not raise it for each cell.
    if (out.success() && out.appended > 0) {
        prompts().information(QStringLiteral("添加成功"), QString());
    }
}

// Unlike adding, this shows nothing itself; a refusal goes back to the caller.
std::optional<ConditionRefusal> ClassConditionsPage::modify_condition() {
    return modify_class_condition(grid_, draft());
}

QWidget* ClassConditionsPage::focus_target(ConditionFocus where) const {
    switch (where) {
        case ConditionFocus::ClassList:
            return class_box_;
        case ConditionFocus::Weekday:
            return weekday_box_;
        case ConditionFocus::Period:
            return period_box_;
        default:
            return ConditionsPage::focus_target(where);
    }
}

// The row that came up into the deleted one's place shows its kind as the current cell.
void ClassConditionsPage::row_deleted(int row) {
    view()->setCurrentIndex(view()->model()->index(row, 1));
}

ConditionKind ClassConditionsPage::class_condition_kind() const {
    return box_kind(kind_box_);
}

QStringList ClassConditionsPage::class_subjects() const {
    return items_after_first(who_box_);
}

QString ClassConditionsPage::class_subject() const {
    return box_text(who_box_);
}

void ClassConditionsPage::show_class_subject(const QString& subject) {
    show_box_text(who_box_, subject);
}

QList<ClassPageLink::ClassTick> ClassConditionsPage::class_ticks() const {
    QList<ClassTick> out;
    for (int i = 0; i < class_list_->count(); ++i) {
        const QListWidgetItem* item = class_list_->item(i);
        out.append({item->text(), item->checkState() == Qt::Checked});
    }
    return out;
}

// QListWidget::item gives null for an index outside the list, so such an index is ignored.
void ClassConditionsPage::set_class_ticked(int index, bool ticked) {
    if (QListWidgetItem* item = class_list_->item(index)) {
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Only weekday and period come from the cell. Subject, kind, flag and ticked classes are taken as
// they stand on the page, and the two boxes keep the cell's values afterwards.
AddOutcome ClassConditionsPage::add_class_condition_at(const QString& weekday, int period) {
    show_box_text(weekday_box_, weekday);
    show_box_text(period_box_, QString::number(period));
    return add_class_condition();
}

void ClassConditionsPage::on_condition_kind() {
    const ConditionKind kind = box_kind(kind_box_);
    if (is_position_kind(kind)) {
        show_box_text(weekday_box_, QString());
        weekday_box_->setEnabled(false);
    } else {
        // The box comes back enabled but still blank after a position kind, until a weekday is
        // chosen.
        weekday_box_->setEnabled(true);
    }
    if (is_weekday_kind(kind)) {
        // ClassPageLink is a private base, so only code inside this class can hand the page out
        // under that type.
        WeekdayConditionWindow weekday(static_cast<ClassPageLink&>(*this), tt_, window());
        weekday.exec();
    }
}

void ClassConditionsPage::on_period_chosen() {
    // For a position kind the period must be a number; a choice that reads as 0 is put back to 1
    // after the prompt.
    if (is_position_kind(box_kind(kind_box_)) && text_to_int(box_text(period_box_)) == 0) {
        prompts().information(QStringLiteral("请选择数字项"), QString());
        show_box_text(period_box_, QStringLiteral("1"));
    }
}

void ClassConditionsPage::show_condition_row() {
    const int row = grid_.current_row();
    if (row < 0) return;
    show_box_text(kind_box_, grid_.text(row, 1));
    const QString reference = grid_.text(row, 2);
    // A reference without a weekday is a plain period value, so it goes whole into the period box
    // and the weekday is blanked.
    if (!reference.contains(QStringLiteral("星期"))) {
        show_box_text(period_box_, reference);
        show_box_text(weekday_box_, QString());
    } else {
        // 星期二第3节 splits into 星期二 and 3节, and dropping 节 leaves 3 for the period box. A reference
        // that does not split into exactly two pieces leaves both boxes as they were.
        const QStringList pieces = reference.split(u'第');
        if (pieces.size() == 2) {
            show_box_text(weekday_box_, pieces[0]);
            show_box_text(period_box_, QString(pieces[1]).remove(u'节'));
        }
    }
    // The who text is the class, 班, then the subject: 3班 语文 gives 3 and 语文 once the leading blank
    // is dropped. The ticks in the class list are not changed.
    const QStringList who = grid_.text(row, 0).split(u'班');
    if (who.size() == 2) {
        QString subject = who[1];
        if (subject.startsWith(u' ')) subject.remove(0, 1);
        show_box_text(who_box_, subject);
    }
    view()->setToolTip(summarize_class_conditions_tip(grid_.records(), row));
}

}  // namespace qinghe
