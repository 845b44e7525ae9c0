/*
 * Adapts a CellSource to Qt's table model interface. Texts, colours and edit rights are read from
 * the source on each request, while the row count, column count and merges are cached so that
 * source_changed can compare them with the source. An edit goes through setData to the source.
 * Changes come back through source_changed, called by the source's announcement or by setData
 * itself, which picks a reset or a repaint. show_cell_table puts the cached merges on a view and
 * reapplies them at each spans_changed.
 */
#include "platform/cell_table_model_qt.h"

#include <QBrush>
#include <QTableView>

namespace qinghe {

// Red sits in the lowest byte, then green, then blue: 0x336699 gives red 0x99, green 0x66 and blue
// 0x33.
QColor colorref_to_qcolor(Colorref colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CellTableModel::CellTableModel(CellSource& source, std::optional<Qt::Alignment> alignment,
                               QObject* parent)
    : QAbstractTableModel(parent),
      source_(source),
      alignment_(alignment),
      rows_(source.row_count()),
      columns_(source.column_count()),
      spans_(source.spans()) {
    if (const ModelChanges* changes = source.changes()) {
        source_changes_ = changes->subscribe([this] {
            // Counted before the views are told, so that setData can tell after set_text whether
            // an announcement arrived during the call.
            ++announcements_;
            source_changed();
        });
    }
}

CellTableModel::CellTableModel(std::unique_ptr<CellSource> source,
                               std::optional<Qt::Alignment> alignment, QObject* parent)
    : CellTableModel(*source, alignment, parent) {
    // The delegated constructor has already bound source_ to the object; moving the pointer leaves
    // the object where it is, so the reference holds. The source must not be null, as it is
    // dereferenced first.
    owned_source_ = std::move(source);
}

int CellTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CellTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

bool CellTableModel::in_source(const QModelIndex& index) const {
    // The counts shown change only at a reset; until then the source may already hold fewer.
    return index.isValid() && index.row() < source_.row_count() &&
           index.column() < source_.column_count();
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const {
    if (!in_source(index)) return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return source_.text(r, c);
        case Qt::BackgroundRole:
            if (const auto colour = source_.background(r, c)) {
                return QBrush(colorref_to_qcolor(*colour));
            }
            return {};
        case Qt::ForegroundRole:
            if (const auto colour = source_.text_colour(r, c)) {
                return QBrush(colorref_to_qcolor(*colour));
            }
            return {};
        case Qt::TextAlignmentRole:
            if (alignment_) return QVariant::fromValue(*alignment_);
            return {};
        default:
            return {};
    }
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < source_.column_count()) {
        return source_.header(section);
    }
    // Row headings, other roles and columns the source no longer has fall to Qt's default, which
    // numbers sections from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CellTableModel::flags(const QModelIndex& index) const {
    if (!in_source(index)) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!source_.read_only(index.row(), index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

bool CellTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !in_source(index)) return false;
    const int r = index.row();
    const int c = index.column();
    // Code can call setData without asking flags() first, so the read-only rule is checked here
    // too.
    if (source_.read_only(r, c)) return false;
    const QString text = value.toString();
    // An editor left with the text it opened with is no edit, as in a plain grid widget.
    if (text == source_.text(r, c)) return true;
    // If the count is 4 here and still 4 after set_text, nothing was announced and the refresh
    // below is needed; at 5 it has already run.
    const int announced = announcements_;
    const bool taken = source_.set_text(r, c, text);
    // Taken or refused, the source decides what every cell shows now; an edit may reach well
    // beyond its own cell (totals, colours, a new row). A source that announced the edit has
    // been shown already.
    if (announcements_ == announced) source_changed();
    return taken;
}

void CellTableModel::source_changed() {
    const int rows = source_.row_count();
    const int columns = source_.column_count();
    const QList<CellSpan> spans = source_.spans();
    if (rows != rows_ || columns != columns_) {
        // The counts the views ask for change only inside the reset, never before it.
        beginResetModel();
        rows_ = rows;
        columns_ = columns;
        endResetModel();
        spans_ = spans;
        Q_EMIT spans_changed();
        return;
    }
    // An empty grid has no corner cells to name, but its column headings may still have changed,
    // so they are checked separately.
    if (rows > 0 && columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    if (columns > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
    if (spans != spans_) {
        // Stored before the signal, because the slot reads the merges back through spans().
        spans_ = spans;
        Q_EMIT spans_changed();
    }
}

void show_cell_table(QTableView& view, CellTableModel& model) {
    view.setModel(&model);
    auto apply = [view = &view, model = &model] {
        // setSpan only adds or changes merges, so ones the source has dropped must be cleared
        // first.
        view->clearSpans();
        for (const CellSpan& s : model->spans()) {
            if (s.rows > 1 || s.cols > 1) view->setSpan(s.row, s.col, s.rows, s.cols);
        }
    };
    apply();
    // The view as context ends the connection when it is destroyed, so the captured pointer is not
    // used afterwards.
    QObject::connect(&model, &CellTableModel::spans_changed, &view, apply);
}

}  // namespace qinghe
