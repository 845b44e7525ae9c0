// 打印任课通知: which teachers of the assignment grid get a teaching notice, and on which paper.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qinghe {

class AssignmentGrid;
class AssignmentWindow;
class OpenTimetable;

class NoticePrintWindow : public QDialog {
    Q_OBJECT
  public:
    // Over the assignment grid by teachers, which stays as it is while the window is open.
    NoticePrintWindow(OpenTimetable& tt, const AssignmentGrid& grid, QWidget* parent = nullptr);

    // The handlers of the controls, callable as the controls call them.
    void choose_print_all();
    void choose_print_custom_range();
    void choose_print_selected();
    void check_notice_range_start();
    void check_notice_range_end();
    void step_notice_range_start(int step);
    void step_notice_range_end(int step);
    void start_notice_printing();

    // Every way the window closes puts the word processor's template back when A4 was chosen.
    void done(int result) override;

  private:
    // A print that covers no teacher is refused; true when it was.
    bool refuse_empty(bool all, int first, int last);

    OpenTimetable& tt_;
    const AssignmentGrid& grid_;
    QRadioButton* all_;       // 单选框1
    QRadioButton* range_;     // 单选框2
    QRadioButton* selected_;  // 单选框3
    QLineEdit* start_;        // 编辑框1
    QLineEdit* end_;          // 编辑框2
    QCheckBox* a4_;           // 选择框1
    QPushButton* print_;      // 打印通知
    QPushButton* cancel_;     // 按钮2
};

// 打印通知 of the assignment window, once its grid shows the teachers: the window, modally.
void open_notice_window(OpenTimetable& tt, AssignmentWindow& assignments);

}  // namespace qinghe
