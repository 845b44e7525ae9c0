// Whole-grid commands: the teacher-clash check, the period counts, deleting placed lessons.
#pragma once

#include <QString>

#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;

// The class in which the teacher has a lesson at the period and weekday of `at`, in another
// column than `at`'s own; empty when there is none. This is the clash the check marks: the
// teacher is compared whole, so 李明 never stands for 李明华.
QString class_of_teacher_at(const MasterGrid& grid, GridPos at, const QString& teacher);

// Marks every lesson whose teacher teaches twice in one period of one weekday; true when any
// was found. The grid is brought back to the default layout first.
bool check_teacher_clashes(OpenTimetable& tt);

// Recounts slots, placed, hand-placed and free cells, and shows them.
void show_period_counts(OpenTimetable& tt);

// After the lock guard and a confirmation, removes every lesson from the grid and the file.
// True when the lessons were removed.
bool delete_all_placed_lessons(OpenTimetable& tt);

}  // namespace qinghe
