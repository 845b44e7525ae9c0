// Excluded positions: cells of the master grid where no lesson may ever go ("不排").
#pragma once

#include <QList>
#include <QString>

#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// Writes 排除设置 / 排除位置 from the grid into the batch.
bool save_excluded_cells(const OpenTimetable& tt, StoreBatch& file);

// Deletes the stored list (the grid keeps its "不排" cells until the timetable is reopened).
// False when locked or when the file could not be written.
bool delete_excluded_cells(OpenTimetable& tt);

// Switches the editing mode, always starting from the default layout.
void toggle_exclusion_edit_mode(OpenTimetable& tt);

}  // namespace qinghe
