/*
 * Checks what a click on the master grid does to the cell under it, and how automatically placed
 * lessons are cleared, on a small prepared timetable. The tests start from a fresh Board, set
 * layout, lock or edit mode on its timetable, act through the free functions, and then read the
 * grid, the counters, the shell's status texts or the recorded prompts. Cells are named by their
 * default-layout position throughout; for the swapped layout to_view turns that into the position
 * to click. The change counter runs from the moment the Board is built, so a test that checks it
 * zeroes it just before the click.
 */
#include "board/master_grid_click.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_windows.h"
#include "board_test_helpers.h"
#include "scheduling/excluded_positions.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using Layout = MasterGrid::Layout;

// Subject and teacher are separated by "\r\n\r\n". That stored form is what the grid holds, so the
// comparisons below are made on it and not on the text a view displays.
const QString kLesson = QStringLiteral("语文\r\n\r\n张三");
const QString kFixedLesson = QStringLiteral("数学\r\n\r\n李四");
// Compared whole with the recorded prompt, so the wording and the punctuation both have to match.
const QString kLockMessage =
    QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");

// Three periods (2 + 1), two days, four classes: default rows 2..4 and columns 1..8; swapped,
// the classes are rows 2..5 and the periods columns 1..6, so no cell keeps its place.
// Prepared cells: a lesson at (2, 5), a hand-placed lesson at (3, 2), "不排" at (4, 2), an
// empty hand-placed cell at (2, 8).
struct Board {
    // The shell is attached before anything else happens, so status texts written by later calls
    // reach the recorder. The grid needs its shape before cells can be set: 2 + 1 periods give
    // rows 2..4, and 2 days of 4 classes give columns 1..8.
    Board() {
        tt.set_shell(&shell);
        GridShape shape;
        shape.morning = 2;
        shape.afternoon = 1;
        shape.days = 2;
        shape.classes = QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班"),
                                    QStringLiteral("七(3)班"), QStringLiteral("七(4)班")};
        tt.days_per_week = 2;
        tt.grid.build(shape);
        MasterGrid& g = tt.grid;
        g.set_text(2, 5, kLesson);
        g.set_text(3, 2, kFixedLesson);
        g.set_background(3, 2, grid_colour::fixed_lesson);
        g.set_text(4, 2, kExcludedText);
        g.set_background(4, 2, grid_colour::excluded);
        g.set_background(2, 8, grid_colour::fixed_lesson);
        // Subscribed after the cells are prepared, so those writes are not counted. The callback
        // captures this, so a Board must stay where it was built and must not be copied or moved.
        watch = tt.grid.changes().subscribe([this] { ++grid_changes; });
    }

    // Every data cell as text and background, to show that nothing else moved.
    QStringList state() const {
        // Walks the grid row by row in default-layout positions whatever layout is set, which
        // makes two results comparable entry by entry. With 3 rows of 8 cells there are 24
        // entries, each the text, '#', and the background in hex.
        QStringList out;
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                out.append(tt.grid.text(r, c) + u'#' +
                           QString::number(tt.grid.background(r, c), 16));
            }
        }
        return out;
    }

    // Declared before the timetable that keeps a pointer to it, so it is destroyed after the
    // timetable.
    RecordingShell shell;
    OpenTimetable tt;
    BoardWindows windows;
    // How often the grid told its views to repaint.
    int grid_changes = 0;
    // Last member, hence the first destroyed: the subscription ends while the counter and the grid
    // it refers to still exist.
    ModelChanges::Subscription watch;
};

using test::s;

TEST(MasterGridClick, EditsExcludedPositionsCellByCell) {
    struct Case {
        const char* name;
        Layout layout = Layout::Default;
        bool edit_mode = true;
        bool locked = false;
        GridPos clicked;  // default-layout cell, clicked where the layout shows it
        QString text;     // of that cell afterwards
        Colorref background = grid_colour::white;
        // False for the cases where the click must leave the board alone; the text and background
        // given there are those the cell already had.
        bool changes = true;  // whether the board changed at all
    };
    const Case cases[] = {
        {"a free cell becomes 不排",
         Layout::Default,
         true,
         false,
         {3, 4},
         kExcludedText,
         grid_colour::excluded},
        {"a 不排 cell becomes free",
         Layout::Default,
         true,
         false,
         {4, 2},
         QString(),
         grid_colour::white},
        {"a lesson stays",
         Layout::Default,
         true,
         false,
         {2, 5},
         kLesson,
         grid_colour::white,
         false},
        {"a hand-placed lesson stays",
         Layout::Default,
         true,
         false,
         {3, 2},
         kFixedLesson,
         grid_colour::fixed_lesson,
         false},
        {"an empty hand-placed cell is free: it becomes 不排",
         Layout::Default,
         true,
         false,
         {2, 8},
         kExcludedText,
         grid_colour::excluded},
        {"swapped: a free cell becomes 不排",
         Layout::Swapped,
         true,
         false,
         {3, 4},
         kExcludedText,
         grid_colour::excluded},
        {"swapped: a 不排 cell becomes free",
         Layout::Swapped,
         true,
         false,
         {4, 2},
         QString(),
         grid_colour::white},
        {"swapped: a lesson stays",
         Layout::Swapped,
         true,
         false,
         {2, 5},
         kLesson,
         grid_colour::white,
         false},
        {"locked: ignored",
         Layout::Default,
         true,
         true,
         {3, 4},
         QString(),
         grid_colour::white,
         false},
        {"locked: a 不排 cell stays",
         Layout::Default,
         true,
         true,
         {4, 2},
         kExcludedText,
         grid_colour::excluded,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRecorder prompts;
        Board board;
        board.tt.grid.set_layout(c.layout);
        board.tt.exclusion_edit_mode = c.edit_mode;
        board.tt.set_locked(c.locked);
        // Taken after layout and lock are set and before the click. Later a single entry is
        // replaced, so a change in any of the other 23 cells makes the comparison fail.
        QStringList expected = board.state();
        // For the swapped layout, (3, 4) is class 4 on day 1, period 2, and so shows at row 5,
        // column 2; (4, 2) shows at (3, 3).
        const GridPos at = board.tt.grid.to_view(c.clicked.row, c.clicked.col);
        if (c.layout == Layout::Swapped) {
            // Guards the test itself: if the two positions were equal, a click handler that took
            // view positions for default ones would still pass.
            ASSERT_NE(at, c.clicked);
        }

        // Setting the layout or the lock may notify too; from here on the count belongs to the
        // click.
        board.grid_changes = 0;
        master_grid_click(board.tt, board.windows, at.row, at.col);

        EXPECT_EQ(s(board.tt.grid.text(c.clicked.row, c.clicked.col)), s(c.text));
        EXPECT_EQ(board.tt.grid.background(c.clicked.row, c.clicked.col), c.background);
        // Place of the cell in state(): 8 cells a row, rows starting at 2 and columns at 1. For
        // (3, 4) that is 1 * 8 + 3 = 11.
        const int index = (c.clicked.row - 2) * 8 + (c.clicked.col - 1);
        expected[index] = c.text + u'#' + QString::number(c.background, 16);
        EXPECT_EQ(board.state(), expected) << "no other cell changes";
        // A toggled cell gets a new text and a new background, yet the views may be told just
        // once; an ignored click must not tell them at all.
        EXPECT_EQ(board.grid_changes, c.changes ? 1 : 0);
        // This holds for the locked cases as well: in edit mode a locked board ignores the click
        // silently, unlike clear_auto_placed_lessons, which explains its refusal.
        EXPECT_TRUE(prompts.shown().isEmpty()) << "clicks never show a message";
    }
}

TEST(MasterGridClick, HeaderCellsAreIgnoredInBothLayouts) {
    for (Layout layout : {Layout::Default, Layout::Swapped}) {
        SCOPED_TRACE(layout == Layout::Default ? "default" : "swapped");
        Board board;
        board.tt.grid.set_layout(layout);
        board.tt.exclusion_edit_mode = true;
        const QStringList before = board.state();
        board.grid_changes = 0;
        // Counts in the layout being shown: 5 by 9 by default, 6 by 7 swapped. As positions start
        // at 0, a row equal to the count is the first one outside the grid.
        const int rows = board.tt.grid.view_row_count();
        const int columns = board.tt.grid.view_column_count();
        const GridPos headers[] = {{0, 0},
                                   {1, 0},
                                   {0, 1},
                                   {1, 3},
                                   {2, 0},
                                   {rows - 1, 0},
                                   {0, columns - 1},
                                   {1, columns - 1},
                                   // Outside the grid altogether.
                                   {rows, 1},
                                   {2, columns},
                                   {-1, 1},
                                   {2, -1}};
        // The clicks run one after another on the same board, so a single comparison at the end
        // covers them all.
        for (const GridPos& h : headers) master_grid_click(board.tt, board.windows, h.row, h.col);
        EXPECT_EQ(board.state(), before);
        EXPECT_EQ(board.grid_changes, 0);
    }
}

TEST(MasterGridClick, TwoClicksOnACellPutItBackAndTheStoredListFollows) {
    Board board;
    board.tt.exclusion_edit_mode = true;
    board.tt.grid.set_layout(Layout::Swapped);
    // Class 4 on weekday 2, period 1 is default cell (2, 8); swapped it shows at (5, 4).
    ASSERT_EQ(board.tt.grid.to_view(2, 8), (GridPos{5, 4}));
    // A plain free cell: class 2 on day 2, period 2, which the swapped layout shows at (3, 5).
    const GridPos free{3, 6};
    const GridPos at = board.tt.grid.to_view(free.row, free.col);

    master_grid_click(board.tt, board.windows, at.row, at.col);
    // The empty hand-placed cell is clicked second but comes first in the text below, so the list
    // follows the grid and not the order of the clicks.
    master_grid_click(board.tt, board.windows, 5, 4);
    // Stored positions are default-layout positions, whatever layout was clicked.
    EXPECT_EQ(excluded_cells_text(board.tt.grid), QStringLiteral("2,8|3,6|4,2"));

    // The second click on the same cell undoes the first. The cell at (2, 8) was clicked once, so
    // it stays in the list beside the prepared (4, 2).
    master_grid_click(board.tt, board.windows, at.row, at.col);
    EXPECT_EQ(board.tt.grid.text(free.row, free.col), QString());
    EXPECT_EQ(board.tt.grid.background(free.row, free.col), grid_colour::white);
    EXPECT_EQ(excluded_cells_text(board.tt.grid), QStringLiteral("2,8|4,2"));
}

// Edit mode is not switched on here, so a click tries to pick up the lesson instead of toggling
// the cell. The layout is left alone too, so the default positions are clicked directly.
TEST(MasterGridClick, AHandPlacedCellShowsWhyItCannotMove) {
    struct Case {
        const char* name;
        GridPos clicked;
        bool hint;
    };
    const Case cases[] = {
        {"hand-placed lesson", {3, 2}, true},
        {"empty hand-placed cell", {2, 8}, true},
        {"ordinary lesson", {2, 5}, false},
        {"不排", {4, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRecorder prompts;
        Board board;
        master_grid_click(board.tt, board.windows, c.clicked.row, c.clicked.col);
        // Evaluated for the cells without a hint: the ordinary lesson at (2, 5) is picked up,
        // while the 不排 cell at (4, 2) is not and leaves both status texts empty.
        const bool picked =
            !c.hint && board.tt.grid.text(c.clicked.row, c.clicked.col) != kExcludedText;
        EXPECT_EQ(board.shell.status(3),
                  c.hint ? QStringLiteral("提示:褐绿色背景的为手排课,不能调整")
                  : picked ? QStringLiteral("提示:绿色格子的课可以与蓝色格子的课对调")
                           : QString());
        EXPECT_EQ(board.shell.status(4),
                  c.hint || picked ? QStringLiteral("提示:点击鼠标右键打开班级课表") : QString());
        EXPECT_EQ(board.tt.grid.is_fixed(c.clicked.row, c.clicked.col), c.hint)
            << "the click leaves the hand-placed mark where it was";
    }
    // Locked, nothing changes: a hand-placed cell says nothing, any other says why it stays.
    Board locked;
    locked.tt.set_locked(true);
    master_grid_click(locked.tt, locked.windows, 3, 2);
    EXPECT_EQ(locked.shell.status(3), QString()) << "a locked board says nothing";
    // Status 3 is still empty at this point, so the text expected after the next click can only
    // come from that click.
    const QStringList before = locked.state();
    master_grid_click(locked.tt, locked.windows, 2, 5);
    EXPECT_EQ(locked.shell.status(3), QStringLiteral("提示:课表已经锁定,不能调整"));
    EXPECT_EQ(locked.state(), before);
}

TEST(ClearAutoPlacedLessons, EmptiesEveryLessonButTheHandPlacedOnes) {
    PromptRecorder prompts;
    Board board;
    // Brings the board to three lessons with the ones at (2, 5) and (3, 2), matching the placed
    // count set below. Its clash background shows that clearing touches the text and not the
    // colour.
    board.tt.grid.set_text(4, 8, QStringLiteral("英语\r\n\r\n王五"));
    board.tt.grid.set_background(4, 8, grid_colour::clash);
    board.tt.grid.set_text(3, 7, QStringLiteral("不排 "));  // not exactly 不排
    board.tt.lesson_list = {
        LessonEntry{QStringLiteral("张三"), QStringLiteral("七(1)班 语文 1 节,")}};
    board.tt.master_grid_snapshot = {kLesson};
    board.tt.unplaced_period_count = 1;
    board.tt.placed_period_count = 3;

    ASSERT_TRUE(clear_auto_placed_lessons(board.tt));
    EXPECT_EQ(board.tt.grid.text(2, 5), QString());
    EXPECT_EQ(board.tt.grid.text(4, 8), QString());
    EXPECT_EQ(board.tt.grid.background(4, 8), grid_colour::clash) << "backgrounds stay";
    // The trailing space makes this text differ from the excluded mark, so it is cleared like a
    // lesson; the exact mark at (4, 2) survives.
    EXPECT_EQ(board.tt.grid.text(3, 7), QString());
    EXPECT_EQ(board.tt.grid.text(3, 2), kFixedLesson);
    EXPECT_EQ(board.tt.grid.text(4, 2), kExcludedText);
    // The lesson list, the snapshot and the unplaced count describe the lessons just removed, so
    // they have to be emptied together with the cells.
    EXPECT_TRUE(board.tt.lesson_list.isEmpty());
    EXPECT_TRUE(board.tt.master_grid_snapshot.isEmpty());
    EXPECT_EQ(board.tt.unplaced_period_count, 0);
    // The counts shown are the board's: only the hand-placed lesson is left on it.
    EXPECT_EQ(board.tt.placed_period_count, 1);
    // The status text is rewritten by the same call, so it agrees with the two counters checked
    // above.
    EXPECT_EQ(board.shell.status(2), QStringLiteral("已排:1节 未排:0节"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST(ClearAutoPlacedLessons, ALockedTimetableRefusesAndKeepsItsLessons) {
    PromptRecorder prompts;
    Board board;
    board.tt.set_locked(true);
    board.tt.unplaced_period_count = 4;
    const QStringList before = board.state();
    // The refusal must come before any change: the cells and the unplaced count stay as they were,
    // and the lock message is shown exactly once.
    EXPECT_FALSE(clear_auto_placed_lessons(board.tt));
    EXPECT_EQ(board.state(), before);
    EXPECT_EQ(board.tt.unplaced_period_count, 4);
    EXPECT_EQ(prompts.messages(), QStringList{kLockMessage});
}

}  // namespace
}  // namespace qinghe
