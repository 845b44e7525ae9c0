#include "board/master_grid_click.h"

#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

// A free cell becomes excluded and an excluded one free; a lesson is never pushed out.
void flip_excluded_cell(OpenTimetable& tt, const GridPos& pos) {
    MasterGrid& grid = tt.grid;
    const auto hold = grid.hold_changes();
    const QString text = grid.text(pos.row, pos.col);
    if (text.isEmpty()) {
        grid.set_text(pos.row, pos.col, kExcludedText);
        grid.set_background(pos.row, pos.col, grid_colour::excluded);
    } else if (text == kExcludedText) {
        grid.set_text(pos.row, pos.col, QString());
        grid.set_background(pos.row, pos.col, grid_colour::white);
    } else {
        return;
    }
}

}  // namespace

void master_grid_click(OpenTimetable& tt, int row, int col) {
    if (!pass_lock_guard(tt, LockMessage::Silent)) return;
    // Positions are kept in the default layout whatever is shown, so a click in the swapped
    // layout edits the very cell the default layout shows there.
    const std::optional<GridPos> pos = tt.grid.to_default(row, col);
    if (!pos) return;
    if (tt.grid.background(pos->row, pos->col) == grid_colour::fixed_lesson) {
        tt.shell().set_status(3, QStringLiteral("提示:褐绿色背景的为手排课,不能调整"));
        tt.shell().set_status(4, QStringLiteral("提示:点击鼠标右键打开班级课表"));
    }
    if (tt.exclusion_edit_mode) flip_excluded_cell(tt, *pos);
}

bool clear_auto_placed_lessons(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    clear_unfixed_lessons(tt.grid);
    tt.lesson_list.clear();
    tt.master_grid_snapshot.clear();
    tt.unplaced_period_count = 0;
    return true;
}

}  // namespace qinghe
