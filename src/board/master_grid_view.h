// The master grid on screen: a table view of the MasterGrid model in either layout, with zoom.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "timetable/master_grid.h"

namespace qinghe {

// Shows the grid's current layout; refresh() after the model changed.
class MasterGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The cell's text exactly as the grid holds it (a lesson with its "\r\n\r\n").
    static constexpr int RawTextRole = Qt::UserRole + 1;
    // True for a data cell that holds a lesson: its subject and teacher are shrunk to fit.
    static constexpr int LessonRole = Qt::UserRole + 2;

    enum class Change { None, Cells, Layout };

    explicit MasterGridModel(const MasterGrid& grid, QObject* parent = nullptr)
        : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows what the grid holds now; cheap when nothing changed. Layout when the rows and
    // columns were laid out anew (the view's sizes and merges go with them).
    Change refresh();

  private:
    // What a cell shows, worked out once per change of the grid: a repaint asks every cell
    // shown for each of these, frame after frame.
    struct ShownCell {
        QVariant text;
        QVariant background;
        QVariant foreground;
        bool lesson = false;  // a data cell holding a lesson, whose text is fitted to the cell
    };
    const ShownCell& shown_cell(int row, int col) const;

    const MasterGrid& grid_;
    // Kept for the grid's revision they were read at; any change of the grid, announced yet or
    // not, lets them be read again. Only the cells painted are worked out, and a frame paints a
    // few hundred of a grid's many thousands, so each cell holds just the place of its entry
    // (0 while it has none) and the entries are kept apart.
    mutable std::vector<std::uint32_t> shown_places_;
    mutable std::deque<ShownCell> shown_cells_;
    mutable std::uint64_t shown_cells_revision_ = ~0ULL;
    std::uint64_t shown_revision_ = ~0ULL;
    int shown_rows_ = -1;
    int shown_columns_ = -1;
    bool shown_transposed_ = false;
};

// A lesson in a data cell reads as its subject over its teacher; every other text keeps its
// own lines (the swapped corner's empty middle line is meant).
QString shown_cell_text(const QString& text, bool data_cell);

// A lesson's subject and teacher, each on a line of its own, at the largest size up to the
// cell's font at which both fit the cell whole, as the prints shrink a cell's text: a long
// subject never pushes the teacher out of sight.
void fit_lesson_text(QStyleOptionViewItem& item);

class FrozenPane;

// The header column and the two header rows stay in view while the week scrolls: panes over
// the table's edges show them, and a cell scrolled into view is never left under them.
class MasterGridView : public QTableView {
    Q_OBJECT
  public:
    // The normal sizes, and the narrowest a fitted column gets.
    static constexpr int kNormalColumnWidth = 80;
    static constexpr int kNormalRowHeight = 60;
    static constexpr int kHeaderColumnWidth = 90;
    static constexpr int kNormalFontPixels = 17;
    static constexpr int kFittedFontPixels = 12;
    static constexpr int kNarrowestFittedColumn = 20;

    explicit MasterGridView(const MasterGrid& grid, QWidget* parent = nullptr);

    // Shows what the grid holds now and lays out the merged headers again when they changed;
    // the view calls it itself whenever the grid announces a change.
    void refresh();

    // Fits the whole grid into the view, or back to the normal sizes; true while fitted. A
    // later change of layout keeps the fitted sizes without fitting again.
    bool toggle_zoom();
    bool zoomed() const { return zoomed_; }

    // Scrolls only the part of the grid that moves: a header cell is always in view along
    // its frozen side, and any other cell comes to rest clear of the header panes.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  Q_SIGNALS:
    // A cell of the layout shown was clicked (a merged cell reports its first cell).
    void cell_clicked(int row, int col);
    // The right button on a cell of the layout shown.
    void cell_right_clicked(int row, int col);

  protected:
    // Merged labels stand in the part of their cells on screen, so they move as it scrolls.
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // The pointer a mode gives the grid's viewport shows over the header panes as well.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The header rows and columns that never scroll away.
    static constexpr int kFrozenRows = 2;
    static constexpr int kFrozenColumns = 1;

    void apply_layout();
    void apply_font();
    // The panes take the view's merges and sizes; place_panes() their place and scroll.
    void lay_out_panes();
    void place_panes();
    // How much of the viewport the header column and the header rows cover.
    int frozen_width() const;
    int frozen_height() const;

    const MasterGrid& grid_;
    MasterGridModel* model_;
    // The view repaints itself whenever the grid announces a change.
    ModelChanges::Subscription grid_watch_;
    QList<GridSpan> laid_out_merges_;
    // The spans set from those merges, which the panes repeat.
    QList<GridSpan> spans_;
    // Header column, header rows, and their corner on top of both.
    std::array<FrozenPane*, 3> panes_{};
    bool zoomed_ = false;
    // While the whole layout is sized at once the panes take their sizes after it, in one pass:
    // passed on one by one, every size would move every later section of three headers.
    bool sizing_layout_ = false;
    // Sizes while fitted.
    int fitted_column_width_ = kNormalColumnWidth;
    int fitted_row_height_ = kNormalRowHeight;
    int fitted_second_row_height_ = kNormalRowHeight;
};

}  // namespace qinghe
