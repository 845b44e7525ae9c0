// What every grid model shares with the views that show it: colours and merged areas.
#pragma once

#include <cstdint>

namespace qinghe {

// A colour as the timetable's grids define it: a Windows COLORREF, 0x00BBGGRR.
using Colorref = std::uint32_t;

// A merge: the cell at (row, col) covers `rows` by `cols` cells. Named apart from the
// workbook's CellRange: both live in one library.
struct CellSpan {
    int row = 0;
    int col = 0;
    int rows = 1;
    int cols = 1;
    bool operator==(const CellSpan&) const = default;
};

}  // namespace qinghe
