// One table model for the grid windows: a QAbstractTableModel over a small source of cells.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/grid_cell_types.h"
#include "platform/model_changes.h"

class QTableView;

namespace qinghe {

QColor colorref_to_qcolor(Colorref colour);

// What a grid window shows, cell by cell. Rows and columns count from 0 as the view shows them.
class CellSource {
  public:
    virtual int row_count() const = 0;
    virtual int column_count() const = 0;
    virtual QString text(int row, int col) const = 0;
    // None leaves the view's own colour.
    virtual std::optional<Colorref> background(int /*row*/, int /*col*/) const { return {}; }
    virtual std::optional<Colorref> text_colour(int /*row*/, int /*col*/) const { return {}; }
    virtual bool read_only(int /*row*/, int /*col*/) const { return true; }
    // Text typed into a cell that is not read-only; false refuses it and the cell keeps the
    // source's text.
    virtual bool set_text(int /*row*/, int /*col*/, const QString& /*text*/) { return false; }
    virtual QList<CellSpan> spans() const { return {}; }
    // The column's heading, for views that show the header.
    virtual QString header(int /*col*/) const { return {}; }
    // Where the source announces its changes; the table model follows them by itself. None
    // leaves the owner to call source_changed() after each change.
    virtual const ModelChanges* changes() const { return nullptr; }

    virtual ~CellSource() = default;
};

class CellTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The source outlives the model and, when it announces its changes, is followed from here
    // on. Cells are aligned as `alignment` asks, or as the view's
    // default when it is none.
    explicit CellTableModel(CellSource& source, std::optional<Qt::Alignment> alignment = {},
                            QObject* parent = nullptr);
    // The model owns the source; what the source reads must outlive the model. A window holds
    // the model as a member declared after what the source reads, so the model goes first. Its
    // view may stay a child of the window: once the model is gone the view shows Qt's empty
    // model and reads nothing more.
    explicit CellTableModel(std::unique_ptr<CellSource> source,
                            std::optional<Qt::Alignment> alignment = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Shows what the source holds now: a reset when its rows or columns changed in number
    // (views drop their current cell, selection and open editor), otherwise every cell anew.
    void source_changed();

    // The merges last taken from the source.
    const QList<CellSpan>& spans() const { return spans_; }

  Q_SIGNALS:
    // The merges differ from the ones shown, or the view's were dropped by a reset.
    void spans_changed();

  private:
    bool in_source(const QModelIndex& index) const;

    std::unique_ptr<CellSource> owned_source_;
    CellSource& source_;
    ModelChanges::Subscription source_changes_;
    // Counts the source's announcements, so an edit it announced is not shown twice.
    int announcements_ = 0;
    std::optional<Qt::Alignment> alignment_;
    int rows_ = 0;
    int columns_ = 0;
    QList<CellSpan> spans_;
};

// Shows the model in the view, with the model's merges kept on the view as the source changes.
void show_cell_table(QTableView& view, CellTableModel& model);

}  // namespace qinghe
