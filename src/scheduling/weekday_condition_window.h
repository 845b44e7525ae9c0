// 按星期设置条件: marks periods of the week and turns each mark into one class condition of the
// conditions window's class page, whose classes, subject and kind it shares.
#pragma once

#include <QDialog>

#include "scheduling/weekday_grid.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;

namespace qinghe {

class ConditionsWindow;
class OpenTimetable;

class WeekdayConditionWindow : public QDialog {
    Q_OBJECT
  public:
    WeekdayConditionWindow(ConditionsWindow& owner, OpenTimetable& tt, QWidget* parent = nullptr);

    const WeekdayGrid& grid() const { return grid_; }

  private:
    void show_grid();
    void toggle_weekday_cell(int row, int col);
    void apply_weekday_condition_window();
    void clear_weekday_grid();
    void on_weekday_subject_chosen();
    void on_weekday_class_ticked(int index);
    void repaint_for_classes();
    void select_all_weekday_classes();
    void clear_weekday_classes();
    void invert_weekday_classes();
    // Sets the tick here and on the class page's item of the same index.
    void set_tick(int index, bool ticked);

    ConditionsWindow& owner_;
    OpenTimetable& tt_;
    WeekdayGrid grid_;
    QTableWidget* view_;
    QListWidget* class_list_;
    QComboBox* subject_box_;
    QLabel* kind_label_;
    QMenu* table_menu_;
    // Set while the window changes ticks itself, so each change is not handled one by one.
    bool ticking_ = false;
};

}  // namespace qinghe
