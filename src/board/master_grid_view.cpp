#include "board/master_grid_view.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>

namespace qinghe {

QColor colorref_to_qcolor(Colorref colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

int MasterGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.view_row_count();
}

int MasterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.view_column_count();
}

QVariant MasterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole: {
            QString text = grid_.view_text(r, c);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return text;
        }
        case Qt::BackgroundRole:
            return QBrush(colorref_to_qcolor(grid_.view_background(r, c)));
        case Qt::ForegroundRole:
            return QBrush(colorref_to_qcolor(grid_.view_text_colour(r, c)));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default:
            return {};
    }
}

Qt::ItemFlags MasterGridModel::flags(const QModelIndex& index) const {
    // The grid is changed by clicks and commands, never by typing into a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void MasterGridModel::refresh() {
    const int rows = grid_.view_row_count();
    const int columns = grid_.view_column_count();
    if (rows != shown_rows_ || columns != shown_columns_ ||
        grid_.transposed() != shown_transposed_) {
        beginResetModel();
        shown_rows_ = rows;
        shown_columns_ = columns;
        shown_transposed_ = grid_.transposed();
        shown_revision_ = grid_.revision();
        endResetModel();
        return;
    }
    if (grid_.revision() == shown_revision_) return;
    shown_revision_ = grid_.revision();
    if (rows > 0 && columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
}

MasterGridView::MasterGridView(const MasterGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new MasterGridModel(grid, this)) {
    setObjectName(QStringLiteral("总课表表格"));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    apply_normal_sizes();
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT cell_clicked(index.row(), index.column()); });
    refresh();
}

void MasterGridView::apply_normal_sizes() {
    horizontalHeader()->setDefaultSectionSize(zoomed_ ? fitted_column_width_ : 80);
    verticalHeader()->setDefaultSectionSize(zoomed_ ? fitted_row_height_ : 60);
    QFont f = font();
    f.setPointSize(zoomed_ ? 9 : 12);
    setFont(f);
}

void MasterGridView::apply_spans() {
    clearSpans();
    for (const CellRange& r : grid_.view_merges()) {
        if (r.rows > 1 || r.cols > 1) setSpan(r.row, r.col, r.rows, r.cols);
    }
    setColumnWidth(0, 90);
    if (zoomed_) {
        const int rows = grid_.view_row_count();
        if (rows > 0) setRowHeight(0, 30);
        if (rows > 1) setRowHeight(1, 40);
    }
}

void MasterGridView::refresh() {
    model_->refresh();
    const LaidOut now{model_->rowCount(), model_->columnCount(), grid_.transposed()};
    if (!laid_out_ || !(*laid_out_ == now)) {
        laid_out_ = now;
        apply_spans();
    }
}

bool MasterGridView::toggle_zoom() {
    if (!zoomed_) {
        const int width = viewport()->width();
        const int height = viewport()->height();
        const int rows = grid_.view_row_count();
        const int columns = grid_.view_column_count();
        // Never narrower than 20, so a week of many classes stays readable at all.
        fitted_column_width_ = columns > 1 ? std::max(20, (width - 44) / (columns - 1)) : 80;
        const int header = grid_.transposed() ? 74 : 94;
        fitted_row_height_ = rows > 2 ? std::max(12, (height - header) / (rows - 2)) : 60;
        zoomed_ = true;
    } else {
        zoomed_ = false;
    }
    apply_normal_sizes();
    for (int c = 0; c < model_->columnCount(); ++c) {
        setColumnWidth(c, zoomed_ ? fitted_column_width_ : 80);
    }
    for (int r = 0; r < model_->rowCount(); ++r) {
        setRowHeight(r, zoomed_ ? fitted_row_height_ : 60);
    }
    apply_spans();
    return zoomed_;
}

}  // namespace qinghe
