/*
 * Writes the stored excluded positions onto a freshly built master grid, clears its transient
 * marks and switches between its two layouts. Clearing and switching both blank status panes 3 and
 * 0, so the panes never outlive the highlight they describe.
 */
#include "timetable/board_grid.h"

#include "platform/prompts.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {

void build_master_grid(OpenTimetable& tt, const StoreBatch& file) {
    tt.grid.build(tt.grid_shape());
    for (const GridPos& pos :
         parse_excluded_cells(file.read(QStringLiteral("排除设置"), QStringLiteral("排除位置")))) {
        // A stored position that is no data cell of the shape just built is passed over, and the
        // rest are still written.
        if (!tt.grid.is_data(pos.row, pos.col)) continue;
        tt.grid.set_text(pos.row, pos.col, kExcludedText);
        tt.grid.set_background(pos.row, pos.col, grid_colour::excluded);
    }
}

void clear_master_highlights(OpenTimetable& tt) {
    tt.grid.clear_highlights();
    tt.shell().set_status(3, QString());
    tt.shell().set_status(0, QString());
}

void toggle_header_orientation(OpenTimetable& tt) {
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    // Hand placement stores default-layout positions: the grid stays there while it is open.
    if (tt.grid.default_layout_kept() && !tt.grid.transposed()) {
        prompts().information(
            QStringLiteral("人工预排时不能切换表头,请先关闭“选择手动预排的课”窗口。"), QString());
        return;
    }
    tt.schedule_run_count = 0;
    tt.grid.set_layout(tt.grid.transposed() ? MasterGrid::Layout::Default
                                            : MasterGrid::Layout::Swapped);
    // The new layout shows no highlight, so no pane may still describe one.
    tt.shell().set_status(3, QString());
    tt.shell().set_status(0, QString());
}

void ensure_default_layout(OpenTimetable& tt) {
    // The refusal inside the toggle applies only when leaving the default layout, so it cannot
    // stop this call.
    if (tt.grid.transposed()) toggle_header_orientation(tt);
}

}  // namespace qinghe
