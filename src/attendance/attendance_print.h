// Printing the attendance records as the window's grid shows them, under the range's title.
#pragma once

#include <QString>

#include "attendance/attendance_rows.h"
#include "platform/printing.h"

namespace qinghe {

// from "至" to "考勤记录", each date its three box texts joined by "-", as typed.
QString attendance_print_title(const QString& from_year, const QString& from_month,
                               const QString& from_day, const QString& to_year,
                               const QString& to_month, const QString& to_day);

// The header row and every row as shown, under the title in 黑体.
PrintPage attendance_records_page(const AttendanceRows& rows, const QString& title);

PrintOutcome print_attendance_records(const AttendanceRows& rows, const QString& title);

}  // namespace qinghe
