// The header column and the header rows of the master grid stay in view while the week scrolls.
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

// ---------------------------------------------------------------------------------------------
// The header column and the header rows stay in view while the week scrolls.

// The first cell of the merge that holds (row, col), as the table reports a merged cell.
QModelIndex merged_start(const QTableView& view, int row, int col) {
    // A position lies in a merge when it is at or past the start and before start plus size. In a
    // merge of 1 row and 30 columns starting at (0, 1), the position (0, 17) therefore gives (0,
    // 1). A position in no merge is returned as it is.
    for (const GridSpan& s : spans_of(view)) {
        if (row >= s.row && row < s.row + s.rows && col >= s.col && col < s.col + s.cols) {
            return view.model()->index(s.row, s.col);
        }
    }
    return view.model()->index(row, col);
}

// What the user sees at a point of the grid's viewport: the cell of whichever table lies on
// top there.
struct ShownCell {
    // Stays null when the topmost widget at the point is not the viewport of a table, for instance
    // a scroll bar. A set table with an invalid index means that the table is on top but has no
    // cell there.
    const QTableView* table = nullptr;
    QModelIndex index;
};

ShownCell shown_cell_at(const MasterGridView& view, QPoint in_viewport) {
    // The point is moved to the view's own coordinates because childAt expects them, and because
    // the frozen panes are looked up as children of the view just as its viewport is.
    const QPoint at = view.viewport()->mapTo(&view, in_viewport);
    const QWidget* hit = view.childAt(at);
    // childAt returns the innermost visible child, which for a table is its viewport; the table
    // itself is therefore the parent of the widget hit.
    const auto* table = hit ? qobject_cast<const QTableView*>(hit->parentWidget()) : nullptr;
    if (table == nullptr || hit != table->viewport()) return {};
    // indexAt wants coordinates of that table's own viewport, and a pane's origin need not be the
    // grid's, so the point is mapped once more.
    return {table, table->indexAt(hit->mapFrom(&view, at))};
}

// The cell that belongs at a point of the viewport: the header rows along the top and the
// header column along the left whatever the scroll, the scrolled grid elsewhere.
QModelIndex due_at(const MasterGridView& view, QPoint p) {
    // Works from the grid's own row heights and first column width, so it states what a pane has
    // to match without asking the pane.
    const int header_width = view.columnWidth(0);
    const int header_height = view.rowHeight(0) + view.rowHeight(1);
    // With header rows of 30 and 20 pixels, y = 10 gives row 0 and y = 35 gives row 1, however far
    // the grid is scrolled. From y = 50 down, rowAt takes the scroll into account.
    const int row = p.y() < header_height ? (p.y() < view.rowHeight(0) ? 0 : 1) : view.rowAt(p.y());
    const int col = p.x() < header_width ? 0 : view.columnAt(p.x());
    // rowAt and columnAt return -1 past the last row or column, as can happen when the whole week
    // fits. Nothing is due there, and the invalid index returned equals the invalid one that
    // indexAt gives for the same spot.
    if (row < 0 || col < 0) return {};
    return merged_start(view, row, col);
}

// Every point of the viewport, a few pixels apart, shows the cell due there, in the view's
// font.
void expect_shows_due_cells(const MasterGridView& view) {
    int wrong = 0;
    const QRect area = view.viewport()->rect();
    // Probing each 7th pixel keeps the scan short: a 600 by 400 area takes at most 86 * 58 = 4988
    // probes.
    for (int y = 0; y < area.height(); y += 7) {
        for (int x = 0; x < area.width(); x += 7) {
            const ShownCell shown = shown_cell_at(view, {x, y});
            const QModelIndex due = due_at(view, {x, y});
            // Index equality in Qt includes the model, so a pane passes only if it shows the same
            // model as the view. The font size is compared because a zoom has to reach the panes
            // too.
            const bool right = shown.table != nullptr && shown.index == due &&
                               shown.table->font().pixelSize() == view.font().pixelSize();
            // The counter moves for each wrong point, but just the first five are described; one
            // misplaced pane would otherwise fill the log with hundreds of lines.
            if (!right && ++wrong <= 5) {
                ADD_FAILURE() << "at (" << x << "," << y << ") shown (" << shown.index.row() << ","
                              << shown.index.column() << ") due (" << due.row() << ","
                              << due.column() << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Ink in a rectangle of the view as the user sees it, panes included.
bool has_ink(const QImage& image, const QRect& rect) {
    // QRect's bottom and right are inclusive, hence <=. The bounds are clipped to the image, and a
    // rectangle without height or width holds no ink.
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right());
             ++x) {
            // Coloured labels have to count as ink: qGray gives about 87 for pure red and 39 for
            // pure blue, both under 100, while a white cell gives 255.
            if (qGray(image.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

// The maxima are read at the moment of the call, so pending layout work has to be finished first;
// otherwise the view stops short of the real corner. Events are processed afterwards so the panes
// can catch up.
void scroll_to_far_corner(QTableView& view) {
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QApplication::processEvents();
}

// A large school: thirty classes a day, seven periods, so the week scrolls both ways in either
// layout.
struct LargeSchool : ::testing::Test {
    // By default this makes 9 rows and 151 columns, swapped 32 rows and 36 columns, in a window of
    // 600 by 400. Waiting for exposure gives the widgets their real geometry, which the hit tests
    // and the clicks through the window depend on.
    void SetUp() override {
        grid.build(shape_of(4, 3, 5, 30));
        view = std::make_unique<MasterGridView>(grid);
        view->resize(600, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Refreshes the view and lets it settle, so that sizes and scroll ranges read after this call
    // belong to the new layout.
    void set_layout(Layout layout) {
        grid.set_layout(layout);
        view->refresh();
        QApplication::processEvents();
    }

    // Declared before the view that is built on it, so the view is destroyed first.
    MasterGrid grid;
    std::unique_ptr<MasterGridView> view;
};

TEST_F(LargeSchool, HeaderColumnAndRowsStayInViewWhereverTheWeekIsScrolled) {
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        SCOPED_TRACE(layout == Layout::Default ? "default" : "swapped");
        set_layout(layout);
        QScrollBar* across = view->horizontalScrollBar();
        QScrollBar* down = view->verticalScrollBar();
        // Without room to scroll in both directions the positions below would collapse into one
        // and the test would show nothing.
        ASSERT_GT(across->maximum(), 0);
        ASSERT_GT(down->maximum(), 0);
        // Built inside the loop because the maxima differ between the layouts. The fractions aim
        // at places in the middle of the week, where cells can be partly covered by the headers.
        const QPoint scrolls[] = {{0, 0},
                                  {across->maximum(), down->maximum()},
                                  {across->maximum() / 3, down->maximum() / 2},
                                  {across->maximum(), 0},
                                  {0, down->maximum()}};
        for (const QPoint& scroll : scrolls) {
            SCOPED_TRACE(testing::Message() << "scrolled " << scroll.x() << "," << scroll.y());
            across->setValue(scroll.x());
            down->setValue(scroll.y());
            QApplication::processEvents();
            expect_shows_due_cells(*view);
        }
    }
}

TEST_F(LargeSchool, LabelsArePaintedInTheFrozenHeadersAfterScrollingFar) {
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        SCOPED_TRACE(layout == Layout::Default ? "default" : "swapped");
        set_layout(layout);
        scroll_to_far_corner(*view);
        // Grabbing the view renders its children as well, so the panes are in the picture as the
        // user sees them.
        const QImage image = view->grab().toImage();
        // The viewport's place within the view, since the image covers the whole view. The
        // rectangles below start 2 pixels in and are 4 pixels smaller, which leaves 2 pixels free
        // on either side.
        const QRect area = view->viewport()->geometry();
        const int width = view->columnWidth(0);
        const int top = view->rowHeight(0);
        const int header = top + view->rowHeight(1);
        // Inside the cells, clear of the grid lines.
        EXPECT_TRUE(has_ink(image, QRect(area.left() + width + 2, area.top() + 2,
                                         area.width() - width - 4, top - 4)))
            << "day labels";
        EXPECT_TRUE(has_ink(image, QRect(area.left() + width + 2, area.top() + top + 2,
                                         area.width() - width - 4, header - top - 4)))
            << "row 1 labels";
        EXPECT_TRUE(has_ink(image, QRect(area.left() + 2, area.top() + header + 2, width - 4,
                                         area.height() - header - 4)))
            << "header column labels";
        // The data cells of this empty week are blank: the ink above is the labels'.
        EXPECT_FALSE(has_ink(image, QRect(area.left() + width + 2, area.top() + header + 2,
                                          area.width() - width - 4, area.height() - header - 4)));
    }
}

TEST_F(LargeSchool, AClickOnAFrozenHeaderReportsThatHeaderCell) {
    QSignalSpy clicks(view.get(), &MasterGridView::cell_clicked);
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        SCOPED_TRACE(layout == Layout::Default ? "default" : "swapped");
        set_layout(layout);
        scroll_to_far_corner(*view);
        const int width = view->columnWidth(0);
        const int top = view->rowHeight(0);
        const int header = top + view->rowHeight(1);
        // Measured from the far edges of the viewport, so after scrolling to the corner these
        // points lie over the last columns and rows.
        const int right = view->viewport()->width() - 30;
        const int bottom = view->viewport()->height() - 10;
        struct Case {
            const char* name;
            QPoint at;  // in the viewport
            bool header_cell;
        };
        const Case cases[] = {
            {"corner", {width / 2, header - 5}, true},
            {"day label", {right, top / 2}, true},
            {"row 1 label", {right, top + 5}, true},
            {"header column label", {width / 2, bottom}, true},
            {"data cell beside them", {width + 30, header + 20}, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Worked out before the click. For a merged label this is the first cell of the merge,
            // so a click anywhere on a day label has to report that cell.
            const QModelIndex due = due_at(*view, c.at);
            ASSERT_TRUE(due.isValid());
            // Checks the case itself: the point chosen must really fall on a header cell, or on a
            // data cell for the last one.
            ASSERT_EQ(due.row() < 2 || due.column() == 0, c.header_cell);
            clicks.clear();
            // Through the window, as the user clicks: whatever lies on top takes it.
            QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                              view->viewport()->mapTo(view.get(), c.at));
            // Exactly one report for one click: a pane that passed the click on to the grid and
            // also reported it would give two.
            ASSERT_EQ(clicks.count(), 1);
            EXPECT_EQ(clicks.first(), (QList<QVariant>{due.row(), due.column()}));
        }
    }
}

TEST_F(LargeSchool, TheWheelOverAHeaderScrollsTheWholeGrid) {
    struct Case {
        const char* name;
        QPoint at;  // in the viewport
        // In eighths of a degree, so 120 is one notch of an ordinary wheel; negative values scroll
        // down or to the right.
        QPoint angle;
        bool across;
    };
    const Case cases[] = {
        {"down over the header column", {20, 200}, {0, -120}, false},
        {"down over the day labels", {300, 10}, {0, -120}, false},
        {"across over the header column", {20, 200}, {-120, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the start for each case. The scroll left by the case before would otherwise
        // satisfy the check for a value above 0.
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        QScrollBar* bar = c.across ? view->horizontalScrollBar() : view->verticalScrollBar();
        const QPoint at = view->viewport()->mapTo(view.get(), c.at);
        // The event goes straight to the topmost widget at the point, which over a header is the
        // pane. It then depends on the pane to hand the scroll on to the grid.
        QWidget* hit = view->childAt(at);
        ASSERT_NE(hit, nullptr);
        const QPoint local = hit->mapFrom(view.get(), at);
        // The pixel delta is left null, so the scroll has to come from the angle, as with a plain
        // mouse wheel.
        QWheelEvent wheel(local, hit->mapToGlobal(local), {}, c.angle, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(hit, &wheel);
        QApplication::processEvents();
        // No exact distance is expected, because the size of a wheel step depends on application
        // settings and cell sizes.
        EXPECT_GT(bar->value(), 0);
        expect_shows_due_cells(*view);
    }
}

TEST_F(LargeSchool, TheGridsPointerShowsOverTheHeadersToo) {
    scroll_to_far_corner(*view);
    const QPoint corner = view->viewport()->mapTo(view.get(), QPoint(10, 10));
    const QPoint header_column = view->viewport()->mapTo(view.get(), QPoint(10, 200));
    const QPoint day_label = view->viewport()->mapTo(view.get(), QPoint(300, 10));
    // Setting comes first, so that the second round shows whether the panes give the hand up again
    // when the grid does.
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "set" : "unset");
        if (set) {
            view->viewport()->setCursor(Qt::PointingHandCursor);
        } else {
            view->viewport()->unsetCursor();
        }
        const Qt::CursorShape due = set ? Qt::PointingHandCursor : Qt::ArrowCursor;
        for (const QPoint& at : {corner, header_column, day_label}) {
            const QWidget* hit = view->childAt(at);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->cursor().shape(), due) << at.x() << "," << at.y();
        }
    }
}

TEST_F(LargeSchool, ACellScrolledIntoViewIsNotLeftUnderTheHeaders) {
    const int rows = view->model()->rowCount();
    const int columns = view->model()->columnCount();
    const QRect area = view->viewport()->rect();
    // visualRect is in viewport coordinates and knows nothing of the panes lying on top. A cell
    // therefore counts as visible from the width of column 0 and the height of rows 0 and 1
    // onwards, up to the viewport's right and bottom edges.
    auto clear_of_headers = [&](const QModelIndex& index) {
        const QRect cell = view->visualRect(index);
        return cell.left() >= view->columnWidth(0) &&
               cell.top() >= view->rowHeight(0) + view->rowHeight(1) &&
               cell.right() <= area.right() && cell.bottom() <= area.bottom();
    };
    struct Case {
        const char* name;
        // Chooses the direction of travel: from the far corner the view has to scroll back towards
        // the headers, from the start it has to scroll away from them.
        bool from_far_corner;  // else from the start
        int row, col;
        QAbstractItemView::ScrollHint hint;
    };
    // Rows run 0..8 and columns 0..150 here, so columns - 9 is column 142, eight before the last.
    // The three hints for the first data cell each compute a different target, and none may leave
    // it under a header.
    const Case cases[] = {
        {"first data cell", true, 2, 1, QAbstractItemView::EnsureVisible},
        {"first data cell at the top", true, 2, 1, QAbstractItemView::PositionAtTop},
        {"first data cell centred", true, 2, 1, QAbstractItemView::PositionAtCenter},
        {"a cell just left of the view", true, 4, columns - 9, QAbstractItemView::EnsureVisible},
        {"last cell", false, rows - 1, columns - 1, QAbstractItemView::EnsureVisible},
        {"last cell at the bottom", false, rows - 1, columns - 1,
         QAbstractItemView::PositionAtBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.from_far_corner) {
            scroll_to_far_corner(*view);
        } else {
            view->horizontalScrollBar()->setValue(0);
            view->verticalScrollBar()->setValue(0);
        }
        const QModelIndex index = view->model()->index(c.row, c.col);
        view->scrollTo(index, c.hint);
        EXPECT_TRUE(clear_of_headers(index))
            << view->visualRect(index).x() << "," << view->visualRect(index).y();
    }

    // A header cell is in view along its frozen side already: only the other side scrolls.
    scroll_to_far_corner(*view);
    // Remembered to show that asking for a cell of column 0 does not pull the week back to its
    // start: the frozen column shows that cell already. Its top is still checked, as the rows did
    // have to scroll.
    const int across = view->horizontalScrollBar()->value();
    view->scrollTo(view->model()->index(2, 0));
    EXPECT_EQ(view->horizontalScrollBar()->value(), across);
    EXPECT_GE(view->visualRect(view->model()->index(2, 0)).top(),
              view->rowHeight(0) + view->rowHeight(1));

    // Walking to the first data cell with the keys keeps the current cell in sight.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(rows - 1, columns - 1));
    // From column 150 to column 1 takes 149 steps, which is columns - 2; from row 8 to row 2 takes
    // 6, which is rows - 3. One step more would enter the headers.
    for (int step = 0; step < columns - 2; ++step) {
        QTest::keyClick(view.get(), Qt::Key_Left);
        ASSERT_TRUE(clear_of_headers(view->currentIndex())) << "left, step " << step;
    }
    for (int step = 0; step < rows - 3; ++step) {
        QTest::keyClick(view.get(), Qt::Key_Up);
        ASSERT_TRUE(clear_of_headers(view->currentIndex())) << "up, step " << step;
    }
    EXPECT_EQ(view->currentIndex(), view->model()->index(2, 1));
}

TEST_F(LargeSchool, ZoomAndLayoutSwitchesKeepTheHeadersInStep) {
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps build on each other and their order matters: toggle_zoom flips the present state,
    // so the third step returns to normal size only because the first one left it.
    const Step steps[] = {
        {"fitted", [&] { view->toggle_zoom(); }},
        {"fitted, swapped", [&] { set_layout(Layout::Swapped); }},
        {"normal, swapped", [&] { view->toggle_zoom(); }},
        {"normal, default", [&] { set_layout(Layout::Default); }},
        {"another week, fitted",
         [&] {
             // The new shape has other row and column counts, so the view is refreshed before the
             // zoom is toggled and the fit is worked out for the new week.
             grid.build(shape_of(3, 2, 1, 6, 25));
             view->refresh();
             view->toggle_zoom();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QApplication::processEvents();
        // Both ends are checked after each step. Starting from 0 and handling events first gives
        // the scroll bars their new ranges before the far corner is sought.
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        expect_shows_due_cells(*view);
        scroll_to_far_corner(*view);
        expect_shows_due_cells(*view);
    }
}

}  // namespace
}  // namespace qinghe
