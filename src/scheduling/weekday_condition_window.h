// 按星期设置条件: marks periods of the week and turns each mark into one class condition of the
// conditions window's class page, whose classes, subject and kind it shares.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/cell_table_model_qt.h"
#include "scheduling/conditions_model.h"
#include "scheduling/weekday_grid.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QTableView;

namespace qinghe {

class DropDownCheckList;
class OpenTimetable;

// What the by-weekday window needs of the class page it serves. The conditions window's class
// page implements it over its boxes and class list.
class ClassPageLink {
  public:
    virtual ConditionKind class_condition_kind() const = 0;
    // The page's subjects after its first item (所有科目), and the one it shows.
    virtual QStringList class_subjects() const = 0;
    virtual QString class_subject() const = 0;
    virtual void show_class_subject(const QString& subject) = 0;
    struct ClassTick {
        QString name;
        bool ticked = false;
    };
    // The page's classes in order, with their ticks.
    virtual QList<ClassTick> class_ticks() const = 0;
    virtual void set_class_ticked(int index, bool ticked) = 0;
    // Shows the weekday and period in the page's boxes and adds the page's class condition
    // there, as 添加条件 does, refusals shown.
    virtual AddOutcome add_class_condition_at(const QString& weekday, int period) = 0;

  protected:
    ~ClassPageLink() = default;
};

class WeekdayConditionWindow : public QDialog {
    Q_OBJECT
  public:
    WeekdayConditionWindow(ClassPageLink& page, OpenTimetable& tt, QWidget* parent = nullptr);
    ~WeekdayConditionWindow() override;

    const WeekdayGrid& grid() const { return grid_; }
    WeekdayGrid& grid() { return grid_; }

  private:
    class Cells;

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

    ClassPageLink& page_;
    OpenTimetable& tt_;
    WeekdayGrid grid_;
    // Owns the cells, which read the grid: declared after it, it goes first.
    std::unique_ptr<CellTableModel> model_;
    QTableView* view_;
    DropDownCheckList* class_box_;  // 选择列表框1
    QListWidget* class_list_;       // its items
    QComboBox* subject_box_;
    QLabel* kind_label_;
    QMenu* table_menu_;
    // Set while the window changes ticks itself, so each change is not handled one by one.
    bool ticking_ = false;
};

}  // namespace qinghe
