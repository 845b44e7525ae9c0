/*
 * Converts attendance records to rows of display text and back, and keeps the grid's list of such
 * rows. Stored records come in through row_from_record, are edited as text, and return through
 * record_from_row, so the date and number helpers must read what the writing side produces. A
 * rowid marks a row as stored, and the changed flag marks a stored row that needs saving again.
 * substitution_totals sums the lessons from the same cells.
 */
#include "attendance/attendance_rows.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qinghe {

// The order must match the column constants, since cells are printed under these headings by
// position.
const QStringList& attendance_headers() {
    static const QStringList headers = {
        QStringLiteral("姓名"),       QStringLiteral("日期"),       QStringLiteral("星期"),
        QStringLiteral("项目"),       QStringLiteral("详细情况"),   QStringLiteral("所属午别"),
        QStringLiteral("单位（节）"), QStringLiteral("单位（次）"), QStringLiteral("单位（天）"),
    };
    return headers;
}

QString grid_date_text(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

// For 2024年3月5日 the marks lie at 4, 6 and 8, and the text between them gives 2024, 3 and 5. Text
// after 日 or an impossible day such as 2月30日 yields nullopt.
std::optional<QDate> parse_grid_date(const QString& text) {
    const qsizetype y = text.indexOf(u'年');
    const qsizetype m = text.indexOf(u'月', y + 1);
    const qsizetype d = text.indexOf(u'日', m + 1);
    if (y < 0 || m < 0 || d < 0 || d != text.size() - 1) return std::nullopt;
    bool ok_y = false, ok_m = false, ok_d = false;
    const QDate date(text.left(y).toInt(&ok_y), text.mid(y + 1, m - y - 1).toInt(&ok_m),
                     text.mid(m + 1, d - m - 1).toInt(&ok_d));
    if (!ok_y || !ok_m || !ok_d || !date.isValid()) return std::nullopt;
    return date;
}

// The date must be valid: dayOfWeek gives 1 for Monday to 7 for Sunday, but 0 for an invalid date,
// which would index before the string.
QString weekday_caption(const QDate& date) {
    static const QString numerals = QStringLiteral("一二三四五六日");
    return QStringLiteral("星期") + numerals.at(date.dayOfWeek() - 1);
}

// Sunday is not in the list; it and any unknown caption give 7.
int weekday_of_caption(const QString& caption) {
    static const QStringList days = {
        QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
        QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
    };
    const qsizetype i = days.indexOf(caption);
    return i < 0 ? 7 : static_cast<int>(i) + 1;
}

std::optional<QDate> chosen_date(const QString& year, const QString& month, const QString& day) {
    bool ok_y = false, ok_m = false, ok_d = false;
    const int y = year.trimmed().toInt(&ok_y);
    const int m = month.trimmed().toInt(&ok_m);
    const int d = day.trimmed().toInt(&ok_d);
    // The month is checked before QDate(y, m, 1) is built from it. For February 2023 the limit is
    // 28, so day 29 is refused.
    if (!ok_y || !ok_m || !ok_d || y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 ||
        d > QDate(y, m, 1).daysInMonth()) {
        return std::nullopt;
    }
    return QDate(y, m, d);
}

// Empty, non-numeric, zero and negative texts give 5; "6" gives 6.
int attendance_days(const QString& stored) {
    bool ok = false;
    const int days = stored.trimmed().toInt(&ok);
    return ok && days > 0 ? days : 5;
}

// Reading stops at the first non-digit: 12节 gives 12, while an empty text or "-3" gives 0.
int leading_int(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') break;
        // A run of digits too long for an int counts as no more than the largest.
        if (value > (INT_MAX - 9) / 10) return INT_MAX;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The sum is formed in 64 bits and then clamped, so INT_MAX plus 1 stays INT_MAX.
int add_counts(int a, int b) {
    const qint64 sum = static_cast<qint64>(a) + b;
    return static_cast<int>(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

AttendanceRow row_from_record(const AttendanceRecord& record) {
    AttendanceRow row;
    row.rowid = record.rowid;
    row[kNameColumn] = record.name;
    row[kDateColumn] = record.date.isValid() ? grid_date_text(record.date) : QString();
    row[kWeekdayColumn] = record.weekday;
    row[kItemColumn] = record.item;
    row[kDetailColumn] = record.detail;
    row[kHalfDayColumn] = record.half_day;
    // Zero counts leave their cells blank, and record_from_row turns blank back into 0.
    if (record.periods != 0) row[kPeriodsColumn] = QString::number(record.periods);
    if (record.times != 0) row[kTimesColumn] = QString::number(record.times);
    if (std::fabs(record.days) > 1e-7) row[kDaysColumn] = QString::number(record.days);
    return row;
}

std::optional<AttendanceRecord> record_from_row(const AttendanceRow& row) {
    const std::optional<QDate> date = parse_grid_date(row[kDateColumn]);
    if (!date) return std::nullopt;
    AttendanceRecord r;
    r.rowid = row.rowid.value_or(0);
    r.name = row[kNameColumn];
    r.date = *date;
    r.weekday = row[kWeekdayColumn];
    r.item = row[kItemColumn];
    r.detail = row[kDetailColumn];
    r.half_day = row[kHalfDayColumn];
    r.periods = leading_int(row[kPeriodsColumn]);
    r.times = leading_int(row[kTimesColumn]);
    bool ok = false;
    const float days = row[kDaysColumn].toFloat(&ok);
    // "0.5" is kept as a fraction; text that is no number as a whole, such as 1天, falls back to
    // its leading digits, here 1.
    r.days = ok ? days : static_cast<float>(leading_int(row[kDaysColumn]));
    return r;
}

bool AttendanceGrid::has_unsaved_rows() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const AttendanceRow& row) { return !row.rowid || row.changed; });
}

void AttendanceGrid::load(const QList<AttendanceRecord>& records) {
    // Constructed before rows_ is touched and alive until the return, so it spans the whole edit;
    // the other methods that alter rows_ do the same.
    const ModelChanges::Change change(changes_);
    rows_.clear();
    rows_.reserve(records.size());
    for (const AttendanceRecord& record : records) rows_.append(row_from_record(record));
}

void AttendanceGrid::replace(AttendanceRows rows) {
    const ModelChanges::Change change(changes_);
    rows_ = std::move(rows);
}

void AttendanceGrid::clear() {
    const ModelChanges::Change change(changes_);
    rows_.clear();
}

void AttendanceGrid::remove(qsizetype row) {
    const ModelChanges::Change change(changes_);
    if (row >= 0 && row < rows_.size()) rows_.removeAt(row);
}

// Once a new or changed row is saved, this stops has_unsaved_rows from counting it.
void AttendanceGrid::mark_stored(qsizetype row, qint64 rowid) {
    const ModelChanges::Change change(changes_);
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].rowid = rowid;
    rows_[row].changed = false;
}

SubstitutionTotals substitution_totals(const AttendanceRows& rows) {
    SubstitutionTotals totals;
    for (const AttendanceRow& row : rows) {
        if (row.is_substitution()) {
            totals.covered = add_counts(totals.covered, leading_int(row[kPeriodsColumn]));
            continue;
        }
        const QString& item = row[kItemColumn];
        // Lateness and early leave need no cover, just as add_attendance_entry books no substitute
        // for a new row of either.
        if (item == kLateItem || item == kEarlyLeaveItem) continue;
        const int periods = leading_int(row[kPeriodsColumn]);
        // A part-day row with 2 periods adds 2. A whole-day row, or one without periods, is read
        // from its text instead: 共4节 adds 4, and text that then starts with no digit adds 0.
        if (periods != 0 && row[kHalfDayColumn] != kWholeDay) {
            totals.to_cover = add_counts(totals.to_cover, periods);
        } else {
            QString rest = row[kDetailColumn];
            rest.remove(u'共').remove(u'节');
            totals.to_cover = add_counts(totals.to_cover, leading_int(rest));
        }
    }
    return totals;
}

}  // namespace qinghe
