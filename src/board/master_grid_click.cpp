#include "board/master_grid_click.h"

#include "board/board_windows.h"
#include "board/hand_placement.h"
#include "board/lesson_swap.h"
#include "store/options_ini.h"
#include "timetable/board_grid.h"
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

void show_hand_placed_hint(OpenTimetable& tt) {
    tt.shell().set_status(3, QStringLiteral("提示:褐绿色背景的为手排课,不能调整"));
    tt.shell().set_status(4, kRightClickHint);
}

// The same cell clicked twice deselects; any other cell is picked, and with the free exchange
// on it may change places with the cell clicked before, unless this click was refused.
void normal_click(OpenTimetable& tt, const BoardWindows& windows, GridPos pos) {
    BoardClicks& k = tt.clicks;
    const bool free_exchange_on = OptionsIni().allow_master_grid_swap();
    if (k.last_clicked == pos) {
        clear_master_highlights(tt);
        if (free_exchange_on) {
            k.free_swap_at.reset();
            k.free_swap_text.clear();
        }
        k.last_clicked.reset();
        return;
    }
    k.last_clicked = pos;
    const SecondClick second = pick_master_cell(tt, windows, pos);
    if (free_exchange_on) free_exchange(tt, windows, pos, second);
}

}  // namespace

void master_grid_click(OpenTimetable& tt, const BoardWindows& windows, int row, int col) {
    // Positions are kept in the default layout whatever is shown, so a click in the swapped
    // layout edits the very cell the default layout shows there.
    const std::optional<GridPos> pos = tt.grid.to_default(row, col);
    if (!pos || windows.scheduling) return;
    const bool fixed = tt.grid.is_fixed(pos->row, pos->col);
    if (tt.locked) {
        // Nothing changes; a cell that could be picked says why not.
        if (!fixed && tt.grid.text(pos->row, pos->col) != kExcludedText) {
            tt.shell().set_status(3, kLockedSwapHint);
            tt.shell().set_status(4, kRightClickHint);
        }
        return;
    }
    switch (windows.hand_mode) {
        case HandMode::Fix:
            fix_hand_lesson(tt, *pos);
            return;
        case HandMode::Release:
            release_hand_lesson(tt, *pos);
            return;
        case HandMode::None:
            break;
    }
    if (windows.preplace) {
        if (fixed) show_hand_placed_hint(tt);
        place_hand_lesson(tt, windows.preplace, *pos);
        return;
    }
    if (tt.exclusion_edit_mode) {
        if (fixed) show_hand_placed_hint(tt);
        flip_excluded_cell(tt, *pos);
        return;
    }
    normal_click(tt, windows, *pos);
    // After the click has cleared the highlights and their hints, so that it stays.
    if (fixed) show_hand_placed_hint(tt);
}

bool clear_auto_placed_lessons(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    clear_unfixed_lessons(tt.grid);
    tt.lesson_list.clear();
    tt.master_grid_snapshot.clear();
    tt.unplaced_period_count = 0;
    // The counts shown must be those of the board, which now holds only the hand-placed lessons.
    tt.placed_period_count = count_lessons(tt.grid);
    tt.show_period_status();
    return true;
}

}  // namespace qinghe
