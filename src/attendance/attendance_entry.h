// 添加 of the attendance window as a pure function over the record rows: a leave or absence
// entry appended or merged, and the substitute lesson that covers it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "attendance/attendance_rows.h"

namespace qinghe {

inline const QString kChoosePersonMessage = QStringLiteral("请选择请假或缺旷人!");
inline const QString kAlreadyCoveredMessage = QStringLiteral("已安排代课!");
inline const QString kSubstituteIsAbsentMessage = QStringLiteral("代课老师不能是请假或缺旷人本人!");
// Followed by the name typed and kSubstituteUnknownTail.
inline const QString kSubstituteUnknownHead = QStringLiteral("代课老师“");
inline const QString kSubstituteUnknownTail = QStringLiteral("”不是本课表的教师!");

// What the window's controls hold when 添加 is pressed.
struct AttendanceEntry {
    QString person;            // 请假人
    bool absence = false;      // 缺旷类型 on, else 请假类型
    QString item;              // the kind chosen in the list of the mode
    QString unit;              // 节, 次 or 天 of the mode
    QString date_text;         // the day as the grid shows it
    QString weekday;           // 代课_周
    QString lesson;            // the chosen lesson to cover, "" when none is chosen
    int lesson_count = 0;      // the lessons listed to cover
    QString substitute;        // 编辑框1
    QStringList teachers;      // the timetable's teachers: a substitute must be one of them
    int morning_periods = 0;   // periods up to noon
    QString extra_items_text;  // 补充项目 as stored
};

// What the window does after the rows changed.
struct EntryOutcome {
    QString message;                 // an information box, or ""
    std::optional<int> current_row;  // the row (index into the rows) to make current
    bool remove_lesson = false;      // the chosen lesson leaves its list
    bool remove_substitute = false;  // the chosen substitute leaves its list
    bool clear_substitute = false;   // 编辑框1 is emptied
    // A leave or absence row of the person was appended, or merged into.
    bool person_entered = false;
};

// The half-day of a lesson: 上午 up to the last morning period (or with no lesson), else 下午.
QString half_day_of(const QString& lesson, int morning_periods);

// `rows` holds every record of the entry's day, stored or not, so that an entry merges into
// and is checked against the day whatever the grid shows. An entry that is refused (nobody
// chosen, a substitute who is the absent teacher or no teacher of the timetable, a lesson or
// substitute taken already) changes no row.
EntryOutcome add_attendance_entry(AttendanceRows& rows, const AttendanceEntry& entry);

// The lessons `person` covers on the day the grid shows as `date_text`: the 详细情况 of his
// 代课 rows of that date, in row order.
QStringList lessons_covered_by(const AttendanceRows& rows, const QString& person,
                               const QString& date_text);
// Asked before a leave or absence is entered for a teacher who covers `lessons` that day. The
// substitute search offers nobody with such a row that day, whatever part of the day it names,
// so entering it afterwards would leave those lessons with a teacher who is away.
QString absent_substitute_question(const AttendanceEntry& entry, const QStringList& lessons);
// The items of `person`'s leave and absence rows of the day, in row order.
QStringList absences_of(const AttendanceRows& rows, const QString& person,
                        const QString& date_text);
// Asked before the entry's substitute, who is away that day by `items`, is booked: the search
// never offers him, but a name typed or left in the list from before reaches 添加 all the same.
QString away_substitute_question(const AttendanceEntry& entry, const QStringList& items);

}  // namespace qinghe
