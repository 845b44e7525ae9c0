// 老师分组: putting teachers into groups; the guided setup's step after the assignments.
#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QMenu;

namespace qinghe {

class OpenTimetable;

class TeacherGroupWindow : public QDialog {
    Q_OBJECT
  public:
    // Lists every teacher, unchecked, and the group names; no group is chosen.
    explicit TeacherGroupWindow(OpenTimetable& tt, QWidget* parent = nullptr);

  private:
    QStringList checked_teachers() const;
    void set_all_checks(Qt::CheckState state);
    void invert_teacher_checks();
    void show_members(const QStringList& members);
    void show_group_members();
    // The group names as stored now, the chosen one kept while it is still among them.
    void show_group_names();
    void save_group_members_button();
    void clear_group_members_button();
    void back_to_assignments();
    void next_to_class_heads();

    OpenTimetable& tt_;
    QListWidget* teacher_list_;
    QComboBox* group_box_;
    QListWidget* member_list_;
    QMenu* check_menu_;
};

// 设置 | 教师分组 and the guided setup: the window, modal; it opens even while locked, to
// browse the groups.
void open_teacher_group_window(OpenTimetable& tt, QWidget* parent = nullptr);

}  // namespace qinghe
