/*
 * Checks the master timetable grid, which stores cells by their default position, periods down and
 * weekdays across, and shows them either that way or swapped, with classes down and periods
 * across. The tests build a grid from a shape, write texts and colours at default positions, then
 * read them back directly or through the view calls, which follow the current layout. They also
 * check the lesson text rule, the layering of background colours, the mark records, the restoring
 * of texts and the revision. The last fixture puts the grid into an open timetable and runs the
 * board commands on it.
 */
#include "timetable/master_grid.h"

#include <gtest/gtest.h>

#include <QSet>
#include <string>
#include <vector>

#include "board/board_test_helpers.h"
#include "support/recording_shell.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using Layout = MasterGrid::Layout;

using test::class_list;
using test::s;
using test::shape_of;

MasterGrid built(const GridShape& shape, Layout layout = Layout::Default) {
    MasterGrid grid;
    grid.build(shape);
    grid.set_layout(layout);
    return grid;
}

const char* layout_name(Layout layout) {
    return layout == Layout::Default ? "default" : "swapped";
}

QString period_label(int p) {
    return QStringLiteral("第%1节").arg(p);
}

// ---------------------------------------------------------------------------------------------
// The lesson rule every reader applies.

TEST(LessonText, HoldsALessonOnlyWhenItSplitsIntoExactlyTwoParts) {
    struct Case {
        const char16_t* text;
        std::optional<Lesson> lesson;
    };
    // The separator is two line breaks in a row. A text made of the separator alone still has two
    // parts, so it is a lesson with an empty subject and an empty teacher. A single line break
    // leaves one part and a second separator makes three, and neither is a lesson.
    const Case cases[] = {
        {u"语文\r\n\r\n张三", Lesson{QStringLiteral("语文"), QStringLiteral("张三")}},
        {u"\r\n\r\n", Lesson{}},
        {u"语文\r\n\r\n", Lesson{QStringLiteral("语文"), QString()}},
        {u"", std::nullopt},
        {u"不排", std::nullopt},
        {u"语文", std::nullopt},
        {u"语文\r\n张三", std::nullopt},
        {u"语文\r\n\r\n张三\r\n\r\n李四", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(split_lesson(text), c.lesson) << s(text);
    }
    EXPECT_EQ(lesson_text(QStringLiteral("语文"), QStringLiteral("张三")),
              QStringLiteral("语文\r\n\r\n张三"));
}

// ---------------------------------------------------------------------------------------------
// Both layouts: sizes, headers, label colours, merges.

TEST(MasterGridLayout, SizesOfBothLayouts) {
    struct Case {
        const char* name;
        GridShape shape;
        int rows, cols, swapped_rows, swapped_cols;
    };
    // Default: periods + 2 rows and days * classes + 1 columns. Swapped: classes + 2 rows and days
    // * periods + 1 columns. For 4+3+2 periods, five days and three classes that gives 11 by 16
    // and 5 by 46. Without school days the swapped layout counts five, so six periods give 5 * 6 +
    // 1 = 31 columns, where the default layout keeps just its label column.
    const Case cases[] = {
        {"4+3+2, five days, three classes", shape_of(4, 3, 2, 5, 3), 11, 16, 5, 46},
        {"six days", shape_of(3, 3, 0, 6, 2), 8, 13, 4, 37},
        {"no school days", shape_of(3, 3, 0, 0, 3), 8, 1, 5, 31},
        {"no classes", shape_of(3, 3, 0, 5, 0), 8, 1, 2, 31},
        {"no periods", shape_of(0, 0, 0, 5, 3), 2, 16, 5, 1},
        {"nothing at all", shape_of(0, 0, 0, 0, 0), 2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid = built(c.shape);
        EXPECT_EQ(grid.view_row_count(), c.rows);
        EXPECT_EQ(grid.view_column_count(), c.cols);
        EXPECT_EQ(grid.row_count(), c.rows);
        EXPECT_EQ(grid.column_count(), c.cols);
        grid.set_layout(Layout::Swapped);
        EXPECT_EQ(grid.view_row_count(), c.swapped_rows);
        EXPECT_EQ(grid.view_column_count(), c.swapped_cols);
        // Stored positions always refer to the default layout.
        EXPECT_EQ(grid.row_count(), c.rows);
        EXPECT_EQ(grid.column_count(), c.cols);
    }
}

TEST(MasterGridLayout, WeekdayHeadersAndTheirMerges) {
    struct Case {
        int days;
        std::vector<const char16_t*> names;
    };
    const Case cases[] = {
        {5, {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五"}},
        {6, {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"}},
        {7, {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"}},
    };
    for (const Case& c : cases) {
        for (Layout layout : {Layout::Default, Layout::Swapped}) {
            SCOPED_TRACE(std::to_string(c.days) + " days, " + layout_name(layout));
            // Two classes and three periods, so that the two day widths differ.
            const MasterGrid grid = built(shape_of(2, 1, 0, c.days, 2), layout);
            const int width = layout == Layout::Default ? 2 : 3;
            ASSERT_EQ(grid.view_column_count(), c.days * width + 1);
            // A span is given as row, column, rows, columns. The corner comes first and the
            // weekdays follow from left to right; the lists are compared in that order.
            QList<GridSpan> merges{{0, 0, 2, 1}};
            for (int d = 1; d <= c.days; ++d) {
                const int first = (d - 1) * width + 1;
                EXPECT_EQ(grid.view_text(0, first), QString::fromUtf16(c.names[d - 1]));
                EXPECT_EQ(weekday_name(d), QString::fromUtf16(c.names[d - 1]));
                // Only the first cell of a merged weekday header carries the name. With the
                // swapped width of 3, Tuesday's name is in column 4, and columns 5 and 6 are
                // empty.
                for (int j = 1; j < width; ++j) EXPECT_EQ(grid.view_text(0, first + j), QString());
                merges.append({0, first, 1, width});
            }
            EXPECT_EQ(grid.view_merges(), merges);
        }
    }
}

TEST(MasterGridLayout, CornerTextsAreExact) {
    const MasterGrid grid = built(shape_of(3, 3, 0, 5, 2));
    // The arrows, spaces and line breaks belong to the expected text, so a change in spacing fails
    // here. The cell below has no text of its own because the corner merge covers both header
    // rows.
    EXPECT_EQ(grid.view_text(0, 0),
              QString::fromUtf16(u" \u2192 星期\r\n \u2198 课程\r\n\u2193  节次"));
    EXPECT_EQ(grid.view_text(1, 0), QString());
    EXPECT_EQ(grid.view_merges().first(), (GridSpan{0, 0, 2, 1}));

    const MasterGrid swapped = built(shape_of(3, 3, 0, 5, 2), Layout::Swapped);
    EXPECT_EQ(swapped.view_text(0, 0), QString::fromUtf16(u"\u2192星期\r\n\r\n\u2193 节次 "));
    EXPECT_EQ(swapped.view_text(1, 0), QString());
    EXPECT_EQ(swapped.view_merges().first(), (GridSpan{0, 0, 2, 1}));
}

TEST(MasterGridLayout, PeriodLabelsCountInDecimalDigits) {
    // Twelve periods, so that the tenth to twelfth labels show two digits.
    const GridShape shape = shape_of(5, 4, 3, 2, 2);
    const MasterGrid grid = built(shape);
    for (int p = 1; p <= 12; ++p) EXPECT_EQ(grid.view_text(p + 1, 0), period_label(p));

    const MasterGrid swapped = built(shape, Layout::Swapped);
    for (int d = 1; d <= 2; ++d) {
        for (int p = 1; p <= 12; ++p) {
            EXPECT_EQ(swapped.view_text(1, (d - 1) * 12 + p), period_label(p)) << d << " " << p;
        }
    }
    // With twelve periods a day, column 12 is Monday's last period and column 13 is Tuesday's
    // first: the numbering starts again with each weekday.
    EXPECT_EQ(swapped.view_text(1, 12), QStringLiteral("第12节"));
    EXPECT_EQ(swapped.view_text(1, 13), QStringLiteral("第1节"));
}

TEST(MasterGridLayout, PeriodLabelColoursByPartOfTheDay) {
    const Colorref R = grid_colour::red, B = grid_colour::blue, K = grid_colour::black;
    // Morning 4, afternoon 3, evening 2: the swapped layout does not tell evening from afternoon.
    const std::vector<Colorref> default_colours = {R, R, R, R, B, B, B, K, K};
    const std::vector<Colorref> swapped_colours = {R, R, R, R, B, B, B, B, B};
    const GridShape shape = shape_of(4, 3, 2, 5, 3);

    // Periods 1 to 4 are morning, 5 to 7 afternoon, 8 and 9 evening. Period 8 is therefore black
    // in row 9 of the default layout but blue in column 8 of the swapped one, where the pattern
    // repeats after nine columns.
    const MasterGrid grid = built(shape);
    for (int p = 1; p <= 9; ++p) {
        EXPECT_EQ(grid.view_text_colour(p + 1, 0), default_colours[p - 1]) << "period " << p;
    }
    const MasterGrid swapped = built(shape, Layout::Swapped);
    for (int d = 1; d <= 5; ++d) {
        for (int p = 1; p <= 9; ++p) {
            EXPECT_EQ(swapped.view_text_colour(1, (d - 1) * 9 + p), swapped_colours[p - 1])
                << "weekday " << d << " period " << p;
        }
    }
}

TEST(MasterGridLayout, ClassNamesHeadTheClassColumnsOrRows) {
    const GridShape shape = shape_of(3, 3, 0, 3, 3);
    const MasterGrid grid = built(shape);
    for (int d = 1; d <= 3; ++d) {
        for (int k = 1; k <= 3; ++k) {
            const int col = (d - 1) * 3 + k;
            EXPECT_EQ(grid.view_text(1, col), shape.classes[k - 1]) << col;
            EXPECT_EQ(grid.view_text_colour(1, col), grid_colour::black) << col;
        }
    }
    const MasterGrid swapped = built(shape, Layout::Swapped);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(swapped.view_text(k + 1, 0), shape.classes[k - 1]);
        EXPECT_EQ(swapped.view_text_colour(k + 1, 0), grid_colour::black);
    }
}

// ---------------------------------------------------------------------------------------------
// The swapped layout as a projection of the default positions.

TEST(MasterGridProjection, ClassThreeWeekdayTwoPeriodFour) {
    // T = 7 periods, C = 5 classes: default cell (5, C + 3) shows in row 4, column T + 4.
    MasterGrid grid = built(shape_of(4, 3, 0, 5, 5));
    const QString lesson = lesson_text(QStringLiteral("语文"), QStringLiteral("张三"));
    // Row 5 is period 4, and column 8 is (2 - 1) * 5 + 3, so weekday 2 and class 3.
    grid.set_text(5, 8, lesson);
    EXPECT_EQ(grid.day_of_column(8), 2);
    EXPECT_EQ(grid.class_index_of_column(8), 3);
    EXPECT_EQ(grid.class_of_column(8), QStringLiteral("七(3)班"));
    EXPECT_EQ(grid.view_text(5, 8), lesson);
    EXPECT_EQ(grid.to_view(5, 8), (GridPos{5, 8}));

    grid.set_layout(Layout::Swapped);
    EXPECT_EQ(grid.view_text(4, 11), lesson);
    EXPECT_EQ(grid.to_view(5, 8), (GridPos{4, 11}));
    EXPECT_EQ(grid.to_default(4, 11), (GridPos{5, 8}));
    // The same numbers now name another cell: swapped row 5 is class 4, and column 8 is 7 + 1, the
    // first period of weekday 2, which is empty. A position has to go through to_view or
    // to_default and cannot be reused across layouts.
    EXPECT_EQ(grid.view_text(5, 8), QString());
}

// The two scans together show a one-to-one mapping. The first sends each data cell to the view and
// back and collects the targets in a set, whose size shows that no two cells share a target. The
// second counts the view cells that map to a data cell, so a header cell that claimed one would
// push the count too high.
TEST(MasterGridProjection, EveryDataCellHasExactlyOneViewCell) {
    const GridShape shapes[] = {shape_of(4, 3, 2, 5, 3), shape_of(3, 3, 0, 6, 4),
                                shape_of(1, 0, 0, 7, 1), shape_of(2, 2, 0, 1, 5)};
    for (const GridShape& shape : shapes) {
        for (Layout layout : {Layout::Default, Layout::Swapped}) {
            const MasterGrid grid = built(shape, layout);
            SCOPED_TRACE(std::to_string(grid.periods()) + " periods, " +
                         std::to_string(grid.days()) + " days, " + layout_name(layout));
            QSet<std::pair<int, int>> seen;
            for (int r = 2; r < grid.row_count(); ++r) {
                for (int c = 1; c < grid.column_count(); ++c) {
                    const GridPos v = grid.to_view(r, c);
                    // Rows 0 and 1 and column 0 are headers in both layouts, so no data cell may
                    // land there.
                    ASSERT_GE(v.row, 2);
                    ASSERT_LT(v.row, grid.view_row_count());
                    ASSERT_GE(v.col, 1);
                    ASSERT_LT(v.col, grid.view_column_count());
                    EXPECT_EQ(grid.to_default(v.row, v.col), (GridPos{r, c}));
                    seen.insert({v.row, v.col});
                }
            }
            EXPECT_EQ(seen.size(), grid.data_cell_count());
            int mapped = 0;
            for (int r = 0; r < grid.view_row_count(); ++r) {
                for (int c = 0; c < grid.view_column_count(); ++c) {
                    if (grid.to_default(r, c)) ++mapped;
                }
            }
            EXPECT_EQ(mapped, grid.data_cell_count());
        }
    }
}

// A school without days, classes or periods gives grids that are all headers; nothing in them
// may divide by zero or reach past the cells.
TEST(MasterGridProjection, EmptyDimensionsGiveHeadersOnly) {
    struct Case {
        const char* name;
        GridShape shape;
    };
    const Case cases[] = {
        {"no school days", shape_of(3, 3, 0, 0, 3)},
        {"no classes", shape_of(3, 3, 0, 5, 0)},
        {"no periods", shape_of(0, 0, 0, 5, 3)},
        {"nothing", shape_of(0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        for (Layout layout : {Layout::Default, Layout::Swapped}) {
            SCOPED_TRACE(std::string(c.name) + ", " + layout_name(layout));
            MasterGrid grid = built(c.shape, layout);
            EXPECT_EQ(grid.data_cell_count(), 0);
            // The loops run from -1 up to the count itself, one step beyond the grid on each side.
            // Positions outside the grid must be answered with no position, an empty text or
            // white, and not by reaching into the cells.
            for (int r = -1; r <= grid.view_row_count(); ++r) {
                for (int col = -1; col <= grid.view_column_count(); ++col) {
                    EXPECT_FALSE(grid.to_default(r, col)) << r << "," << col;
                    // Header cells can hold text, such as class names or weekdays, so only the
                    // area past them has to be empty.
                    if (r >= 2 && col >= 1) {
                        EXPECT_EQ(grid.view_text(r, col), QString()) << r << "," << col;
                    }
                    EXPECT_EQ(grid.view_background(r, col), grid_colour::white);
                    (void)grid.view_text_colour(r, col);
                }
            }
            for (const GridSpan& m : grid.view_merges()) {
                EXPECT_LE(m.row + m.rows, grid.view_row_count());
                EXPECT_LE(m.col + m.cols, grid.view_column_count());
            }
            // Cell (2,1) would be the first data cell, but none of these shapes has it: the column
            // is missing without days or classes, the row without periods. Both writes must be
            // dropped.
            grid.set_text(2, 1, QStringLiteral("语文\r\n\r\n张三"));
            grid.set_background(2, 1, grid_colour::fixed_lesson);
            EXPECT_EQ(grid.text(2, 1), QString());
            EXPECT_FALSE(grid.is_fixed(2, 1));
            // Holds without days or without classes. The shape without periods still has 5 * 3 =
            // 15 class columns, so column 1 belongs to a real class there.
            if (grid.column_count() == 1) {
                EXPECT_EQ(grid.class_of_column(1), QString());
                EXPECT_EQ(grid.day_of_column(1), 0);
                EXPECT_EQ(grid.class_index_of_column(1), 0);
            }
            EXPECT_TRUE(grid.cell_mark_records().isEmpty());
            EXPECT_TRUE(grid.texts().isEmpty());
            grid.clear_highlights();
        }
    }
}

TEST(MasterGridProjection, SwappedLayoutCountsNoSchoolDaysAsFive) {
    const MasterGrid grid = built(shape_of(2, 1, 0, 0, 2), Layout::Swapped);
    // Five assumed days of three periods plus the label column make 5 * 3 + 1 = 16; two classes
    // below two header rows make 4.
    ASSERT_EQ(grid.view_column_count(), 16);
    ASSERT_EQ(grid.view_row_count(), 4);
    const char16_t* names[] = {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五"};
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(grid.view_text(0, (d - 1) * 3 + 1), QString::fromUtf16(names[d - 1]));
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(grid.view_text(1, (d - 1) * 3 + p), period_label(p));
    }
    // The extra columns stand for no data cell of the default layout.
    for (int r = 2; r < 4; ++r) {
        for (int c = 1; c < 16; ++c) {
            EXPECT_FALSE(grid.to_default(r, c));
            EXPECT_EQ(grid.view_text(r, c), QString());
        }
    }
    EXPECT_EQ(grid.view_text(2, 0), QStringLiteral("七(1)班"));
    // The corner and five weekdays.
    EXPECT_EQ(grid.view_merges().size(), 6);
}

// ---------------------------------------------------------------------------------------------
// Background colours: a highlight over the hand-placed mark over the "不排" shade over white.

TEST(MasterGridColours, PaintingAndClearingHighlights) {
    const Colorref W = grid_colour::white, F = grid_colour::fixed_lesson, X = grid_colour::excluded;
    const char16_t* lesson = u"语文\r\n\r\n张三";
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<Colorref> paints;
        Colorref background;
        bool fixed;
        Colorref after_clear;
    };
    // The paints go onto one cell in the order listed. The hand-placed colour sets the mark and
    // replaces a highlight; white and grey take the mark away; other colours lie on top and leave
    // it. So F, picked, swap_target shows swap_target with the mark still set, and clearing brings
    // F back. Grey outlasts a clear only where the text is 不排; on a lesson or an empty cell it
    // goes as a highlight does.
    const Case cases[] = {
        {"picked lesson", lesson, {grid_colour::picked}, grid_colour::picked, false, W},
        {"swap target", lesson, {grid_colour::swap_target}, grid_colour::swap_target, false, W},
        {"blocked target",
         u"",
         {grid_colour::blocked_target},
         grid_colour::blocked_target,
         false,
         W},
        {"clash", lesson, {grid_colour::clash}, grid_colour::clash, false, W},
        {"any other colour", lesson, {0x123456}, 0x123456, false, W},
        {"hand-placed lesson", lesson, {F}, F, true, F},
        {"hand-placed empty cell", u"", {F}, F, true, F},
        {"highlight over a hand-placed lesson",
         lesson,
         {F, grid_colour::clash},
         grid_colour::clash,
         true,
         F},
        {"two highlights over a mark",
         lesson,
         {F, grid_colour::picked, grid_colour::swap_target},
         grid_colour::swap_target,
         true,
         F},
        {"hand-placed after a highlight", lesson, {grid_colour::picked, F}, F, true, F},
        {"white removes the mark", lesson, {F, W}, W, false, W},
        {"white under a highlight removes the mark",
         lesson,
         {F, grid_colour::clash, W},
         W,
         false,
         W},
        {"不排 shaded", u"不排", {X}, X, false, X},
        {"highlight over 不排",
         u"不排",
         {X, grid_colour::blocked_target},
         grid_colour::blocked_target,
         false,
         X},
        {"white on 不排", u"不排", {X, W}, W, false, W},
        {"grey on a lesson", lesson, {X}, X, false, W},
        {"grey on an empty cell", u"", {X}, X, false, W},
        {"grey replaces the mark", u"不排", {F, X}, X, false, X},
        {"mark over the shade", u"不排", {X, F}, F, true, F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterGrid grid = built(shape_of(2, 0, 0, 1, 2));
        grid.set_text(2, 1, QString::fromUtf16(c.text));
        grid.set_text(3, 2, QStringLiteral("数学\r\n\r\n李四"));
        for (Colorref colour : c.paints) grid.set_background(2, 1, colour);
        EXPECT_EQ(grid.background(2, 1), c.background);
        EXPECT_EQ(grid.is_fixed(2, 1), c.fixed);
        // Clearing uncovers what lies beneath the highlight and changes neither the mark nor the
        // text. It does not bring back a shade that was painted over: 不排 painted grey and then
        // white stays white.
        grid.clear_highlights();
        EXPECT_EQ(grid.background(2, 1), c.after_clear);
        EXPECT_EQ(grid.is_fixed(2, 1), c.fixed);
        EXPECT_EQ(grid.text(2, 1), QString::fromUtf16(c.text));
        // The neighbours are never touched.
        EXPECT_EQ(grid.background(2, 2), W);
        EXPECT_EQ(grid.background(3, 2), W);
    }
}

TEST(MasterGridColours, TextColourIsKeptApartFromTheBackground) {
    MasterGrid grid = built(shape_of(2, 0, 0, 1, 2));
    EXPECT_EQ(grid.text_colour(2, 1), grid_colour::black);
    grid.set_text_colour(2, 1, grid_colour::red);
    grid.set_background(2, 1, grid_colour::clash);
    // The clear takes away the clash background but not the red, since a text colour is not a
    // highlight.
    grid.clear_highlights();
    EXPECT_EQ(grid.text_colour(2, 1), grid_colour::red);
    EXPECT_EQ(grid.view_text_colour(2, 1), grid_colour::red);
    EXPECT_EQ(grid.text_colour(2, 2), grid_colour::black);
}

// ---------------------------------------------------------------------------------------------
// Switching layouts.

class LayoutRoundTrip : public ::testing::Test {
  protected:
    // Three periods, four days, three classes: a lesson in every cell, then the states.
    void SetUp() override {
        // Data rows 2 to 4 and columns 1 to 12. Each text is made from its own column and row, so
        // a cell shown at the wrong view position is noticed.
        grid.build(shape_of(2, 1, 0, 4, 3));
        for (int r = 2; r < grid.row_count(); ++r) {
            for (int c = 1; c < grid.column_count(); ++c) {
                grid.set_text(
                    r, c,
                    lesson_text(QStringLiteral("科%1").arg(c), QStringLiteral("师%1").arg(r)));
            }
        }
        grid.set_text(2, 1, kExcludedText);
        grid.set_background(2, 1, grid_colour::excluded);
        grid.set_text(4, 12, kExcludedText);               // written without its shade
        grid.set_background(3, 5, grid_colour::excluded);  // grey on a lesson
        grid.set_background(2, 2, grid_colour::fixed_lesson);
        grid.set_text(3, 3, QString());
        grid.set_background(3, 3, grid_colour::fixed_lesson);  // hand-placed, since emptied
        grid.set_background(4, 7, grid_colour::fixed_lesson);
        grid.set_background(4, 7, grid_colour::clash);
        grid.set_background(2, 9, grid_colour::picked);
        grid.set_background(3, 10, grid_colour::swap_target);
        grid.set_background(4, 11, grid_colour::blocked_target);
        texts = grid.texts();
    }

    // The background a cell has after a layout switch: the mark wins over the 不排 text, and
    // anything else is white. It does not hold for the fixture as set up, where (2,9) still shows
    // its highlight and (4,12) has no shade yet. Marks and texts are read from the grid itself, so
    // the tests also compare chosen cells with fixed colours.
    Colorref expected_background(int r, int c) const {
        if (grid.is_fixed(r, c)) return grid_colour::fixed_lesson;
        if (grid.text(r, c) == kExcludedText) return grid_colour::excluded;
        return grid_colour::white;
    }

    // Reads each data cell through to_view, so one check serves both layouts. Call it only after a
    // layout switch.
    void expect_colours() const {
        for (int r = 2; r < grid.row_count(); ++r) {
            for (int c = 1; c < grid.column_count(); ++c) {
                const GridPos v = grid.to_view(r, c);
                EXPECT_EQ(grid.view_text(v.row, v.col), grid.text(r, c)) << r << "," << c;
                EXPECT_EQ(grid.view_background(v.row, v.col), expected_background(r, c))
                    << r << "," << c;
            }
        }
    }

    MasterGrid grid;
    QStringList texts;
};

TEST_F(LayoutRoundTrip, SwappedShowsEveryTextWithOnlyFixedAndExcludedColours) {
    grid.set_layout(Layout::Swapped);
    EXPECT_TRUE(grid.transposed());
    EXPECT_EQ(grid.texts(), texts);
    expect_colours();
    // The switch takes the shade from the text: (4,12) gains a grey that was not painted, while
    // the grey on the lesson at (3,5) is lost.
    EXPECT_EQ(grid.view_background(grid.to_view(4, 12).row, grid.to_view(4, 12).col),
              grid_colour::excluded);
    EXPECT_EQ(grid.view_background(grid.to_view(3, 5).row, grid.to_view(3, 5).col),
              grid_colour::white);
    // The mark does not depend on the text, so the empty cell (3,3) still shows as hand-placed.
    EXPECT_EQ(grid.view_background(grid.to_view(3, 3).row, grid.to_view(3, 3).col),
              grid_colour::fixed_lesson);
}

TEST_F(LayoutRoundTrip, BackToDefaultRestoresTextsExclusionsAndMarks) {
    grid.set_layout(Layout::Swapped);
    grid.set_layout(Layout::Default);
    EXPECT_FALSE(grid.transposed());
    EXPECT_EQ(grid.texts(), texts);
    expect_colours();
    EXPECT_EQ(grid.background(2, 1), grid_colour::excluded);
    EXPECT_EQ(grid.background(4, 12), grid_colour::excluded);
    EXPECT_EQ(grid.background(2, 2), grid_colour::fixed_lesson);
    EXPECT_EQ(grid.background(3, 3), grid_colour::fixed_lesson);
    EXPECT_EQ(grid.background(4, 7), grid_colour::fixed_lesson);
    // These cells had only a highlight or a grey on a lesson, with no mark beneath, so nothing is
    // left to show.
    for (GridPos p : {GridPos{3, 5}, GridPos{2, 9}, GridPos{3, 10}, GridPos{4, 11}}) {
        EXPECT_EQ(grid.background(p.row, p.col), grid_colour::white) << p.row << "," << p.col;
    }
    // A second trip must change nothing more; the marks are compared by content and order.
    QStringList marks = grid.cell_mark_records();
    grid.set_layout(Layout::Swapped);
    grid.set_layout(Layout::Default);
    EXPECT_EQ(grid.cell_mark_records(), marks);
    EXPECT_EQ(grid.texts(), texts);
}

TEST(MasterGridMarks, CellMarkRecordsNameBothPositionsInGridOrder) {
    // T = 7 periods, C = 3 classes, five days.
    MasterGrid grid = built(shape_of(4, 3, 0, 5, 3));
    // The marks are painted from last to first, so the expected order cannot come from the order
    // of painting.
    grid.set_background(8, 15, grid_colour::fixed_lesson);  // period 7, weekday 5, class 3
    grid.set_background(5, 6, grid_colour::fixed_lesson);   // period 4, weekday 2, class 3
    grid.set_background(2, 1, grid_colour::fixed_lesson);   // period 1, weekday 1, class 1
    grid.set_background(5, 6, grid_colour::clash);          // still hand-placed underneath
    grid.set_background(3, 4, grid_colour::picked);
    grid.set_text(4, 4, kExcludedText);
    grid.set_background(4, 4, grid_colour::excluded);
    const QStringList records = grid.cell_mark_records();
    // A record is swapped row, swapped column, default row, default column. For (5,6), which is
    // period 4, weekday 2, class 3, the swapped row is 3 + 1 = 4 and the swapped column is (2 - 1)
    // * 7 + 4 = 11. (3,4) is only highlighted and (4,4) only excluded, so neither has a record.
    EXPECT_EQ(records, (QStringList{QStringLiteral("2,1,2,1"), QStringLiteral("4,11,5,6"),
                                    QStringLiteral("4,35,8,15")}));

    // The swapped position of each record is where the swapped layout shows the mark.
    grid.set_layout(Layout::Swapped);
    EXPECT_EQ(grid.cell_mark_records(), records);
    for (const QString& record : records) {
        const QStringList f = record.split(u',');
        EXPECT_EQ(grid.view_background(f[0].toInt(), f[1].toInt()), grid_colour::fixed_lesson)
            << s(record);
        EXPECT_EQ(grid.to_default(f[0].toInt(), f[1].toInt()),
                  (GridPos{f[2].toInt(), f[3].toInt()}));
    }
}

TEST(MasterGridTexts, RestoreTextsPutsBackWhatTextsTook) {
    MasterGrid grid = built(shape_of(2, 0, 0, 2, 2));
    grid.set_text(2, 1, QStringLiteral("a"));
    grid.set_text(2, 2, QStringLiteral("b"));
    grid.set_text(3, 4, QStringLiteral("c"));
    const QStringList kept = grid.texts();
    // Two periods by two weekdays of two classes make 2 * 4 = 8 data cells; header cells are not
    // in the list.
    EXPECT_EQ(kept.size(), 8);
    grid.set_text(2, 1, QString());
    grid.set_text(3, 3, QStringLiteral("d"));
    // A list of the wrong length, here 7 texts for 8 cells, is refused and leaves the grid as it
    // was.
    EXPECT_FALSE(grid.restore_texts(kept.mid(1)));
    EXPECT_EQ(grid.text(3, 3), QStringLiteral("d"));
    EXPECT_TRUE(grid.restore_texts(kept));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("b"));
    EXPECT_EQ(grid.text(3, 4), QStringLiteral("c"));
    // Empty texts are restored too, so a cell filled after the copy was taken becomes empty again.
    EXPECT_EQ(grid.text(3, 3), QString());
}

TEST(MasterGridTexts, EveryChangeMovesTheRevision) {
    MasterGrid grid = built(shape_of(2, 0, 0, 2, 2));
    // The changes run in this order on one grid, so each starts from what the earlier ones left.
    // restore_texts is given the very texts the grid already holds and must still move the
    // revision, so a new revision does not prove that a text differs.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"set_text", [&] { grid.set_text(2, 1, QStringLiteral("x")); }},
        {"set_background", [&] { grid.set_background(2, 1, grid_colour::picked); }},
        {"set_text_colour", [&] { grid.set_text_colour(2, 1, grid_colour::red); }},
        {"clear_highlights", [&] { grid.clear_highlights(); }},
        {"set_layout", [&] { grid.set_layout(Layout::Swapped); }},
        {"restore_texts", [&] { grid.restore_texts(grid.texts()); }},
        {"build", [&] { grid.build(shape_of(1, 0, 0, 1, 1)); }},
    };
    for (const auto& [name, change] : changes) {
        const std::uint64_t before = grid.revision();
        change();
        EXPECT_NE(grid.revision(), before) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// The board commands on the open timetable.

class BoardCommands : public ::testing::Test {
  protected:
    // One cell for each situation: (2,3) a mark under a clash, (3,4) a highlight alone, (4,1) a
    // shaded 不排, (4,2) grey on an empty cell. The subscription comes last, so that this painting
    // is not counted.
    void SetUp() override {
        tt.set_shell(&shell);
        tt.grid.build(shape_of(2, 1, 0, 5, 2));
        tt.grid.set_text(2, 3, lesson_text(QStringLiteral("语文"), QStringLiteral("张三")));
        tt.grid.set_background(2, 3, grid_colour::fixed_lesson);
        tt.grid.set_background(2, 3, grid_colour::clash);
        tt.grid.set_background(3, 4, grid_colour::picked);
        tt.grid.set_text(4, 1, kExcludedText);
        tt.grid.set_background(4, 1, grid_colour::excluded);
        tt.grid.set_background(4, 2, grid_colour::excluded);
        watch = tt.grid.changes().subscribe([this] { ++grid_changes; });
    }

    // The order of these members matters at the end of a test: they are destroyed in reverse, so
    // the subscription goes before the grid it watches, and the timetable before the shell whose
    // address it was given.
    RecordingShell shell;
    OpenTimetable tt;
    // How often the grid told its views to repaint.
    int grid_changes = 0;
    ModelChanges::Subscription watch;
};

TEST_F(BoardCommands, ClearHighlightsKeepsMarksAndExclusionsAndEmptiesPanesThreeAndZero) {
    // Fills the five panes first, so that a pane that was emptied can be told from one left alone.
    for (int pane = 0; pane < 5; ++pane) shell.set_status(pane, QStringLiteral("提示"));
    clear_master_highlights(tt);
    EXPECT_EQ(tt.grid.background(2, 3), grid_colour::fixed_lesson);
    EXPECT_EQ(tt.grid.background(3, 4), grid_colour::white);
    EXPECT_EQ(tt.grid.background(4, 1), grid_colour::excluded);
    // Grey without the 不排 text goes with the highlights, unlike the shade on (4,1).
    EXPECT_EQ(tt.grid.background(4, 2), grid_colour::white);
    EXPECT_EQ(shell.status(0), QString());
    EXPECT_EQ(shell.status(3), QString());
    EXPECT_EQ(shell.status(1), QStringLiteral("提示"));
    EXPECT_EQ(shell.status(2), QStringLiteral("提示"));
    EXPECT_EQ(shell.status(4), QStringLiteral("提示"));
    EXPECT_GT(grid_changes, 0);
}

TEST_F(BoardCommands, ToggleHeaderOrientationShowsTheGridAndRestartsTheRunCount) {
    // A count other than zero makes the reset visible.
    tt.schedule_run_count = 3;
    ASSERT_EQ(shell.current_page(), 0);
    const QStringList texts = tt.grid.texts();

    toggle_header_orientation(tt);
    EXPECT_EQ(shell.current_page(), 1);
    EXPECT_TRUE(tt.grid.transposed());
    EXPECT_EQ(tt.schedule_run_count, 0);
    // One toggle sends one notice to the views, however many cells change colour.
    EXPECT_EQ(grid_changes, 1);

    tt.schedule_run_count = 2;
    toggle_header_orientation(tt);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(tt.schedule_run_count, 0);
    EXPECT_EQ(tt.grid.texts(), texts);
    EXPECT_EQ(tt.grid.background(2, 3), grid_colour::fixed_lesson);
    EXPECT_EQ(tt.grid.background(3, 4), grid_colour::white);
    EXPECT_EQ(tt.grid.background(4, 1), grid_colour::excluded);
    EXPECT_EQ(tt.grid.background(4, 2), grid_colour::white);

    // The grid is already in the default layout, so this call must not notify the views; the count
    // stays at 2, one for each toggle.
    ensure_default_layout(tt);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(grid_changes, 2);
}

}  // namespace
}  // namespace qinghe
