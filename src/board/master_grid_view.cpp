#include "board/master_grid_view.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace qinghe {
namespace {

// A week's day label spans every class of the day, far wider than the screen at a large
// school: centred on the whole span it would stand off screen while its day is shown. It is
// centred on the part of the span in view instead.
class MergedLabelDelegate : public QStyledItemDelegate {
  public:
    explicit MergedLabelDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (view_->columnSpan(index.row(), index.column()) <= 1) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect shown = option.rect.intersected(view_->viewport()->rect());
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Text));
        painter->drawText(shown, item.displayAlignment.toInt() | Qt::TextWordWrap, text);
        painter->restore();
    }

  private:
    QTableView* view_;
};

}  // namespace

QColor colorref_to_qcolor(Colorref colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QString shown_cell_text(const QString& text, bool data_cell) {
    if (data_cell) {
        if (const std::optional<Lesson> lesson = split_lesson(text)) {
            return lesson->subject + u'\n' + lesson->teacher;
        }
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

int MasterGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, shown_rows_);
}

int MasterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, shown_columns_);
}

QVariant MasterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return shown_cell_text(grid_.view_text(r, c), grid_.to_default(r, c).has_value());
        case RawTextRole:
            return grid_.view_text(r, c);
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

MasterGridModel::Change MasterGridModel::refresh() {
    const int rows = grid_.view_row_count();
    const int columns = grid_.view_column_count();
    if (rows != shown_rows_ || columns != shown_columns_ ||
        grid_.transposed() != shown_transposed_) {
        // The counts the view asks for change only inside the reset, never before it.
        beginResetModel();
        shown_rows_ = rows;
        shown_columns_ = columns;
        shown_transposed_ = grid_.transposed();
        shown_revision_ = grid_.revision();
        endResetModel();
        return Change::Layout;
    }
    if (grid_.revision() == shown_revision_) return Change::None;
    shown_revision_ = grid_.revision();
    if (rows > 0 && columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    return Change::Cells;
}

MasterGridView::MasterGridView(const MasterGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new MasterGridModel(grid, this)) {
    setObjectName(QStringLiteral("总课表表格"));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fitting a wide week may make columns narrower than a style's usual minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cell colours are the board's state; a selection colour painted over them would hide
    // which lesson is picked and where it may go. The current cell still shows its frame.
    setSelectionMode(QAbstractItemView::NoSelection);
    apply_font();
    setItemDelegate(new MergedLabelDelegate(this));
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT cell_clicked(index.row(), index.column()); });
    refresh();
}

void MasterGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The shifted pixels hold the label where it stood; it is painted again where it stands.
    if (dx != 0) viewport()->update();
}

void MasterGridView::apply_font() {
    QFont f = font();
    f.setPixelSize(zoomed_ ? kFittedFontPixels : kNormalFontPixels);
    setFont(f);
}

void MasterGridView::apply_layout() {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    clearSpans();
    laid_out_merges_ = grid_.view_merges();
    for (const GridSpan& m : laid_out_merges_) {
        const bool fits = m.row + m.rows <= rows && m.col + m.cols <= columns;
        if (fits && (m.rows > 1 || m.cols > 1)) setSpan(m.row, m.col, m.rows, m.cols);
    }
    const int width = zoomed_ ? fitted_column_width_ : kNormalColumnWidth;
    const int height = zoomed_ ? fitted_row_height_ : kNormalRowHeight;
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setDefaultSectionSize(height);
    for (int c = 0; c < columns; ++c) setColumnWidth(c, width);
    for (int r = 0; r < rows; ++r) setRowHeight(r, height);
    // Both layouts give the header column its own width; a fitted grid keeps its header rows.
    if (columns > 0) setColumnWidth(0, kHeaderColumnWidth);
    if (zoomed_) {
        if (rows > 0) setRowHeight(0, 30);
        if (rows > 1) setRowHeight(1, fitted_second_row_height_);
    }
}

void MasterGridView::refresh() {
    const MasterGridModel::Change change = model_->refresh();
    if (change == MasterGridModel::Change::Layout || grid_.view_merges() != laid_out_merges_) {
        apply_layout();
    }
}

bool MasterGridView::toggle_zoom() {
    zoomed_ = !zoomed_;
    apply_font();
    int first_column_width = kHeaderColumnWidth;
    if (zoomed_) {
        const int width = this->width();
        const int height = this->height();
        const int rows = grid_.view_row_count();
        const int columns = grid_.view_column_count();
        // Never narrower than 20, so a week of many classes stays readable at all.
        const int w = columns > 1 ? (width - 44) / (columns - 1) : kNormalColumnWidth;
        fitted_column_width_ = std::max(kNarrowestFittedColumn, w);
        const int header = grid_.transposed() ? 74 : 94;
        fitted_row_height_ =
            rows > 2 ? std::max(1, (height - header) / (rows - 2)) : kNormalRowHeight;
        fitted_second_row_height_ =
            grid_.transposed()
                ? 40
                : std::max(1, height - 34 - fitted_row_height_ * std::max(0, rows - 2));
        const int spare = std::max(0, width - 46 - fitted_column_width_ * std::max(0, columns - 1));
        first_column_width = spare + 42;
    }
    apply_layout();
    if (zoomed_ && model_->columnCount() > 0) setColumnWidth(0, first_column_width);
    return zoomed_;
}

}  // namespace qinghe
