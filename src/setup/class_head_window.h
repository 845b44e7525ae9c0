// 班主任: choosing each class's head; the guided setup's step before the scheduling conditions.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace qinghe {

class OpenTimetable;

class ClassHeadWindow : public QDialog {
    Q_OBJECT
  public:
    // Lists the classes and teachers of the open timetable; nothing is chosen.
    explicit ClassHeadWindow(OpenTimetable& tt, QWidget* parent = nullptr);

  private:
    void show_class_head();
    void pick_class_head();
    void save_class_head_button();
    void finish_class_heads();

    OpenTimetable& tt_;
    QListWidget* class_list_;
    QListWidget* teacher_list_;
    QLineEdit* head_box_;
};

// 设置 | 班主任: refused while the timetable is locked, else the window, modal.
void open_class_head_window(OpenTimetable& tt, QWidget* parent = nullptr);
// The guided setup's way in: the window opens even while locked, to browse the class heads.
void show_class_head_window(OpenTimetable& tt, QWidget* parent = nullptr);

}  // namespace qinghe
