// What a click on a cell of the master grid does, by the mode the board is in.
#pragma once

namespace qinghe {

class OpenTimetable;

// `row` and `col` are the clicked cell of the layout shown; headers do nothing. Ignored while
// locked, without a word. A hand-placed cell says in status panes 3 and 4 why it cannot move.
// While excluded positions are edited, a free cell becomes "不排" and a "不排" cell free
// (lessons stay); the change reaches the file at the next save.
void master_grid_click(OpenTimetable& tt, int row, int col);

// 课表 | 临时清除 | 自动排的课: empties every cell that is neither "不排" nor hand-placed.
bool clear_auto_placed_lessons(OpenTimetable& tt);

}  // namespace qinghe
