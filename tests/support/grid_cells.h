// Reads and reaches the cells of any grid the windows show, a table view over a model or a
// plain grid widget alike, as the user sees them.
#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <functional>

namespace qinghe::test {

QModelIndex cell_index(const QAbstractItemView* view, int row, int col);
int row_count(const QAbstractItemView* view);
int column_count(const QAbstractItemView* view);
QString cell_text(const QAbstractItemView* view, int row, int col);
// The texts of a row, left to right.
QStringList row_texts(const QAbstractItemView* view, int row);
QString header_text(const QAbstractItemView* view, int col);
QColor cell_background(const QAbstractItemView* view, int row, int col);
QColor cell_foreground(const QAbstractItemView* view, int row, int col);
int cell_alignment(const QAbstractItemView* view, int row, int col);
bool cell_editable(const QAbstractItemView* view, int row, int col);
QRect cell_rect(const QAbstractItemView* view, int row, int col);
int current_row(const QAbstractItemView* view);
int current_column(const QAbstractItemView* view);
// Makes the cell current as a program does, without a click.
void set_current_cell(QAbstractItemView* view, int row, int col);
// Clicks the middle of the cell.
void click_cell(QAbstractItemView* view, int row, int col);
// Commits a text to the cell as a closing editor does, whether or not the cell opens one;
// false when the grid refused it.
bool commit_text(QAbstractItemView* view, int row, int col, const QString& text);
// Runs `change` and expects the view's model to have told its views: a reset when rows or
// columns came or went (`reshaped`), otherwise a dataChanged and no reset.
void expect_model_tells(QAbstractItemView* view, bool reshaped,
                        const std::function<void()>& change);

}  // namespace qinghe::test
