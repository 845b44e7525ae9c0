// 过滤课程: shows one subject's or one teacher group's lessons on the master grid, or hides them.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qinghe {

class OpenTimetable;
struct BoardWindows;

// Not modal: it stays beside the master grid while the user clicks there. Closing it shows
// every lesson again; the board itself never lost any.
class LessonFilterWindow : public QDialog {
    Q_OBJECT
  public:
    // `export_group` exports the timetables of the chosen group's teachers; without one 导出
    // stays off.
    using GroupExport = std::function<void(const QString& group)>;
    LessonFilterWindow(OpenTimetable& tt, BoardWindows& windows, GroupExport export_group,
                       QWidget* parent = nullptr);
    ~LessonFilterWindow() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override { close(); }

  private:
    void fill_choices();
    void filter(bool show_only);
    void dock();

    OpenTimetable& tt_;
    BoardWindows& windows_;
    GroupExport export_group_;
    QComboBox* mode_box_;
    QRadioButton* show_radio_;
    QRadioButton* hide_radio_;
    QComboBox* show_box_;
    QComboBox* hide_box_;
    QLabel* count_label_;
    QPushButton* export_button_;
};

}  // namespace qinghe
