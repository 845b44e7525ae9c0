#include "board/master_grid_click.h"

#include "app/lock_guard.h"
#include "app/open_timetable.h"

namespace qinghe {

void master_grid_click(OpenTimetable& tt, int row, int col) {
    if (!pass_lock_guard(tt, LockMessage::Silent)) return;
    const auto pos = tt.grid.to_default(row, col);
    if (!pos) return;
    MasterGrid& grid = tt.grid;
    if (grid.is_fixed(pos->row, pos->col)) {
        tt.shell().set_status(3, QStringLiteral("提示:褐绿色背景的为手排课,不能调整"));
        tt.shell().set_status(4, QStringLiteral("提示:点击鼠标右键打开班级课表"));
    }
    if (tt.exclusion_edit_mode) {
        const QString text = grid.text(pos->row, pos->col);
        if (text.isEmpty()) {
            grid.set_text(pos->row, pos->col, kExcludedText);
            grid.set_background(pos->row, pos->col, grid_colour::excluded);
        } else if (text == kExcludedText) {
            grid.set_text(pos->row, pos->col, QString());
            grid.set_background(pos->row, pos->col, grid_colour::white);
        }
        tt.shell().grid_changed();
    }
}

bool clear_auto_placed_lessons(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    MasterGrid& grid = tt.grid;
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) {
            if (grid.text(r, c) != kExcludedText && !grid.is_fixed(r, c)) {
                grid.set_text(r, c, QString());
            }
        }
    }
    tt.lesson_list.clear();
    tt.master_grid_snapshot.clear();
    tt.unplaced_period_count = 0;
    tt.shell().grid_changed();
    return true;
}

}  // namespace qinghe
