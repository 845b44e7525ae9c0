// 班级课表 / 教师课表: one class's or one teacher's week beside the master grid, with the class's
// unplaced lessons to place, the adjustment logs and the placement statistics.
#pragma once

#include <QDialog>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "board/personal_timetable.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace qinghe {

class CellTableModel;

class PersonalTimetableWindow : public QWidget {
    Q_OBJECT
  public:
    // Shows the mode of tt.class_view_mode; `master_current` (default layout) chooses the class
    // or teacher shown first. Not modal: the main window stays usable.
    PersonalTimetableWindow(OpenTimetable& tt, BoardWindows& windows,
                            std::optional<GridPos> master_current, QWidget* parent = nullptr);
    ~PersonalTimetableWindow() override;

    PersonalTimetable& timetable() { return *timetable_; }
    const PersonalTimetable& timetable() const { return *timetable_; }
    QTableView* grid() const { return grid_; }
    QPushButton* print_button() const { return print_; }

    // What 安排代课 opens for the teacher shown; without it the button is unavailable.
    void set_substitution(std::function<void(const QString& teacher)> open);

  protected:
    // The cells share out the grid's room whenever it changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The windows opened from this one close first; one that keeps unsaved work open (the
    // user went back to it) keeps this one open too.
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void show_timetable();
    void fit_cells();
    void open_statistics_or_substitution();

    std::unique_ptr<PersonalTimetable> timetable_;
    // Owns the cells, which read the timetable: declared after it, it goes first.
    std::unique_ptr<CellTableModel> model_;
    QTableView* grid_ = nullptr;
    QComboBox* choices_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* placed_ = nullptr;
    QLabel* unplaced_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* action_ = nullptr;
    QPushButton* print_ = nullptr;
    QListWidget* class_log_ = nullptr;
    QListWidget* teacher_log_ = nullptr;
    QLabel* class_log_count_ = nullptr;
    QLabel* teacher_log_count_ = nullptr;
    std::function<void(const QString&)> substitution_;
    bool showing_ = false;
    // Its listener works on all of the above: it ends first.
    ModelChanges::Subscription watch_;
};

// "…排课情况统计": per subject, the class's lessons in the week and in the 缓冲区. Modal.
class PlacementStatisticsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PlacementStatisticsWindow(const PersonalTimetable& view, QWidget* parent = nullptr);
    ~PlacementStatisticsWindow() override;

    QTableView* grid() const { return grid_; }

  private:
    std::unique_ptr<CellTableModel> model_;
    QTableView* grid_ = nullptr;
};

// 课表 | 打开班级课表 / 打开老师课表 and the master grid's right button: sets the mode and opens
// the window in front, which deletes itself when closed. `grid_area` is where the master grid
// is on the screen: the window opens at its top right, clear of the menu and the tool bar above
// it, and no larger than the screen leaves it; an empty area leaves the placing to the desktop.
// A valid `place` (the geometry of the window it takes the place of) is kept instead.
PersonalTimetableWindow* open_personal_timetable_window(OpenTimetable& tt, BoardWindows& windows,
                                                        const QString& mode,
                                                        std::optional<GridPos> master_current,
                                                        QWidget* parent,
                                                        const QRect& grid_area = {},
                                                        const QRect& place = {});

}  // namespace qinghe
