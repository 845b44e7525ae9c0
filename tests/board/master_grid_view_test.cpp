#include "board/master_grid_view.h"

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

#include "board_test_helpers.h"
#include "setup/rename.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "platform/cell_table_model_qt.h"

namespace qinghe {

[[maybe_unused]] static void PrintTo(const GridSpan& r, std::ostream* os) {
    *os << "(" << r.row << "," << r.col << " " << r.rows << "x" << r.cols << ")";
}

namespace {

using Layout = MasterGrid::Layout;

using test::shape_of;

QColor background_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::BackgroundRole).value<QBrush>().color();
}

QColor foreground_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::ForegroundRole).value<QBrush>().color();
}

QString shown_at(const MasterGridModel& model, int row, int col) {
    return model.data(model.index(row, col), Qt::DisplayRole).toString();
}

// The spans the view has laid out, each once by its first cell, as the grid states merges.
QList<GridSpan> spans_of(const QTableView& view) {
    QList<GridSpan> out;
    const QAbstractItemModel* m = view.model();
    auto covered = [&out](int r, int c) {
        for (const GridSpan& s : out) {
            if (r >= s.row && r < s.row + s.rows && c >= s.col && c < s.col + s.cols) return true;
        }
        return false;
    };
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const int rows = view.rowSpan(r, c);
            const int cols = view.columnSpan(r, c);
            if ((rows > 1 || cols > 1) && !covered(r, c)) out.append({r, c, rows, cols});
        }
    }
    return out;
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
    MasterGridModel model(grid);
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        grid.set_layout(layout);
        for (const Case& c : cases) {
            grid.set_text(c.pos.row, c.pos.col, c.text);
            grid.set_background(c.pos.row, c.pos.col, c.background);
            grid.set_text_colour(c.pos.row, c.pos.col, c.text_colour);
        }
        model.refresh();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (layout == Layout::Default ? ", default" : ", swapped"));
            const GridPos at = grid.to_view(c.pos.row, c.pos.col);
            const QModelIndex index = model.index(at.row, at.col);
            EXPECT_EQ(shown_at(model, at.row, at.col), c.shown);
            EXPECT_EQ(model.data(index, MasterGridModel::RawTextRole).toString(), c.text);
            EXPECT_EQ(background_at(model, at.row, at.col), c.expected_background);
            EXPECT_EQ(foreground_at(model, at.row, at.col), c.expected_text);
            EXPECT_EQ(model.data(index, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::AlignCenter);
            EXPECT_EQ(model.flags(index), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
}

TEST(MasterGridModel, HeadersInBothLayouts) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridModel model(grid);
    model.refresh();
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 7);
    EXPECT_EQ(shown_at(model, 0, 0),
              QString::fromUtf16(u" \u2192 星期\n \u2198 课程\n\u2193  节次"));
    EXPECT_EQ(shown_at(model, 0, 1), QStringLiteral("星期一"));
    EXPECT_EQ(shown_at(model, 0, 4), QStringLiteral("星期二"));
    EXPECT_EQ(shown_at(model, 1, 6), QStringLiteral("七(3)班"));
    EXPECT_EQ(shown_at(model, 2, 0), QStringLiteral("第1节"));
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
    EXPECT_EQ(foreground_at(model, 1, 6), QColor(0, 0, 255));
    // The lesson of class 3, weekday 2, period 3 (default cell (4, 6)) in row 4, column 6.
    grid.set_text(4, 6, QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(shown_at(model, 4, 6), QStringLiteral("语文\n张三"));
}

TEST(MasterGridModel, RefreshTellsTheViewWhatChanged) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridModel model(grid);
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    EXPECT_EQ(model.refresh(), MasterGridModel::Change::None);
    EXPECT_EQ(changed.count(), 0);

    grid.set_text(3, 2, QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Cells);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);

    // The counts the view sees move only with a reset, never before the refresh.
    grid.build(shape_of(3, 3, 5, 4));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(model.columnCount(), 21);

    // Same counts, other orientation: still a new layout.
    grid.build(shape_of(2, 1, 2, 3));
    model.refresh();
    grid.set_layout(Layout::Swapped);
    EXPECT_EQ(model.refresh(), MasterGridModel::Change::Layout);
}

// Two windows show one board: a command changes the board and never names a window, yet both
// show what it did, the new layout's merges included.
TEST(MasterGridView, EveryViewOfOneBoardFollowsACommand) {
    OpenTimetable tt;
    tt.grid.build(shape_of(2, 1, 2, 2));
    MasterGridView first(tt.grid);
    MasterGridView second(tt.grid);
    const auto shows = [](const MasterGridView& view, int row, int col) {
        return view.model()->index(row, col).data(MasterGridModel::RawTextRole).toString();
    };

    tt.grid.set_text(2, 1, lesson_text(QStringLiteral("美术"), QStringLiteral("张三")));
    rename_in_timetable(tt, RenameKind::Subject, QStringLiteral("美术"), QStringLiteral("绘画"));
    for (const MasterGridView* view : {&first, &second}) {
        EXPECT_EQ(shows(*view, 2, 1), lesson_text(QStringLiteral("绘画"), QStringLiteral("张三")));
    }

    toggle_header_orientation(tt);
    for (const MasterGridView* view : {&first, &second}) {
        EXPECT_EQ(view->model()->rowCount(), tt.grid.view_row_count());
        EXPECT_EQ(view->model()->columnCount(), tt.grid.view_column_count());
        EXPECT_EQ(spans_of(*view), tt.grid.view_merges());
    }
}

// A view closed before its board stops listening; the board goes on without it.
TEST(MasterGridView, AClosedViewNoLongerListens) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 2));
    {
        MasterGridView view(grid);
    }
    grid.set_text(2, 1, QStringLiteral("不排"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("不排"));
}

// ---------------------------------------------------------------------------------------------
// The view: merged headers, sizes, zoom, clicks.

TEST(MasterGridView, LaysOutTheMergesOfTheLayoutShown) {
    MasterGrid grid;
    // Two periods, three classes, two days: default 4 × 7, swapped 5 × 5.
    grid.build(shape_of(1, 1, 2, 3));
    MasterGridView view(grid);
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 3}, {0, 4, 1, 3}}));
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
    EXPECT_EQ(view.columnWidth(1), MasterGridView::kNormalColumnWidth);
    EXPECT_EQ(view.rowHeight(2), MasterGridView::kNormalRowHeight);

    grid.set_layout(Layout::Swapped);
    view.refresh();
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 3, 1, 2}}));
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);

    // A new frame of the same size but other day widths: 2 classes × 3 days, 3 × 2 before.
    grid.build(shape_of(1, 1, 2, 3));
    view.refresh();
    grid.build(shape_of(1, 1, 3, 2));
    ASSERT_EQ(grid.view_column_count(), 7);
    view.refresh();
    EXPECT_EQ(spans_of(view),
              (QList<GridSpan>{{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 3, 1, 2}, {0, 5, 1, 2}}));

    // One class per day merges nothing but the corner; a grid without rows merges nothing.
    grid.build(shape_of(1, 1, 3, 1));
    view.refresh();
    EXPECT_EQ(spans_of(view), (QList<GridSpan>{{0, 0, 2, 1}}));
    grid.build(shape_of(0, 0, 0, 0));
    view.refresh();
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->columnCount(), 1);
}

// Ink in a band of the view's rows as shown: any pixel clearly darker than the cell colours.
bool band_has_ink(QTableView& view, int row) {
    const QImage image = view.viewport()->grab().toImage();
    const int top = view.rowViewportPosition(row);
    for (int y = std::max(0, top + 2); y < std::min(image.height(), top + view.rowHeight(row) - 2);
         ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

// Thirty classes a day: each day label spans far more than the screen. Wherever its day is in
// view, so is the label.
TEST(MasterGridView, ADayLabelWiderThanTheScreenStaysInViewWhileItsDayIs) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 30));
    MasterGridView view(grid);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.columnSpan(0, 1), 30);
    for (const int column : {1, 15, 30, 31, 60}) {
        SCOPED_TRACE(column);
        view.scrollTo(view.model()->index(2, column), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        EXPECT_TRUE(band_has_ink(view, 0));
    }
}

TEST(MasterGridView, ShowsLessonsOnTwoLinesWithTheirColours) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridView view(grid);
    grid.set_text(2, 1, QStringLiteral("语文\r\n\r\n张三"));
    grid.set_background(2, 1, grid_colour::fixed_lesson);
    view.refresh();
    const QModelIndex index = view.model()->index(2, 1);
    EXPECT_EQ(index.data().toString(), QStringLiteral("语文\n张三"));
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 128, 0));
    EXPECT_TRUE(view.wordWrap());
    // Nothing is typed into the board's cells, and no selection colour hides theirs.
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(view.objectName(), QStringLiteral("总课表表格"));
}

TEST(MasterGridView, ZoomFitsTheGridAndBackAgain) {
    struct Case {
        const char* name;
        GridShape shape;
        Layout layout;
        int column_width;  // of the data columns
        int row_height;    // of the data rows
        int first_column;  // header column
        int second_row;    // row 1
    };
    // The view is 844 × 694: W − 44 = 800 and H − 94 = 600 (default), H − 74 = 620 (swapped).
    const Case cases[] = {
        // 4 + 2 periods, 5 days, 2 classes: 11 columns, 8 rows; no width to spare for the
        // header column beyond its 42.
        {"default", shape_of(4, 2, 5, 2), Layout::Default, 80, 100, 42, 694 - 34 - 600},
        // Swapped: 4 rows (2 classes), 31 columns: 800 / 30 = 26.
        {"swapped", shape_of(4, 2, 5, 2), Layout::Swapped, 26, 310, 844 - 46 - 780 + 42, 40},
        // 20 classes × 5 days = 100 columns: 800 / 100 = 8, never narrower than 20.
        {"many columns", shape_of(4, 2, 5, 20), Layout::Default, 20, 100, 42, 694 - 34 - 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid;
        grid.build(c.shape);
        grid.set_layout(c.layout);
        MasterGridView view(grid);
        view.resize(844, 694);
        ASSERT_FALSE(view.zoomed());
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kNormalFontPixels);

        EXPECT_TRUE(view.toggle_zoom());
        EXPECT_TRUE(view.zoomed());
        EXPECT_EQ(view.columnWidth(1), c.column_width);
        EXPECT_EQ(view.columnWidth(view.model()->columnCount() - 1), c.column_width);
        EXPECT_EQ(view.rowHeight(2), c.row_height);
        EXPECT_EQ(view.columnWidth(0), c.first_column);
        EXPECT_EQ(view.rowHeight(0), 30);
        EXPECT_EQ(view.rowHeight(1), c.second_row);
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kFittedFontPixels);

        EXPECT_FALSE(view.toggle_zoom());
        EXPECT_FALSE(view.zoomed());
        EXPECT_EQ(view.columnWidth(1), 80);
        EXPECT_EQ(view.rowHeight(2), 60);
        EXPECT_EQ(view.rowHeight(0), 60);
        EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
        EXPECT_EQ(view.font().pixelSize(), MasterGridView::kNormalFontPixels);
    }
}

TEST(MasterGridView, AFittedGridStaysFittedWhenItsLayoutChanges) {
    MasterGrid grid;
    grid.build(shape_of(4, 2, 5, 2));
    MasterGridView view(grid);
    view.resize(844, 694);
    view.toggle_zoom();
    const int fitted_width = view.columnWidth(1);
    const int fitted_height = view.rowHeight(2);

    grid.set_layout(Layout::Swapped);
    view.refresh();
    EXPECT_TRUE(view.zoomed());
    // Not fitted again: the new columns take the sizes fitted before.
    EXPECT_EQ(view.columnWidth(1), fitted_width);
    EXPECT_EQ(view.columnWidth(view.model()->columnCount() - 1), fitted_width);
    EXPECT_EQ(view.rowHeight(3), fitted_height);
    EXPECT_EQ(view.columnWidth(0), MasterGridView::kHeaderColumnWidth);
    EXPECT_EQ(view.rowHeight(0), 30);
}

TEST(MasterGridView, AClickReportsTheCellOfTheLayoutShown) {
    MasterGrid grid;
    grid.build(shape_of(2, 1, 2, 3));
    MasterGridView view(grid);
    view.resize(900, 600);
    view.show();
    QSignalSpy clicks(&view, &MasterGridView::cell_clicked);

    auto click = [&](int row, int col) {
        const QRect cell = view.visualRect(view.model()->index(row, col));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    };
    struct Case {
        const char* name;
        Layout layout;
        int row, col;
        QList<QVariant> reported;
    };
    const Case cases[] = {
        {"default data cell", Layout::Default, 3, 5, {3, 5}},
        {"swapped data cell", Layout::Swapped, 3, 5, {3, 5}},
        {"period label", Layout::Default, 4, 0, {4, 0}},
        {"a merged weekday header reports its first cell", Layout::Default, 0, 5, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.set_layout(c.layout);
        view.refresh();
        clicks.clear();
        click(c.row, c.col);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.first(), c.reported);
    }
}

// ---------------------------------------------------------------------------------------------
// The header column and the header rows stay in view while the week scrolls.

// The first cell of the merge that holds (row, col), as the table reports a merged cell.
QModelIndex merged_start(const QTableView& view, int row, int col) {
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
    const QTableView* table = nullptr;
    QModelIndex index;
};

ShownCell shown_cell_at(const MasterGridView& view, QPoint in_viewport) {
    const QPoint at = view.viewport()->mapTo(&view, in_viewport);
    const QWidget* hit = view.childAt(at);
    const auto* table = hit ? qobject_cast<const QTableView*>(hit->parentWidget()) : nullptr;
    if (table == nullptr || hit != table->viewport()) return {};
    return {table, table->indexAt(hit->mapFrom(&view, at))};
}

// The cell that belongs at a point of the viewport: the header rows along the top and the
// header column along the left whatever the scroll, the scrolled grid elsewhere.
QModelIndex due_at(const MasterGridView& view, QPoint p) {
    const int header_width = view.columnWidth(0);
    const int header_height = view.rowHeight(0) + view.rowHeight(1);
    const int row = p.y() < header_height ? (p.y() < view.rowHeight(0) ? 0 : 1) : view.rowAt(p.y());
    const int col = p.x() < header_width ? 0 : view.columnAt(p.x());
    if (row < 0 || col < 0) return {};
    return merged_start(view, row, col);
}

// Every point of the viewport, a few pixels apart, shows the cell due there, in the view's
// font.
void expect_shows_due_cells(const MasterGridView& view) {
    int wrong = 0;
    const QRect area = view.viewport()->rect();
    for (int y = 0; y < area.height(); y += 7) {
        for (int x = 0; x < area.width(); x += 7) {
            const ShownCell shown = shown_cell_at(view, {x, y});
            const QModelIndex due = due_at(view, {x, y});
            const bool right = shown.table != nullptr && shown.index == due &&
                               shown.table->font().pixelSize() == view.font().pixelSize();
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
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right());
             ++x) {
            if (qGray(image.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

void scroll_to_far_corner(QTableView& view) {
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QApplication::processEvents();
}

// A large school: thirty classes a day, seven periods, so the week scrolls both ways in either
// layout.
struct LargeSchool : ::testing::Test {
    void SetUp() override {
        grid.build(shape_of(4, 3, 5, 30));
        view = std::make_unique<MasterGridView>(grid);
        view->resize(600, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void set_layout(Layout layout) {
        grid.set_layout(layout);
        view->refresh();
        QApplication::processEvents();
    }

    MasterGrid grid;
    std::unique_ptr<MasterGridView> view;
};

TEST_F(LargeSchool, HeaderColumnAndRowsStayInViewWhereverTheWeekIsScrolled) {
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        SCOPED_TRACE(layout == Layout::Default ? "default" : "swapped");
        set_layout(layout);
        QScrollBar* across = view->horizontalScrollBar();
        QScrollBar* down = view->verticalScrollBar();
        ASSERT_GT(across->maximum(), 0);
        ASSERT_GT(down->maximum(), 0);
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
        const QImage image = view->grab().toImage();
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
            const QModelIndex due = due_at(*view, c.at);
            ASSERT_TRUE(due.isValid());
            ASSERT_EQ(due.row() < 2 || due.column() == 0, c.header_cell);
            clicks.clear();
            // Through the window, as the user clicks: whatever lies on top takes it.
            QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                              view->viewport()->mapTo(view.get(), c.at));
            ASSERT_EQ(clicks.count(), 1);
            EXPECT_EQ(clicks.first(), (QList<QVariant>{due.row(), due.column()}));
        }
    }
}

TEST_F(LargeSchool, TheWheelOverAHeaderScrollsTheWholeGrid) {
    struct Case {
        const char* name;
        QPoint at;  // in the viewport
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
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        QScrollBar* bar = c.across ? view->horizontalScrollBar() : view->verticalScrollBar();
        const QPoint at = view->viewport()->mapTo(view.get(), c.at);
        QWidget* hit = view->childAt(at);
        ASSERT_NE(hit, nullptr);
        const QPoint local = hit->mapFrom(view.get(), at);
        QWheelEvent wheel(local, hit->mapToGlobal(local), {}, c.angle, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(hit, &wheel);
        QApplication::processEvents();
        EXPECT_GT(bar->value(), 0);
        expect_shows_due_cells(*view);
    }
}

TEST_F(LargeSchool, TheGridsPointerShowsOverTheHeadersToo) {
    scroll_to_far_corner(*view);
    const QPoint corner = view->viewport()->mapTo(view.get(), QPoint(10, 10));
    const QPoint header_column = view->viewport()->mapTo(view.get(), QPoint(10, 200));
    const QPoint day_label = view->viewport()->mapTo(view.get(), QPoint(300, 10));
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
    auto clear_of_headers = [&](const QModelIndex& index) {
        const QRect cell = view->visualRect(index);
        return cell.left() >= view->columnWidth(0) &&
               cell.top() >= view->rowHeight(0) + view->rowHeight(1) &&
               cell.right() <= area.right() && cell.bottom() <= area.bottom();
    };
    struct Case {
        const char* name;
        bool from_far_corner;  // else from the start
        int row, col;
        QAbstractItemView::ScrollHint hint;
    };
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
    const int across = view->horizontalScrollBar()->value();
    view->scrollTo(view->model()->index(2, 0));
    EXPECT_EQ(view->horizontalScrollBar()->value(), across);
    EXPECT_GE(view->visualRect(view->model()->index(2, 0)).top(),
              view->rowHeight(0) + view->rowHeight(1));

    // Walking to the first data cell with the keys keeps the current cell in sight.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(rows - 1, columns - 1));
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
    const Step steps[] = {
        {"fitted", [&] { view->toggle_zoom(); }},
        {"fitted, swapped", [&] { set_layout(Layout::Swapped); }},
        {"normal, swapped", [&] { view->toggle_zoom(); }},
        {"normal, default", [&] { set_layout(Layout::Default); }},
        {"another week, fitted",
         [&] {
             grid.build(shape_of(3, 2, 1, 6, 25));
             view->refresh();
             view->toggle_zoom();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QApplication::processEvents();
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
