/*
 * Keeps the texts and the colours of the cells in two parallel lists with one shared index. Marks
 * and shading change independently, though a click needs a white cell to take effect. Shading is
 * built up class by class from the master grid, so it needs a white start.
 */
#include "scheduling/weekday_grid.h"

#include <algorithm>

namespace qinghe {

WeekdayGrid::WeekdayGrid(int days, int periods)
    : days_(std::max(days, 0)), periods_(std::max(periods, 0)) {
    // Only data cells are stored, row after row: with 5 days, period 2 on day 3 is element (2 - 1)
    // * 5 + (3 - 1) = 7.
    texts_.resize(static_cast<qsizetype>(days_) * periods_);
    colours_.fill(grid_colour::white, texts_.size());
}

QString WeekdayGrid::text(int row, int col) const {
    if (is_data(row, col)) return texts_[index(row, col)];
    if (row == 0 && col == 0) return QStringLiteral("节次");
    if (row == 0 && col >= 1 && col <= days_) return weekday_name(col);
    if (col == 0 && row >= 1 && row <= periods_) return u'第' + QString::number(row) + u'节';
    return {};
}

Colorref WeekdayGrid::background(int row, int col) const {
    return is_data(row, col) ? colours_[index(row, col)] : grid_colour::white;
}

void WeekdayGrid::toggle(int row, int col, ConditionKind kind) {
    const ModelChanges::Change change(changes_);
    if (!is_data(row, col) || colours_[index(row, col)] != grid_colour::white) return;
    QString& cell = texts_[index(row, col)];
    // A mark of either kind is cleared first, so after a change of kind it takes two clicks to
    // replace it.
    if (!cell.isEmpty()) {
        cell.clear();
    } else {
        cell = kind == ConditionKind::FixedAt ? kFixedMark : kExcludedText;
    }
}

void WeekdayGrid::paint_white() {
    const ModelChanges::Change change(changes_);
    colours_.fill(grid_colour::white);
}

void WeekdayGrid::mark_excluded(const MasterGrid& master, const QStringList& ticked) {
    const ModelChanges::Change change(changes_);
    // The master grid keeps its cells by default-layout position whatever layout it shows.
    for (int p = 1; p <= master.periods(); ++p) {
        for (int m = 1; m < master.column_count(); ++m) {
            const int d = master.day_of_column(m);
            // is_data() also drops periods and days that the master grid has beyond this grid.
            if (!is_data(p, d) || !ticked.contains(master.class_of_column(m))) continue;
            Colorref& colour = colours_[index(p, d)];
            if (master.text(p + 1, m) == kExcludedText) {
                colour = grid_colour::excluded;
            } else if (colour == grid_colour::excluded) {
                // The result depends on column order: free then not free ends yellow, not free
                // then free ends grey, and a period no ticked class keeps free stays white.
                colour = grid_colour::blocked_target;
            }
        }
    }
}

void WeekdayGrid::clear_marks() {
    const ModelChanges::Change change(changes_);
    for (QString& t : texts_) t.clear();
}

QList<WeekdayGrid::Mark> WeekdayGrid::marks() const {
    QList<Mark> out;
    for (int p = 1; p <= periods_; ++p) {
        for (int d = 1; d <= days_; ++d) {
            const QString& t = texts_[index(p, d)];
            if (t == kFixedMark || t == kExcludedText) out.append({p, d});
        }
    }
    return out;
}

}  // namespace qinghe
