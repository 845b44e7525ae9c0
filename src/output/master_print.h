// Printing the master timetable: the swapped layout, one row per class, under the school's title.
#pragma once

#include "platform/printing.h"

namespace qinghe {

class MasterGrid;
class OpenTimetable;
class OptionsIni;
class StoreBatch;

// The page of the master grid as the swapped layout shows it, without colours and with "不排"
// cells empty: the title is the school name and "总课表", the term line stands beside it.
PrintPage master_timetable_page(const MasterGrid& grid, const StoreBatch& file,
                                const OptionsIni& options);

// Prints the master grid in the swapped layout and leaves it in the default layout, every
// colour, "不排" and hand-placed mark as it was.
PrintOutcome print_master_timetable(OpenTimetable& tt);

}  // namespace qinghe
