// Lessons an absent teacher leaves to cover on a day, and the teachers free to take one of them,
// read from the master grid and the attendance rows.
#pragma once

#include <QString>
#include <QStringList>

#include "attendance/attendance_rows.h"

namespace qinghe {

class MasterGrid;

// "第" + period + "节 " + class + " " + subject.
QString lesson_to_cover_text(int period, const QString& class_name, const QString& subject);
// The period a lesson text names ("第3节 ..." gives 3); 0 when it names none.
int lesson_period(const QString& lesson_text);

struct CoverDay {
    QString teacher;    // the absent teacher; empty lists nothing
    QString weekday;    // the caption of the chosen day, 星期一 .. 星期日
    QString date_text;  // the chosen day as the grid shows it
    int days = 5;       // school days per week
};

// The teacher's lessons on the weekday, in period order, without those that a row of that day
// covers already (代课, 迟到 or 早退 with the lesson's text). Empty for a day beyond the school
// week, so a list is never left over from another date.
QStringList list_lessons_to_cover(const MasterGrid& grid, const CoverDay& day,
                                  const AttendanceRows& rows);

struct SubstituteSearch {
    QString lesson;              // the chosen lesson text
    QString weekday;             // the caption of the chosen day
    QString date_text;           // the chosen day as the grid shows it
    int days = 5;                // school days per week
    bool late_or_early = false;  // absence mode with 迟到 or 早退 chosen: no substitute is offered
};

// In the order of `teachers`, those who teach no class in that period of that weekday (names
// compared whole), have no attendance row of that day other than 代课, and do not substitute in
// that period already.
QStringList list_free_substitutes(const MasterGrid& grid, const QStringList& teachers,
                                  const AttendanceRows& rows, const SubstituteSearch& search);

}  // namespace qinghe
