/*
 * Lays the record rows out as one titled grid page and hands it to the printing service; the title
 * is built separately and passed in by the caller.
 */
#include "attendance/attendance_print.h"

namespace qinghe {

QString attendance_print_title(const QString& from_year, const QString& from_month,
                               const QString& from_day, const QString& to_year,
                               const QString& to_month, const QString& to_day) {
    return from_year + u'-' + from_month + u'-' + from_day + QStringLiteral("至") + to_year + u'-' +
           to_month + u'-' + to_day + QStringLiteral("考勤记录");
}

PrintPage attendance_records_page(const AttendanceRows& rows, const QString& title) {
    PrintPage page;
    page.left_margin = 50;
    page.right_margin = 50;
    page.top_margin = 100;
    page.title = title;
    page.title_font = QStringLiteral("黑体");
    page.title_size = 30;
    PrintGrid& g = page.grid;
    g.rows = static_cast<int>(rows.size()) + 1;
    g.columns = kAttendanceColumns;
    g.font = QStringLiteral("宋体");
    g.font_size = 14;
    g.texts = attendance_headers();
    for (const AttendanceRow& row : rows) {
        // The grid takes one flat list of texts, headings first and then row after row, so a row
        // must supply exactly kAttendanceColumns cells or the later ones shift sideways.
        for (const QString& cell : row.cells) g.texts.append(cell);
    }
    // A row holds a line of text at the grid's size on A4 (about 0.38 points a unit); the page
    // grows with the records.
    page.grid_width = 1400;
    // The heading row is counted in: 10 records make 11 rows and a height of 660.
    page.grid_height = 60.0 * g.rows;
    return page;
}

PrintOutcome print_attendance_records(const AttendanceRows& rows, const QString& title) {
    return printing().print(attendance_records_page(rows, title), QStringLiteral("考勤记录"));
}

}  // namespace qinghe
