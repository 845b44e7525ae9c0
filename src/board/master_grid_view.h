// The master grid on screen: a table view of the MasterGrid model in either layout, with zoom.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <optional>

#include "board/master_grid.h"

namespace qinghe {

// Shows the grid's current layout; refresh() after the model changed.
class MasterGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MasterGridModel(const MasterGrid& grid, QObject* parent = nullptr)
        : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows what the grid holds now; cheap when nothing changed.
    void refresh();

private:
    const MasterGrid& grid_;
    std::uint64_t shown_revision_ = ~0ULL;
    int shown_rows_ = 0;
    int shown_columns_ = 0;
    bool shown_transposed_ = false;
};

QColor colorref_to_qcolor(Colorref colour);

class MasterGridView : public QTableView {
    Q_OBJECT
public:
    explicit MasterGridView(const MasterGrid& grid, QWidget* parent = nullptr);

    MasterGridModel* grid_model() const { return model_; }
    // Repaints what changed and lays out the merged headers again.
    void refresh();

    // Fits the whole grid into the view, or back to the normal sizes; true while fitted.
    bool toggle_zoom();
    bool zoomed() const { return zoomed_; }

Q_SIGNALS:
    // A cell of the layout shown was clicked.
    void cell_clicked(int row, int col);

private:
    void apply_spans();
    void apply_normal_sizes();

    // The shape the merged headers were last laid out for.
    struct LaidOut {
        int rows = 0;
        int columns = 0;
        bool transposed = false;
        bool operator==(const LaidOut&) const = default;
    };

    const MasterGrid& grid_;
    MasterGridModel* model_;
    std::optional<LaidOut> laid_out_;
    bool zoomed_ = false;
    int fitted_column_width_ = 80;
    int fitted_row_height_ = 60;
};

}  // namespace qinghe
