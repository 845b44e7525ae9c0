// 考勤查询与统计: every teacher's attendance totals over a date range, printed as a summary or
// exported to a workbook.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "attendance/attendance_statistics.h"
#include "platform/model_changes.h"
#include "store/item_store.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace qinghe {

class AttendanceConnection;
class CellTableModel;
class OpenTimetable;

class AttendanceStatisticsWindow : public QDialog {
    Q_OBJECT
  public:
    // Opens the timetable's database when the connection does not serve it yet (never creating
    // one) and shows today's statistics.
    AttendanceStatisticsWindow(OpenTimetable& tt, AttendanceConnection& connection,
                               QWidget* parent = nullptr);
    ~AttendanceStatisticsWindow() override;

    // The password was refused: the window must not be shown.
    bool refused() const { return refused_; }
    // The grid as shown, the header row first.
    QList<QStringList> grid_texts() const { return results_.texts(); }
    QTableView* grid() const { return grid_; }
    // What the grid shows; the grid follows every change made here.
    AttendanceStatisticsGrid& model() { return results_; }

    // The handlers, as the controls run them.
    void run_attendance_statistics();
    void print_attendance_summary();
    void export_attendance_statistics();
    void show_statistics_grid_position();

  private:
    void build();
    void init_statistics_window();
    void compute();
    QString first_day() const;
    QString last_day() const;

    OpenTimetable& tt_;
    AttendanceConnection& connection_;
    // The timetable the window was opened for; the statistics never follow another one.
    StoreDocument timetable_;
    QStringList teachers_;
    AttendanceStatisticsGrid results_;
    // Owns the cells, which read the results: declared after them, it goes first.
    std::unique_ptr<CellTableModel> table_model_;
    ModelChanges::Subscription results_changes_;
    // The range of the rows shown: the summary names it, whatever the boxes hold meanwhile.
    QString shown_first_;
    QString shown_last_;
    bool database_open_ = false;
    bool refused_ = false;

    QComboBox* person_ = nullptr;
    QComboBox* from_year_ = nullptr;
    QComboBox* from_month_ = nullptr;
    QComboBox* from_day_ = nullptr;
    QComboBox* to_year_ = nullptr;
    QComboBox* to_month_ = nullptr;
    QComboBox* to_day_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* position_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* export_ = nullptr;
    QTableView* grid_ = nullptr;
};

// 考勤 | 查询统计考勤 and 统计\查找: the window, modal over the whole program and deleted when
// closed; nothing when the password was refused.
AttendanceStatisticsWindow* open_attendance_statistics_window(OpenTimetable& tt,
                                                              AttendanceConnection& connection,
                                                              QWidget* parent);

}  // namespace qinghe
