// The attendance window's record grid as a model: nine text columns per row, each row knowing
// the stored record it shows, with the dates, weekdays and totals the window derives from it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/attendance_db.h"
#include "platform/grid_cell_types.h"
#include "platform/model_changes.h"

namespace qinghe {

enum AttendanceColumn {
    kNameColumn = 0,
    kDateColumn,
    kWeekdayColumn,
    kItemColumn,
    kDetailColumn,
    kHalfDayColumn,
    kPeriodsColumn,
    kTimesColumn,
    kDaysColumn,
    kAttendanceColumns,
};

const QStringList& attendance_headers();

inline const QString kSubstitutionItem = QStringLiteral("代课");
inline const QString kLateItem = QStringLiteral("迟到");
inline const QString kEarlyLeaveItem = QStringLiteral("早退");
inline const QString kTruancyItem = QStringLiteral("旷课");
inline const QString kWholeDay = QStringLiteral("整天");
inline const QString kMorning = QStringLiteral("上午");
inline const QString kAfternoon = QStringLiteral("下午");

// Text colours of the rows: red for a substitute lesson, blue for every other row.
inline constexpr Colorref kSubstitutionRowColour = 0x0000FF;
inline constexpr Colorref kAttendanceRowColour = 0xFF0000;

struct AttendanceRow {
    std::array<QString, kAttendanceColumns> cells;
    // The record the row shows; none for a row added in the window and not stored yet.
    std::optional<qint64> rowid;
    // A stored row that a merge changed: the next save rewrites its record.
    bool changed = false;

    QString& operator[](int column) { return cells[column]; }
    const QString& operator[](int column) const { return cells[column]; }
    // The kind is told by the item, never by a colour.
    bool is_substitution() const { return cells[kItemColumn] == kSubstitutionItem; }
    Colorref text_colour() const {
        return is_substitution() ? kSubstitutionRowColour : kAttendanceRowColour;
    }
};

using AttendanceRows = QList<AttendanceRow>;

// The rows the attendance window lists. Every command announces once when it ends, also one
// that changes nothing a cell shows (a row stored), so every view of the rows follows by itself.
class AttendanceGrid {
  public:
    const AttendanceRows& rows() const { return rows_; }
    // Rows added or merged and not stored yet.
    bool has_unsaved_rows() const;

    // The rows of the records read, in their order: another day or range shown.
    void load(const QList<AttendanceRecord>& records);
    // The rows as an entry left them: rows added, cells merged, the day's stored rows joined.
    void replace(AttendanceRows rows);
    void clear();
    void remove(qsizetype row);
    // The row's record is stored under `rowid` as the row shows it now.
    void mark_stored(qsizetype row, qint64 rowid);

    const ModelChanges& changes() const { return changes_; }
    // While the result lives, changes are announced once, when the last hold ends.
    [[nodiscard]] ModelChanges::Hold hold_changes() const { return ModelChanges::Hold(changes_); }

  private:
    AttendanceRows rows_;
    ModelChanges changes_;
};

// Dates as the grid shows them: year "年" month "月" day "日", without leading zeros.
QString grid_date_text(const QDate& date);
std::optional<QDate> parse_grid_date(const QString& text);
// "星期" and 一 .. 六, or 日 for a Sunday.
QString weekday_caption(const QDate& date);
// 星期一 .. 星期六 give 1 .. 6; any other caption gives 7.
int weekday_of_caption(const QString& caption);

// The date the three boxes name; nothing for a day the month does not have (2月31日), a month
// outside 1 to 12 or a text that is no number, so that no record lands on a day not chosen.
std::optional<QDate> chosen_date(const QString& year, const QString& month, const QString& day);

// Told for a range whose last day comes before its first: nothing is listed or totalled for it
// and the rows shown stay.
inline const QString kRangeReversedMessage =
    QStringLiteral("开始日期晚于结束日期,请重新选择起止日期!");

// The school days per week as stored; 0, a negative or a non-number counts as 5.
int attendance_days(const QString& stored);

// The decimal digits at the start of a text as a number; none gives 0, and a run too long for
// an int gives the largest.
int leading_int(const QString& text);
// Counts read from cells add up to no more than the largest int. A stored count near it is no
// count a school keeps, yet the day it stands on is still shown and merged into, with the
// totals held at the largest rather than wrapped round to a negative number; the record itself
// stays as the file holds it, for the user to see and delete.
int add_counts(int a, int b);

AttendanceRow row_from_record(const AttendanceRecord& record);
// The record a row stores; nothing when its date text is no date.
std::optional<AttendanceRecord> record_from_row(const AttendanceRow& row);

struct SubstitutionTotals {
    int to_cover = 0;  // 应有代课
    int covered = 0;   // 已安排代课
    bool operator==(const SubstitutionTotals&) const = default;
};
SubstitutionTotals substitution_totals(const AttendanceRows& rows);

}  // namespace qinghe
