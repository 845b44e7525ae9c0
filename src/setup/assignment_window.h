// 教师任课设置: the teachers and what each of them teaches, by teachers or by classes, the third
// step of the guided setup.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/cell_table_model_qt.h"
#include "setup/add_assignment_window.h"
#include "setup/assignment_grid.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace qinghe {

class AssignmentWindow;
class OpenTimetable;
class StoreBatch;

// What the window reaches in the folders that build on this one, given by whoever opens it.
struct AssignmentWindowHooks {
    // 打印通知, called once the grid shows the teachers; the button is disabled without it.
    std::function<void(AssignmentWindow&)> open_notices;
    // Every close of the window: the word processor's template goes back if still exchanged.
    std::function<void()> closing;
};

class AssignmentWindow : public QDialog, public AssignmentGridLink {
    Q_OBJECT
  public:
    // Built by teachers from the open timetable; nothing is written before 保存设置 or 下一步.
    explicit AssignmentWindow(OpenTimetable& tt, QWidget* parent = nullptr,
                              AssignmentWindowHooks hooks = {});
    ~AssignmentWindow() override;

    AssignmentGrid& grid() { return grid_; }
    const AssignmentGrid& grid() const { return grid_; }

    // The add-assignment window's view of the grid.
    AssignmentTeacherLayout& teacher_layout() override { return grid_.teachers(); }
    AssignmentWindowState& window_state() override { return grid_.state(); }
    int current_row() const override { return grid_.current_row(); }
    int current_column() const override { return grid_.current_column(); }
    void set_current_cell(int row, int column) override;
    const ModelChanges& grid_changes() const override { return grid_.changes(); }
    void teacher_layout_changed(int row, bool columns_added) override;

    // Every way the window closes takes the add-assignment window with it.
    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Cells;

    void build_menu();
    // Puts on the view what the table model does not carry: column widths, cursor and labels.
    void follow_grid();
    void on_current_cell_changed(int row, int col);
    void on_cell_edited(int row, int col, const QString& text);
    void show_menu(const QPoint& at);
    void key_down(int key);

    // Asks before the shown grid's unsaved edits go with a switch of layouts; true to switch.
    bool may_leave_shown_layout(const StoreBatch& file, const QString& caption);
    void show_teacher_layout();
    void show_class_layout();
    // The same from the file already read by the command that switches.
    void show_class_layout(const StoreBatch& file);
    void delete_teacher_row();
    void delete_selected();
    void delete_teacher_entries();
    void delete_every_assignment();
    void remove_last_column();
    void paste_names();
    void edit_assignments(bool modal);
    void export_template();
    void export_grid();
    void import_workbook();
    void save_button();
    void next_button();
    void close_add_window();
    void open_notices();

    OpenTimetable& tt_;
    AssignmentWindowHooks hooks_;
    AssignmentGrid grid_;
    // Owns the cells, which read the grid: declared after it, it goes first.
    std::unique_ptr<CellTableModel> model_;
    ModelChanges::Subscription grid_changes_;
    QPointer<AddAssignmentWindow> add_window_;

    QTableView* table_;         // 高级表格1
    QPushButton* add_teacher_;  // 按钮3
    QPushButton* edit_;         // 按钮1
    QPushButton* by_classes_;   // 按钮5
    QPushButton* by_teachers_;  // 按钮4
    QPushButton* clear_all_;    // 按钮6
    QPushButton* export_;       // 按钮7
    QPushButton* notices_;      // 任课通知
    QPushButton* save_;         // 任课_保存
    QPushButton* next_;         // 任课_下一步
    QPushButton* up_;           // 按钮2
    QPushButton* down_;         // 按钮8
    QLabel* summary_;           // 标签2
    QLabel* hint_;              // 标签1
    QLabel* position_;          // 标签3
    QLabel* count_;             // 标签4
    QToolButton* tutorial_;     // 图形按钮1
    QMenu* menu_;               // 科目
    QList<QAction*> teacher_only_actions_;
};

// 设置 | 教师任课, the tool button 任课 and the guided setup's step: the window, modally.
void open_assignment_window(OpenTimetable& tt, QWidget* parent = nullptr,
                            AssignmentWindowHooks hooks = {});

}  // namespace qinghe
