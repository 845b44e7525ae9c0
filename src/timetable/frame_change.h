// Carrying a timetable's lessons into a changed school frame: each keeps its class, weekday and
// period.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "timetable/lesson_entry.h"
#include "timetable/master_grid.h"

namespace qinghe {

class StoreBatch;

// Where a default-layout data cell of `from` lies in `to`: the same class (by name), the same
// weekday and the same period of the same part of the day, so that a morning shortened by one
// leaves the afternoon's first period the afternoon's first. Nothing when any of them is gone.
std::optional<GridPos> carried_position(const GridShape& from, const GridShape& to, GridPos pos);

// Lays the stored schedule of a file whose positions refer to `from` out on `to`: the placed and
// hand-placed lessons and the excluded positions move with their class, weekday and period;
// a lesson whose place is gone joins its teacher's unplaced lessons (and the unplaced total)
// when the roster names him, and otherwise goes with its place, as would an excluded position
// or a hand-placed mark. Records the frame cannot read
// are left as they are. The number of lessons that went to the unplaced lessons, or nothing
// when a write was refused.
std::optional<int> carry_stored_schedule(StoreBatch& file, const GridShape& from,
                                         const GridShape& to);

// The same for a board in memory: `after`, just built on the new frame, takes the texts and
// hand-placed marks of `before` where they have a place (a "不排" that `after` already holds is
// kept); lessons without one join `unplaced`. Returns their number.
int carry_board(const MasterGrid& before, MasterGrid& after, QList<LessonEntry>& unplaced);

// What the user is told when lessons lost their place to a new frame.
QString displaced_lessons_message(int count);

}  // namespace qinghe
