// The commands that export every timetable into one workbook: all, the adjusted ones, a group.
#pragma once

#include <QDate>
#include <QString>

namespace qinghe {

class OpenTimetable;

// Asks for the workbook's name (a cancel ends the run with nothing done), writes the class,
// teacher and master sheets and saves them. A workbook that could not be written is reported
// as such, never as exported. The grid is left in the swapped layout. `teacher_list` holds names
// each followed by ","; with `adjusted_only` only the logged classes get sheets. False when
// nothing was written.
// The dialog offers the timetable's name followed by `what`.
bool export_timetables_to_excel(OpenTimetable& tt, const QString& teacher_list, bool adjusted_only,
                                const QDate& today = QDate::currentDate(),
                                const QString& what = QStringLiteral("所有课表"));

// 课表|导出|所有课表 and the tool bar's 导出: every teacher of 教师名单.
bool export_all_timetables(OpenTimetable& tt);
// 课表|导出|调整的课表: the classes and teachers of the adjustment logs.
bool export_adjusted_timetables(OpenTimetable& tt);
// The lesson filter's 导出: the members of the teacher group. Every sheet holds what the grid
// shows, so the workbook is the filtered view; the board itself keeps every lesson.
bool export_group_timetables(OpenTimetable& tt, const QString& group_name);

}  // namespace qinghe
