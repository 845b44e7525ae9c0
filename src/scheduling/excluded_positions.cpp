/*
 * Stores or deletes the grid's excluded cells and switches the mode for editing them. Saving
 * writes into the caller's batch, while deleting goes to the document directly. Deleting and
 * switching both stop at the lock guard before changing anything.
 */
#include "scheduling/excluded_positions.h"

#include "platform/prompts.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

bool save_excluded_cells(const OpenTimetable& tt, StoreBatch& file) {
    return file.write(QStringLiteral("排除设置"), QStringLiteral("排除位置"),
                      excluded_cells_text(tt.grid));
}

bool delete_excluded_cells(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    return tt.document().write(QStringLiteral("排除设置"));
}

void toggle_exclusion_edit_mode(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return;
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    // The layout is reset before the flag flips, on leaving the mode as well as on entering it.
    if (tt.grid.transposed()) {
        tt.grid.set_layout(MasterGrid::Layout::Default);
    }
    tt.exclusion_edit_mode = !tt.exclusion_edit_mode;
    tt.shell().exclusion_mode_changed(tt.exclusion_edit_mode);
}

}  // namespace qinghe
