/*
 * Books one leave or absence into a day's record rows, along with the lesson a substitute takes
 * over, and words the two questions about teachers who are away. add_attendance_entry checks the
 * input, looks for a row to merge into and a row that blocks the substitute, and only then edits,
 * so a refusal leaves the rows as they were. The returned EntryOutcome tells the caller which row
 * to select and which list entries to drop.
 */
#include "attendance/attendance_entry.h"

#include "attendance/substitution.h"

namespace qinghe {
namespace {

// A merged total such as 共3节 holds no space and stays in one part, so it names no single period to
// compare.
bool has_lesson_parts(const QString& text) {
    return text.split(u' ').size() > 1;
}

// The count a merged 详细情况 held before: a total "共" n "节"/"次" gives n, a single lesson
// text or nothing counts as one.
int old_count(const QString& detail) {
    if (!detail.startsWith(u'共')) return 1;
    QString rest = detail;
    rest.remove(u'共').remove(u'次').remove(u'节');
    return leading_int(rest);
}

// A 天 entry replaces whatever the cell held. A half-day already named is not added twice: 上午 plus
// 上午 stays 上午, while 上午 plus 下午 becomes 上午、下午.
QString add_half_day(const QString& old, const QString& half, const QString& unit) {
    if (unit == QStringLiteral("天")) return kWholeDay;
    if (old.contains(half)) return old;
    return old + QStringLiteral("、") + half;
}

// An empty cell reads as 0 and becomes 1; at the largest int the count stays put.
QString plus_one(const QString& count) {
    return QString::number(add_counts(leading_int(count), 1));
}

}  // namespace

// The last morning period still belongs to the morning: with morning_periods 4, period 4 gives
// kMorning and period 5 gives kAfternoon.
QString half_day_of(const QString& lesson, int morning_periods) {
    if (lesson.isEmpty()) return kMorning;
    return lesson_period(lesson) <= morning_periods ? kMorning : kAfternoon;
}

EntryOutcome add_attendance_entry(AttendanceRows& rows, const AttendanceEntry& e) {
    EntryOutcome out;
    if (e.person.isEmpty()) {
        out.message = kChoosePersonMessage;
        return out;
    }
    if (!e.substitute.isEmpty()) {
        if (e.substitute == e.person) {
            out.message = kSubstituteIsAbsentMessage;
            return out;
        }
        if (!e.teachers.contains(e.substitute)) {
            out.message = kSubstituteUnknownHead + e.substitute + kSubstituteUnknownTail;
            return out;
        }
    }
    const QString half = half_day_of(e.lesson, e.morning_periods);
    const QString day_unit = QStringLiteral("天");

    // The row to merge into: the last one of the person, day and item, unless its kind merges
    // only for the same lesson and this is another.
    int candidate = -1;
    for (int r = 0; r < rows.size(); ++r) {
        const AttendanceRow& row = rows[r];
        if (row[kNameColumn] == e.person && row[kDateColumn] == e.date_text &&
            row[kItemColumn] == e.item) {
            candidate = r;
        }
    }
    if (candidate >= 0) {
        const AttendanceRow& k = rows[candidate];
        const QString& item = k[kItemColumn];
        // Lateness, early leave and the kinds named in 补充项目 merge only when the lesson text is
        // identical. Truancy does the same until its row is whole-day, which then takes in a
        // further lesson. Other items merge whatever the lesson.
        const bool other_lesson = k[kDetailColumn] != e.lesson;
        if (((item == kLateItem || item == kEarlyLeaveItem || e.extra_items_text.contains(item)) &&
             other_lesson) ||
            (item == kTruancyItem && other_lesson && k[kHalfDayColumn] != kWholeDay)) {
            candidate = -1;
        }
    }

    // The row that stands in the substitute's way: the substitute busy in the same period that
    // day, or the lesson covered already.
    int conflict = -1;
    for (int r = 0; r < rows.size(); ++r) {
        const AttendanceRow& row = rows[r];
        if (row[kDateColumn] != e.date_text) continue;
        // Both texts must name a single lesson before their periods are compared; a merged total
        // fails this test.
        const bool same_period = row[kNameColumn] == e.substitute &&
                                 has_lesson_parts(row[kDetailColumn]) &&
                                 has_lesson_parts(e.lesson) &&
                                 lesson_period(row[kDetailColumn]) == lesson_period(e.lesson);
        const bool covered = row[kDetailColumn] == e.lesson && row.is_substitution();
        if (same_period || covered) conflict = r;
    }

    // An absence with no lessons listed ends here, with an empty message and no row added.
    if (e.absence && e.lesson_count == 0) return out;
    // A lateness or early leave of a new row takes its lesson out of the list: nobody covers it.
    const bool lesson_gone = candidate < 0 && e.absence &&
                             (e.item == kLateItem || e.item == kEarlyLeaveItem) &&
                             !e.lesson.isEmpty();
    const bool substitutes = !e.substitute.isEmpty() && !e.lesson.isEmpty() && !lesson_gone;
    // Refused before anything changes, so that a retry with another teacher counts the lesson
    // once.
    if (substitutes && conflict >= 0) {
        out.message = kAlreadyCoveredMessage;
        out.current_row = conflict;
        return out;
    }

    if (candidate < 0) {
        AttendanceRow row;
        row[kNameColumn] = e.person;
        row[kDateColumn] = e.date_text;
        row[kWeekdayColumn] = e.weekday;
        row[kItemColumn] = e.item;
        const bool whole = e.unit == day_unit;
        // A whole day keeps its size in the text: lesson_count 4 gives 共4节, and
        // substitution_totals reads the 4 back from there because the period cell stays empty.
        row[kDetailColumn] = whole ? QStringLiteral("共%1节").arg(e.lesson_count) : e.lesson;
        row[kHalfDayColumn] = whole ? kWholeDay : half;
        // Only the column of the entry's unit starts at 1; the other two stay empty, which
        // record_from_row reads as 0.
        if (e.unit == QStringLiteral("节")) {
            row[kPeriodsColumn] = QStringLiteral("1");
        } else if (e.unit == QStringLiteral("次")) {
            row[kTimesColumn] = QStringLiteral("1");
        } else {
            row[kDaysColumn] = QStringLiteral("1");
        }
        rows.append(row);
        out.person_entered = true;
        if (lesson_gone) out.remove_lesson = true;
    } else {
        AttendanceRow& k = rows[candidate];
        const AttendanceRow before = k;
        out.person_entered = true;
        // This comes before the counting because the test below reads the updated half-day.
        k[kHalfDayColumn] = add_half_day(k[kHalfDayColumn], half, e.unit);
        // A merged absence changes the half-day alone. A merged leave also counts up: while the
        // row is not whole-day, a single lesson plus a 节 entry becomes 共2节, and the next one 共3节.
        if (!e.absence) {
            if (k[kHalfDayColumn] != kWholeDay && e.unit != day_unit) {
                k[kDetailColumn] =
                    QStringLiteral("共%1").arg(add_counts(old_count(k[kDetailColumn]), 1)) + e.unit;
            }
            if (e.unit == QStringLiteral("节")) k[kPeriodsColumn] = plus_one(k[kPeriodsColumn]);
            if (e.unit == QStringLiteral("次")) k[kTimesColumn] = plus_one(k[kTimesColumn]);
        }
        // A stored row that changed is written back by the next save.
        if (k.rowid && k.cells != before.cells) k.changed = true;
    }

    if (!e.substitute.isEmpty()) {
        // The leave or absence is booked but no lesson changes hands, so current_row stays unset
        // and clear_substitute stays false.
        if (!substitutes) return out;
        // The covered lesson gets its own row without a rowid, so it counts as unsaved, and its 1
        // period adds to the covered total.
        AttendanceRow sub;
        sub[kNameColumn] = e.substitute;
        sub[kDateColumn] = e.date_text;
        sub[kWeekdayColumn] = e.weekday;
        sub[kItemColumn] = kSubstitutionItem;
        sub[kDetailColumn] = e.lesson;
        sub[kHalfDayColumn] = half;
        sub[kPeriodsColumn] = QStringLiteral("1");
        rows.append(sub);
        out.remove_lesson = true;
        out.remove_substitute = true;
    }
    // Reached only after an append or a merge, so rows is not empty and the index is at least 0.
    out.current_row = static_cast<int>(rows.size()) - 1;
    out.clear_substitute = true;
    return out;
}

QStringList lessons_covered_by(const AttendanceRows& rows, const QString& person,
                               const QString& date_text) {
    QStringList lessons;
    for (const AttendanceRow& row : rows) {
        // Dates are compared as text, so date_text must have the form grid_date_text gives,
        // without leading zeros.
        if (row.is_substitution() && row[kNameColumn] == person && row[kDateColumn] == date_text)
            lessons.append(row[kDetailColumn]);
    }
    return lessons;
}

QString absent_substitute_question(const AttendanceEntry& entry, const QStringList& lessons) {
    return entry.person + QStringLiteral("在") + entry.date_text + QStringLiteral("已安排代课:\n") +
           lessons.join(QStringLiteral("\n")) +
           QStringLiteral("\n请假或缺旷的老师不能代课,仍要登记") + entry.person +
           QStringLiteral("的“") + entry.item + QStringLiteral("”吗?");
}

QStringList absences_of(const AttendanceRows& rows, const QString& person,
                        const QString& date_text) {
    QStringList items;
    for (const AttendanceRow& row : rows) {
        if (!row.is_substitution() && row[kNameColumn] == person && row[kDateColumn] == date_text)
            items.append(row[kItemColumn]);
    }
    return items;
}

QString away_substitute_question(const AttendanceEntry& entry, const QStringList& items) {
    return entry.substitute + QStringLiteral("在") + entry.date_text + QStringLiteral("已登记") +
           items.join(QStringLiteral("、")) + QStringLiteral(",请假或缺旷的老师不能代课,仍要安排") +
           entry.substitute + QStringLiteral("代“") + entry.lesson + QStringLiteral("”吗?");
}

}  // namespace qinghe
