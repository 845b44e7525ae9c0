/*
 * Turns a row and column into a model index and asks the model for one role of that cell, so the
 * answer is the data handed to the view, not what was painted. Geometry, the current cell and
 * clicks go through the view itself. Nothing is cached, so a call sees the model as it stands, and
 * the view must already have one.
 */
#include "support/grid_cells.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QSignalSpy>
#include <QTest>

namespace qinghe::test {

QModelIndex cell_index(const QAbstractItemView* view, int row, int col) {
    return view->model()->index(row, col);
}

int row_count(const QAbstractItemView* view) {
    return view->model()->rowCount();
}

int column_count(const QAbstractItemView* view) {
    return view->model()->columnCount();
}

QString cell_text(const QAbstractItemView* view, int row, int col) {
    return cell_index(view, row, col).data(Qt::DisplayRole).toString();
}

QStringList row_texts(const QAbstractItemView* view, int row) {
    QStringList out;
    for (int c = 0; c < column_count(view); ++c) out.append(cell_text(view, row, c));
    return out;
}

QString header_text(const QAbstractItemView* view, int col) {
    return view->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
}

QColor cell_background(const QAbstractItemView* view, int row, int col) {
    // A cell without a brush of its own reads as black, the colour of a default QBrush.
    return cell_index(view, row, col).data(Qt::BackgroundRole).value<QBrush>().color();
}

QColor cell_foreground(const QAbstractItemView* view, int row, int col) {
    return cell_index(view, row, col).data(Qt::ForegroundRole).value<QBrush>().color();
}

int cell_alignment(const QAbstractItemView* view, int row, int col) {
    // The flags come back as one number: Qt::AlignCenter reads as 0x80 + 0x04 = 132, and no
    // alignment as 0.
    return cell_index(view, row, col).data(Qt::TextAlignmentRole).toInt();
}

bool cell_editable(const QAbstractItemView* view, int row, int col) {
    return view->model()->flags(cell_index(view, row, col)) & Qt::ItemIsEditable;
}

QRect cell_rect(const QAbstractItemView* view, int row, int col) {
    return view->visualRect(cell_index(view, row, col));
}

int current_row(const QAbstractItemView* view) {
    return view->currentIndex().row();
}

int current_column(const QAbstractItemView* view) {
    return view->currentIndex().column();
}

void set_current_cell(QAbstractItemView* view, int row, int col) {
    view->setCurrentIndex(cell_index(view, row, col));
}

void click_cell(QAbstractItemView* view, int row, int col) {
    // visualRect counts from the viewport's corner, so the click goes to the viewport; the cell
    // must be scrolled into sight first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_rect(view, row, col).center());
}

bool commit_text(QAbstractItemView* view, int row, int col, const QString& text) {
    return view->model()->setData(cell_index(view, row, col), text, Qt::EditRole);
}

void expect_model_tells(QAbstractItemView* view, bool reshaped,
                        const std::function<void()>& change) {
    // Both spies must exist before the change runs, since a spy counts only signals sent after its
    // creation.
    QSignalSpy data(view->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    change();
    if (reshaped) {
        EXPECT_GE(resets.count(), 1);
    } else {
        EXPECT_GE(data.count(), 1);
        EXPECT_EQ(resets.count(), 0);
    }
}

}  // namespace qinghe::test
