// Laying out the master grid for the open timetable, switching its layouts, clearing marks.
#pragma once

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// Lays the grid out in the default layout for the school as loaded, with every data cell
// empty, and writes the stored excluded positions.
void build_master_grid(OpenTimetable& tt, const StoreBatch& file);

// Returns every transient colour to white (hand-placed marks and "不排" shades stay) and
// clears status panes 3 and 0.
void clear_master_highlights(OpenTimetable& tt);

// Shows the master grid page and switches between the default and the swapped layout.
void toggle_header_orientation(OpenTimetable& tt);

// Brings the grid back to the default layout when it shows the swapped one.
void ensure_default_layout(OpenTimetable& tt);

}  // namespace qinghe
