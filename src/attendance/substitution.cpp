/*
 * Works out which lessons an absent teacher leaves open on a day and who could take one of them,
 * from two sources: the master grid says who teaches when, the attendance rows say what that day
 * already holds. The lesson text built for the first list carries its period in front of the first
 * space, and the second search reads the period back from there. Nothing is kept between calls, so
 * both lists have to be asked for again once the grid or the rows change.
 */
#include "attendance/substitution.h"

#include <QSet>
#include <algorithm>

#include "timetable/master_grid.h"

namespace qinghe {
namespace {

// Class columns per weekday; columns past the grid are never read.
int classes_per_day(const MasterGrid& grid, int days) {
    // Column 0 holds no class, hence the minus one: 31 columns over 5 days give 6 classes, so
    // weekday 2 owns columns 7 to 12.
    return days > 0 ? (grid.column_count() - 1) / days : 0;
}

QString period_key(const QString& lesson_text) {
    return lesson_text.section(u' ', 0, 0);
}

}  // namespace

// Attendance rows are matched against this text whole, so a change of wording or spacing would
// make rows entered earlier stop covering their lessons.
QString lesson_to_cover_text(int period, const QString& class_name, const QString& subject) {
    return QStringLiteral("第%1节 ").arg(period) + class_name + u' ' + subject;
}

int lesson_period(const QString& lesson_text) {
    QString key = period_key(lesson_text);
    key.remove(u'第').remove(u'节');
    bool ok = false;
    const int period = key.toInt(&ok);
    return ok && period > 0 ? period : 0;
}

QStringList list_lessons_to_cover(const MasterGrid& grid, const CoverDay& day,
                                  const AttendanceRows& rows) {
    QStringList lessons;
    const int weekday = weekday_of_caption(day.weekday);
    if (day.teacher.isEmpty() || weekday > day.days) return lessons;
    const int k = classes_per_day(grid, day.days);
    for (int period = 1; period <= grid.periods(); ++period) {
        for (int j = 1; j <= k; ++j) {
            const int col = (weekday - 1) * k + j;
            if (col >= grid.column_count()) break;
            const std::optional<Lesson> lesson = split_lesson(grid.text(period + 1, col));
            if (!lesson || lesson->teacher != day.teacher) continue;
            const QString text =
                lesson_to_cover_text(period, grid.class_of_column(col), lesson->subject);
            const bool covered = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                const QString& item = row[kItemColumn];
                return row[kDateColumn] == day.date_text && row[kDetailColumn] == text &&
                       (item == kSubstitutionItem || item == kLateItem || item == kEarlyLeaveItem);
            });
            if (!covered) lessons.append(text);
        }
    }
    return lessons;
}

QStringList list_free_substitutes(const MasterGrid& grid, const QStringList& teachers,
                                  const AttendanceRows& rows, const SubstituteSearch& search) {
    QStringList free;
    if (search.late_or_early) return free;
    const int period = lesson_period(search.lesson);
    const QString key = period_key(search.lesson);
    const int weekday = weekday_of_caption(search.weekday);
    const int k = classes_per_day(grid, search.days);
    QSet<QString> busy;
    // Without a period in the text nobody counts as teaching, and the rows alone rule teachers
    // out.
    if (period > 0) {
        for (int j = 1; j <= k; ++j) {
            const int col = (weekday - 1) * k + j;
            if (col >= grid.column_count()) break;
            if (const std::optional<Lesson> lesson = split_lesson(grid.text(period + 1, col))) {
                busy.insert(lesson->teacher);
            }
        }
    }
    for (const QString& teacher : teachers) {
        if (busy.contains(teacher)) continue;
        const bool taken = std::any_of(rows.begin(), rows.end(), [&](const AttendanceRow& row) {
            if (row[kNameColumn] != teacher || row[kDateColumn] != search.date_text) return false;
            // A row other than a substitution rules the teacher out for the whole day, a
            // substitution just for its own period: covering 第2节 leaves 第3节 free.
            return !row.is_substitution() || period_key(row[kDetailColumn]) == key;
        });
        if (!taken) free.append(teacher);
    }
    return free;
}

}  // namespace qinghe
