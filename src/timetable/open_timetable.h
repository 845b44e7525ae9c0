// The one object that holds the open timetable: its file, school frame, board and lists.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "timetable/shell.h"
#include "timetable/master_grid.h"
#include "timetable/lesson_entry.h"
#include "timetable/run_result.h"
#include "timetable/school_structure.h"

namespace qinghe {

// The timetable's name as the user knows it: the file name without ".PKB".
QString timetable_display_name(const QString& path);

// "青禾排课系统 - " + path.
QString timetable_caption(const QString& path);


inline const QString kLockCaptionLocked = QStringLiteral("解锁课表");
inline const QString kLockCaptionUnlocked = QStringLiteral("锁定课表");

class OpenTimetable {
public:
    OpenTimetable() : shell_(&own_shell_) {}
    OpenTimetable(const OpenTimetable&) = delete;
    OpenTimetable& operator=(const OpenTimetable&) = delete;

    // The window that shows this timetable; without one, a shell that shows nothing.
    Shell& shell() const { return *shell_; }
    void set_shell(Shell* shell) { shell_ = shell ? shell : &own_shell_; }

    // Empty while no timetable is open; then nothing may be written anywhere.
    QString current_timetable_path;
    bool is_open() const { return !current_timetable_path.isEmpty(); }

    // School frame (from the profile) and the school days.
    QString school_type = kDefaultSchoolType;
    QList<GradeRecord> grade_class_counts;
    PeriodsOfDay periods_per_day;
    int days_per_week = 0;

    MasterGrid grid;
    bool exclusion_edit_mode = false;
    QString class_view_mode;
    // Texts of the data cells kept by the lesson filter and the scheduler between redraws.
    QStringList master_grid_snapshot;

    QList<LessonEntry> lesson_list;
    QList<LessonEntry> teacher_assignment_list;
    int placed_period_count = 0;
    int unplaced_period_count = 0;
    int manual_period_count = 0;
    int part_time_skipped_total = 0;
    int schedule_run_count = 0;
    // The runs stored during a request, and after one the best of them.
    QList<RunResult> schedule_run_results;

    QString class_swap_log;
    QString teacher_swap_log;
    QStringList pending_subject_renames;
    QStringList pending_teacher_renames;

    bool locked = false;
    QString lock_caption() const { return locked ? kLockCaptionLocked : kLockCaptionUnlocked; }
    void set_locked(bool on) {
        locked = on;
        shell_->lock_changed(on);
    }

    // The master grid's frame for the school as loaded.
    GridShape grid_shape() const;
    QStringList class_names() const { return all_class_names(school_type, grade_class_counts); }

    // "已排:" N "节 未排:" M "节" in status pane 2.
    void show_period_status() const;

private:
    HeadlessShell own_shell_;
    Shell* shell_;
};

}  // namespace qinghe
