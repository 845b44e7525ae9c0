/*
 * Tests what the board does to an open timetable: painting teacher clashes, swapping the header
 * layout, counting periods and deleting the placed lessons. The fixture joins a timetable to a
 * recording shell and a prompt recorder, so a test lays out cells, calls the operation and reads
 * back colours, status panes, counters and messages. The deletion tests start from a timetable
 * written to a temporary file and loaded from it, because they also check what the file holds
 * afterwards. Data cells begin at row 2 and column 1, with one row per period and one column per
 * class within each weekday.
 */
#include "board/board_checks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "board_test_helpers.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::lesson;
using test::s;
using test::shape_of;
using test::TempHome;

// The two results of a clash check; each check is expected to show one of them as its sole
// message.
const QString kNoClash = QStringLiteral("已经检查完毕,课程没有冲撞。");
const QString kClash =
    QStringLiteral("已经检查完毕,总课表里红色背景的课程,表示相互冲撞,请手工调整一下。");

// Remembers the order of the busy switches. busy() alone reads false after a check that never
// switched it on, just as it does after one that switched it on and off again.
class BusyShell : public RecordingShell {
  public:
    void set_busy(bool busy) override {
        // The base still has to be told, because busy() is asked for the final state.
        RecordingShell::set_busy(busy);
        busy_changes.append(busy);
    }
    QList<bool> busy_changes;
};

// One text at its grid position. Weekday blocks lie side by side, so the column is (day - 1) *
// classes + class: with three classes, column 4 is Tuesday's first class.
struct Cell {
    int row, col;
    QString text;
};

class BoardChecks : public ::testing::Test {
  protected:
    void SetUp() override { tt.set_shell(&shell); }

    // Writes the cells; "不排" cells get their shade as the board gives it.
    void lay_out(const GridShape& shape, const std::vector<Cell>& cells) {
        // Tables of cases lay out one grid after another on the same timetable, so they rely on
        // build leaving no text or colour of the previous case.
        tt.grid.build(shape);
        // Cells are written in list order, so a later entry for the same position replaces the
        // text of an earlier one; the period count test uses this to punch holes in a full grid.
        for (const Cell& c : cells) {
            tt.grid.set_text(c.row, c.col, c.text);
            if (c.text == kExcludedText) {
                tt.grid.set_background(c.row, c.col, grid_colour::excluded);
            }
        }
    }

    // Declared before tt, so it is destroyed after it and the pointer handed over in SetUp stays
    // valid for as long as tt lives.
    BusyShell shell;
    PromptRecorder prompts;
    OpenTimetable tt;
};

// ---------------------------------------------------------------------------------------------
// check_teacher_clashes

TEST_F(BoardChecks, TeacherClashesArePaintedWithinOnePeriodOfOneWeekday) {
    const QString zhang = lesson(u"语文", u"张三");
    const QString li = lesson(u"数学", u"李四");
    // An empty clashing list also stands for a false return value and the "no clash" message.
    struct Case {
        const char* name;
        GridShape shape;
        std::vector<Cell> cells;
        std::vector<GridPos> clashing;
    };
    // Two lessons clash when the same teacher stands in the same row within one weekday's block.
    // With two classes, Friday is columns 9 and 10 and Saturday 11 and 12, so 张三 in 10 and 11 is
    // no clash although the cells touch, while 11 and 12 is one. Teacher names are compared whole,
    // trailing blank included, and a cell counts only if its text has the form of a lesson. The
    // shapes without days, classes or periods must give a plain "no clash".
    const Case cases[] = {
        {"two classes of Monday period 1",
         shape_of(2, 1, 5, 3),
         {{2, 1, zhang}, {2, 2, li}, {2, 3, lesson(u"英语", u"张三")}},
         {{2, 1}, {2, 3}}},
        {"Monday and Tuesday period 1", shape_of(2, 1, 5, 3), {{2, 1, zhang}, {2, 4, zhang}}, {}},
        {"two periods of one day", shape_of(2, 1, 5, 3), {{2, 1, zhang}, {3, 2, zhang}}, {}},
        {"Saturday's block is checked",
         shape_of(2, 1, 6, 2),
         {{3, 11, zhang}, {3, 12, zhang}},
         {{3, 11}, {3, 12}}},
        {"Friday is not compared with Saturday",
         shape_of(2, 1, 6, 2),
         {{2, 10, zhang}, {2, 11, zhang}},
         {}},
        {"Sunday's block is checked",
         shape_of(2, 1, 7, 2),
         {{4, 13, li}, {4, 14, li}},
         {{4, 13}, {4, 14}}},
        {"one name part of the other",
         shape_of(2, 1, 5, 3),
         {{2, 1, lesson(u"语文", u"李明")},
          {2, 2, lesson(u"数学", u"李明华")},
          {2, 3, lesson(u"英语", u"明")}},
         {}},
        {"names differing by a blank",
         shape_of(2, 1, 5, 2),
         {{2, 1, lesson(u"语文", u"张三 ")}, {2, 2, zhang}},
         {}},
        {"an empty and a 不排 cell between",
         shape_of(2, 1, 5, 4),
         {{2, 1, zhang}, {2, 3, kExcludedText}, {2, 4, lesson(u"美术", u"张三")}},
         {{2, 1}, {2, 4}}},
        {"three classes at once",
         shape_of(2, 1, 5, 3),
         {{3, 4, zhang}, {3, 5, zhang}, {3, 6, zhang}},
         {{3, 4}, {3, 5}, {3, 6}}},
        {"two pairs in one row",
         shape_of(2, 1, 5, 4),
         {{2, 1, zhang}, {2, 2, li}, {2, 3, zhang}, {2, 4, li}},
         {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"texts that hold no lesson",
         shape_of(2, 1, 5, 3),
         {{2, 1, QStringLiteral("张三")},
          {2, 2, lesson(u"语文\r\n\r\n张三", u"张三")},
          {2, 3, zhang}},
         {}},
        {"no school days", shape_of(2, 1, 0, 3), {}, {}},
        {"no classes", shape_of(2, 1, 5, 0), {}, {}},
        {"no periods", shape_of(0, 0, 5, 3), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_out(c.shape, c.cells);
        // The recorder is shared by all cases, and the comparison below allows exactly one
        // message.
        prompts.clear();
        const bool found = check_teacher_clashes(tt);
        EXPECT_EQ(found, !c.clashing.empty());
        EXPECT_EQ(prompts.messages(), QStringList{c.clashing.empty() ? kNoClash : kClash});
        // Looks at the whole data area, so a cell painted by mistake fails the case as surely as a
        // clash left unpainted.
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int col = 1; col < tt.grid.column_count(); ++col) {
                Colorref expected = tt.grid.text(r, col) == kExcludedText ? grid_colour::excluded
                                                                          : grid_colour::white;
                for (const GridPos& p : c.clashing) {
                    // Clashing cells take the clash colour; the others stay white or, for 不排, keep
                    // their own shade.
                    if (p == GridPos{r, col}) expected = grid_colour::clash;
                }
                EXPECT_EQ(tt.grid.background(r, col), expected) << r << "," << col;
            }
        }
    }
}

TEST_F(BoardChecks, ClashCheckKeepsHandPlacedMarksAndClearsOldHighlights) {
    lay_out(shape_of(2, 1, 5, 3), {{2, 1, lesson(u"语文", u"张三")},
                                   {2, 2, lesson(u"数学", u"张三")},
                                   {3, 3, lesson(u"英语", u"李四")}});
    // Setting this colour is also what makes the cell a fixed lesson: no other call marks it, yet
    // is_fixed is expected to hold at the end.
    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    // A picked cell outside any clash, to show that the check wipes highlights left from earlier.
    tt.grid.set_background(3, 3, grid_colour::picked);
    shell.set_status(0, QStringLiteral("提示"));
    shell.set_status(3, QStringLiteral("提示"));
    const QStringList texts = tt.grid.texts();

    EXPECT_TRUE(check_teacher_clashes(tt));
    // The clash colour covers the fixed colour for the time being, without costing the cell its
    // fixed mark.
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::clash);
    EXPECT_EQ(tt.grid.background(2, 2), grid_colour::clash);
    EXPECT_EQ(tt.grid.background(3, 3), grid_colour::white);
    EXPECT_EQ(shell.status(0), QString());
    EXPECT_EQ(shell.status(3), QString());
    EXPECT_EQ(tt.grid.texts(), texts);
    // Busy goes on once and off once, in that order.
    EXPECT_EQ(shell.busy_changes, (QList<bool>{true, false}));
    EXPECT_FALSE(shell.busy());

    clear_master_highlights(tt);
    // Clearing the highlights brings back the fixed colour here, but plain white at (2,2), which
    // was never fixed.
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::fixed_lesson);
    EXPECT_EQ(tt.grid.background(2, 2), grid_colour::white);

    // A second check starts from a clean grid and finds the same.
    EXPECT_TRUE(check_teacher_clashes(tt));
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::clash);
    EXPECT_TRUE(tt.grid.is_fixed(2, 1));
}

TEST_F(BoardChecks, ClashCheckReturnsTheSwappedGridToTheDefaultLayout) {
    lay_out(shape_of(2, 1, 5, 3),
            {{2, 4, lesson(u"语文", u"张三")}, {2, 6, lesson(u"数学", u"张三")}});
    toggle_header_orientation(tt);
    // Fatal, because the expectation that the check undoes the swap would mean nothing if the swap
    // had not taken place.
    ASSERT_TRUE(tt.grid.transposed());
    EXPECT_TRUE(check_teacher_clashes(tt));
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(shell.current_page(), 1);
    // With three classes, Tuesday is columns 4 to 6, so both lessons fall in one block and clash.
    EXPECT_EQ(tt.grid.view_background(2, 4), grid_colour::clash);
    EXPECT_EQ(tt.grid.view_background(2, 6), grid_colour::clash);
    EXPECT_EQ(prompts.last_message(), kClash);
}

// Both ways the redraw empties panes 3 and 0, which describe highlights it no longer shows; the
// counts in pane 2 stay.
TEST_F(BoardChecks, SwitchingTheOrientationEmptiesStatusPanesThreeAndZero) {
    lay_out(shape_of(2, 1, 5, 3), {{2, 4, lesson(u"语文", u"张三")}});
    // The layout carries over from one round to the next: the first toggle swaps it and the second
    // swaps it back. The panes are filled again each round because the toggle before has emptied
    // two of them.
    for (bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "to the swapped layout" : "back to the default layout");
        shell.set_status(0, QStringLiteral("检查完毕"));
        shell.set_status(2, QStringLiteral("已排:1节 未排:0节"));
        shell.set_status(3, QStringLiteral("提示:课表已经锁定,不能调整"));
        toggle_header_orientation(tt);
        EXPECT_EQ(tt.grid.transposed(), swapped);
        EXPECT_EQ(shell.status(0), QString());
        EXPECT_EQ(shell.status(3), QString());
        EXPECT_EQ(shell.status(2), QStringLiteral("已排:1节 未排:0节"));
    }
}

// ---------------------------------------------------------------------------------------------
// show_period_counts

TEST_F(BoardChecks, PeriodCountsOfThirtySlots) {
    // Four periods, four days, two classes: 32 cells, two of them 不排.
    std::vector<Cell> cells;
    // Rows 2 to 5 are the two morning and two afternoon periods; columns 1 to 8 are four days of
    // two classes.
    for (int r = 2; r <= 5; ++r) {
        for (int c = 1; c <= 8; ++c) cells.push_back({r, c, lesson(u"语文", u"张三")});
    }
    // These entries overwrite cells of the full grid above, so the number of cells stays 32.
    cells.push_back({2, 1, kExcludedText});
    cells.push_back({5, 8, kExcludedText});
    cells.push_back({3, 3, QString()});
    cells.push_back({4, 6, QString()});
    cells.push_back({4, 7, QStringLiteral("自习")});  // any text but "不排" counts as placed
    lay_out(shape_of(2, 2, 4, 2), cells);
    for (GridPos p : {GridPos{2, 2}, GridPos{3, 5}, GridPos{5, 7}, GridPos{3, 3}}) {
        tt.grid.set_background(p.row, p.col, grid_colour::fixed_lesson);  // (3,3) is empty
    }
    // Stale values show that the counters are set afresh; adding to them would give 99 + 28 = 127
    // placed periods.
    tt.placed_period_count = 99;
    tt.unplaced_period_count = 99;
    tt.manual_period_count = 99;

    show_period_counts(tt);
    // 32 cells less 2 不排 leave 30 to fill; 2 of those are empty, so 28 are placed. Four cells bear
    // the fixed colour, but the empty one is not counted, which leaves 3 set by hand.
    EXPECT_EQ(tt.placed_period_count, 28);
    EXPECT_EQ(tt.unplaced_period_count, 2);
    EXPECT_EQ(tt.manual_period_count, 3);
    EXPECT_EQ(shell.status(2), QStringLiteral("已排:28节 未排:2节"));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral(
                  "应排总节数(不算兼职折课):30;已排节数:28, 其中 人工排课 3 节;未排节数:2")});
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptRecorder::Kind::Information);
}

TEST_F(BoardChecks, PeriodCountsOfAGridWithoutDataCells) {
    // Six periods but no days, so there is no data cell to count and the old manual count of 5 has
    // to drop to 0.
    lay_out(shape_of(3, 3, 0, 4), {});
    tt.manual_period_count = 5;
    show_period_counts(tt);
    EXPECT_EQ(tt.manual_period_count, 0);
    EXPECT_EQ(shell.status(2), QStringLiteral("已排:0节 未排:0节"));
    EXPECT_EQ(
        prompts.last_message(),
        QStringLiteral("应排总节数(不算兼职折课):0;已排节数:0, 其中 人工排课 0 节;未排节数:0"));
}

// ---------------------------------------------------------------------------------------------
// delete_all_placed_lessons, on a timetable loaded from its file.

class DeletePlacedLessons : public BoardChecks {
  protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the shell must be attached here, before the
        // file is loaded.
        BoardChecks::SetUp();
        FixtureSchool school;
        // Two classes with 2 morning, 1 afternoon and no evening periods, which gives data rows 2
        // to 4.
        school.grades = {{2, QStringLiteral("2+1+0")}};
        school.subjects = {{QStringLiteral("语文"), {5}}, {QStringLiteral("数学"), {5}}};
        school.teachers = {
            {QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}},
            {QStringLiteral("李四"), {{QStringLiteral("七(2)班"), QStringLiteral("数学")}}}};
        // 不排 cells at Monday's first period of class 1 and Friday's third period of class 2; these
        // must outlive the deletion.
        school.excluded = {{2, 1}, {4, 10}};
        school.hand_placed = {{3, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
        school.placed = {{2, 2, QStringLiteral("数学"), QStringLiteral("李四")},
                         {4, 3, QStringLiteral("语文"), QStringLiteral("张三")}};
        // The stored total of 8 is what the unplaced counter is expected to show after loading.
        school.extra = {
            {QStringLiteral("未排课程"), QStringLiteral("张三"),
             QStringLiteral("七(1)班 语文 3节")},
            {QStringLiteral("未排课程"), QStringLiteral("未排总节数"), QStringLiteral("8")}};
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Gives the deletion something to clear in the highlight, the snapshot and the manual
        // count as well.
        tt.grid.set_background(2, 2, grid_colour::picked);
        tt.master_grid_snapshot = tt.grid.texts();
        tt.manual_period_count = 1;
        // Were these lists empty from the start, finding them empty after the deletion would prove
        // nothing.
        ASSERT_FALSE(tt.lesson_list.isEmpty());
        ASSERT_FALSE(tt.teacher_assignment_list.isEmpty());
        // From here on the recorder holds just what the deletion itself shows.
        prompts.clear();
        // The state to compare with, taken last so that it includes the changes made above.
        bytes = test::file_bytes(path);
        texts = tt.grid.texts();
        status = shell.status(2);
    }

    // The state in memory after a refused or failed deletion. The file is left to the callers,
    // because one of them removes it. The 3 placed periods are one lesson set by hand and two
    // others.
    void expect_nothing_changed() {
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_TRUE(tt.grid.is_fixed(3, 1));
        EXPECT_EQ(tt.grid.background(2, 2), grid_colour::picked);
        EXPECT_EQ(tt.placed_period_count, 3);
        EXPECT_EQ(tt.unplaced_period_count, 8);
        EXPECT_EQ(tt.manual_period_count, 1);
        EXPECT_FALSE(tt.lesson_list.isEmpty());
        EXPECT_FALSE(tt.teacher_assignment_list.isEmpty());
        EXPECT_FALSE(tt.master_grid_snapshot.isEmpty());
        EXPECT_EQ(shell.status(2), status);
    }

    // Must stay above path, whose initialiser calls it.
    TempHome home;
    QString path = home.file(QStringLiteral("课表文件/初一.PKB"));
    QByteArray bytes;
    QStringList texts;
    QString status;
};

const QString kDeleteQuestion = QStringLiteral("删除后所排的课不能找回,确定要删除吗?");

TEST_F(DeletePlacedLessons, LockedTimetableRefusesWithoutAsking) {
    tt.set_locked(true);
    EXPECT_FALSE(delete_all_placed_lessons(tt));
    // No answer is prepared and one message is expected, so asking the question before testing the
    // lock would fail here.
    EXPECT_EQ(
        prompts.messages(),
        QStringList{QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”")});
    EXPECT_EQ(prompts.shown()[0].kind, PromptRecorder::Kind::Information);
    EXPECT_EQ(test::file_bytes(path), bytes);
    expect_nothing_changed();
}

TEST_F(DeletePlacedLessons, AnsweredNoChangesNothing) {
    // The answer is set beforehand, as the question comes up inside the call.
    prompts.answer_question(false);
    EXPECT_FALSE(delete_all_placed_lessons(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kDeleteQuestion});
    EXPECT_EQ(prompts.shown()[0].kind, PromptRecorder::Kind::Question);
    EXPECT_EQ(test::file_bytes(path), bytes);
    expect_nothing_changed();
}

TEST_F(DeletePlacedLessons, AnsweredYesEmptiesTheBoardAndTheFileSection) {
    prompts.answer_question(true);
    EXPECT_TRUE(delete_all_placed_lessons(tt));
    EXPECT_EQ(prompts.messages(), QStringList{kDeleteQuestion});

    // Opens the file afresh, so the checks see what was stored and not what tt remembers.
    const StoreBatch file(path, kDataPassword);
    EXPECT_FALSE(file.has_section(QStringLiteral("课程表")));
    EXPECT_EQ(file.read(QStringLiteral("课程表"), QStringLiteral("已排课表")), QString());
    EXPECT_EQ(file.read(QStringLiteral("排除设置"), QStringLiteral("排除位置")),
              QStringLiteral("2,1|4,10"));
    // The file keeps its unplaced total of 8 although the counter in memory goes to 0.
    EXPECT_EQ(file.read(QStringLiteral("未排课程"), QStringLiteral("未排总节数")),
              QStringLiteral("8"));

    // Only the two 不排 cells keep text and shade. The fixed lesson at (3,1) and the picked cell at
    // (2,2) end up blank and white like the rest.
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            const bool excluded = (r == 2 && c == 1) || (r == 4 && c == 10);
            EXPECT_EQ(tt.grid.text(r, c), excluded ? kExcludedText : QString()) << r << "," << c;
            EXPECT_EQ(tt.grid.background(r, c),
                      excluded ? grid_colour::excluded : grid_colour::white)
                << r << "," << c;
            EXPECT_FALSE(tt.grid.is_fixed(r, c)) << r << "," << c;
        }
    }
    // This text is shorter than the one show_period_counts writes, which also names the unplaced
    // periods.
    EXPECT_EQ(shell.status(2), QStringLiteral("已排:0"));
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_TRUE(tt.teacher_assignment_list.isEmpty());
    EXPECT_TRUE(tt.master_grid_snapshot.isEmpty());
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_EQ(tt.manual_period_count, 0);
}

TEST_F(DeletePlacedLessons, UnwritableFileKeepsTheLessons) {
    // With the file gone, the deletion cannot be stored after the user has agreed to it.
    ASSERT_TRUE(QFile::remove(path));
    prompts.answer_question(true);
    EXPECT_FALSE(delete_all_placed_lessons(tt));
    // Fatal, since the lines below index both prompts: first the question, then a notice whose
    // wording is left open.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].text, kDeleteQuestion);
    EXPECT_EQ(prompts.shown()[1].kind, PromptRecorder::Kind::Information);
    EXPECT_FALSE(prompts.shown()[1].text.isEmpty());
    // The failed attempt must not leave a new file behind either.
    EXPECT_FALSE(QFile::exists(path)) << s(path);
    // A failure to store must leave the timetable in memory as complete as a "no" would.
    expect_nothing_changed();
}

}  // namespace
}  // namespace qinghe
