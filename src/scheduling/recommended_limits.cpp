/*
 * Works out a daily lesson limit from a teacher's weekly lessons and the school days, and writes
 * it into condition rows on request. The public functions that take a file share read_inputs and
 * limit_for, which end in the one calculation on plain values. The row functions always count the
 * scheduled entries, while the others let the caller choose the source.
 */
#include "scheduling/recommended_limits.h"

#include <algorithm>

#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/school_structure.h"

namespace qinghe {

namespace {

const QString kPartTimeSection = QStringLiteral("兼职科目");
const QString kPartTimeKey = QStringLiteral("兼职");

// The inputs that are the same for every teacher, read once so that a pass over many rows does not
// read them again for each.
struct LimitInputs {
    QString part_time_list;
    int days = kFallbackSchoolDays;
};

LimitInputs read_inputs(const StoreBatch& file) {
    return {file.read(kPartTimeSection, kPartTimeKey), school_days_per_week(file)};
}

std::optional<int> limit_for(const StoreBatch& file, const LimitInputs& in, const QString& teacher,
                             WeeklyLessons source, int floor) {
    return recommended_daily_limit(file.read(assignment_keys::kAssignments, teacher),
                                   in.part_time_list, source, in.days, floor);
}

// Leaves the row untouched and returns false if it is of another kind, names no teacher or has no
// readable assignment value.
bool apply_to_row(const StoreBatch& file, const LimitInputs& in, ConditionRecord& row, int floor) {
    if (row.kind != ConditionKind::MaxPerDay || row.who.isEmpty()) return false;
    const std::optional<int> limit = limit_for(file, in, row.who, WeeklyLessons::Scheduled, floor);
    if (!limit) return false;
    row.reference = QString::number(*limit);
    return true;
}

}  // namespace

int school_days_per_week(const StoreBatch& file) {
    const int days = text_to_int(
        file.read(QStringLiteral("每周上班天数"), QStringLiteral("数量"), QStringLiteral("5")));
    return days >= 1 ? days : kFallbackSchoolDays;
}

std::optional<int> recommended_daily_limit(const QString& assignment_value,
                                           const QString& part_time_list, WeeklyLessons source,
                                           int days, int floor) {
    const std::optional<TeacherAssignmentValue> value =
        TeacherAssignmentValue::parse(assignment_value);
    // No readable value means no proposal, which differs from a readable one with zero lessons:
    // that still gets the floor.
    if (!value) return std::nullopt;

    int weekly = 0;
    if (source == WeeklyLessons::StoredTotal) {
        weekly = text_to_int(value->total);
    } else {
        // Whole names: 书法美术 on the list does not make 美术 part-time.
        const QStringList part_time = parse_name_list(part_time_list);
        for (const AssignmentEntry& e : value->entries) {
            if (!part_time.contains(e.subject)) weekly += e.period_count();
        }
    }
    // Callers can pass their own day count, so it is checked here too, before the division.
    if (days < 1) days = kFallbackSchoolDays;
    // Rounded up; C++ division truncates toward zero, which already is the ceiling for a
    // negative total.
    const int per_day = weekly / days + (weekly % days > 0 ? 1 : 0);
    // Over 5 days, 15 lessons give 3 and 16 give 3 + 1 = 4. With a floor of 4, both end at 4.
    return std::max(per_day, floor);
}

std::optional<int> recommended_daily_limit(const StoreBatch& file, const QString& teacher,
                                           WeeklyLessons source, int floor) {
    if (teacher.isEmpty()) return std::nullopt;
    return limit_for(file, read_inputs(file), teacher, source, floor);
}

bool set_recommended_daily_limit(const StoreBatch& file, ConditionRecord& row, int floor) {
    return apply_to_row(file, read_inputs(file), row, floor);
}

int set_all_recommended_daily_limits(const StoreBatch& file, QList<ConditionRecord>& rows,
                                     int floor) {
    const LimitInputs in = read_inputs(file);
    // Counts rows given a proposal, including those whose number was already the same.
    int written = 0;
    for (ConditionRecord& row : rows) {
        if (apply_to_row(file, in, row, floor)) ++written;
    }
    return written;
}

}  // namespace qinghe
