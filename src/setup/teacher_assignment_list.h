// The tally of lessons still to place for every kind of lesson fixed on the master grid.
#pragma once

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// Replaces tt.teacher_assignment_list: one item (teacher, subject, class, periods still to
// place) per kind of fixed lesson on the grid, in order of first discovery, counted from the
// stored assignment's weekly periods. A fixed lesson without a matching assignment adds
// nothing. The grid must be in its default layout.
void build_teacher_assignment_list(OpenTimetable& tt, const StoreBatch& file);

}  // namespace qinghe
