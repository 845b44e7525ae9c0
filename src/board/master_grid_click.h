// What a click on a cell of the master grid does, by the mode the board is in.
#pragma once

namespace qinghe {

class OpenTimetable;
struct BoardWindows;

// `row` and `col` are the clicked cell of the layout shown; headers do nothing. By the board's
// mode, in this order: locked, nothing changes (a cell that could be picked says why); fix and
// release modes turn the lesson hand-placed or back; a hand-placed cell says in panes 3 and 4
// why it cannot move; with the pre-placement window open the chosen lesson is placed or taken
// out; while excluded positions are edited, a free cell becomes "不排" and a "不排" cell free;
// otherwise the lesson is picked or exchanged, and the same cell twice deselects.
void master_grid_click(OpenTimetable& tt, const BoardWindows& windows, int row, int col);

// 课表 | 临时清除 | 自动排的课: empties every cell that is neither "不排" nor hand-placed, and
// shows the counts of the board that is left.
bool clear_auto_placed_lessons(OpenTimetable& tt);

}  // namespace qinghe
