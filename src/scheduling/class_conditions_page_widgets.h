// 班级条件: the conditions window's page of class conditions, which the by-weekday window works on.
#pragma once

#include "scheduling/conditions_page_widgets.h"
#include "scheduling/weekday_condition_window.h"

class QListWidget;

namespace qinghe {

class DropDownCheckList;

// The by-weekday window works on this page through ClassPageLink, which only the page hands it.
class ClassConditionsPage : public ConditionsPage, private ClassPageLink {
    Q_OBJECT
  public:
    ClassConditionsPage(OpenTimetable& tt, ConditionsModel& model, ConditionsMenu& menu,
                        const QTabWidget& tabs);

    void show_choices() override;
    // 全部勾上, 全部取消 and 反选 on the class list.
    void set_all_ticks(Qt::CheckState state);
    void invert_ticks();

  private:
    ClassDraft draft() const;
    // What 添加条件 and each marked cell of the by-weekday window run; shows its own refusals.
    AddOutcome add_class_condition();
    void add_condition() override;
    std::optional<ConditionRefusal> modify_condition() override;
    void show_condition_row() override;
    QWidget* focus_target(ConditionFocus where) const override;
    void row_deleted(int row) override;

    // The page as the by-weekday window sees it.
    ConditionKind class_condition_kind() const override;
    QStringList class_subjects() const override;
    QString class_subject() const override;
    void show_class_subject(const QString& subject) override;
    QList<ClassTick> class_ticks() const override;
    void set_class_ticked(int index, bool ticked) override;
    AddOutcome add_class_condition_at(const QString& weekday, int period) override;

    void on_condition_kind();
    void on_period_chosen();

    DropDownCheckList* class_box_;  // 选择列表框1
    QListWidget* class_list_;       // its items
    QComboBox* weekday_box_;        // 组合框12
    QComboBox* period_box_;         // 组合框11
};

}  // namespace qinghe
