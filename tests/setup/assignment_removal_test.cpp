/*
 * Checks that taking teaching assignments away moves the affected lessons from the grid to the
 * unplaced list and keeps the counts, the teacher layout, the window state and the file in step.
 * The fixture writes a small timetable file, loads it and builds a matching teacher layout by
 * hand. A test then calls a removal with timetable, layout and state together and checks what each
 * of them holds afterwards. Removals work in memory until a save, while deleting the stored
 * assignments writes the file at once, so several tests load the file a second time and compare.
 * Tests that loop over cases call SetUp again where a case needs an untouched board.
 */
#include "setup/assignment_removal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "app/timetable_lifecycle.h"
#include "platform/cipher.h"
#include "setup/assignments.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::TempHome;

using test::s;

QString lesson(const char16_t* subject, const char16_t* teacher) {
    return lesson_text(QString::fromUtf16(subject), QString::fromUtf16(teacher));
}

// Flattens the unplaced list to "teacher=items", one string per teacher in list order, for
// instance "李四=七(1)班 语文 1 节". The subject field holds all of that teacher's items, joined by
// commas, so one comparison covers both the items and their order.
QStringList unplaced(const OpenTimetable& tt) {
    QStringList out;
    for (const LessonEntry& e : tt.lesson_list) out.append(e.teacher + u'=' + e.subject);
    return out;
}

// Counts from the cell texts alone, independently of placed_period_count, so the two can be
// checked against each other. Rows 0 and 1 and column 0 are skipped because no lesson stands
// there. Empty cells and the excluded cell do not split into a lesson and add nothing.
int lessons_on_grid(const MasterGrid& grid) {
    int n = 0;
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) n += split_lesson(grid.text(r, c)) ? 1 : 0;
    }
    return n;
}

// Counts cells that have lost their lesson but kept the fixed mark. A removal has to clear both
// together, so the tests expect 0 here, above all after the hand-placed lesson goes.
int empty_fixed_cells(const MasterGrid& grid) {
    int n = 0;
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) {
            n += grid.text(r, c).isEmpty() && grid.is_fixed(r, c) ? 1 : 0;
        }
    }
    return n;
}

// One grade 七 of two classes, two days of three periods: columns 1 and 3 are 七(1)班, 2 and 4
// 七(2)班. 张三 and 李四 share 七(1)班 语文, 张三丰 holds a name that contains 张三, and the
// 语文 lesson of day 2 is hand-placed. 张三 already has unplaced lessons.
class RemovalTest : public ::testing::Test {
  protected:
    // Runs before each test, and loops call it again by hand. It rewrites the file at the same
    // path, reloads tt_ and resets layout_ and state_, but it does not clear what prompts_ has
    // recorded.
    void SetUp() override {
        FixtureSchool school;
        school.grades = {{2, QStringLiteral("3+0+0")}};
        school.days = 2;
        school.subjects = {{QStringLiteral("语文"), {5}}, {QStringLiteral("数学"), {5}}};
        school.teachers = {
            {QStringLiteral("张三"),
             {{QStringLiteral("七(1)班"), QStringLiteral("语文"), 2},
              {QStringLiteral("七(2)班"), QStringLiteral("语文"), 1},
              {QStringLiteral("七(1)班"), QStringLiteral("数学"), 1}}},
            {QStringLiteral("李四"), {{QStringLiteral("七(1)班"), QStringLiteral("语文"), 1}}},
            {QStringLiteral("张三丰"), {{QStringLiteral("七(1)班"), QStringLiteral("语文"), 1}}},
        };
        // Each entry gives row, column, subject and teacher. Rows 2 to 4 are the three periods of
        // a day, so {3, 3} is the second period of day 2 for 七(1)班.
        school.placed = {
            {2, 1, QStringLiteral("语文"), QStringLiteral("张三")},
            {3, 1, QStringLiteral("语文"), QStringLiteral("李四")},
            {4, 1, QStringLiteral("语文"), QStringLiteral("张三丰")},
            {2, 2, QStringLiteral("语文"), QStringLiteral("张三")},
            {3, 3, QStringLiteral("数学"), QStringLiteral("张三")},
        };
        school.hand_placed = {{2, 3, QStringLiteral("语文"), QStringLiteral("张三")}};
        school.excluded = {{4, 3}};
        // These are stored as section, key and value. The total under 未排总节数 has to agree with the
        // items: 1 节 and 2 节 make 3.
        school.extra = {
            {QStringLiteral("未排课程"), QStringLiteral("张三"),
             QStringLiteral("七(1)班 语文 1 节,七(2)班 数学 2 节")},
            {QStringLiteral("未排课程"), QStringLiteral("未排总节数"), QStringLiteral("3")},
        };
        path_ = home_.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(school.write(path_));
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
        // Five placed lessons and the hand-placed one make 6. With the 3 unplaced periods that
        // gives the 9 that expect_counts_follow_grid relies on.
        ASSERT_EQ(tt_.placed_period_count, 6);
        ASSERT_EQ(tt_.unplaced_period_count, 3);

        state_ = AssignmentWindowState{};
        // The removals address this layout as a table: row 0 is the header and row 1 the first
        // teacher, column 0 the name, column 1 the total, and entries start at column 2. Three
        // entry columns therefore end at column 4.
        layout_.entry_columns = 3;
        // Built by hand to match the teachers above, not read from the file. 李四 has a short cell
        // list and 张三丰 one padded with empty strings, so the removals meet both forms.
        layout_.rows = {
            {QStringLiteral("张三"),
             QStringLiteral("4"),
             {QStringLiteral("七(1)班 语文 2 节"), QStringLiteral("七(2)班 语文 1 节"),
              QStringLiteral("七(1)班 数学 1 节")}},
            {QStringLiteral("李四"), QStringLiteral("1"), {QStringLiteral("七(1)班 语文 1 节")}},
            {QStringLiteral("张三丰"),
             QStringLiteral("1"),
             {QStringLiteral("七(1)班 语文 1 节"), QString(), QString()}},
        };
    }

    // The placed and unplaced counts always add up to what the board started with.
    void expect_counts_follow_grid() const {
        EXPECT_EQ(tt_.placed_period_count, lessons_on_grid(tt_.grid));
        // A removal only moves periods from one side to the other, so the sum stays at 6 + 3 = 9
        // whichever lessons go.
        EXPECT_EQ(tt_.placed_period_count + tt_.unplaced_period_count, 9);
        EXPECT_EQ(empty_fixed_cells(tt_.grid), 0);
        // The excluded cell holds text that is no lesson. A removal that clears cells too broadly
        // would wipe its text or its colour.
        EXPECT_EQ(tt_.grid.text(4, 3), kExcludedText);
        EXPECT_EQ(tt_.grid.background(4, 3), grid_colour::excluded);
    }

    // Declared before tt_ so that it is destroyed after it: the folder outlives the timetable
    // loaded from it.
    TempHome home_;
    PromptRecorder prompts_;
    QString path_;
    RecordedTimetable tt_;
    AssignmentTeacherLayout layout_;
    AssignmentWindowState state_;
};

// Row 1, column 2 is 张三's entry 七(1)班 语文 2 节, with lessons at (2, 1) and (2, 3). The neighbours
// that must survive each differ in one respect: another teacher of the same class and subject, a
// longer name containing 张三, the same teacher in another class, and the same class in another
// subject.
TEST_F(RemovalTest, SelectedEntryTakesOnlyThatTeachersLessonsInEitherLayout) {
    for (const MasterGrid::Layout shown :
         {MasterGrid::Layout::Default, MasterGrid::Layout::Swapped}) {
        SCOPED_TRACE(shown == MasterGrid::Layout::Default ? "default" : "swapped");
        // The first pass has already removed the entry, so the second layout needs a fresh board.
        SetUp();
        tt_.grid.set_layout(shown);
        state_.assigned_class_subjects = {QStringLiteral("七(1)班语文")};

        ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 1, 2));

        // The removal leaves the grid in its default layout, so the row and column numbers below
        // hold for both passes.
        EXPECT_FALSE(tt_.grid.transposed());
        const MasterGrid& grid = tt_.grid;
        EXPECT_EQ(grid.text(2, 1), QString());
        EXPECT_EQ(grid.text(2, 3), QString());
        // This lesson was hand-placed, so its cell has to go back to plain white as well as lose
        // its text.
        EXPECT_EQ(grid.background(2, 3), grid_colour::white);
        EXPECT_EQ(grid.text(3, 1), lesson(u"语文", u"李四"));
        EXPECT_EQ(grid.text(4, 1), lesson(u"语文", u"张三丰"));
        EXPECT_EQ(grid.text(2, 2), lesson(u"语文", u"张三"));
        EXPECT_EQ(grid.text(3, 3), lesson(u"数学", u"张三"));
        // The teacher's item of that class and subject grows; his other items stay.
        EXPECT_EQ(unplaced(tt_),
                  QStringList{QStringLiteral("张三=七(1)班 语文 3 节,七(2)班 数学 2 节")});
        expect_counts_follow_grid();

        const AssignmentTeacherRow& row = layout_.rows[0];
        // The total drops by the entry's periods, 4 - 2 = 2, and the later entries move one cell
        // to the left.
        EXPECT_EQ(s(row.total), "2");
        EXPECT_EQ(row.cells.value(0), QStringLiteral("七(2)班 语文 1 节"));
        EXPECT_EQ(row.cells.value(1), QStringLiteral("七(1)班 数学 1 节"));
        // No row uses the third entry column any more.
        EXPECT_EQ(layout_.entry_columns, 2);
        EXPECT_TRUE(state_.assigned_class_subjects.isEmpty());
        EXPECT_EQ(state_.freed_class_subjects, QStringList{QStringLiteral("七(1)班语文")});
        EXPECT_EQ(state_.assign_teacher_row, 1);
        // With two entry columns left, the table uses columns 0 to 3, so 4 is the first column
        // past them.
        EXPECT_EQ(state_.assign_free_column, 4);
    }
}

// Each position has to return false and leave layout, grid and freed keys as they were. Column 5
// is out of range because three entry columns end at column 4.
TEST_F(RemovalTest, SelectedEntryOutsideAnEntryChangesNothing) {
    // This text lacks the period count and 节, so it does not count as an entry although the cell
    // is not empty.
    layout_.rows[1].cells = {QStringLiteral("七(1)班 语文")};
    struct Case {
        const char* what;
        int row, column;
    } cases[] = {
        {"header row", 0, 2},       {"below the teachers", 4, 2}, {"总节数 column", 1, 1},
        {"empty entry cell", 3, 3}, {"three fields", 2, 2},       {"past the last column", 1, 5},
    };
    const AssignmentTeacherLayout before_layout = layout_;
    const QStringList before_grid = tt_.grid.texts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(delete_selected_assignment(tt_, layout_, state_, c.row, c.column));
        EXPECT_EQ(layout_.entry_columns, before_layout.entry_columns);
        for (int r = 0; r < layout_.rows.size(); ++r) {
            EXPECT_EQ(layout_.rows[r].total, before_layout.rows[r].total);
            EXPECT_EQ(layout_.rows[r].cells, before_layout.rows[r].cells);
        }
        EXPECT_EQ(tt_.grid.texts(), before_grid);
        EXPECT_TRUE(state_.freed_class_subjects.isEmpty());
    }
}

// Column 0 is accepted, unlike the total in column 1, but it clears only the name: the entry stays
// in the row and the lessons stay on the grid.
TEST_F(RemovalTest, SelectedNameCellEmptiesOnlyTheName) {
    const QStringList before_grid = tt_.grid.texts();
    ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 2, 0));
    EXPECT_EQ(layout_.rows[1].name, QString());
    EXPECT_EQ(layout_.rows[1].cells, QStringList{QStringLiteral("七(1)班 语文 1 节")});
    EXPECT_EQ(tt_.grid.texts(), before_grid);
}

// Keys join class and subject without the (兼) mark, so 七(1)班 体育(兼) 2 节 frees 七(1)班体育. A key that
// kept the mark would not match the one the subject is assigned under.
TEST_F(RemovalTest, PartTimeMarkIsNoPartOfTheKey) {
    layout_.rows[1].cells = {QStringLiteral("七(1)班 体育(兼) 2 节"),
                             QStringLiteral("兼职 音乐(兼) 1 节")};
    layout_.rows[1].total = QStringLiteral("3");
    ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 2, 2));
    // The same position again: the second entry has moved into the first entry cell. The total
    // goes 3 - 2 - 1 = 0.
    ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 2, 2));
    EXPECT_EQ(state_.freed_class_subjects,
              (QStringList{QStringLiteral("七(1)班体育"), QStringLiteral("兼职音乐")}));
    EXPECT_EQ(s(layout_.rows[1].total), "0");
}

// 张三 has four lessons on the grid. The two of 七(1)班 语文 join his existing item, 1 + 2 = 3, while
// 七(2)班 语文 and 七(1)班 数学 had no item yet and are appended. A match on part of the name would also
// take 张三丰's lesson and return 5.
TEST_F(RemovalTest, TeacherLessonsMatchTheWholeName) {
    EXPECT_EQ(remove_teacher_lessons(tt_, QStringLiteral("张三")), 4);
    EXPECT_EQ(tt_.grid.text(4, 1), lesson(u"语文", u"张三丰"));
    EXPECT_EQ(tt_.grid.text(3, 1), lesson(u"语文", u"李四"));
    EXPECT_EQ(unplaced(tt_), QStringList{QStringLiteral(
                                 "张三=七(1)班 语文 3 节,七(2)班 数学 2 节,七(2)班 语文 1 节,"
                                 "七(1)班 数学 1 节")});
    expect_counts_follow_grid();
}

TEST_F(RemovalTest, DeletingATeacherRowFreesItsKeysAndStartsHisUnplacedEntry) {
    state_.assigned_class_subjects = {QStringLiteral("七(1)班语文")};
    // The return value is the row for the cursor, not a count of removed lessons.
    EXPECT_EQ(delete_teacher(tt_, layout_, state_, 2), 1);
    ASSERT_EQ(layout_.rows.size(), 2);
    EXPECT_EQ(layout_.rows[1].name, QStringLiteral("张三丰"));
    EXPECT_EQ(tt_.grid.text(3, 1), QString());
    // 李四 had nothing unplaced, so his lesson starts a new entry after 张三's, whose own items are
    // unchanged.
    EXPECT_EQ(unplaced(tt_),
              (QStringList{QStringLiteral("张三=七(1)班 语文 1 节,七(2)班 数学 2 节"),
                           QStringLiteral("李四=七(1)班 语文 1 节")}));
    EXPECT_EQ(state_.freed_class_subjects, QStringList{QStringLiteral("七(1)班语文")});
    expect_counts_follow_grid();
}

TEST_F(RemovalTest, CursorAfterDeletingATeacherStaysOnATeacherRow) {
    // Rows count from 1 here. The cursor goes to the row above the deleted one but not above row
    // 1, and to 0 once no teacher is left: deleting 3 of 3 gives 2, 1 of 3 gives 1, 1 of 1 gives
    // 0. A row that is no teacher's, such as 0 or 4 of 3, comes back unchanged.
    struct Case {
        int teachers, deleted, cursor;
    } cases[] = {{3, 2, 1}, {3, 1, 1}, {3, 3, 2}, {1, 1, 0}, {3, 0, 0}, {3, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        // Each case works on its own copy of the layout. The board and state_ carry over between
        // cases, which does not matter because only the returned row is checked.
        AssignmentTeacherLayout layout = layout_;
        layout.rows.resize(c.teachers);
        EXPECT_EQ(delete_teacher(tt_, layout, state_, c.deleted), c.cursor);
    }
}

TEST_F(RemovalTest, TeacherAssignmentsGoAndTheNameStays) {
    delete_teacher_assignments(tt_, layout_, state_, 1);
    const AssignmentTeacherRow& row = layout_.rows[0];
    EXPECT_EQ(row.name, QStringLiteral("张三"));
    EXPECT_EQ(s(row.total), "0");
    EXPECT_EQ(row.cells, (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(state_.freed_class_subjects,
              (QStringList{QStringLiteral("七(1)班语文"), QStringLiteral("七(2)班语文"),
                           QStringLiteral("七(1)班数学")}));
    // Of the six lessons, only those of 李四 and 张三丰 remain.
    EXPECT_EQ(lessons_on_grid(tt_.grid), 2);
    expect_counts_follow_grid();
}

// Entries the grid cannot show are put back by the save, so a removal that takes a teacher's
// entries must take them too, whichever window called it; other teachers keep theirs.
TEST_F(RemovalTest, RemovalsOfATeachersEntriesTakeHisHiddenOnesToo) {
    const QString zhang = QStringLiteral("张三");
    const QString li = QStringLiteral("李四");
    const QStringList hidden{QStringLiteral("七(1)班 书法 1 节")};
    struct Case {
        const char* removal;
        std::function<void()> remove;
        QStringList teachers_left_with_hidden;
    };
    const Case cases[] = {
        {"delete_teacher", [this] { delete_teacher(tt_, layout_, state_, 1); }, {li}},
        {"delete_teacher_assignments",
         [this] { delete_teacher_assignments(tt_, layout_, state_, 1); },
         {li}},
        {"delete_all_assignments", [this] { delete_all_assignments(tt_, layout_, state_); }, {}},
    };
    const AssignmentTeacherLayout layout = layout_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removal);
        // The first removal deletes 张三's row, so without this row 1 would be 李四 in the next case.
        // The hidden entries are refilled for the same reason.
        layout_ = layout;
        state_.hidden_entries = {{zhang, hidden}, {li, hidden}};
        c.remove();
        QStringList left = state_.hidden_entries.keys();
        left.sort();
        EXPECT_EQ(left, c.teachers_left_with_hidden);
    }
}

TEST_F(RemovalTest, AllAssignmentsTakeEveryLessonToTheUnplacedList) {
    // Starting from the swapped layout shows that this removal, too, returns the grid to its
    // default.
    tt_.grid.set_layout(MasterGrid::Layout::Swapped);
    const QString status = tt_.shell().status(2);
    delete_all_assignments(tt_, layout_, state_);
    // The status bar waits for the board's next refresh.
    EXPECT_EQ(tt_.shell().status(2), status);
    for (const AssignmentTeacherRow& row : layout_.rows) {
        EXPECT_EQ(s(row.total), "0");
        for (const QString& cell : row.cells) EXPECT_TRUE(cell.isEmpty());
    }
    EXPECT_FALSE(tt_.grid.transposed());
    EXPECT_EQ(lessons_on_grid(tt_.grid), 0);
    EXPECT_EQ(tt_.grid.background(2, 3), grid_colour::white);
    // The assignments leave the file only when the grid is saved: until then every lesson,
    // the hand-placed one too, waits unplaced beside those that were.
    EXPECT_EQ(unplaced(tt_), (QStringList{QStringLiteral("张三=七(1)班 语文 3 节,七(2)班 数学 2 节,"
                                                         "七(2)班 语文 1 节,七(1)班 数学 1 节"),
                                          QStringLiteral("李四=七(1)班 语文 1 节"),
                                          QStringLiteral("张三丰=七(1)班 语文 1 节")}));
    EXPECT_EQ(tt_.placed_period_count, 0);
    expect_counts_follow_grid();
}

TEST_F(RemovalTest, SavedAndReopenedBoardReadsBackTheSame) {
    ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 1, 2));
    ASSERT_TRUE(delete_selected_assignment(tt_, layout_, state_, 2, 2));
    ASSERT_TRUE(save_timetable(tt_));

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable_file(reopened, path_, true));
    // Both lists are sorted because the order of teachers after loading need not match the order
    // in memory. Two entries went, so three lessons stay placed and 3 + 2 + 1 = 6 periods are
    // unplaced.
    QStringList before = unplaced(tt_), after = unplaced(reopened);
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
    EXPECT_EQ(after, (QStringList{QStringLiteral("张三=七(1)班 语文 3 节,七(2)班 数学 2 节"),
                                  QStringLiteral("李四=七(1)班 语文 1 节")}));
    EXPECT_EQ(reopened.unplaced_period_count, tt_.unplaced_period_count);
    EXPECT_EQ(reopened.placed_period_count, tt_.placed_period_count);
    EXPECT_EQ(reopened.grid.texts(), tt_.grid.texts());
    EXPECT_EQ(empty_fixed_cells(reopened.grid), 0);
}

// The removals change the board in memory only: the file keeps the old state until a save.
TEST_F(RemovalTest, RemovalsLeaveTheTimetableFileAlone) {
    const std::pair<const char*, std::function<void()>> removals[] = {
        {"selected entry", [this] { delete_selected_assignment(tt_, layout_, state_, 1, 2); }},
        {"teacher", [this] { delete_teacher(tt_, layout_, state_, 1); }},
        {"teacher's entries", [this] { delete_teacher_assignments(tt_, layout_, state_, 1); }},
        {"every entry", [this] { delete_all_assignments(tt_, layout_, state_); }},
    };
    for (const auto& [what, remove] : removals) {
        SCOPED_TRACE(what);
        SetUp();
        const QByteArray before = test::file_bytes(path_);
        const QStringList board = tt_.grid.texts();
        remove();
        // Makes sure the removal really changed the board; otherwise an unchanged file would prove
        // nothing.
        ASSERT_NE(tt_.grid.texts(), board);
        EXPECT_EQ(test::file_bytes(path_), before);

        OpenTimetable reopened;
        ASSERT_TRUE(load_timetable_file(reopened, path_, true));
        EXPECT_EQ(reopened.grid.texts(), board);
    }
}

// The menu command that deletes the stored assignments says when the file kept them.
TEST(DeleteAssignmentSettingsFailureTest, AFileThatCannotChangeIsReported) {
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file at all
    } cases[] = {
        {"missing file", QByteArray()},
        {"file sealed with another password",
         encrypt_store_bytes(QByteArray("[教师任课设置]\r\n教师名单=甲,\r\n"),
                             QStringLiteral("1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.file(QStringLiteral("课表.PKB"));
        // The missing-file case writes nothing, so the path points at a file that does not exist.
        if (!c.bytes.isEmpty()) test::put_file_bytes(path, c.bytes);
        RecordedTimetable tt;
        tt.set_current_timetable_path(path);
        PromptRecorder recorder;
        EXPECT_FALSE(delete_assignment_settings(tt));
        EXPECT_EQ(recorder.messages(), QStringList{kAssignmentsNotDeleted});
        // Where a file exists, the failed delete must leave it byte for byte as it was.
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(test::file_bytes(path), c.bytes);
        }
    }
}

TEST_F(RemovalTest, DeletingStoredAssignmentsSucceedsSilently) {
    // Drops anything recorded while the fixture loaded, so that the check below sees only prompts
    // from the delete.
    prompts_.clear();
    EXPECT_TRUE(delete_assignment_settings(tt_));
    EXPECT_TRUE(prompts_.shown().isEmpty());
    // Opens the file afresh, so the two sections are checked as stored on disk and not as the open
    // timetable remembers them.
    const StoreBatch file(path_, kDataPassword);
    EXPECT_TRUE(file.keys(QStringLiteral("教师任课设置")).isEmpty());
    EXPECT_TRUE(file.keys(QStringLiteral("课程分配设置")).isEmpty());
    // The board keeps its lessons; the unplaced ones, no longer anyone's, leave the list and its
    // total, and the file loses them with the next save.
    EXPECT_EQ(lessons_on_grid(tt_.grid), 6);
    EXPECT_TRUE(unplaced(tt_).isEmpty());
    EXPECT_EQ(tt_.unplaced_period_count, 0);
    EXPECT_TRUE(tt_.changed_since_saved());
}

// A save or a delete of the assignments writes the roster at once. A teacher it leaves out takes
// his unplaced lessons out of the file in the same write, so leaving without 文件|保存 (or a
// crash) leaves a file that opens, with the unplaced lessons the open timetable kept.
TEST_F(RemovalTest, ARosterWrittenWithoutATeacherLeavesAFileThatOpensWithTheLessonsKept) {
    // Each road returns whether its write succeeded. The first follows the order a save needs:
    // take a batch from the document, fill it and the pending list from the layout, then commit
    // both together.
    const std::pair<const char*, std::function<bool()>> roads[] = {
        {"saved by teachers without 张三",
         [this] {
             layout_.rows.removeFirst();
             StoreBatch file = tt_.document().batch();
             QStringList pending;
             save_assignments_from_teacher_layout(file, pending, layout_);
             return commit_assignment_save(tt_, file, pending);
         }},
        {"every assignment deleted", [this] { return delete_assignment_settings(tt_); }},
    };
    for (const auto& [what, road] : roads) {
        SCOPED_TRACE(what);
        SetUp();
        ASSERT_TRUE(road());

        prompts_.clear();
        OpenTimetable reopened;
        ASSERT_TRUE(load_timetable_file(reopened, path_, true));
        // A file whose unplaced lessons named a teacher missing from the roster could not be
        // expected to load quietly, so the reload has to show no message at all.
        EXPECT_EQ(prompts_.messages(), QStringList{});
        QStringList kept = unplaced(tt_), opened = unplaced(reopened);
        kept.sort();
        opened.sort();
        EXPECT_EQ(opened, kept);
        EXPECT_EQ(reopened.unplaced_period_count, tt_.unplaced_period_count);
    }
}

}  // namespace
}  // namespace qinghe
