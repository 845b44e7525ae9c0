/*
 * Checks how wide a text needs its column to be and what autosizing makes of a whole table.
 * Columns grow to the longest of their header and cells, keep a width that is already larger, and
 * end with each cell centred. Each fixture test first describes its columns to fill(), then runs
 * autosize_grid_columns on the grid and reads the widths or cells back. The grid is the only state
 * the steps share, and googletest builds a new one for each test.
 */
#include "platform/grid_widgets.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "platform/column_widths.h"
#include "support/qt_printers.h"

namespace qinghe {
namespace {

TEST(ColumnWidths, NinePointOnePerGbkByteRounded) {
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"a", 9},               // 9.1
        {"数学", 36},           // 4 bytes: 36.4
        {"abcdef", 55},         // 54.6 rounds up
        {"数学语文", 73},       // 8 bytes: 72.8
        {"七年级(1)班", 100},   // 11 bytes: 100.1
        {"教师任课设置", 109},  // 12 bytes: 109.2
    };
    for (const auto& c : cases) {
        // The literals are UTF-8 but the width counts GBK bytes: 数学 takes 6 bytes in the one and 4
        // in the other, so 4 × 9.1 = 36.4 gives 36.
        EXPECT_EQ(column_width_for(QString::fromUtf8(c.text)), c.width) << c.text;
    }
}

// A one-column grid: its header, its cells top to bottom, and the width it starts with.
struct ColumnCase {
    const char* header;
    std::vector<const char*> cells;
    int start;
    // Read only by the first fixture test; the others spell out the widths they expect.
    int expected;
};

class AutosizeGrid : public ::testing::Test {
  protected:
    // The longest cell list sets the row count, so a shorter column has no item at all in its
    // lower rows. The counts must be set before the items, because QTableWidget drops an item
    // outside its range.
    void fill(const std::vector<ColumnCase>& columns) {
        int rows = 0;
        for (const auto& c : columns) rows = std::max(rows, static_cast<int>(c.cells.size()));
        grid.setRowCount(rows);
        grid.setColumnCount(static_cast<int>(columns.size()));
        QStringList headers;
        for (const auto& c : columns) headers.append(QString::fromUtf8(c.header));
        grid.setHorizontalHeaderLabels(headers);
        for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
            const auto& cells = columns[col].cells;
            for (int row = 0; row < static_cast<int>(cells.size()); ++row) {
                // The grid takes ownership of the item and deletes it.
                grid.setItem(row, col, new QTableWidgetItem(QString::fromUtf8(cells[row])));
            }
            grid.setColumnWidth(col, columns[col].start);
        }
    }

    std::vector<int> widths() const {
        std::vector<int> out;
        for (int c = 0; c < grid.columnCount(); ++c) out.push_back(grid.columnWidth(c));
        return out;
    }

    QTableWidget grid;
};

TEST_F(AutosizeGrid, WidensEachColumnToItsLongestTextOnly) {
    const std::vector<ColumnCase> columns = {
        {"科目", {"数学语文"}, 30, 73},
        {"班", {"七年级(1)班", "八年级(10)班", "高一"}, 30, 109},  // 12 bytes in the middle
        {"x", {"abcdef", "ab"}, 30, 55},
        {"教师任课设置", {"王", ""}, 30, 109},  // the header is the longest text
        {"科目", {"数学"}, 200, 200},           // already wide enough
        {"备注", {"语文"}, 36, 36},             // exactly wide enough
    };
    fill(columns);
    // Shows that the widget accepted the narrow starting width, so the growth checked below comes
    // from autosizing.
    ASSERT_EQ(grid.columnWidth(0), 30);

    autosize_grid_columns(grid);

    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        EXPECT_EQ(grid.columnWidth(c), columns[c].expected) << "column " << c;
    }
}

TEST_F(AutosizeGrid, NeverNarrowsAndRepeatsToTheSameWidths) {
    fill({{"科目", {"数学语文"}, 30, 73}, {"教师", {"七年级(1)班"}, 30, 100}});
    autosize_grid_columns(grid);
    const std::vector<int> once = widths();
    EXPECT_EQ(once, (std::vector<int>{73, 100}));

    autosize_grid_columns(grid);
    EXPECT_EQ(widths(), once);

    // Shorter texts leave the widened columns as they are.
    grid.item(0, 0)->setText(QStringLiteral("数"));
    // The text now needs 9 and its header 36, both far below the 100 already reached.
    grid.item(0, 1)->setText(QStringLiteral("a"));
    autosize_grid_columns(grid);
    EXPECT_EQ(widths(), once);

    // A longer one widens again.
    grid.item(0, 1)->setText(QStringLiteral("七年级(1)班 数学"));
    autosize_grid_columns(grid);
    EXPECT_EQ(widths(), (std::vector<int>{73, 146}));  // 16 bytes: 145.6
}

TEST_F(AutosizeGrid, CentresEveryCellEmptyOnesIncluded) {
    fill({{"科目", {"数学", ""}, 30, 36}, {"教师", {"张三"}, 30, 36}});
    // An alignment set beforehand must be replaced too.
    grid.item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    autosize_grid_columns(grid);
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            // The second column was given one text for two rows, so cell (1, 1) had no item before
            // autosizing. The assertion stops the test before a null item is dereferenced.
            ASSERT_NE(grid.item(r, c), nullptr) << r << "," << c;
            EXPECT_EQ(grid.item(r, c)->textAlignment(), int(Qt::AlignCenter)) << r << "," << c;
        }
    }
}

TEST_F(AutosizeGrid, GridWithoutRowsKeepsItsWidths) {
    // The header alone asks for 109 and 36.
    fill({{"教师任课设置", {}, 40, 40}, {"科目", {}, 30, 30}});
    // Both cell lists are empty, so fill() makes two columns with headers but no row.
    ASSERT_EQ(grid.rowCount(), 0);
    ASSERT_EQ(widths(), (std::vector<int>{40, 30}));
    autosize_grid_columns(grid);
    EXPECT_EQ(widths(), (std::vector<int>{40, 30}));
}

}  // namespace
}  // namespace qinghe
