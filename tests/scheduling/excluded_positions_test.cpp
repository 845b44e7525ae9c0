/*
 * Checks how excluded cells pass between the master grid, their text form of "row,column" records
 * joined by "|", and the timetable file, and how the editing mode is switched. The first tests
 * work in memory: they fill a grid, turn it into text and parse text back into positions. The
 * fixture tests write a small school into a temporary folder, load it and compare the grid, the
 * stored item and what the shell and the prompts recorded. Each of these calls open() first, which
 * writes and loads the file and then clears the prompts, so later checks see only those of the
 * step under test.
 */
#include "scheduling/excluded_positions.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::TempHome;

// Compared whole with the recorded prompts, so any change of wording or punctuation in the
// program's message fails the tests on locked timetables.
const QString kLockMessage =
    QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");
const QString kSection = QStringLiteral("排除设置");
const QString kKey = QStringLiteral("排除位置");

// Nine periods, five days, three classes: rows 2..10, columns 1..15.
MasterGrid grid_with(const std::vector<std::pair<GridPos, QString>>& cells) {
    // 4 + 3 + 2 periods give nine rows and 5 days times 3 classes give fifteen columns, which
    // makes {10, 15} the last position a test can use.
    GridShape shape;
    shape.morning = 4;
    shape.afternoon = 3;
    shape.evening = 2;
    shape.days = 5;
    shape.classes = QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班"),
                                QStringLiteral("七(3)班")};
    MasterGrid grid;
    grid.build(shape);
    for (const auto& [pos, text] : cells) grid.set_text(pos.row, pos.col, text);
    return grid;
}

// ---------------------------------------------------------------------------------------------
// The stored list.

TEST(ExcludedCellsText, RecordsComeRowByRowThenColumnByColumn) {
    const QString x = kExcludedText;
    struct Case {
        const char* name;
        std::vector<std::pair<GridPos, QString>> cells;
        QString text;
    };
    // The numeric case has values whose order as text would differ: "12" would sort before "3",
    // and "10" before "2". In the exact-text case a trailing space, a teacher below the text and a
    // prefix each disqualify a cell, so only 4,15 is left, which also shows that the scan reaches
    // the last column.
    const Case cases[] = {
        {"no 不排 cell", {{{2, 1}, QStringLiteral("语文\r\n\r\n张三")}}, QString()},
        {"row 2 column 5 before row 3 column 1",
         {{{3, 1}, x}, {{2, 5}, x}},
         QStringLiteral("2,5|3,1")},
        {"columns in numeric order",
         {{{2, 12}, x}, {{10, 1}, x}, {{2, 3}, x}},
         QStringLiteral("2,3|2,12|10,1")},
        {"only the exact text counts",
         {{{2, 1}, QStringLiteral("不排 ")},
          {{2, 2}, QStringLiteral("不排\r\n\r\n张三")},
          {{2, 3}, QStringLiteral("周一不排")},
          {{4, 15}, x}},
         QStringLiteral("4,15")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(excluded_cells_text(grid_with(c.cells)), c.text);
    }
}

// The stored list has to mean the same whichever way the grid is shown, so the text is built from
// default positions and not from the swapped view.
TEST(ExcludedCellsText, SwappedGridStillGivesDefaultPositions) {
    MasterGrid grid = grid_with({{{5, 8}, kExcludedText}});
    grid.set_layout(MasterGrid::Layout::Swapped);
    EXPECT_EQ(excluded_cells_text(grid), QStringLiteral("5,8"));
}

// The parser is given no grid, so it keeps 9,30 without a range check; dropping positions that
// don't fit is left to loading. A bad record costs only itself: of "2,1|x,3|4,y|5|,|3,4" the four
// in the middle go and both ends stay.
TEST(ParseExcludedCells, ReadsEveryPairOfIntegers) {
    struct Case {
        const char* name;
        const char16_t* text;
        QList<GridPos> positions;
    };
    const Case cases[] = {
        {"empty", u"", {}},
        {"the stored example", u"2,1|2,7|9,30", {{2, 1}, {2, 7}, {9, 30}}},
        {"one record", u"5,12", {{5, 12}}},
        {"records that are no pair of integers skipped", u"2,1|x,3|4,y|5|,|3,4", {{2, 1}, {3, 4}}},
        {"empty records skipped", u"|2,1||3,2|", {{2, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_excluded_cells(QString::fromUtf16(c.text)), c.positions);
    }
}

// The cells are listed row by row because the writer puts them out in that order and the lists are
// compared element by element.
TEST(ParseExcludedCells, ReadsBackWhatWasWritten) {
    const MasterGrid grid =
        grid_with({{{2, 1}, kExcludedText}, {{7, 11}, kExcludedText}, {{10, 15}, kExcludedText}});
    EXPECT_EQ(parse_excluded_cells(excluded_cells_text(grid)),
              (QList<GridPos>{{2, 1}, {7, 11}, {10, 15}}));
}

// ---------------------------------------------------------------------------------------------
// The list in the timetable file.

class ExcludedPositions : public ::testing::Test {
  protected:
    // Logs each mode notification, so tests can check how often the shell was told as well as the
    // value.
    class ModeShell : public RecordingShell {
      public:
        void exclusion_mode_changed(bool on) override { modes.append(on); }
        QList<bool> modes;
    };

    void SetUp() override { tt.set_shell(&shell); }

    void open(const QList<GridPos>& excluded) {
        FixtureSchool school;
        // Two classes with 3 + 2 + 0 periods over five days: five period rows and 2 x 5 = 10 class
        // columns.
        school.grades = {{2, QStringLiteral("3+2+0")}};
        school.excluded = excluded;
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Starts away from page 1, so that a later move to the master page can be noticed.
        shell.show_page(0);
        prompts.clear();
    }

    // Reads from the file and not from tt, so a change made only in the open grid doesn't show
    // here.
    QString stored() const { return read_store_item(path, kDataPassword, kSection, kKey); }

    // The order of these members matters: path is initialised from home, and tt, which is given
    // the address of shell, is destroyed before it.
    TempHome home;
    QString path = home.file(QStringLiteral("课表文件/初一.PKB"));
    ModeShell shell;
    PromptRecorder prompts;
    OpenTimetable tt;
};

// Three of the seven stored positions fit. {7, 1} lies below the last row, {2, 11} right of the
// last column, and {1, 3} and {4, 0} in the headers. The loop visits every data cell, so a stray
// exclusion fails the test just as a missing one does.
TEST_F(ExcludedPositions, OpeningShadesTheStoredCellsThatFitTheGrid) {
    // Rows 2..6 and columns 1..10 are the data cells.
    open({{2, 1}, {6, 10}, {3, 4}, {7, 1}, {2, 11}, {1, 3}, {4, 0}});
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            const bool excluded = (r == 2 && c == 1) || (r == 6 && c == 10) || (r == 3 && c == 4);
            EXPECT_EQ(tt.grid.text(r, c), excluded ? kExcludedText : QString()) << r << "," << c;
            EXPECT_EQ(tt.grid.background(r, c),
                      excluded ? grid_colour::excluded : grid_colour::white)
                << r << "," << c;
        }
    }
}

TEST_F(ExcludedPositions, SavingAGridWithoutExclusionsStoresAnEmptyList) {
    open({{2, 1}});
    tt.grid.set_text(2, 1, QString());
    tt.grid.set_background(2, 1, grid_colour::white);
    StoreBatch file(path, kDataPassword);
    EXPECT_TRUE(save_excluded_cells(tt, file));
    ASSERT_TRUE(file.commit());
    // The key must remain with an empty value, unlike after a deletion, which removes the whole
    // section.
    EXPECT_EQ(StoreBatch(path, kDataPassword).keys(kSection), QStringList{kKey});
    EXPECT_EQ(stored(), QString());

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable_file(reopened, path, true));
    EXPECT_EQ(excluded_cells_text(reopened.grid), QString());
}

TEST_F(ExcludedPositions, DeletingRemovesTheSectionButNotTheCells) {
    open({{2, 1}, {4, 5}});
    EXPECT_TRUE(delete_excluded_cells(tt));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_FALSE(StoreBatch(path, kDataPassword).has_section(kSection));
    EXPECT_EQ(tt.grid.text(2, 1), kExcludedText);
    EXPECT_EQ(tt.grid.background(4, 5), grid_colour::excluded);

    // Saving before the timetable is reopened writes the cells again.
    StoreBatch file(path, kDataPassword);
    save_excluded_cells(tt, file);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(stored(), QStringLiteral("2,1|4,5"));
}

TEST_F(ExcludedPositions, DeletingFromALockedTimetableIsRefused) {
    open({{2, 1}});
    tt.set_locked(true);
    // Taken before the call; comparing all bytes also catches a write that leaves the stored list
    // itself unchanged.
    const QByteArray bytes = test::file_bytes(path);
    EXPECT_FALSE(delete_excluded_cells(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kLockMessage});
    EXPECT_EQ(test::file_bytes(path), bytes);
    EXPECT_EQ(stored(), QStringLiteral("2,1"));
}

// ---------------------------------------------------------------------------------------------
// The editing mode.

TEST_F(ExcludedPositions, ToggleSwitchesTheModeOnAndOffOnTheMasterPage) {
    open({});
    toggle_exclusion_edit_mode(tt);
    EXPECT_TRUE(tt.exclusion_edit_mode);
    EXPECT_EQ(shell.current_page(), 1);
    EXPECT_FALSE(tt.grid.transposed());

    // Leaves the master page again, so the check below proves that switching off returns to it
    // too.
    shell.show_page(0);
    toggle_exclusion_edit_mode(tt);
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_EQ(shell.current_page(), 1);
    EXPECT_EQ(shell.modes, (QList<bool>{true, false}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ExcludedPositions, ToggleReturnsASwappedGridToTheDefaultLayoutEitherWay) {
    open({{3, 2}});
    tt.grid.set_text(2, 4, QStringLiteral("语文\r\n\r\n张三"));
    tt.grid.set_background(2, 4, grid_colour::fixed_lesson);
    const QStringList texts = tt.grid.texts();

    toggle_header_orientation(tt);
    // Without this the later check for the default layout could pass although the toggle had
    // nothing to turn back.
    ASSERT_TRUE(tt.grid.transposed());
    toggle_exclusion_edit_mode(tt);  // on
    EXPECT_TRUE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(tt.grid.texts(), texts);
    EXPECT_EQ(tt.grid.view_background(3, 2), grid_colour::excluded);
    EXPECT_EQ(tt.grid.view_background(2, 4), grid_colour::fixed_lesson);

    toggle_header_orientation(tt);
    ASSERT_TRUE(tt.grid.transposed());
    toggle_exclusion_edit_mode(tt);  // off
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(tt.grid.texts(), texts);
    EXPECT_EQ(shell.modes, (QList<bool>{true, false}));
}

TEST_F(ExcludedPositions, ToggleOnALockedTimetableChangesNothing) {
    open({});
    toggle_header_orientation(tt);
    // Swapped layout, page 0 and mode off are set up so that each effect of a toggle would be
    // visible if the lock failed to stop it.
    shell.show_page(0);
    tt.set_locked(true);
    toggle_exclusion_edit_mode(tt);
    EXPECT_EQ(prompts.messages(), QStringList{kLockMessage});
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_TRUE(tt.grid.transposed());
    EXPECT_EQ(shell.current_page(), 0);
    EXPECT_TRUE(shell.modes.isEmpty());

    // Unlocked again, a mode switched on stays on while locked.
    tt.set_locked(false);
    toggle_exclusion_edit_mode(tt);
    ASSERT_TRUE(tt.exclusion_edit_mode);
    tt.set_locked(true);
    toggle_exclusion_edit_mode(tt);
    EXPECT_TRUE(tt.exclusion_edit_mode);
    // The single entry comes from the unlocked toggle; neither refused call notified the shell.
    EXPECT_EQ(shell.modes, QList<bool>{true});
}

}  // namespace
}  // namespace qinghe
