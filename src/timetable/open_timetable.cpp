/*
 * Words the open timetable's name, caption and status counts for display, and derives its grid's
 * shape from the current school settings.
 */
#include "timetable/open_timetable.h"

#include "timetable/program_name.h"
#include "timetable/school_frame.h"

namespace qinghe {

QString timetable_display_name(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps everything.
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    name.remove(QStringLiteral(".PKB"));
    return name;
}

QString timetable_caption(const QString& path) {
    return kProgramName + QStringLiteral(" - ") + path;
}

QString slot_count_status(int slots) {
    return QStringLiteral("应排节数:") + QString::number(slots) + QStringLiteral(" 节");
}

GridShape OpenTimetable::grid_shape() const {
    return grid_shape_of(periods_per_day, days_per_week, class_names());
}

// Shows the counts as last stored, without recounting the grid, so update both fields first.
void OpenTimetable::show_period_status() const {
    shell_->set_status(2, QStringLiteral("已排:") + QString::number(placed_period_count) +
                              QStringLiteral("节 未排:") + QString::number(unplaced_period_count) +
                              QStringLiteral("节"));
}

}  // namespace qinghe
