// The classes and teachers touched by hand adjustments, kept in the options file per timetable.
#pragma once

namespace qinghe {

class OpenTimetable;

// Writes the non-empty logs and, when either is non-empty, the timetable they belong to.
bool save_adjustment_logs(const OpenTimetable& tt);

// Takes the stored logs when they belong to the open timetable; otherwise keeps the ones in memory.
void load_adjustment_logs(OpenTimetable& tt);

}  // namespace qinghe
