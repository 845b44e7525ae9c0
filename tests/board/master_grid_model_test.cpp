// The master grid as its views read it: colours, cells and headers in both layouts, and every
// view following the board it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <string>

#include "board/master_grid_view.h"
#include "board_test_helpers.h"
#include "master_grid_view_helpers.h"
#include "platform/cell_table_model_qt.h"
#include "setup/rename.h"
#include "support/qt_printers.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using Layout = MasterGrid::Layout;

using test::shape_of;
using test::spans_of;

// A cell that supplies no brush yields a default one, whose colour is black; a missing background
// therefore cannot pass for white.
QColor background_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::BackgroundRole).value<QBrush>().color();
}

// A missing brush reads as black here too, so it is the red and blue expectations that need the
// model to supply a colour.
QColor foreground_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::ForegroundRole).value<QBrush>().color();
}

QString shown_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::DisplayRole).toString();
}

// ---------------------------------------------------------------------------------------------
// Colours cross from the board's 0x00BBGGRR values to the screen exactly once.

TEST(ColorrefToQColor, ReadsRedFromTheLowByte) {
    struct Case {
        Colorref colour;
        QColor expected;
    };
    const Case cases[] = {
        {grid_colour::white, QColor(255, 255, 255)},
        {grid_colour::red, QColor(255, 0, 0)},
        {grid_colour::blue, QColor(0, 0, 255)},
        {grid_colour::fixed_lesson, QColor(128, 128, 0)},  // olive
        {grid_colour::excluded, QColor(96, 96, 96)},
        {grid_colour::swap_target, QColor(128, 128, 255)},   // light blue
        {grid_colour::blocked_target, QColor(255, 255, 0)},  // yellow
        {grid_colour::clash, QColor(255, 0, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case& c : cases) {
        // Printed in hex so that a failure can be read against the 0x00BBGGRR form.
        EXPECT_EQ(colorref_to_qcolor(c.colour), c.expected) << std::hex << c.colour;
    }
}

// ---------------------------------------------------------------------------------------------
// What the model gives the view, in both layouts.

TEST(MasterGridModel, DataCellsShowTheSameCellsInBothLayouts) {
    // Morning 2, afternoon 1, two days, four classes: rows 2..4, columns 1..8; swapped, the
    // four classes are rows 2..5 and the periods columns 1..6.
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 4));
    struct Case {
        const char* name;
        GridPos pos;  // default layout
        QString text;
        Colorref background;
        Colorref text_colour;
        // The stored line breaks are shortened for display: the "\r\n\r\n" of a lesson becomes one
        // "\n", and so does a lone "\r\n". The text read through RawTextRole stays as stored.
        QString shown;
        QColor expected_background;
        QColor expected_text;
    };
    const Case cases[] = {
        {"ordinary lesson",
         {2, 1},
         QStringLiteral("语文\r\n\r\n张三"),
         grid_colour::white,
         grid_colour::black,
         QStringLiteral("语文\n张三"),
         Qt::white,
         Qt::black},
        {"hand-placed lesson",
         {3, 5},
         QStringLiteral("数学\r\n\r\n李四"),
         grid_colour::fixed_lesson,
         grid_colour::black,
         QStringLiteral("数学\n李四"),
         QColor(128, 128, 0),
         Qt::black},
        {"excluded slot",
         {4, 6},
         QStringLiteral("不排"),
         grid_colour::excluded,
         grid_colour::black,
         QStringLiteral("不排"),
         QColor(96, 96, 96),
         Qt::black},
        {"lesson over a daily limit",
         {4, 2},
         QStringLiteral("英语\r\n\r\n王五"),
         grid_colour::white,
         grid_colour::red,
         QStringLiteral("英语\n王五"),
         Qt::white,
         QColor(255, 0, 0)},
        {"picked lesson",
         {2, 4},
         QStringLiteral("音乐\r\n\r\n赵六"),
         grid_colour::picked,
         grid_colour::black,
         QStringLiteral("音乐\n赵六"),
         QColor(0, 255, 0),
         Qt::black},
        {"no lesson: other line breaks kept",
         {3, 3},
         QStringLiteral("语文\r\n张三"),
         grid_colour::white,
         grid_colour::black,
         QStringLiteral("语文\n张三"),
         Qt::white,
         Qt::black},
        {"free slot",
         {3, 2},
         QString(),
         grid_colour::white,
         grid_colour::black,
         QString(),
         Qt::white,
         Qt::black},
    };
    // One model serves both layouts, so the second round also covers a change of layout under a
    // model that is already in use.
    MasterGridModel model(grid);
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        grid.set_layout(layout);
        for (const Case& c : cases) {
            // The grid is written by default-layout position even while it is swapped. All cells
            // are written before any is read, so one refresh serves the whole table.
            grid.set_text(c.pos.row, c.pos.col, c.text);
            grid.set_background(c.pos.row, c.pos.col, c.background);
            grid.set_text_colour(c.pos.row, c.pos.col, c.text_colour);
        }
        // Needed before index() is used: the model keeps its old row and column counts until it is
        // refreshed, and positions of the new layout could fall outside them.
        model.refresh();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (layout == Layout::Default ? ", default" : ", swapped"));
            // Swapped, (4, 6) is class 2 on day 2, period 3, and moves to row 3, column 6; (2, 4)
            // moves to (5, 1).
            const GridPos at = grid.to_view(c.pos.row, c.pos.col);
            const QModelIndex index = model.index(at.row, at.col);
            EXPECT_EQ(shown_at(model, at.row, at.col), c.shown);
            EXPECT_EQ(model.data(index, MasterGridModel::RawTextRole).toString(), c.text);
            EXPECT_EQ(background_at(model, at.row, at.col), c.expected_background);
            EXPECT_EQ(foreground_at(model, at.row, at.col), c.expected_text);
            EXPECT_EQ(model.data(index, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::AlignCenter);
            // Compared exactly, so a cell that became editable would fail here.
            EXPECT_EQ(model.flags(index), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
}

TEST(MasterGridModel, HeadersInBothLayouts) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridModel model(grid);
    model.refresh();
    // Three periods and two header rows make 5; two days of three classes and the header column
    // make 7. Day 2 therefore starts at column 1 + 3 = 4.
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 7);
    EXPECT_EQ(shown_at(model, 0, 0),
              QString::fromUtf16(u" \u2192 星期\n \u2198 课程\n\u2193  节次"));
    EXPECT_EQ(shown_at(model, 0, 1), QStringLiteral("星期一"));
    EXPECT_EQ(shown_at(model, 0, 4), QStringLiteral("星期二"));
    EXPECT_EQ(shown_at(model, 1, 6), QStringLiteral("七(3)班"));
    EXPECT_EQ(shown_at(model, 2, 0), QStringLiteral("第1节"));
    // Rows 3 and 4 are periods 2 and 3, on either side of the boundary between the 2 morning
    // periods and the afternoon.
    EXPECT_EQ(foreground_at(model, 3, 0), QColor(255, 0, 0));  // morning
    EXPECT_EQ(foreground_at(model, 4, 0), QColor(0, 0, 255));  // afternoon
    EXPECT_EQ(background_at(model, 0, 1), QColor(Qt::white));

    grid.set_layout(Layout::Swapped);
    model.refresh();
    ASSERT_EQ(model.rowCount(), 5);     // three classes + 2
    ASSERT_EQ(model.columnCount(), 7);  // three periods × two days + 1
    // The corner's empty middle line is its own, not a lesson's separator.
    EXPECT_EQ(shown_at(model, 0, 0), QString::fromUtf16(u"\u2192星期\n\n\u2193 节次 "));
    EXPECT_EQ(shown_at(model, 0, 4), QStringLiteral("星期二"));
    EXPECT_EQ(shown_at(model, 1, 6), QStringLiteral("第3节"));
    EXPECT_EQ(shown_at(model, 4, 0), QStringLiteral("七(3)班"));
    // Period 3 has moved from the header column to a column heading, and its afternoon blue has to
    // move with it.
    EXPECT_EQ(foreground_at(model, 1, 6), QColor(0, 0, 255));
    // The lesson of class 3, weekday 2, period 3 (default cell (4, 6)) in row 4, column 6.
    grid.set_text(4, 6, QStringLiteral("语文\r\n\r\n张三"));
    // There is no refresh between the write and this read, so the model must give the text the
    // board holds now.
    EXPECT_EQ(shown_at(model, 4, 6), QStringLiteral("语文\n张三"));
}

TEST(MasterGridModel, RefreshTellsTheViewWhatChanged) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridModel model(grid);
    // A new model reports a layout change on its first refresh, even though the grid was built
    // before it. The signal spies are created afterwards, so they do not count that one.
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    EXPECT_EQ(model.refresh(), MasterGridModel::Change::None);
    EXPECT_EQ(changed.count(), 0);

    grid.set_text(3, 2, QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Cells);
    // A changed text is announced as changed data and not as a reset, which would make a view drop
    // its selection and current cell.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    // The counts the view sees move only with a reset, never before the refresh.
    grid.build(shape_of(3, 3, 5, 4));
    // The board already has 3 + 3 + 2 = 8 rows and 5 * 4 + 1 = 21 columns, but the model must go
    // on answering 5 and 7: a Qt view expects the counts to change only between the begin and end
    // of a reset.
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(model.columnCount(), 21);

    // Same counts, other orientation: still a new layout.
    grid.build(shape_of(2, 1, 2, 3));
    model.refresh();
    // Three periods and three classes give 5 rows and 7 columns either way, so comparing counts
    // alone would miss this change; the orientation has to be compared as well.
    grid.set_layout(Layout::Swapped);
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
}

// Two windows show one board: a command changes the board and never names a window, yet both
// show what it did, the new layout's merges included.
TEST(MasterGridView, EveryViewOfOneBoardFollowsACommand) {
    // Declared before the two views built on its grid, so it outlives them.
    OpenTimetable tt;
    tt.grid.build(shape_of(2, 1, 2, 2));
    MasterGridView first(tt.grid);
    MasterGridView second(tt.grid);
    const auto shows = [](const MasterGridView& view, int row, int col) {
        return view.model()->index(row, col).data(MasterGridModel::RawTextRole).toString();
    };

    tt.grid.set_text(2, 1, lesson_text(QStringLiteral("美术"), QStringLiteral("张三")));
    // The command is given the timetable alone and the test never refreshes a view. The new
    // subject can reach both views only through the grid they share; the teacher in the same cell
    // must stay.
    rename_in_timetable(tt, RenameKind::Subject, QStringLiteral("美术"), QStringLiteral("绘画"));
    for (const MasterGridView* view : {&first, &second}) {
        EXPECT_EQ(shows(*view, 2, 1), lesson_text(QStringLiteral("绘画"), QStringLiteral("张三")));
    }

    toggle_header_orientation(tt);
    for (const MasterGridView* view : {&first, &second}) {
        // Turning the headers takes the grid from 5 rows by 5 columns to 4 by 7.
        EXPECT_EQ(view->model()->rowCount(), tt.grid.view_row_count());
        EXPECT_EQ(view->model()->columnCount(), tt.grid.view_column_count());
        // Merges are kept by the table view and not by its model, so each view has to set them
        // again after the layout changes.
        EXPECT_EQ(spans_of(*view), tt.grid.view_merges());
    }
}

// A view closed before its board stops listening; the board goes on without it.
TEST(MasterGridView, AClosedViewNoLongerListens) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 2));
    { MasterGridView view(grid); }
    // This write notifies whoever still listens to the grid. A subscription that outlived the view
    // would call into a destroyed object here.
    grid.set_text(2, 1, QStringLiteral("不排"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("不排"));
}

}  // namespace
}  // namespace qinghe
