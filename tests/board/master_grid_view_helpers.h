// What the master grid's view tests share: the merges a view has laid out, readable in failures.
#pragma once

#include <QList>
#include <QTableView>
#include <ostream>

#include "timetable/master_grid.h"

namespace qinghe {

// Found by argument-dependent lookup, beside the type it prints.
inline void PrintTo(const GridSpan& r, std::ostream* os) {
    *os << "(" << r.row << "," << r.col << " " << r.rows << "x" << r.cols << ")";
}

namespace test {

// The spans the view has laid out, each once by its first cell, as the grid states merges.
inline QList<GridSpan> spans_of(const QTableView& view) {
    QList<GridSpan> out;
    const QAbstractItemModel* m = view.model();
    auto covered = [&out](int r, int c) {
        for (const GridSpan& s : out) {
            if (r >= s.row && r < s.row + s.rows && c >= s.col && c < s.col + s.cols) return true;
        }
        return false;
    };
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const int rows = view.rowSpan(r, c);
            const int cols = view.columnSpan(r, c);
            if ((rows > 1 || cols > 1) && !covered(r, c)) out.append({r, c, rows, cols});
        }
    }
    return out;
}

}  // namespace test
}  // namespace qinghe
