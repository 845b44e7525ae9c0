/*
 * Lets the user compose teacher conditions in boxes and keep them in the grid, and proposes a
 * number when the condition limits lessons a day. A change of kind or teacher goes through
 * proposes_daily_limit, which decides whether the stored weekly total supplies the reference. Any
 * proposal is made before the explanation, so the text speaks of the new number. The menu commands
 * for recommended values go to the model instead and change stored rows, not the boxes.
 */
#include "scheduling/teacher_conditions_page_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "scheduling/condition_explanations.h"
#include "scheduling/condition_widgets.h"
#include "scheduling/recommended_limits.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace condition_words;

TeacherConditionsPage::TeacherConditionsPage(OpenTimetable& tt, ConditionsModel& model,
                                             ConditionsMenu& menu, const QTabWidget& tabs)
    : ConditionsPage(tt, model, model.teacher, menu, tabs) {
    who_box_ = labelled_box(QStringLiteral("教师"), QStringLiteral("组合框5"), {}, true, 12, 120);
    kind_box_ = labelled_box(QStringLiteral("条件"), QStringLiteral("组合框6"),
                             teacher_condition_kinds(), false, 142, 130);
    reference_box_ =
        labelled_box(QStringLiteral("参照值"), QStringLiteral("组合框7"), {}, true, 282, 120);
    unit_label_ =
        make_label(group(), QStringLiteral("节"), QRect(406, 34, 40, 24), QStringLiteral("标签3"));
    flag_box_ = labelled_flag_box(QStringLiteral("组合框8"), 452);
    add_buttons({QStringLiteral("按钮10"), QStringLiteral("按钮9"), QStringLiteral("按钮8"),
                 QStringLiteral("按钮7")});
    explanation_ = make_label(group(), QStringLiteral("说明:"), QRect(12, 100, 720, 24),
                              QStringLiteral("标签12"));
    add_grid(QStringLiteral("高级表格2"));

    // As activated comes only from the user's own picks, code that sets the boxes does not set off
    // a new proposal.
    connect(kind_box_, &QComboBox::activated, this, [this] { on_condition_kind(); });
    connect(who_box_, &QComboBox::activated, this, [this] { on_condition_teacher(); });
    connect(reference_box_, &QComboBox::activated, this, [this] { on_reference_chosen(); });
}

void TeacherConditionsPage::show_choices() {
    // All teachers come first, so items_after_first can leave that entry out of the references
    // offered.
    refill_box(who_box_, QStringList{kAllTeachers} + model_.choices.teachers);
}

TeacherDraft TeacherConditionsPage::draft() const {
    return {box_text(who_box_), box_kind(kind_box_), box_text(reference_box_), box_text(flag_box_)};
}

void TeacherConditionsPage::add_condition() {
    add_for_each_who([this](const QStringList& who_items) {
        return add_teacher_condition(grid_, draft(), who_items);
    });
}

std::optional<ConditionRefusal> TeacherConditionsPage::modify_condition() {
    return modify_teacher_condition(grid_, draft());
}

// 设为推荐值 is offered only where the current row limits a teacher's lessons a day.
std::optional<ConditionsMenu::Items> TeacherConditionsPage::grid_menu_items() const {
    const int row = grid_.current_row();
    // The row is tested before record(row) is read, since the grid may have no current row.
    const bool recommends =
        is_current() && row >= 0 && grid_.record(row).kind == ConditionKind::MaxPerDay;
    return recommends ? ConditionsMenu::Items::FillAndRecommend : ConditionsMenu::Items::Fill;
}

void TeacherConditionsPage::set_recommended_daily_limit() {
    // The command for one row depends on the grid's current row, so it acts only while this page
    // is the current one; the command for all rows needs no such test.
    if (!is_current()) return;
    model_.set_recommended_daily_limit(tt_.document().batch(), grid_.current_row());
}

void TeacherConditionsPage::set_all_recommended_daily_limits() {
    model_.set_all_recommended_daily_limits(tt_.document().batch());
}

void TeacherConditionsPage::fill_condition_choices() {
    const ReferenceChoices choices =
        teacher_reference_choices(box_kind(kind_box_), items_after_first(who_box_));
    unit_label_->setText(choices.unit_text);
    // Refilled on each call, without comparing the old list. Callers that need a certain reference
    // must set it afterwards, as on_condition_kind and show_condition_row do.
    refill_box(reference_box_, choices.items);
}

void TeacherConditionsPage::explain_condition() {
    // Without an explanation for the present texts, the earlier one stays in the label.
    if (auto text = explain_teacher_condition(box_text(who_box_), box_kind(kind_box_),
                                              box_text(reference_box_))) {
        explanation_->setText(*text);
    }
}

// True only while this page is current, a teacher is chosen and the kind is the daily limit. Both
// handlers ask it before touching the reference, so numbers of other kinds are not overwritten.
bool TeacherConditionsPage::proposes_daily_limit() const {
    return is_current() && !box_text(who_box_).isEmpty() &&
           box_kind(kind_box_) == ConditionKind::MaxPerDay;
}

// The proposal for a 一天不超过 condition, from the teacher's stored weekly total.
void TeacherConditionsPage::propose_daily_limit() {
    // Uses the stored total, while the recommended values for grid rows add up entries without the
    // part-time subjects, so the two can differ. A total of 18 over 5 days gives 3 + 1 = 4, or the
    // floor if that is higher.
    const std::optional<int> limit = recommended_daily_limit(
        tt_.document().batch(), box_text(who_box_), WeeklyLessons::StoredTotal,
        ConditionsModel::kRecommendedLimitFloor);
    // With no readable assignment value the reference stays as it was.
    if (limit) show_box_text(reference_box_, QString::number(*limit));
}

void TeacherConditionsPage::on_condition_kind() {
    fill_condition_choices();
    // Must follow the refill, which would otherwise work on the box after the proposal was put
    // there.
    if (proposes_daily_limit()) {
        propose_daily_limit();
    } else {
        // Holds back the box's signals, such as currentIndexChanged, until the end of this block
        // while its first entry is selected.
        const QSignalBlocker quiet(reference_box_);
        reference_box_->setCurrentIndex(0);
    }
    if (!box_text(who_box_).isEmpty() && !box_text(reference_box_).isEmpty()) {
        explain_condition();
        return;
    }
    explanation_->setText(teacher_kind_hint(box_text(who_box_), box_kind(kind_box_)));
}

void TeacherConditionsPage::on_condition_teacher() {
    // A change of teacher changes the proposal too, so a number entered for the previous teacher
    // is replaced if a new one can be worked out.
    if (proposes_daily_limit()) propose_daily_limit();
    if (!box_text(kind_box_).isEmpty() && !box_text(reference_box_).isEmpty()) {
        explain_condition();
    }
}

void TeacherConditionsPage::on_reference_chosen() {
    const QString teacher = box_text(who_box_);
    if (teacher.isEmpty()) return;
    // Picking a reference sets the flag to yes once a teacher is chosen, and does so before the
    // check below, so it stays set even when the message appears.
    show_box_text(flag_box_, condition_keys::kYes);
    if (keeps_teachers_apart(box_kind(kind_box_)) && box_text(reference_box_) == teacher) {
        prompts().information(QStringLiteral("错开的老师不能是同一个人!"), QString());
        return;
    }
    explain_condition();
}

void TeacherConditionsPage::show_condition_row() {
    const int row = grid_.current_row();
    if (row < 0) return;
    show_box_text(who_box_, grid_.text(row, 0));
    show_box_text(kind_box_, grid_.text(row, 1));
    show_box_text(flag_box_, grid_.text(row, 3));
    // Set here for the explanation and again after the refill, which replaces the list.
    // fill_condition_choices is called directly because on_condition_kind could put a proposal in
    // place of the row's stored number.
    show_box_text(reference_box_, grid_.text(row, 2));
    explain_condition();
    fill_condition_choices();
    show_box_text(reference_box_, grid_.text(row, 2));
    view()->setToolTip(summarize_conditions_tip(grid_.records(), row, QStringLiteral("老师")));
}

}  // namespace qinghe
