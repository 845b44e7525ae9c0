#include "scheduling/excluded_positions.h"

#include "app/lock_guard.h"
#include "app/open_timetable.h"
#include "board/board_grid.h"
#include "platform/prompts.h"
#include "store/item_store.h"

namespace qinghe {

QString excluded_cells_text(const MasterGrid& grid) {
    QStringList records;
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) {
            if (grid.text(r, c) == kExcludedText) {
                records.append(QString::number(r) + u',' + QString::number(c));
            }
        }
    }
    return records.join(u'|');
}

QList<GridPos> parse_excluded_cells(const QString& text) {
    QList<GridPos> out;
    for (const QString& record : text.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList fields = record.split(u',');
        if (fields.size() < 2) continue;
        bool row_ok = false, col_ok = false;
        const int row = fields[0].toInt(&row_ok);
        const int col = fields[1].toInt(&col_ok);
        if (row_ok && col_ok) out.append({row, col});
    }
    return out;
}

bool save_excluded_cells(const OpenTimetable& tt, StoreBatch& file) {
    return file.write(QStringLiteral("排除设置"), QStringLiteral("排除位置"),
                      excluded_cells_text(tt.grid));
}

bool delete_excluded_cells(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    return write_store_item(tt.current_timetable_path, kDataPassword, QStringLiteral("排除设置"));
}

void toggle_exclusion_edit_mode(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return;
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    if (tt.grid.transposed()) {
        tt.grid.set_layout(MasterGrid::Layout::Default);
        tt.shell().grid_changed();
    }
    tt.exclusion_edit_mode = !tt.exclusion_edit_mode;
    tt.shell().exclusion_mode_changed(tt.exclusion_edit_mode);
}

}  // namespace qinghe
