/*
 * Turns a teacher list, a header row and a date range into a grid of texts, and that grid into a
 * summary document or a workbook. The header texts steer the sums: an item header is split into
 * item and unit, which together pick one figure out of the database's sums. The summary lines take
 * their wording from the same headers, so a change to the header format touches both. Headers and
 * rows share column numbers: name and range stand in columns 0 and 1, figures from 2 on, and
 * per-column lists are therefore indexed by column minus 2.
 */
#include "attendance/attendance_statistics.h"

#include <QHash>
#include <cmath>

#include "platform/attendance_db.h"
#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "platform/workbook.h"
#include "setup/setup_workbooks.h"

namespace qinghe {

using namespace statistics_texts;

namespace {

// Matched with their brackets, so an item whose name merely contains 天 is not taken as counted in
// days.
const QString kPeriodMark = QStringLiteral("(节)");
const QString kDayMark = QStringLiteral("(天)");
const QString kTimeMark = QStringLiteral("(次)");

QString key_of(const QString& name, const QString& item) {
    // Neither a name nor an item can hold a line break, so the pair stays apart.
    return name + u'\n' + item;
}

// Picks one of the three sums kept for a name and item. A header without a known mark asks for
// none and gets 0, which is shown as an empty cell.
float value_in(const AttendanceItemSums& sums, StatisticsUnit unit) {
    switch (unit) {
        case StatisticsUnit::periods:
            return static_cast<float>(sums.periods);
        case StatisticsUnit::days:
            return static_cast<float>(sums.days);
        case StatisticsUnit::times:
            return static_cast<float>(sums.times);
        case StatisticsUnit::none:
            break;
    }
    return 0;
}

// The first `bytes` bytes of the text's GBK form, whole characters only.
QString gbk_prefix(const QString& text, qsizetype bytes) {
    QString out;
    for (const QChar ch : text) {
        // Measured before the character is taken, so a two-byte character is not cut in half: from
        // "节)" with 2 bytes, 节 fills both, the bracket would make 3, and "节" comes back.
        const qsizetype next = gbk_length(out + ch);
        if (next > bytes) break;
        out += ch;
    }
    return out;
}

}  // namespace

QList<QStringList> AttendanceStatisticsGrid::texts() const {
    // attendance_summary_lines reads index 0 as the headers, so they have to come first.
    QList<QStringList> texts{headers_};
    texts.append(rows_);
    return texts;
}

void AttendanceStatisticsGrid::set_headers(QStringList headers) {
    // Declared before the assignment and therefore destroyed after it, so whoever is told of the
    // change finds the new headers in place.
    const ModelChanges::Change change(changes_);
    headers_ = std::move(headers);
}

void AttendanceStatisticsGrid::set_rows(QList<QStringList> rows) {
    const ModelChanges::Change change(changes_);
    rows_ = std::move(rows);
}

QStringList attendance_statistics_headers(const QList<ExtraAttendanceItem>& extra_items) {
    QStringList headers = {
        QStringLiteral("姓名"),      QStringLiteral("起止日期"), QStringLiteral("代课(节)"),
        QStringLiteral("旷课(天)"),  QStringLiteral("旷课(节)"), QStringLiteral("迟到(次)"),
        QStringLiteral("早退(次)"),  QStringLiteral("事假(天)"), QStringLiteral("事假(节)"),
        QStringLiteral("病假(天)"),  QStringLiteral("病假(节)"), QStringLiteral("婚假(天)"),
        QStringLiteral("产假(天)"),  QStringLiteral("丧假(天)"), QStringLiteral("特殊假(天)"),
        QStringLiteral("特殊假(节)")};
    // The unit goes in the brackets statistics_column looks for: an extra item with unit 天 is
    // summed in days. A unit other than 节, 天 or 次 gives a column that stays empty.
    for (const ExtraAttendanceItem& extra : extra_items) {
        headers.append(extra.name + u'(' + extra.unit + u')');
    }
    return headers;
}

StatisticsColumn statistics_column(const QString& header) {
    StatisticsColumn column;
    // "旷课(天)" and "旷课(节)" both give the item 旷课 and differ only in unit, so the two columns read
    // different figures of the same sums.
    if (header.contains(kPeriodMark)) {
        column.unit = StatisticsUnit::periods;
    } else if (header.contains(kDayMark)) {
        column.unit = StatisticsUnit::days;
    } else if (header.contains(kTimeMark)) {
        column.unit = StatisticsUnit::times;
    }
    column.item = header;
    column.item.remove(kPeriodMark).remove(kDayMark).remove(kTimeMark);
    return column;
}

bool counts_as_zero(float value) {
    return std::fabs(value) <= 0.0000001f;
}

QString statistics_value_text(float value) {
    if (counts_as_zero(value)) return QString();
    const double v = value;
    // Whole numbers leave here because seven significant digits would turn 12345678 into
    // "1.234568e+07". The bound keeps the cast within qint64 and also sends an infinity past it.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    // Seven digits hide the tail a float shows once widened: 0.1f is 0.10000000149 as a double and
    // still prints as "0.1".
    return QString::number(v, 'g', 7);
}

std::optional<QDate> statistics_day(const QString& text) {
    const QStringList parts = text.split(u'-');
    // Exactly three parts are needed, so a leading minus, which makes a fourth, is refused as
    // well. "2017-2-31" passes the number checks and fails on isValid.
    if (parts.size() != 3) return std::nullopt;
    bool ok_year, ok_month, ok_day;
    const QDate day(parts[0].toInt(&ok_year), parts[1].toInt(&ok_month), parts[2].toInt(&ok_day));
    if (!ok_year || !ok_month || !ok_day || !day.isValid()) return std::nullopt;
    return day;
}

std::optional<QList<QStringList>> compute_attendance_statistics(
    AttendanceDb& db, const QStringList& teachers, const QStringList& headers,
    const QString& first_day, const QString& last_day, QString* error) {
    const std::optional<QDate> from = statistics_day(first_day);
    const std::optional<QDate> to = statistics_day(last_day);
    QList<AttendanceItemSums> found;
    if (from && to) {
        const auto sums = db.item_sums_between(*from, *to);
        if (!sums) {
            if (error) *error = db.last_error();
            return std::nullopt;
        }
        found = *sums;
    } else if (error) {
        *error = kBadDate;
        return std::nullopt;
    }
    QHash<QString, AttendanceItemSums> by_key;
    // Indexed once, so that filling the grid costs one lookup per cell instead of a search through
    // the sums.
    for (const AttendanceItemSums& s : found) by_key.insert(key_of(s.name, s.item), s);

    const int columns = static_cast<int>(headers.size());
    QList<StatisticsColumn> kinds;
    // The headers are split once for all teachers; kinds[0] belongs to column 2.
    for (int c = 2; c < columns; ++c) kinds.append(statistics_column(headers[c]));
    QList<float> totals(std::max(columns - 2, 0), 0.0f);

    QList<QStringList> rows;
    for (const QString& name : teachers) {
        // At least two cells, so that name and range can be written even when fewer headers are
        // given.
        QStringList row(std::max(columns, 2));
        row[0] = name;
        row[1] = first_day + QStringLiteral("至") + last_day;
        for (int c = 2; c < columns; ++c) {
            const StatisticsColumn& kind = kinds[c - 2];
            const auto it = by_key.constFind(key_of(name, kind.item));
            // A teacher without records of this item has no entry; that is a plain zero, not an
            // error.
            const float sum = it == by_key.constEnd() ? 0.0f : value_in(*it, kind.unit);
            row[c] = statistics_value_text(sum);
            // Adds the sum itself rather than its rounded text. Only teachers in the list reach
            // the totals; sums found under other names are left out.
            totals[c - 2] += sum;
        }
        rows.append(row);
    }
    QStringList total_row(std::max(columns, 2));
    total_row[0] = kTotals;
    // Column 1 of the totals row stays empty, as the loop starts behind it.
    for (int c = 2; c < columns; ++c) total_row[c] = statistics_value_text(totals[c - 2]);
    rows.append(total_row);
    return rows;
}

QString attendance_summary_lines(const QList<QStringList>& grid) {
    if (grid.isEmpty()) return QString();
    const QStringList& headers = grid.front();
    QString lines;
    for (qsizetype r = 1; r < grid.size(); ++r) {
        const QStringList& row = grid[r];
        QString line;
        for (qsizetype c = 2; c < row.size(); ++c) {
            const QString& value = row[c];
            if (value.isEmpty()) continue;
            const QString header = headers.value(c);
            const qsizetype p = header.indexOf(u'(');
            const QString item = p < 0 ? header : header.left(p);
            // The unit is read from behind the bracket: "代课(节)" gives the item 代课 and the unit 节.
            const QString unit = p < 0 ? QString() : gbk_prefix(header.mid(p + 1), 2);
            // The name opens the line and later values follow a comma: 2 under "代课(节)" and 1.5
            // under "事假(天)" for 甲 give "甲:代课2节,事假1.5天".
            line +=
                (line.isEmpty() ? row.value(0) + u':' : QStringLiteral(",")) + item + value + unit;
        }
        // A row without values leaves no line, not even the name.
        if (!line.isEmpty()) lines += line + QStringLiteral("\r\n");
    }
    return lines;
}

QString attendance_summary_date_line(const QString& first_day, const QString& last_day) {
    // A part missing from the text leaves a gap in the line, since value() gives an empty string
    // for an index out of range.
    const QStringList from = first_day.split(u'-');
    const QStringList to = last_day.split(u'-');
    return u'(' + from.value(0) + u'年' + from.value(1) + u'月' + from.value(2) +
           QStringLiteral("日至") + to.value(0) + u'年' + to.value(1) + u'月' + to.value(2) +
           QStringLiteral("日)");
}

QList<NoticeStep> attendance_summary_steps(const QList<QStringList>& grid, const QString& first_day,
                                           const QString& last_day) {
    return {
        {.font = QStringLiteral("黑体"),
         .size = 36,
         .align = NoticeAlign::Centre,
         .text = QStringLiteral("考 勤 汇 总\r\n")},
        {.font = QStringLiteral("宋体"),
         .size = 22,
         .align = NoticeAlign::Centre,
         .text = attendance_summary_date_line(first_day, last_day) + QStringLiteral("\r\n\r\n")},
        {.font = QStringLiteral("楷体_GB2312"),
         .size = 16,
         .align = NoticeAlign::Left,
         .text = attendance_summary_lines(grid) + QStringLiteral("\r\n")},
    };
}

QString statistics_file_name(const QString& timetable_name, const QString& first_day,
                             const QString& last_day) {
    // No ending is given here; export_attendance_statistics adds it when it offers the name.
    return offered_save_name({timetable_name, kStatisticsFileName + u'(' + first_day +
                                                  QStringLiteral("至") + last_day + u')'},
                             QString());
}

bool export_attendance_statistics(const QList<QStringList>& grid, const QString& offered_name) {
    const QString path = choose_save_path(
        QStringLiteral("导出考勤统计"), QStringLiteral("*.xlsx|*.xlsx"),
        offered_save_name({offered_name}, workbook_texts::kWorkbookSuffix),
        [](const QString& chosen) {
            // Only the part behind the last slash is looked at, so "D:/a.b/x" still gets the
            // ending although its folder has a dot.
            const QString own_name = chosen.mid(chosen.lastIndexOf(u'/') + 1);
            return own_name.contains(u'.') ? chosen : chosen + workbook_texts::kWorkbookSuffix;
        });
    if (path.isEmpty()) {
        prompts().question_notice(workbook_texts::kNoFileName, QString());
        return false;
    }

    Workbook book;
    bool written = book.select_sheet(1);
    for (qsizetype r = 0; r < grid.size(); ++r) {
        for (qsizetype c = 0; c < grid[r].size(); ++c) {
            const QString cell =
                sheet_column_name(static_cast<int>(c) + 1) + QString::number(r + 1);
            // The first failure stops all further writing through the && chain, and the book is
            // then not saved, so no half-filled file is left as a result.
            written = written && book.set_range(cell) && book.write_value(grid[r][c]);
        }
    }
    if (!written || !book.save_as(path)) {
        report_workbook_not_written(path);
        return false;
    }
    prompts().information(workbook_texts::kExported, QString());
    prompts().reveal_file(path);
    return true;
}

}  // namespace qinghe
