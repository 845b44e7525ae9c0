// Whole-grid commands: the teacher-clash check, the period counts, deleting placed lessons.
#pragma once

namespace qinghe {

class OpenTimetable;

// Marks every lesson whose teacher teaches twice in one period of one weekday; true when any
// was found. The grid is brought back to the default layout first.
bool check_teacher_clashes(OpenTimetable& tt);

// Recounts slots, placed, hand-placed and free cells, and shows them.
void show_period_counts(OpenTimetable& tt);

// After the lock guard and a confirmation, removes every lesson from the grid and the file.
// True when the lessons were removed.
bool delete_all_placed_lessons(OpenTimetable& tt);

}  // namespace qinghe
