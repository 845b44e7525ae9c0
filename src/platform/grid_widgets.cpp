#include "platform/grid_widgets.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "platform/column_widths.h"

namespace qinghe {

void autosize_grid_columns(QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    if (!model) return;
    const int rows = model->rowCount();
    // A grid with no rows has nothing to fit yet; its header alone does not widen it.
    if (rows == 0) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        int wanted = column_width_for(model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < rows; ++r) {
            wanted = std::max(wanted, column_width_for(model->index(r, c).data().toString()));
        }
        if (grid.columnWidth(c) < wanted) grid.setColumnWidth(c, wanted);
    }
    // Then every cell is centred, as every grid is once filled; a model that aligns its cells
    // itself refuses the role and keeps its own.
    QAbstractItemModel* cells = grid.model();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cells->columnCount(); ++c) {
            cells->setData(cells->index(r, c), QVariant(static_cast<int>(Qt::AlignCenter)),
                           Qt::TextAlignmentRole);
        }
    }
}

}  // namespace qinghe
