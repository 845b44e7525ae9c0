// The add-assignment window (添加任课): builds a teacher's entries in the grid by teachers by
// picking a class, a free subject and the weekly periods, lists, reorders and removes them.
#pragma once

#include <QDialog>

#include "platform/model_changes.h"
#include "setup/add_assignment.h"
#include "setup/assignment_removal.h"
#include "setup/assignments.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace qinghe {

class OpenTimetable;

// What the add-assignment window needs of the assignment window it works for. The assignment
// window implements it over its grid by teachers.
class AssignmentGridLink {
  public:
    virtual ~AssignmentGridLink() = default;
    virtual AssignmentTeacherLayout& teacher_layout() = 0;
    virtual AssignmentWindowState& window_state() = 0;
    // The grid cursor, in grid rows and columns (row 0 the header).
    virtual int current_row() const = 0;
    virtual int current_column() const = 0;
    // Moves the grid cursor and does what the assignment window does when its cursor moves.
    virtual void set_current_cell(int row, int column) = 0;
    // The layout was changed here, in the teacher's `row` (0 for none): the grid puts its rows,
    // colours and summary in order again and announces it; `columns_added` asks to fit the
    // columns to their texts as well.
    virtual void teacher_layout_changed(int row, bool columns_added) = 0;
    // Where the grid announces its changes, whoever made them; the window's lists follow.
    virtual const ModelChanges& grid_changes() const = 0;
};

class AddAssignmentWindow : public QDialog {
    Q_OBJECT
  public:
    AddAssignmentWindow(OpenTimetable& tt, AssignmentGridLink& grid, QWidget* parent = nullptr);

    // The assignment grid's cursor moved to `row`: that teacher becomes the current one.
    void follow_grid_row(int row);
    // The assignment grid changed: the teachers and the chosen teacher's entries are listed
    // again, the choices kept where the lists did not change.
    void refresh_from_grid();

    // The current teacher's grid row (0 while none is chosen).
    int teacher_row() const { return teacher_row_; }

  private:
    void show_teacher_assignments();
    void list_class_subjects();
    void show_subject_periods();
    void add_chosen_assignment();
    void follow_selected_entry();
    void move_entry(int step);
    void delete_selected_entry();
    void delete_teacher_entries();
    void delete_all_teacher_entries();
    void list_teachers();
    void list_entries(int row);
    void show_total();
    void after_layout_change(bool columns_added);

    OpenTimetable& tt_;
    AssignmentGridLink& grid_;
    ModelChanges::Subscription grid_changes_;
    int teacher_row_ = 0;
    int listed_row_ = 0;  // the row whose entries 列表框4 shows

    QListWidget* teachers_ = nullptr;  // 列表框3
    QListWidget* classes_ = nullptr;   // 列表框1
    QListWidget* subjects_ = nullptr;  // 列表框2
    QLineEdit* periods_ = nullptr;     // 编辑框2
    QPushButton* add_ = nullptr;       // 按钮1
    QLabel* teacher_ = nullptr;        // 标签7
    QLabel* total_ = nullptr;          // 标签8
    QLabel* heading_ = nullptr;        // 标签10
    QListWidget* entries_ = nullptr;   // 列表框4
    QPushButton* up_ = nullptr;        // 按钮2
    QPushButton* down_ = nullptr;      // 按钮3
    QMenu* delete_menu_ = nullptr;     // 删除
};

// 编辑任课: opens the window beside the assignment window, not modally, for the cursor row's
// teacher; the caller shows its grid by teachers first. The window deletes itself when closed. The
// caller keeps the pointer (QPointer) to forward cursor moves and to close it when the
// assignment window closes.
AddAssignmentWindow* open_add_assignment_window(OpenTimetable& tt, AssignmentGridLink& grid,
                                                QWidget* parent);

// 添加任课 of the grid's pop-up menu: the same window, modally, for the cursor row's teacher.
void exec_add_assignment_window(OpenTimetable& tt, AssignmentGridLink& grid, QWidget* parent);

}  // namespace qinghe
