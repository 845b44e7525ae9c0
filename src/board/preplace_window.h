// 选择手动预排的课: the tool window beside the master grid for placing lessons by hand.
#pragma once

#include <QDialog>

#include "board/board_windows.h"
#include "timetable/open_timetable.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qinghe {

// Not modal: the user keeps clicking the master grid while it is open, and the grid's clicks
// place the chosen lesson (or fix and release lessons in the window's two modes). It gives the
// grid the hand pointer while it is open.
class PreplaceWindow : public QDialog, public PreplacePanel {
    Q_OBJECT
  public:
    PreplaceWindow(OpenTimetable& tt, BoardWindows& windows, QWidget* grid_viewport,
                   QWidget* parent = nullptr);
    ~PreplaceWindow() override;

    // PreplacePanel
    void follow_class(const QString& class_name) override;
    void show_remaining(int remaining) override;

    // 关闭: asks, then saves the hand-placed lessons and closes; No keeps the window, modes off.
    void close_asking();

  protected:
    // Escape closes as the title bar does.
    void reject() override { close(); }
    // Closed any other way: nothing is saved or asked; the modes and the hand pointer end.
    void closeEvent(QCloseEvent* event) override;

  private:
    void show_lesson_info();
    // The one-by-one mode and the pressed look of its button, which tells it.
    void set_hand_mode(HandMode mode);
    void end_modes();

    OpenTimetable& tt_;
    BoardWindows& windows_;
    QWidget* grid_viewport_;
    QComboBox* class_box_;
    QComboBox* subject_box_;
    QLineEdit* total_box_;
    QLineEdit* remaining_box_;
    QLineEdit* teacher_box_;
    QPushButton* release_button_;
    QPushButton* fix_button_;
};

}  // namespace qinghe
