// The proposed value of a teacher's "一天不超过" condition: the fewest lessons a day with which
// the teacher's weekly lessons fit into the school week, never below a floor.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "scheduling/condition_records.h"

namespace qinghe {

class StoreBatch;

// Where the weekly lessons come from.
enum class WeeklyLessons {
    Scheduled,    // the periods of the teacher's entries whose subject is not part-time
    StoredTotal,  // the weekly total stored before the "|" of the teacher's value
};

// The school days assumed when the stored count is 0, negative or not a number: the same five
// days the profile starts with, so a damaged count still gives a usable proposal instead of a
// division by zero.
inline constexpr int kFallbackSchoolDays = 5;

// 每周上班天数 / 数量 (default "5"), with kFallbackSchoolDays for a count below 1.
int school_days_per_week(const StoreBatch& file);

// The proposal from a teacher's stored assignment value and the stored part-time list (names
// each followed by ","); nothing when the value is no assignment value. A subject is
// part-time when its name followed by "," occurs anywhere in the list. `days` below 1 counts
// as kFallbackSchoolDays.
std::optional<int> recommended_daily_limit(const QString& assignment_value,
                                           const QString& part_time_list, WeeklyLessons source,
                                           int days, int floor);

// The same, reading the teacher's value, the part-time list and the school days from the file.
std::optional<int> recommended_daily_limit(const StoreBatch& file, const QString& teacher,
                                           WeeklyLessons source, int floor);

// 设为推荐值 on one teacher-condition row: a "一天不超过" row whose teacher has assignments
// gets the proposal from the scheduled lessons as its reference. True when the row was written.
bool set_recommended_daily_limit(const StoreBatch& file, ConditionRecord& row, int floor);

// 全部设为推荐值 over every teacher-condition row; the number of rows written.
int set_all_recommended_daily_limits(const StoreBatch& file, QList<ConditionRecord>& rows,
                                     int floor);

}  // namespace qinghe
