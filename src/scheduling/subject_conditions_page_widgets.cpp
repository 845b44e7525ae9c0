/*
 * Lets the user compose subject conditions in a row of boxes and keep them in the grid below.
 * Choices in the boxes refresh the reference list and the explanation; draft gathers the boxes for
 * adding or modifying, and show_condition_row carries a grid row back into them. The reference
 * list depends on the chosen kind, so it has to be refilled whenever the kind changes, and the
 * explanation is made from the texts the boxes hold at that moment.
 */
#include "scheduling/subject_conditions_page_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "scheduling/condition_explanations.h"
#include "scheduling/condition_widgets.h"

namespace qinghe {

using namespace condition_words;

SubjectConditionsPage::SubjectConditionsPage(OpenTimetable& tt, ConditionsModel& model,
                                             ConditionsMenu& menu, const QTabWidget& tabs)
    : ConditionsPage(tt, model, model.subject, menu, tabs) {
    who_box_ = labelled_box(QStringLiteral("科目"), QStringLiteral("组合框1"), {}, true, 12, 120);
    kind_box_ = labelled_box(QStringLiteral("条件"), QStringLiteral("组合框2"),
                             subject_condition_kinds(), false, 142, 130);
    reference_box_ =
        labelled_box(QStringLiteral("参照值"), QStringLiteral("组合框3"), {}, true, 282, 120);
    unit_label_ =
        make_label(group(), QStringLiteral("节"), QRect(406, 34, 20, 24), QStringLiteral("标签4"));
    flag_box_ = labelled_flag_box(QStringLiteral("组合框4"), 432);
    priority_box_ = labelled_box(QStringLiteral("优先级"), QStringLiteral("组合框14"),
                                 priority_choices(), false, 522, 60);
    add_buttons({QStringLiteral("按钮3"), QStringLiteral("按钮4"), QStringLiteral("按钮5"),
                 QStringLiteral("按钮6")});
    explanation_ = make_label(group(), QStringLiteral("说明:"), QRect(12, 100, 720, 24),
                              QStringLiteral("标签11"));
    add_grid(QStringLiteral("高级表格1"));

    // Qt sends activated only when the user picks an entry, not when code sets one, so filling the
    // boxes from a grid row does not start these handlers.
    connect(kind_box_, &QComboBox::activated, this, [this] { on_condition_kind(); });
    connect(who_box_, &QComboBox::activated, this, [this] { on_condition_subject(); });
    connect(reference_box_, &QComboBox::activated, this, [this] { on_reference_chosen(); });
}

void SubjectConditionsPage::show_choices() {
    // The entry for all subjects goes first, where items_after_first can pass over it when
    // subjects are offered as references.
    refill_box(who_box_, QStringList{kAllSubjects} + model_.choices.subjects);
}

SubjectDraft SubjectConditionsPage::draft() const {
    // Matched to the fields of SubjectDraft by position, so the order here must follow the struct.
    return {box_text(who_box_), box_kind(kind_box_), box_text(reference_box_), box_text(flag_box_),
            box_text(priority_box_)};
}

void SubjectConditionsPage::add_condition() {
    add_for_each_who([this](const QStringList& who_items) {
        // draft() is called inside the lambda, so the boxes are read each time it runs rather than
        // once beforehand.
        return add_subject_condition(grid_, draft(), who_items);
    });
}

std::optional<ConditionRefusal> SubjectConditionsPage::modify_condition() {
    return modify_subject_condition(grid_, draft());
}

std::optional<ConditionsMenu::Items> SubjectConditionsPage::grid_menu_items() const {
    return ConditionsMenu::Items::FillAndRecommend;
}

void SubjectConditionsPage::fill_condition_choices() {
    const ReferenceChoices choices =
        subject_reference_choices(box_kind(kind_box_), items_after_first(who_box_));
    unit_label_->setVisible(choices.unit_shown);
    // The numbers stay as they are, so a number already chosen survives a change of kind.
    if (choices.unit_shown) {
        QStringList offered;
        for (int i = 0; i < reference_box_->count(); ++i)
            offered.append(reference_box_->itemText(i));
        // The box is left alone only if the entries agree in number, text and order.
        if (offered == choices.items) return;
    }
    refill_box(reference_box_, choices.items);
}

void SubjectConditionsPage::explain_condition() {
    // When there is no explanation for these texts, the label keeps what it showed before.
    if (auto text = explain_subject_condition(box_text(who_box_), box_kind(kind_box_),
                                              box_text(reference_box_))) {
        explanation_->setText(*text);
    }
}

void SubjectConditionsPage::on_condition_kind() {
    // Refilled first, because this can change the reference text that the test below and the
    // explanation read.
    fill_condition_choices();
    if (!box_text(who_box_).isEmpty() && !box_text(reference_box_).isEmpty()) {
        explain_condition();
        return;
    }
    explanation_->setText(subject_kind_hint(box_text(who_box_), box_kind(kind_box_)));
}

void SubjectConditionsPage::on_condition_subject() {
    if (!box_text(kind_box_).isEmpty() && !box_text(reference_box_).isEmpty()) {
        explain_condition();
    }
}

void SubjectConditionsPage::on_reference_chosen() {
    // A newly picked reference puts the flag back to its first entry, even while no subject is
    // chosen.
    flag_box_->setCurrentIndex(0);
    const QString subject = box_text(who_box_);
    if (subject.isEmpty()) return;
    // A subject cannot be kept apart from itself. The message leaves the picked text in the box
    // and skips the explanation.
    if (keeps_subjects_apart(box_kind(kind_box_)) && box_text(reference_box_) == subject) {
        prompts().information(QStringLiteral("错开的课程不能是同一科目!"), QString());
        return;
    }
    explain_condition();
}

void SubjectConditionsPage::show_condition_row() {
    const int row = grid_.current_row();
    if (row < 0) return;
    show_box_text(who_box_, grid_.text(row, 0));
    show_box_text(kind_box_, grid_.text(row, 1));
    // The reference is shown twice. explain_condition needs the row's value in the box now, and
    // fill_condition_choices may then replace the list for the row's kind, so the value is put
    // back afterwards.
    show_box_text(reference_box_, grid_.text(row, 2));
    show_box_text(flag_box_, grid_.text(row, 3));
    explain_condition();
    fill_condition_choices();
    show_box_text(reference_box_, grid_.text(row, 2));
    view()->setToolTip(summarize_conditions_tip(grid_.records(), row, QStringLiteral("科目")));
}

}  // namespace qinghe
