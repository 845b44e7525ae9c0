// 排课条件: the window in which the user composes, checks and saves the scheduling conditions
// of subjects, teachers and classes, one page each.
#pragma once

#include <QDialog>
#include <memory>

#include "scheduling/conditions_model.h"
#include "scheduling/conditions_page_widgets.h"

class QTabWidget;

namespace qinghe {

class ClassConditionsPage;
class OpenTimetable;
class SubjectConditionsPage;
class TeacherConditionsPage;

// Holds the model the three pages show and the menu they share, and saves the model.
class ConditionsWindow : public QDialog {
    Q_OBJECT
  public:
    // Filled from the open timetable; nothing is written before 保存 or 下一步.
    explicit ConditionsWindow(OpenTimetable& tt, QWidget* parent = nullptr);
    ~ConditionsWindow() override;

    const ConditionsModel& model() const { return model_; }
    ConditionsModel& model() { return model_; }

  private:
    // Takes each command of the menu to the page it works on.
    void route_menu();
    void load();

    bool save_grids();
    void save_conditions_button();
    void finish_conditions_window();

    OpenTimetable& tt_;
    ConditionsModel model_;
    ConditionsMenu menu_;

    // The pages show the model's grids and take the menu's commands: declared after both, the
    // tabs and their pages go first.
    std::unique_ptr<QTabWidget> tabs_;
    SubjectConditionsPage* subject_page_;
    TeacherConditionsPage* teacher_page_;
    ClassConditionsPage* class_page_;
};

// 设置 | 限制条件 and the other ways in: refused while the timetable is locked, otherwise the
// window shown modally.
void open_conditions_window(OpenTimetable& tt, QWidget* parent = nullptr);

}  // namespace qinghe
