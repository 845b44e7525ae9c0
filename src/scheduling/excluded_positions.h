// Excluded positions: cells of the master grid where no lesson may ever go ("不排").
#pragma once

#include <QList>
#include <QString>

#include "board/master_grid.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// "row,col|row,col" of every "不排" cell, row by row, in default-layout positions.
QString excluded_cells_text(const MasterGrid& grid);
// The positions of a stored list; records that are no pair of integers are skipped.
QList<GridPos> parse_excluded_cells(const QString& text);

// Writes 排除设置 / 排除位置 from the grid into the batch.
bool save_excluded_cells(const OpenTimetable& tt, StoreBatch& file);

// Deletes the stored list (the grid keeps its "不排" cells until the timetable is reopened).
// False when locked or when the file could not be written.
bool delete_excluded_cells(OpenTimetable& tt);

// Switches the editing mode, always starting from the default layout.
void toggle_exclusion_edit_mode(OpenTimetable& tt);

}  // namespace qinghe
