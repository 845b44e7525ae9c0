// Helpers shared by the program's grid widgets.
#pragma once

class QTableView;

namespace qinghe {

// Widens every column to fit the longest text in it, the header included (never narrows), then
// centres every cell.
void autosize_grid_columns(QTableView& grid);

}  // namespace qinghe
