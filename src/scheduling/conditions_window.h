// 排课条件: the window in which the user composes, checks and saves the scheduling conditions
// of subjects, teachers and classes.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "platform/cell_table_model_qt.h"
#include "scheduling/conditions_model.h"
#include "scheduling/weekday_condition_window.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qinghe {

class DropDownCheckList;
class OpenTimetable;

// The by-weekday window works on the class page through ClassPageLink, which only this window
// hands it.
class ConditionsWindow : public QDialog, private ClassPageLink {
    Q_OBJECT
  public:
    // Filled from the open timetable; nothing is written before 保存 or 下一步.
    explicit ConditionsWindow(OpenTimetable& tt, QWidget* parent = nullptr);
    ~ConditionsWindow() override;

    const ConditionsModel& model() const { return model_; }
    ConditionsModel& model() { return model_; }

  private:
    class GridCells;
    struct GridShown;

    enum class Page { Subject = 0, Teacher = 1, Class = 2 };
    enum class MenuPlace { SubjectGrid, TeacherGrid, ClassList };

    void build_subject_page(QWidget* page);
    void build_teacher_page(QWidget* page);
    void build_class_page(QWidget* page);
    void build_menu();
    void load();
    bool page_shown(Page page) const;

    // Puts the grid's current row and selection on its view, which the table model does not
    // carry; run on each of the grid's announcements.
    void follow_grid(GridShown& shown);
    // The user moved the view's current row: the grid takes it without being shown again.
    void take_view_row(ConditionGrid& grid, int row);
    // Makes a grid's view, shown over its model, with the header of its columns.
    QTableView* make_grid(QWidget* parent, const QString& name, ConditionGrid& grid,
                          const QRect& where);
    void focus(ConditionFocus where, Page page);
    void report(const ConditionRefusal& refusal, Page page);

    SubjectDraft subject_draft() const;
    TeacherDraft teacher_draft() const;
    ClassDraft class_draft() const;

    // Subject page.
    void add_subject_condition();
    void modify_subject_condition();
    void delete_subject_condition();
    void on_subject_condition_kind();
    void on_condition_subject();
    void on_subject_reference_chosen();
    void fill_subject_condition_choices();
    void explain_subject_condition();
    void show_subject_condition_row();

    // Teacher page.
    void add_teacher_condition();
    void modify_teacher_condition();
    void on_teacher_condition_kind();
    void on_condition_teacher();
    void on_teacher_reference_chosen();
    void fill_teacher_condition_choices();
    void explain_teacher_condition();
    void propose_daily_limit();
    void show_teacher_condition_row();

    // Class page. add_class_condition is also what each marked cell of the by-weekday window
    // runs; it shows its own refusals.
    AddOutcome add_class_condition();

    // The class page as the by-weekday window sees it.
    ConditionKind class_condition_kind() const override;
    QStringList class_subjects() const override;
    QString class_subject() const override;
    void show_class_subject(const QString& subject) override;
    QList<ClassTick> class_ticks() const override;
    void set_class_ticked(int index, bool ticked) override;
    AddOutcome add_class_condition_at(const QString& weekday, int period) override;
    void add_class_condition_button();
    void modify_class_condition();
    void on_class_condition_kind();
    void on_class_period_chosen();
    void show_class_condition_row();

    // Grid commands.
    void show_table_menu(MenuPlace place, const QPoint& at);
    void fill_grid(bool down);
    void set_recommended_daily_limit();
    void set_all_recommended_daily_limits();
    void set_all_class_ticks(Qt::CheckState state);
    void invert_class_ticks();
    void delete_all(ConditionGrid& grid);
    void delete_current(ConditionGrid& grid, bool move_to_kind_column);

    // Window buttons.
    bool save_grids();
    void save_conditions_button();
    void finish_conditions_window();

    OpenTimetable& tt_;
    ConditionsModel model_;

    // The subject, teacher and class grids' sources and models, in that order.
    std::vector<std::unique_ptr<GridShown>> shown_;
    bool taking_view_row_ = false;

    QTabWidget* tabs_;
    QTableView* subject_grid_;
    QTableView* teacher_grid_;
    QTableView* class_grid_;

    QComboBox* subject_box_;            // 组合框1
    QComboBox* subject_kind_box_;       // 组合框2
    QComboBox* subject_reference_box_;  // 组合框3
    QComboBox* subject_flag_box_;       // 组合框4
    QComboBox* priority_box_;           // 组合框14
    QLabel* subject_unit_label_;        // 标签4
    QLabel* subject_explanation_;       // 标签11

    QComboBox* teacher_box_;            // 组合框5
    QComboBox* teacher_kind_box_;       // 组合框6
    QComboBox* teacher_reference_box_;  // 组合框7
    QComboBox* teacher_flag_box_;       // 组合框8
    QLabel* teacher_unit_label_;        // 标签3
    QLabel* teacher_explanation_;       // 标签12

    DropDownCheckList* class_box_;  // 选择列表框1
    QListWidget* class_list_;       // its items
    QComboBox* class_subject_box_;  // 组合框13
    QComboBox* class_kind_box_;     // 组合框10
    QComboBox* weekday_box_;        // 组合框12
    QComboBox* period_box_;         // 组合框11
    QComboBox* class_flag_box_;     // 组合框9

    QMenu* table_menu_;
    QAction* fill_down_action_;
    QAction* fill_up_action_;
    QAction* recommend_action_;
    QAction* recommend_all_action_;
    QAction* tick_all_action_;
    QAction* untick_all_action_;
    QAction* invert_action_;
};

// 设置 | 限制条件 and the other ways in: refused while the timetable is locked, otherwise the
// window shown modally.
void open_conditions_window(OpenTimetable& tt, QWidget* parent = nullptr);

}  // namespace qinghe
