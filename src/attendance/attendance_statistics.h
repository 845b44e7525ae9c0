// The per-teacher attendance totals of a date range: the statistics grid's headers, its sums
// from one grouped query, the summary document's lines and the grid's workbook export.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "output/teaching_notice.h"
#include "platform/model_changes.h"
#include "store/options_ini.h"

namespace qinghe {

class AttendanceDb;

namespace statistics_texts {
inline const QString kTotals = QStringLiteral("合  计");
inline const QString kNoDatabase = QStringLiteral("未进行考勤登记!");
inline const QString kChooseTeacher = QStringLiteral("请选择统计的教师!");
inline const QString kChooseRange = QStringLiteral("请选择起止日期!");
inline const QString kBadDate = QStringLiteral("日期不正确!");
inline const QString kAll = QStringLiteral("全部");
inline const QString kStatisticsFileName = QStringLiteral("考勤统计");
}  // namespace statistics_texts

// The 16 fixed headers, then name "(" unit ")" of every extra item in stored order.
QStringList attendance_statistics_headers(const QList<ExtraAttendanceItem>& extra_items);

enum class StatisticsUnit { none, periods, days, times };

// What an item column adds up: the header without its unit marks, and the unit column named by
// the first of "(节)", "(天)", "(次)" the header holds.
struct StatisticsColumn {
    QString item;
    StatisticsUnit unit = StatisticsUnit::none;
    bool operator==(const StatisticsColumn&) const = default;
};
StatisticsColumn statistics_column(const QString& header);

// A magnitude of at most 1e-7 counts as zero: the sums are 32-bit, as the office's totals were.
bool counts_as_zero(float value);
// Empty for zero; a whole number without a point, else its shortest decimal text ("1.5").
QString statistics_value_text(float value);

// A range end as the date boxes give it, "2017-9-1"; nothing when it names no day.
std::optional<QDate> statistics_day(const QString& text);
// The name the export offers: the timetable's, "考勤统计" and the range of the rows shown.
QString statistics_file_name(const QString& timetable_name, const QString& first_day,
                             const QString& last_day);

// The grid below its header row: one row per teacher in list order (name, "first至last", the
// sums), then the totals row "合  计". Nothing, with the database's reason, when the query
// failed.
std::optional<QList<QStringList>> compute_attendance_statistics(
    AttendanceDb& db, const QStringList& teachers, const QStringList& headers,
    const QString& first_day, const QString& last_day, QString* error);

// What the statistics window shows: the header row, then the teacher rows and the totals row.
// Every change is announced once, so every view of the grid follows by itself.
class AttendanceStatisticsGrid {
  public:
    const QStringList& headers() const { return headers_; }
    // The rows below the header row.
    const QList<QStringList>& rows() const { return rows_; }
    // The grid as shown, the header row first.
    QList<QStringList> texts() const;

    void set_headers(QStringList headers);
    // The rows of a query, or none after a query that was refused or failed.
    void set_rows(QList<QStringList> rows);

    const ModelChanges& changes() const { return changes_; }

  private:
    QStringList headers_;
    QList<QStringList> rows_;
    ModelChanges changes_;
};

// The summary's teacher lines, each "name:item value unit,..." and "\r\n", for every row below
// the header row of `grid` that holds a value; the totals row included.
QString attendance_summary_lines(const QList<QStringList>& grid);
// "(2017年9月1日至2017年9月30日)" from the range texts "2017-9-1" and "2017-9-30".
QString attendance_summary_date_line(const QString& first_day, const QString& last_day);
// The summary document: the title, the range and the teacher lines, each in its font.
QList<NoticeStep> attendance_summary_steps(const QList<QStringList>& grid, const QString& first_day,
                                           const QString& last_day);

// The button 导出: asks for a file name (".xlsx" added when its own name has no extension),
// writes every cell of `grid` (header row first) into the first sheet, says "导出完成" and
// reveals the file. False when cancelled (after "请填入保存的文件名！") or not written (reported).
// The dialog offers `offered_name` with the workbook's ending.
bool export_attendance_statistics(
    const QList<QStringList>& grid,
    const QString& offered_name = statistics_texts::kStatisticsFileName);

}  // namespace qinghe
