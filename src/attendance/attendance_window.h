// 考勤及代课安排: the day's leave, absence and substitute lessons entered beside the teacher
// timetable window, and the records of a day or a range listed, saved, deleted and printed.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "attendance/attendance_rows.h"
#include "platform/model_changes.h"
#include "platform/prompts.h"
#include "timetable/open_timetable.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qinghe {

class AttendanceCells;
class AttendanceConnection;
class AttendanceDb;
class CellTableModel;
class OpenTimetable;
class PersonalTimetable;

class AttendanceWindow : public QWidget {
    Q_OBJECT
  public:
    // The connection serves the open timetable's database already. `personal`, when given,
    // shows the absent teacher's week as the user chooses one.
    AttendanceWindow(OpenTimetable& tt, AttendanceConnection& connection,
                     PersonalTimetable* personal, QWidget* parent = nullptr);
    ~AttendanceWindow() override;

    const AttendanceRows& rows() const { return rows_.rows(); }
    // The rows the grid shows; the grid follows every change made here.
    AttendanceGrid& model() { return rows_; }
    // A failure was reported and the window is closing.
    bool failed() const { return failed_; }
    QTableView* grid() const { return grid_; }

    // The handlers, as the controls run them.
    void select_absent_person();
    void select_leave_type();
    void select_absence_type();
    void choose_absence_mode();
    void list_free_substitutes();
    void choose_substitute();
    void reload_day();
    void filter_attendance_records();
    void add_attendance_entry();
    void save_attendance_entries();
    void delete_attendance_record();
    void print_attendance_records();
    // Rows added or merged and not stored yet.
    bool has_unsaved_rows() const;
    // What the user made of the unsaved rows when asked before they would be dropped.
    enum class RowsAnswer {
        Settled,   // none were unsaved, or they are stored now
        Declined,  // 否: they may go
        Kept,      // 取消, or a save that failed: the user goes back to them
    };
    RowsAnswer ask_about_unsaved_rows();
    // The same as a yes or no: true when the caller may go on.
    bool settle_unsaved_rows() { return ask_about_unsaved_rows() != RowsAnswer::Kept; }
    // The rows declined go: the range shown is read again from the database, as stored.
    void drop_unsaved_rows();
    // Closes the window without asking about its rows again: the user answered already.
    void close_settled();
    // The timetable whose records the window keeps.
    const TimetableIdentity& timetable() const { return timetable_; }
    // 统计\查找 runs `command`, which closes this window; the button is off until one is given.
    void set_statistics_command(std::function<void()> command);

  protected:
    // Unsaved rows are saved, dropped or kept (the window stays) as the user answers.
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void fill_lists();
    // Replaces the rows with the records of the range; false after a failure was reported and
    // the window closed.
    bool load(const QDate& from, const QDate& to);
    // The column widths and totals as the rows stand; run on each of the rows' announcements.
    void follow_rows();
    void show_position();
    void list_lessons_to_cover();
    // The day the boxes name now, which may not be the window's day while one is typed.
    std::optional<QDate> day() const;
    std::optional<QDate> read_date(QComboBox* year, QComboBox* month, QComboBox* day);
    void show_day_in_boxes(const QDate& day);
    // The rows with every stored record of `day` that they lack, put after the stored rows:
    // what an entry of that day is merged into and checked against, whatever range the grid
    // shows. Nothing after a failure was reported.
    std::optional<AttendanceRows> rows_with_stored_day(const QDate& day);
    // The database of the timetable the window was opened on, or none (reported) once another
    // timetable is open.
    AttendanceDb* database();
    // The same, without a word when another timetable is open.
    AttendanceDb* own_database() const;
    void tell(const QString& text);
    bool ask(const QString& text);
    Prompts::Answer ask_or_cancel(const QString& text);
    void fail_and_close(const QString& text);

    OpenTimetable& tt_;
    AttendanceConnection& connection_;
    PersonalTimetable* personal_;
    TimetableIdentity timetable_;
    // The window's day: the weekday label, the lessons to cover and the entries belong to it.
    QDate shown_day_;
    // The range the grid was last loaded with, a day or the filter's.
    QDate loaded_from_;
    QDate loaded_to_;
    AttendanceDb* db_;
    QStringList teachers_;
    int days_ = 5;
    QString extra_items_text_;
    AttendanceGrid rows_;
    QList<int> widths_;
    bool failed_ = false;
    // Set by close_settled() for the closing it asks for.
    bool settled_ = false;
    std::function<void()> statistics_command_;

    // Each goes before what it reads: the model before the cells, the cells before the rows.
    std::unique_ptr<AttendanceCells> cells_;
    std::unique_ptr<CellTableModel> table_model_;
    // Its listener works on the widths, the cells and the view.
    ModelChanges::Subscription rows_changes_;
    QComboBox* person_ = nullptr;
    QRadioButton* leave_mode_ = nullptr;
    QRadioButton* absence_mode_ = nullptr;
    QComboBox* leave_type_ = nullptr;
    QComboBox* leave_unit_ = nullptr;
    QComboBox* absence_type_ = nullptr;
    QComboBox* absence_unit_ = nullptr;
    QComboBox* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QComboBox* day_ = nullptr;
    QLabel* weekday_ = nullptr;
    QListWidget* lessons_ = nullptr;
    QListWidget* substitutes_ = nullptr;
    QLineEdit* substitute_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* statistics_ = nullptr;
    QComboBox* from_year_ = nullptr;
    QComboBox* from_month_ = nullptr;
    QComboBox* from_day_ = nullptr;
    QComboBox* to_year_ = nullptr;
    QComboBox* to_month_ = nullptr;
    QComboBox* to_day_ = nullptr;
    QPushButton* filter_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* record_count_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* to_cover_ = nullptr;
    QLabel* covered_ = nullptr;
};

// 考勤 | 登记考勤 and 安排代课: opens the timetable's database (asking what it must) and then the
// window, a child of `parent` so that it closes with the teacher timetable window, at the top
// left of `area` (global coordinates; none leaves the place to the desktop); `teacher`, when
// not empty, is chosen as the absent teacher. Nothing when the database refused.
AttendanceWindow* open_attendance_window(OpenTimetable& tt, AttendanceConnection& connection,
                                         PersonalTimetable* personal, QWidget* parent,
                                         const QString& teacher = {}, const QRect& area = {});

}  // namespace qinghe
