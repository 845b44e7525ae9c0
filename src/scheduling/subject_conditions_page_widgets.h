// 课程条件: the page of the conditions window on which conditions of subjects are composed.
#pragma once

#include "scheduling/conditions_page_widgets.h"

class QLabel;

namespace qinghe {

class SubjectConditionsPage : public ConditionsPage {
    Q_OBJECT
  public:
    SubjectConditionsPage(OpenTimetable& tt, ConditionsModel& model, ConditionsMenu& menu,
                          const QTabWidget& tabs);

    void show_choices() override;

  private:
    SubjectDraft draft() const;
    void add_condition() override;
    std::optional<ConditionRefusal> modify_condition() override;
    void show_condition_row() override;
    std::optional<ConditionsMenu::Items> grid_menu_items() const override;

    void on_condition_kind();
    void on_condition_subject();
    void on_reference_chosen();
    void fill_condition_choices();
    void explain_condition();

    QComboBox* priority_box_;  // 组合框14
    QLabel* unit_label_;       // 标签4
    QLabel* explanation_;      // 标签11
};

}  // namespace qinghe
