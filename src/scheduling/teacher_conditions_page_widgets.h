// 教师条件: the page of the conditions window on which conditions of teachers are composed.
#pragma once

#include "scheduling/conditions_page_widgets.h"

class QLabel;

namespace qinghe {

class TeacherConditionsPage : public ConditionsPage {
    Q_OBJECT
  public:
    TeacherConditionsPage(OpenTimetable& tt, ConditionsModel& model, ConditionsMenu& menu,
                          const QTabWidget& tabs);

    void show_choices() override;
    // 设为推荐值 on the current row, while this page is shown.
    void set_recommended_daily_limit();
    // 全部设为推荐值.
    void set_all_recommended_daily_limits();

  private:
    TeacherDraft draft() const;
    void add_condition() override;
    std::optional<ConditionRefusal> modify_condition() override;
    void show_condition_row() override;
    std::optional<ConditionsMenu::Items> grid_menu_items() const override;

    void on_condition_kind();
    void on_condition_teacher();
    void on_reference_chosen();
    void fill_condition_choices();
    void explain_condition();
    // A daily limit is proposed while the page is shown, for a teacher chosen and 一天不超过.
    bool proposes_daily_limit() const;
    void propose_daily_limit();

    QLabel* unit_label_;   // 标签3
    QLabel* explanation_;  // 标签12
};

}  // namespace qinghe
