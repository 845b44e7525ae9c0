// What no hand adjustment may change on a board, read the same way by tests and benchmarks.
#pragma once

#include <QStringList>

#include "timetable/master_grid.h"

namespace qinghe::test {

// Every lesson of the week once, sorted: the same list before and after any exchange.
QStringList lessons_of(const MasterGrid& grid);
// "row,col,text" of every hand-placed or "不排" cell: no click may move them.
QStringList fixed_cells_of(const MasterGrid& grid);
// How many times a teacher stands in a second class at one period.
int teacher_clashes(const MasterGrid& grid);

}  // namespace qinghe::test
