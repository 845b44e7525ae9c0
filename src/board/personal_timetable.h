// One class's or one teacher's week read from the master grid, and the moves of a class's lessons
// between its week and its unplaced lessons.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/swap_rules.h"
#include "platform/grid_cell_types.h"
#include "platform/model_changes.h"
#include "timetable/adjustment_log.h"
#include "timetable/lesson_entry.h"
#include "timetable/lesson_list.h"
#include "timetable/master_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

struct BoardWindows;

inline const QString kClassViewMode = QStringLiteral("班级表");
inline const QString kTeacherViewMode = QStringLiteral("教师表");
inline const QString kClassViewCaption = QStringLiteral("班级课表 查看、调整");
inline const QString kTeacherViewCaption = QStringLiteral("教师课表 查看、调整");
inline const QString kBufferHeader = QStringLiteral("缓冲区");
inline const QString kNoonLabel = QStringLiteral("中午");
inline const QString kNoonText = QStringLiteral("午          间          休          息");
inline const QString kPersonalCorner = QStringLiteral("→星期\r\n↓ 节次 ");

// Days as every board routine counts them: 0 stands for a five-day week.
int board_days(int days_per_week);

// What the window shows and how a click adjusts the class. It reads the master grid and
// lesson_list afresh whenever the board announces a change, so it never shows, nor moves, a
// lesson the board no longer holds. While it lives the master grid knows the window is open.
class PersonalTimetable {
  public:
    enum class Mode { Class, Teacher };

    // `master_current` is the master grid's current cell (default layout), which chooses the
    // class or teacher shown first; the mode is tt.class_view_mode.
    PersonalTimetable(OpenTimetable& tt, BoardWindows& windows,
                      std::optional<GridPos> master_current);
    ~PersonalTimetable();
    PersonalTimetable(const PersonalTimetable&) = delete;
    PersonalTimetable& operator=(const PersonalTimetable&) = delete;

    Mode mode() const { return mode_; }
    QString caption() const;
    QString previous_caption() const;
    QString next_caption() const;
    // 排课统计 for a class, 安排代课 for a teacher.
    QString action_caption() const;

    // The classes or the teachers to choose from, and the one shown ("" when none is).
    QStringList choices() const;
    QString shown_name() const { return name_; }
    int placed_count() const { return placed_; }
    int unplaced_count() const { return unplaced_; }
    QString placed_label() const;
    QString unplaced_label() const;

    // The grid: periods + 2 rows, days + 2 columns; the last column is the 缓冲区.
    int row_count() const { return periods_ + 2; }
    int column_count() const { return days_ + 2; }
    int days() const { return days_; }
    int periods() const { return periods_; }
    int noon_row() const { return morning_ + 1; }
    int buffer_column() const { return days_ + 1; }
    int row_of_period(int period) const;
    // 0 for the header row and the noon row.
    int period_of_row(int row) const;
    QString text(int row, int col) const;
    Colorref background(int row, int col) const;
    QList<CellSpan> spans() const;

    // Steps: 组合框1, 上一班 / 下一班, the right button, the current cell in a teacher's week.
    void choose(const QString& name);
    void show_previous();
    void show_next();
    void right_click(int row, int col);
    void set_current(int row, int col);
    // A click in the grid: in a class's week, picks, and on a marked period moves.
    void click(int row, int col);

    // The adjustment logs the window lists, and the counts beside them, as the logs are now:
    // whatever changes them (a move here, a swap on the master grid, 课表|删除调课记录), the
    // window follows.
    AdjustmentLogLists logs() const { return list_adjustment_logs(tt_); }
    QString class_log_label() const;
    QString teacher_log_label() const;
    // 删除记录: asks, then both logs go.
    bool delete_logs();

    // Every cell white but the "不排" and hand-placed ones, here and on the master grid.
    void clear_highlights();

    // The timetable the window shows changed; every view of it subscribes here.
    const ModelChanges& changes() const { return changes_; }

  private:
    struct Cell {
        QString text;
        Colorref background = grid_colour::white;
    };
    // What a pick was judged on; a move needs the board to be just as it was then.
    struct Judged {
        QString class_name;
        GridPos pick;
        QString pick_text;
        std::uint64_t revision = 0;
        QList<LessonEntry> lesson_list;
    };

    void read_frame();
    void fill();
    void fill_class();
    void fill_teacher();
    void set_name(const QString& name);
    int master_column(int day) const;
    std::optional<GridPos> master_of(int row, int col) const;
    bool is_data(int row, int col) const;
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const;

    bool move_is_current(int row, int col) const;
    void move(int row, int col);
    void pick(int row, int col);
    void judge_buffer_pick(int row, int col);
    bool buffer_target_refused(const SwapConditions& conditions, const Lesson& lesson, int day,
                               int period) const;
    void announce() { changes_.announce(); }

    OpenTimetable& tt_;
    BoardWindows& windows_;
    Mode mode_ = Mode::Class;
    int days_ = 5;
    int periods_ = 0;
    int morning_ = 0;
    int classes_per_day_ = 0;
    // The timetable whose roster teachers_ holds, and the teacher renames it was read under.
    TimetableIdentity roster_of_;
    QStringList roster_renames_;
    QStringList teachers_;
    QString name_;
    int index_ = 1;
    int placed_ = 0;
    int unplaced_ = 0;
    std::vector<Cell> cells_;

    // The window's own marks: the picked 缓冲区 cell, the marked cell of a teacher's week.
    std::optional<GridPos> buffer_mark_;
    std::optional<GridPos> teacher_mark_;
    // The pick and the last cell clicked, kept across classes.
    std::optional<GridPos> pick_;
    QString pick_text_;
    std::optional<GridPos> last_clicked_;
    std::optional<Judged> judged_;

    ModelChanges changes_;
    ModelChanges::Subscription board_watch_;
    ModelChanges::Subscription log_watch_;
};

// The placement statistics of the class shown: per subject in the order first met, the lessons
// the window shows, how many of them are in the week and how many in the 缓冲区.
struct SubjectPlacement {
    QString subject;
    int total = 0;
    int placed = 0;
    int buffered = 0;
};
QList<SubjectPlacement> placement_statistics(const PersonalTimetable& view);
QString placement_statistics_caption(const PersonalTimetable& view);

}  // namespace qinghe
