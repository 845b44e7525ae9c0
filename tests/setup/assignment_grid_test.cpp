/*
 * Checks the assignment grid in both its layouts, one row per teacher and one row per subject,
 * from reading a timetable store to saving it again. The early tests feed the grid short section
 * lists or hand-made rows and look at cells, colours, labels and key lists. The later ones write a
 * small school to a temporary file, load it as an open timetable, change cells through the grid,
 * save, and read the store back. A typed rename acts at once on the board and the lesson list,
 * while a queue of old and new names waits in the timetable for the save. Prompts go to a
 * recorder, so a test can count them and prepare the answer to a question.
 */
#include "setup/assignment_grid.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <string>

#include "app/timetable_lifecycle.h"
#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "setup/assignment_workbook.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/stored_file.h"
#include "support/temp_folder.h"
#include "timetable/lesson_entry.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using test::FixtureSchool;
using test::StoredFile;
using test::TempHome;
using namespace assignment_grid_texts;

// An ordinary function: with the parenthesis after it, u8("...") is a call and not the u8 prefix
// of a string literal. The literals must be UTF-8 for the Chinese text to survive.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(u8(i));
    return out;
}

// The cells of a grid row from column `from` on, up to the last non-empty one.
QStringList row_texts(const AssignmentGrid& grid, int row, int from = 0) {
    QStringList cells;
    // Only trailing blanks are dropped later, so a gap between two entries still shows up as an
    // empty string. The result says nothing about how many empty columns follow, which is why
    // tests that care check column_count() as well.
    for (int c = from; c < grid.column_count(); ++c) cells.append(grid.text(row, c));
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    return cells;
}

// ---------------------------------------------------------------------------------------------
// Building the grid by teachers from the file.

TEST(TeacherLayoutLoadTest, ANewTimetableShowsTheHeaderAlone) {
    StoredFile file({"[学校类型]", "类型=初中"});
    AssignmentGrid grid;
    grid.load_teacher_layout(file.open());
    // Two fixed columns, name and total, plus 13 entry columns. The store gives no 最多任教科目数 here,
    // so 13 is what the grid falls back on.
    ASSERT_EQ(grid.column_count(), 15);
    EXPECT_EQ(grid.row_count(), 1);
    QStringList header = list({"教师姓名", "总节数"});
    for (int k = 1; k <= 13; ++k) header.append(u8("任教科目") + QString::number(k));
    EXPECT_EQ(grid.header(), header);
    EXPECT_EQ(grid.summary(), kEmptySummary);
    EXPECT_TRUE(grid.position_text().isEmpty());
    EXPECT_EQ(grid.column_width(0), 80);
    EXPECT_EQ(grid.column_width(1), 60);
    EXPECT_EQ(grid.column_width(2), 100);
}

TEST(TeacherLayoutLoadTest, EntriesShownInPlaceWithMarksTotalsAndSummary) {
    // Three stored entry columns make 2 + 3 = 5 grid columns. The rows cover a value without a
    // trailing comma, one with it, an entry of a subject that is not set up, and a value without
    // any entries.
    StoredFile file({
        "[科目设置]",
        "科目数=2",
        "科目1=语文",
        "科目2=数学",
        "[兼职科目]",
        "兼职=体育,",
        "[老师最多任教科目数]",
        "最多任教科目数=3",
        "[教师任课设置]",
        "教师名单=张三,李四,王五",
        // The stored total (12) is not what column 1 shows: the shown entries are summed.
        "张三=12|七(1)班 语文 5 节,七(2)班 语文 5 节",
        // 书法 is no subject any more: hidden, its column stays empty, 体育 keeps column 4.
        "李四=9|七(1)班 数学 4 节,七(1)班 书法 1 节,七(1)班 体育 2 节,",
        "王五=5",
        "教师数=3",
    });
    AssignmentGrid grid;
    grid.load_teacher_layout(file.open());
    ASSERT_EQ(grid.row_count(), 4);
    EXPECT_EQ(row_texts(grid, 1), list({"张三", "10", "七(1)班 语文 5 节", "七(2)班 语文 5 节"}));
    EXPECT_EQ(row_texts(grid, 2),
              list({"李四", "6", "七(1)班 数学 4 节", "", "七(1)班 体育(兼) 2 节"}));
    // A value without "|" shows the name alone.
    EXPECT_EQ(row_texts(grid, 3), list({"王五"}));
    // Sums over the shown entries of all rows: 10 for 张三 and 6 for 李四 give 16. Of these, 2 are the
    // part-time 体育, which leaves 14. The hidden 书法 period counts nowhere.
    EXPECT_EQ(grid.summary(), u8("总节数:16\r\n兼职:2\r\n上课:14"));
    // Hidden entries are kept under the teacher's name in their stored wording, so that a later
    // save can still write them.
    EXPECT_EQ(grid.hidden_entries().value(u8("李四")), list({"七(1)班 书法 1 节"}));
    EXPECT_EQ(grid.column_count(), 5);
    // 七(1)班 语文 5 节 is 17 GBK bytes: 160 wide; 七(1)班 体育(兼) 2 节 is 21 bytes: 198.
    EXPECT_EQ(grid.column_width(2), 160);
    // The part-time mark is added for display and is part of the measured text, so the column must
    // be wide enough for 体育(兼) and not just for the stored 体育.
    EXPECT_EQ(grid.column_width(4), 198);
    EXPECT_EQ(grid.state().assign_column_width, 198);
}

TEST(TeacherLayoutLoadTest, MoreEntriesThanStoredColumnsWidenTheGrid) {
    // One stored column but two entries: the larger number wins, giving 2 + 2 = 4 columns. The
    // comma at the end of the value does not count as a third, empty entry.
    StoredFile file({
        "[科目设置]",
        "科目数=1",
        "科目1=语文",
        "[老师最多任教科目数]",
        "最多任教科目数=1",
        "[教师任课设置]",
        "教师名单=张三",
        "张三=10|七(1)班 语文 5 节,七(2)班 语文 5 节,",
        "教师数=1",
    });
    AssignmentGrid grid;
    grid.load_teacher_layout(file.open());
    EXPECT_EQ(grid.column_count(), 4);
    EXPECT_EQ(row_texts(grid, 1, 2), list({"七(1)班 语文 5 节", "七(2)班 语文 5 节"}));
}

// ---------------------------------------------------------------------------------------------
// Cursor, highlighting and the hand commands of the grid by teachers.

class GridCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Four entry columns give six grid columns, 0 to 5. 张三 fills columns 2 to 4, which leaves
        // him exactly one free cell, and 王五 has neither a total nor entries.
        grid_.teachers().entry_columns = 4;
        grid_.teachers().rows = {
            {u8("张三"), u8("12"),
             list({"七(1)班 数学 2 节", "七(1)班 语文 5 节", "七(2)班 语文 5 节"})},
            {u8("李四"), u8("2"), list({"七(1)班 体育(兼) 2 节"})},
            {u8("王五"), QString(), {}},
        };
        // The rows were put straight into the model, without a load, so the grid is told about
        // them here, after the last row is in place.
        grid_.changed();
    }
    AssignmentGrid grid_;
};

TEST_F(GridCommandsTest, CursorHighlightsTheRowAndTheCellAndFillsTheLabels) {
    // 王五's row is empty, so this shows the highlighting without any entry text. The row colour
    // covers the total and entry columns, the cursor cell has its own colour, and the name column
    // stays white.
    grid_.move_cursor(3, 3);
    EXPECT_EQ(grid_.background(3, 1), assignment_colour::current_row);
    EXPECT_EQ(grid_.background(3, 5), assignment_colour::current_row);
    EXPECT_EQ(grid_.background(3, 3), assignment_colour::current_cell);
    EXPECT_EQ(grid_.background(3, 0), grid_colour::white);
    EXPECT_EQ(grid_.background(2, 3), grid_colour::white);
    EXPECT_EQ(grid_.background(0, 3), assignment_colour::header);
    EXPECT_EQ(grid_.frozen_columns(), 2);
    EXPECT_EQ(grid_.cursor_colour(), assignment_colour::entry_cursor);
    EXPECT_EQ(grid_.position_text(), u8("当前为第 3 位老师"));
    EXPECT_EQ(grid_.count_text(), u8("共有 3 位老师"));
    // The first empty entry cell of the row is where the next added entry goes.
    EXPECT_EQ(grid_.state().assign_free_column, 2);
    EXPECT_EQ(grid_.state().assign_teacher_row, 3);

    // Columns 2 to 4 of this row are taken, so the free column moves to 5. The entry under the
    // cursor is also copied to the state, and the highlight of the row just left must be gone.
    grid_.move_cursor(1, 3);
    EXPECT_EQ(grid_.state().selected_assignment_entry, u8("七(1)班 语文 5 节"));
    EXPECT_EQ(grid_.state().assign_free_column, 5);
    EXPECT_EQ(grid_.background(3, 3), grid_colour::white);

    // On a name cell the background does not change. Only the cursor colour tells that a name is
    // chosen.
    grid_.move_cursor(1, 0);
    EXPECT_EQ(grid_.cursor_colour(), assignment_colour::name_cursor);
    EXPECT_EQ(grid_.background(1, 0), grid_colour::white);
}

TEST_F(GridCommandsTest, DuplicateNamesAreMarkedUntilTheNameCellIsChosen) {
    // rows counts from 0 and has no header, while grid rows count from 1 below the header: rows[2]
    // is grid row 3.
    grid_.teachers().rows[2].name = u8("张三");
    EXPECT_TRUE(grid_.mark_duplicate_teachers());
    EXPECT_EQ(grid_.text_colour(1, 0), assignment_colour::duplicate_name);
    EXPECT_EQ(grid_.text_colour(3, 0), assignment_colour::duplicate_name);
    EXPECT_EQ(grid_.text_colour(2, 0), grid_colour::black);
    // Choosing a name cell takes the mark off that cell alone. The other holder of the name stays
    // marked, although nothing has been renamed.
    grid_.move_cursor(3, 0);
    EXPECT_EQ(grid_.text_colour(3, 0), grid_colour::black);
    EXPECT_EQ(grid_.text_colour(1, 0), assignment_colour::duplicate_name);

    // Two unnamed rows are marked, but no name occurs twice.
    grid_.teachers().rows[1].name.clear();
    grid_.teachers().rows[2].name.clear();
    // The return value answers whether a real name occurs twice, and the colour answers which
    // cells need attention. The two differ for blank names, so a caller must not use one in place
    // of the other.
    EXPECT_FALSE(grid_.mark_duplicate_teachers());
    EXPECT_EQ(grid_.text_colour(2, 0), assignment_colour::duplicate_name);
}

TEST_F(GridCommandsTest, RemovingTheEntryAtTheCursorTakesThatEntryAlone) {
    // Keys are class and subject joined without a space. They are set by hand because these rows
    // did not come from a store load.
    grid_.state().assigned_class_subjects = list({"七(1)班语文", "七(2)班语文"});
    grid_.move_cursor(1, 3);
    ASSERT_TRUE(grid_.remove_entry_at_cursor());
    // The entries to the right close the gap, so 七(2)班 语文 moves from column 4 to 3, and the total
    // is counted anew: 2 + 5 = 7. The removed key changes from the assigned list to the freed one.
    EXPECT_EQ(row_texts(grid_, 1), list({"张三", "7", "七(1)班 数学 2 节", "七(2)班 语文 5 节"}));
    EXPECT_EQ(grid_.state().assigned_class_subjects, list({"七(2)班语文"}));
    EXPECT_EQ(grid_.state().freed_class_subjects, list({"七(1)班语文"}));
    EXPECT_EQ(grid_.row_count(), 4);

    // Name and total cells are no entries; an empty entry cell neither.
    grid_.move_cursor(1, 1);
    // The first call is made on the total cell and the next on an empty entry cell. Both must
    // return false and leave the row as it was.
    EXPECT_FALSE(grid_.remove_entry_at_cursor());
    grid_.move_cursor(3, 2);
    EXPECT_FALSE(grid_.remove_entry_at_cursor());
    EXPECT_EQ(row_texts(grid_, 1, 1), list({"7", "七(1)班 数学 2 节", "七(2)班 语文 5 节"}));
}

TEST_F(GridCommandsTest, RowsMoveWithTheirEntriesAndTheCursorFollows) {
    grid_.move_cursor(1, 2);
    grid_.move_teacher_row(-1);  // the first teacher has nobody above
    EXPECT_EQ(grid_.text(1, 0), u8("张三"));
    // Moves down by one: 张三 and 李四 change places with totals and entries. The cursor goes along to
    // row 2 but lands in the name column, although it stood in column 2 before.
    grid_.move_teacher_row(1);
    EXPECT_EQ(row_texts(grid_, 1), list({"李四", "2", "七(1)班 体育(兼) 2 节"}));
    EXPECT_EQ(row_texts(grid_, 2, 0).first(), u8("张三"));
    EXPECT_EQ(grid_.text(2, 4), u8("七(2)班 语文 5 节"));
    EXPECT_EQ(grid_.current_row(), 2);
    EXPECT_EQ(grid_.current_column(), 0);
    grid_.move_cursor(3, 0);
    grid_.move_teacher_row(1);  // the last row has nobody below
    EXPECT_EQ(grid_.text(3, 0), u8("王五"));
}

TEST_F(GridCommandsTest, RowsAddedInsertedAndByEnter) {
    grid_.move_cursor(2, 0);
    // The blank row takes the cursor's place and pushes 李四 from row 2 to row 3, while the cursor
    // stays on the new row 2.
    grid_.insert_teacher_row();
    EXPECT_EQ(grid_.row_count(), 5);
    EXPECT_TRUE(grid_.text(2, 0).isEmpty());
    EXPECT_EQ(grid_.text(3, 0), u8("李四"));
    EXPECT_EQ(grid_.current_row(), 2);
    // No column is frozen after an insert, unlike after the cursor move in the highlighting test,
    // where two are.
    EXPECT_EQ(grid_.frozen_columns(), 0);

    grid_.add_teacher_row();
    EXPECT_EQ(grid_.row_count(), 6);
    // The count of six includes the header, so the appended teacher is row 5.
    EXPECT_EQ(grid_.current_row(), 5);
    EXPECT_EQ(grid_.current_column(), 0);
    // After the append, rows 1 and 4 carry the row colour as well, although the cursor is on row
    // 5. The colour alone therefore does not identify the cursor row at this point.
    EXPECT_EQ(grid_.background(1, 1), assignment_colour::current_row);
    EXPECT_EQ(grid_.background(4, 1), assignment_colour::current_row);

    // Enter on the last row grows the grid by teachers and moves down.
    grid_.enter_key();
    EXPECT_EQ(grid_.row_count(), 7);
    EXPECT_EQ(grid_.current_row(), 6);
}

TEST_F(GridCommandsTest, ClearAllKeepsNamesAndFreesEveryKey) {
    grid_.clear_all();
    // 王五 is included: his total was an empty string and becomes 0 like the others.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(row_texts(grid_, r, 1), list({"0"})) << r;
    }
    EXPECT_EQ(grid_.text(2, 0), u8("李四"));
    // Keys are freed row by row and, within a row, from left to right. The part-time mark is not
    // part of a key: 七(1)班 体育(兼) 2 节 frees 七(1)班体育.
    EXPECT_EQ(grid_.state().freed_class_subjects,
              list({"七(1)班数学", "七(1)班语文", "七(2)班语文", "七(1)班体育"}));
}

// Switching layouts loads the other grid without a cursor: the labels must not go on naming the
// place and the row count of the grid shown before.
TEST_F(GridCommandsTest, LoadingEitherLayoutEmptiesTheCursorLabels) {
    AssignmentClassLayout classes;
    // Five subjects against three teachers: the two layouts differ in row count, so a label left
    // over from the other grid could not pass for a correct one.
    classes.subjects = list({"语文", "数学", "英语", "音乐", "体育"});
    classes.columns = list({"兼职", "七(1)班"});
    // One inner list per subject, with one cell per entry of columns, the 兼职 column first. Both
    // sizes have to match subjects and columns.
    classes.teachers = QList<QStringList>(5, list({"", "张三"}));
    grid_.move_cursor(2, 0);
    ASSERT_EQ(grid_.count_text(), u8("共有 3 位老师"));
    grid_.load_class_layout(classes);
    EXPECT_TRUE(grid_.position_text().isEmpty());
    EXPECT_TRUE(grid_.count_text().isEmpty());

    // Puts text into the labels again, so that the second half proves the clearing in the other
    // direction too. The count label speaks of 老师 in this layout as well, although its rows are
    // subjects.
    grid_.move_cursor(5, 1);
    ASSERT_EQ(grid_.count_text(), u8("共有 5 位老师"));
    StoredFile file({"[科目设置]", "科目数=1", "科目1=语文", "[教师任课设置]", "教师名单=张三,李四",
                     "张三=5|七(1)班 语文 5 节", "李四=0|", "教师数=2"});
    grid_.load_teacher_layout(file.open());
    ASSERT_EQ(grid_.row_count(), 3);
    EXPECT_TRUE(grid_.position_text().isEmpty());
    EXPECT_TRUE(grid_.count_text().isEmpty());
}

TEST(ClassLayoutGridTest, ClearAllEmptiesEveryCellAndNamesNoTeacherZero) {
    AssignmentGrid grid;
    AssignmentClassLayout classes;
    classes.subjects = list({"语文", "音乐"});
    classes.columns = list({"兼职", "七(1)班"});
    classes.teachers = {list({"", "张三"}), list({"李四", ""})};
    grid.load_class_layout(classes);
    // The layout's columns hold only 兼职 and the classes. The grid puts 科目 in front, so column k of
    // the layout is grid column k + 1, counting from 0.
    EXPECT_EQ(grid.header(), list({"科目", "兼职", "七(1)班"}));
    EXPECT_EQ(grid.column_width(1), 80);
    grid.clear_all();
    for (int r = 1; r < grid.row_count(); ++r) {
        // Cells here hold teacher names, so clearing leaves them empty. A 0 as written by the
        // layout by teachers would read as a teacher called 0.
        EXPECT_EQ(row_texts(grid, r, 1), QStringList()) << r;
    }
    EXPECT_EQ(grid.text(2, 0), u8("音乐"));

    // Enter on the last subject appends nothing.
    grid.move_cursor(2, 1);
    grid.enter_key();
    EXPECT_EQ(grid.row_count(), 3);
}

TEST_F(GridCommandsTest, EntryColumnsComeAndGoButNeverTheNameOrTotal) {
    grid_.add_entry_column();
    EXPECT_EQ(grid_.column_count(), 7);
    // Entry columns are numbered from 1 and start at grid column 2, so the heading number is the
    // column index minus 1: column 6 is 任教科目5.
    EXPECT_EQ(grid_.text(0, 6), u8("任教科目5"));
    EXPECT_TRUE(grid_.last_column_entries().isEmpty());
    // Two removals take the count from 7 to 5. Both columns are empty, so no entry is lost and the
    // last column is then index 4.
    EXPECT_TRUE(grid_.remove_last_entry_column());
    EXPECT_TRUE(grid_.remove_last_entry_column());

    // The last column now holds 张三's third entry: it is named before it goes, and going it
    // leaves his total and the key lists true.
    EXPECT_EQ(grid_.last_column_entries(), list({"张三 七(2)班 语文 5 节"}));
    EXPECT_TRUE(grid_.remove_last_entry_column());
    // 12 minus the 5 periods of the lost entry leaves 7.
    EXPECT_EQ(row_texts(grid_, 1), list({"张三", "7", "七(1)班 数学 2 节", "七(1)班 语文 5 节"}));
    EXPECT_EQ(grid_.state().freed_class_subjects, list({"七(2)班语文"}));

    // These two take the remaining entry columns, 3 and 2. Only name and total are left then, and
    // the next call must refuse.
    EXPECT_TRUE(grid_.remove_last_entry_column());
    EXPECT_TRUE(grid_.remove_last_entry_column());
    EXPECT_FALSE(grid_.remove_last_entry_column());
    EXPECT_EQ(grid_.header(), list({"教师姓名", "总节数"}));
    EXPECT_EQ(grid_.text(1, 0), u8("张三"));
    grid_.add_entry_column();
    EXPECT_EQ(grid_.text(0, 2), u8("任教科目1"));
}

TEST_F(GridCommandsTest, PastedNamesFillTheNameCellsDownward) {
    PromptRecorder recorder;
    grid_.move_cursor(3, 0);
    // Pasting starts at the cursor: 赵六 replaces 王五 in row 3, and rows 4 and 5 are appended for the
    // rest. The space inside 钱 七 is dropped, and the line break at the end adds no blank row.
    grid_.paste_teacher_list(u8("赵六\r\n钱 七\r\n孙八\r\n"));
    EXPECT_EQ(grid_.row_count(), 6);
    EXPECT_EQ(grid_.text(3, 0), u8("赵六"));
    EXPECT_EQ(grid_.text(4, 0), u8("钱七"));
    EXPECT_EQ(grid_.text(5, 0), u8("孙八"));
    EXPECT_EQ(grid_.current_row(), 5);
    EXPECT_EQ(grid_.current_column(), 0);
    EXPECT_TRUE(recorder.shown().isEmpty());

    // The cursor is still on row 5, the last pasted name, so this name meets the 张三 of row 1. The
    // user is told once and row 1 is marked too.
    grid_.paste_teacher_list(u8("张三"));
    EXPECT_EQ(recorder.messages(), QStringList{kDuplicateNames});
    EXPECT_EQ(grid_.text_colour(1, 0), assignment_colour::duplicate_name);

    // A name the name check refuses stops the paste before anything changes, and an empty
    // clipboard changes nothing either.
    struct Case {
        const char* clipboard;
        int messages;
    };
    // The comma separates names in the stored list, so 吴,十 is refused. 周九 before it is fine by
    // itself, yet row 1 must still read 张三: all lines are checked before the first is written.
    for (const Case& c : {Case{"周九\n吴,十", 1}, Case{"", 0}, Case{"\r\n", 0}}) {
        recorder.clear();
        grid_.move_cursor(1, 0);
        grid_.paste_teacher_list(u8(c.clipboard));
        EXPECT_EQ(recorder.shown().size(), c.messages) << c.clipboard;
        EXPECT_EQ(grid_.text(1, 0), u8("张三")) << c.clipboard;
        EXPECT_EQ(grid_.row_count(), 6) << c.clipboard;
    }
}

// ---------------------------------------------------------------------------------------------
// Typed cells, renames and the save, on a real open timetable.

class AssignmentEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FixtureSchool s;
        s.type = u8("初中");
        s.grades = {{2, u8("4+3+0")}};
        // Each subject has its weekly periods, and the last flag makes 体育 part-time, which the
        // grid shows as 体育(兼). 张三 is a prefix of 张三丰 below, which lets the tests catch a rename
        // that matches only part of a name.
        s.subjects = {{u8("语文"), {5}}, {u8("数学"), {4}}, {u8("体育"), {2}, true}};
        s.teachers = {
            {u8("张三"), {{u8("七(1)班"), u8("语文")}, {u8("七(2)班"), u8("数学")}}},
            {u8("张三丰"), {{u8("七(2)班"), u8("语文")}}},
            {u8("李四"), {{u8("七(1)班"), u8("体育")}}},
        };
        s.placed = {{2, 1, u8("语文"), u8("张三")},
                    {3, 2, u8("数学"), u8("张三")},
                    {2, 2, u8("语文"), u8("张三丰")}};
        // A mention of 张三 outside the teacher section, so that a test can tell whether a rename
        // reaches the rest of the store when it is saved.
        s.extra = {{u8("班级任课"), u8("七(1)班班主任教师"), u8("张三")}};
        path_ = home_.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(s.write(path_));
        // A failed ASSERT in SetUp() ends it and keeps the test body from running, so no test
        // works on a timetable that was not loaded.
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
        grid_.load_teacher_layout(file());
    }
    // Opens the path afresh on each call. A batch obtained earlier does not stand for what was
    // committed later, so tests call this again after each commit or save.
    StoreBatch file() const { return StoreBatch(path_, kDataPassword); }
    void edit(int row, int col, const char* text) {
        grid_.edit_cell(tt_, file(), row, col, u8(text));
    }
    QString board(int row, int col) const { return tt_.grid.text(row, col); }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // the timetable and the grid. The recorder already exists when SetUp() runs and also catches
    // prompts shown while loading.
    TempHome home_;
    QString path_;
    OpenTimetable tt_;
    AssignmentGrid grid_;
    PromptRecorder recorder_;
};

TEST_F(AssignmentEditTest, ARenameReachesEveryLessonOfTheTeacherAndNoLongerName) {
    // A lesson of a subject the row does not list and the unplaced lessons follow the name too.
    tt_.grid.set_text(4, 3, lesson_text(u8("体育"), u8("张三")));
    // 张三丰 stands first on purpose: a search by prefix would rename the wrong lesson.
    tt_.lesson_list = {LessonEntry{u8("张三丰"), u8("七(2)班 语文 1 节")},
                       LessonEntry{u8("张三"), u8("七(1)班 语文 1 节")}};
    grid_.move_cursor(1, 0);
    // Spaces before, inside and after the name are dropped, the full-width one included, so the
    // grid and the board both get 李明.
    edit(1, 0, " 李 　明 ");
    EXPECT_EQ(grid_.text(1, 0), u8("李明"));
    EXPECT_EQ(board(2, 1), lesson_text(u8("语文"), u8("李明")));
    EXPECT_EQ(board(3, 2), lesson_text(u8("数学"), u8("李明")));
    EXPECT_EQ(board(4, 3), lesson_text(u8("体育"), u8("李明")));
    // Replacing 张三 as plain text would turn this teacher into 李明丰. Names have to be compared
    // whole.
    EXPECT_EQ(board(2, 2), lesson_text(u8("语文"), u8("张三丰")));
    EXPECT_EQ(grid_.text(2, 0), u8("张三丰"));
    ASSERT_EQ(tt_.lesson_list.size(), 2);
    EXPECT_EQ(tt_.lesson_list[0].teacher, u8("张三丰"));
    EXPECT_EQ(tt_.lesson_list[1].teacher, u8("李明"));

    // A second edit of the same cell starts from the name the first one gave.
    edit(1, 0, "王明");
    // Each queue item is old@new, in the order typed. The second must start from 李明: by then no
    // lesson names 张三 any more, and the save works through the steps one after the other.
    EXPECT_EQ(tt_.pending_teacher_renames, list({"张三@李明", "李明@王明"}));
    EXPECT_EQ(board(2, 1), lesson_text(u8("语文"), u8("王明")));
    EXPECT_TRUE(recorder_.shown().isEmpty());
}

TEST_F(AssignmentEditTest, ANameTypedIntoANewRowRenamesNobody) {
    grid_.move_cursor(1, 0);  // 张三 was the last name chosen
    grid_.add_teacher_row();
    // Row 4 had no name before, so there is no old name to replace. Taking the last chosen one
    // instead would hand 张三's lessons to 赵六.
    edit(4, 0, "赵六");
    EXPECT_EQ(grid_.text(4, 0), u8("赵六"));
    EXPECT_EQ(grid_.text(4, 1), u8("0"));
    EXPECT_EQ(grid_.text(1, 0), u8("张三"));
    EXPECT_TRUE(tt_.pending_teacher_renames.isEmpty());
    EXPECT_EQ(board(2, 1), lesson_text(u8("语文"), u8("张三")));
}

TEST_F(AssignmentEditTest, NamesTheGridCannotKeepAreRefusedAndTheRowStays) {
    struct Case {
        const char* typed;
        bool duplicate;
    };
    // A comma would split the name in the stored teacher list, and a bar is what separates the
    // total from the entries in a teacher's value. Neither could be read back as typed.
    for (const Case& c : {Case{"张三丰", true}, Case{"张,三", false}, Case{"张|三", false}}) {
        recorder_.clear();
        grid_.move_cursor(1, 0);
        edit(1, 0, c.typed);
        ASSERT_EQ(recorder_.shown().size(), 1) << c.typed;
        if (c.duplicate) {
            EXPECT_EQ(recorder_.last_message(),
                      u8("教师姓名“张三丰”已经在第2行,不能再用于第1行,请修改后再试!"));
        }
        EXPECT_EQ(row_texts(grid_, 1),
                  list({"张三", "9", "七(1)班 语文 5 节", "七(2)班 数学 4 节"}))
            << c.typed;
        EXPECT_TRUE(tt_.pending_teacher_renames.isEmpty()) << c.typed;
        EXPECT_EQ(board(2, 1), lesson_text(u8("语文"), u8("张三"))) << c.typed;
    }
}

TEST_F(AssignmentEditTest, AnEditRecountsTheRowFromTheSubjectSettings) {
    // The setting changes in the store after the grid was loaded. The edit below gets a newly
    // opened batch, so it must count with 6 periods for 语文 and not with the 5 loaded earlier.
    StoreBatch changed = file();
    changed.write(u8("各科周课时设置"), u8("七年级语文节数"), u8("6"));
    ASSERT_TRUE(changed.commit());
    // An entry typed by hand takes the stored periods; a part-time one counts as such.
    grid_.add_entry_column();
    // The typed 9 does not count: 体育 has 2 periods in the settings, so the row becomes 6 + 4 + 2 =
    // 12.
    edit(1, 4, "七(2)班 体育(兼) 9 节");
    EXPECT_EQ(row_texts(grid_, 1, 1),
              list({"12", "七(1)班 语文 6 节", "七(2)班 数学 4 节", "七(2)班 体育(兼) 2 节"}));
    // These are the figures of the edited row alone: 12 periods, 2 of them part-time, 10 others.
    // After a load the summary covers all rows.
    EXPECT_EQ(grid_.summary(), u8("总节数:12\r\n兼职:2\r\n上课:10"));
}

TEST_F(AssignmentEditTest, TypedEntriesMustReadAsEntriesTheFileCanCarry) {
    struct Case {
        const char* typed;
        bool kept;
    };
    // An entry is class, subject, a number in digits and 节, with single spaces between. The
    // refused ones lack 节, have a double space, contain a separator of the stored value, or spell
    // the number out. An empty text is valid and clears the cell.
    const Case cases[] = {
        {"七(1)班 数学 4 节", true},     {"", true},
        {"七(1)班 数学 4", false},       {"七(1)班  数学 4 节", false},
        {"七(1)班 数,学 4 节", false},   {"七(1)班 数学 四 节", false},
        {"七(1)班|数学 4 节 节", false},
    };
    for (const Case& c : cases) {
        // Reloading empties row 3, column 3 again, so a refused text must leave an empty cell and
        // not the entry kept by an earlier case.
        grid_.load_teacher_layout(file());
        recorder_.clear();
        edit(3, 3, c.typed);
        EXPECT_EQ(grid_.text(3, 3), c.kept ? u8(c.typed) : QString()) << c.typed;
        EXPECT_EQ(recorder_.shown().size(), c.kept ? 0 : 1) << c.typed;
    }
    // A widened entry column fits the longest text typed into it.
    edit(3, 3, "七(1)班 数学 4 节");
    EXPECT_EQ(grid_.column_width(3), 160);
}

TEST_F(AssignmentEditTest, AClassSubjectAnotherEntryTeachesIsRefusedNamingItsTeacher) {
    // 张三 teaches 七(2)班 数学 and 张三丰 七(2)班 语文; 李四 (row 3) has one entry column.
    struct Case {
        int row;
        int col;
        const char* typed;
        const char* refusal;  // nullptr: kept
    };
    const Case cases[] = {
        {3, 2, "七(2)班 数学 4 节",
         "第3行的任教科目1填的“七(2)班 数学”已经由第1行的张三任教,一个班的一门课只能由一位"
         "老师任教,请修改后再试!"},
        {3, 2, "七(2)班 体育(兼) 2 节", nullptr},
        {3, 3, "七(2)班 语文 5 节",
         "第3行的任教科目2填的“七(2)班 语文”已经由第2行的张三丰任教,一个班的一门课只能由一位"
         "老师任教,请修改后再试!"},
        // The same teacher twice asks the class for the lessons twice as well.
        {1, 4, "七(1)班 语文 5 节",
         "第1行的任教科目3填的“七(1)班 语文”已经由第1行的张三任教,一个班的一门课只能由一位"
         "老师任教,请修改后再试!"},
        // Retyping an entry in its own cell, or one of a free subject, is no clash.
        {1, 2, "七(1)班 语文 5 节", nullptr},
        {3, 3, "七(2)班 数学(兼) 4 节",
         "第3行的任教科目2填的“七(2)班 数学”已经由第1行的张三任教,一个班的一门课只能由一位"
         "老师任教,请修改后再试!"},
        {2, 3, "兼职 语文 2 节", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from the stored assignments. An entry kept by one case would otherwise
        // clash with, or free, a class and subject for the next. The added columns make room for
        // the case in column 4.
        grid_.load_teacher_layout(file());
        grid_.add_entry_column();
        grid_.add_entry_column();
        recorder_.clear();
        const QString before = grid_.text(c.row, c.col);
        edit(c.row, c.col, c.typed);
        if (c.refusal) {
            ASSERT_EQ(recorder_.shown().size(), 1) << c.typed;
            EXPECT_EQ(recorder_.last_message(), u8(c.refusal));
            // A refusal puts back what the cell held, which is 李四's 体育 entry for the first case
            // and an empty text for the cases in empty cells.
            EXPECT_EQ(grid_.text(c.row, c.col), before) << c.typed;
        } else {
            EXPECT_TRUE(recorder_.shown().isEmpty()) << c.typed;
            // Only checked for not being empty, because an accepted entry may get its periods from
            // the settings instead of from the typed text.
            EXPECT_FALSE(grid_.text(c.row, c.col).isEmpty()) << c.typed;
        }
    }
    // The refused entry never reaches the file.
    grid_.load_teacher_layout(file());
    edit(3, 2, "七(2)班 数学 4 节");
    EXPECT_EQ(row_texts(grid_, 3), list({"李四", "2", "七(1)班 体育(兼) 2 节"}));
}

TEST_F(AssignmentEditTest, SaveWritesTheGridAndAppliesTheQueuedRenames) {
    grid_.move_cursor(1, 0);
    edit(1, 0, "李明");
    ASSERT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Saved);
    const StoreBatch saved = file();
    EXPECT_EQ(saved.read(u8("教师任课设置"), u8("教师名单")), u8("李明,张三丰,李四"));
    // Stored form: the total, a bar, then the entries, each followed by a comma. 5 + 4 = 9.
    EXPECT_EQ(saved.read(u8("教师任课设置"), u8("李明")),
              u8("9|七(1)班 语文 5 节,七(2)班 数学 4 节,"));
    // The part-time mark belongs to the display. It is taken off on saving, since the store lists
    // part-time subjects in a section of its own.
    EXPECT_EQ(saved.read(u8("教师任课设置"), u8("李四")), u8("2|七(1)班 体育 2 节,"));
    // The queued rename reaches this value too, which no cell of the grid shows. Without that step
    // the class would keep a head teacher who no longer exists.
    EXPECT_EQ(saved.read(u8("班级任课"), u8("七(1)班班主任教师")), u8("李明"));
    EXPECT_TRUE(tt_.pending_teacher_renames.isEmpty());
    EXPECT_TRUE(recorder_.shown().isEmpty());
}

TEST_F(AssignmentEditTest, SaveKeepsEntriesTheGridCouldNotShowAndSaysSo) {
    StoreBatch changed = file();
    changed.write(u8("教师任课设置"), u8("张三丰"), u8("5|七(2)班 语文 5 节,七(2)班 书法 1 节,"));
    ASSERT_TRUE(changed.commit());
    grid_.load_teacher_layout(file());
    EXPECT_EQ(row_texts(grid_, 2, 1), list({"5", "七(2)班 语文 5 节"}));
    ASSERT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Saved);
    ASSERT_EQ(recorder_.shown().size(), 1);
    EXPECT_TRUE(recorder_.last_message().contains(u8("张三丰: 七(2)班 书法 1 节")));
    // The grid shows a total of 5, but the hidden entry is written back and counted, so the stored
    // total is 5 + 1 = 6.
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("张三丰")),
              u8("6|七(2)班 语文 5 节,七(2)班 书法 1 节,"));
}

TEST_F(AssignmentEditTest, HiddenEntriesStayWithTheirRowOrAreNamedWhenTheyGo) {
    StoreBatch changed = file();
    changed.write(u8("教师任课设置"), u8("张三丰"), u8("5|七(2)班 语文 5 节,七(2)班 书法 1 节,"));
    ASSERT_TRUE(changed.commit());

    // A pasted name takes over the row with the entries the grid does not show.
    grid_.load_teacher_layout(file());
    grid_.move_cursor(2, 0);
    grid_.paste_teacher_list(u8("王明"));
    ASSERT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Saved);
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("王明")),
              u8("6|七(2)班 语文 5 节,七(2)班 书法 1 节,"));
    EXPECT_TRUE(recorder_.last_message().contains(u8("王明: 七(2)班 书法 1 节")));

    // A name emptied and typed again starts a new teacher: the old one's hidden entry goes,
    // and the save says so.
    recorder_.clear();
    // After the save above, row 2 is 王明 in the store, so that is the name the message must give
    // for the lost entry.
    grid_.load_teacher_layout(file());
    edit(2, 0, "");
    edit(2, 0, "赵六");
    ASSERT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Saved);
    ASSERT_EQ(recorder_.shown().size(), 1);
    EXPECT_TRUE(recorder_.last_message().contains(u8("王明: 七(2)班 书法 1 节")));
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("赵六")), u8("5|七(2)班 语文 5 节,"));
}

TEST_F(AssignmentEditTest, SaveRefusalsLeaveTheFileAsItWas) {
    // Compared byte by byte, so that even a rewrite with equal values would show up as a change.
    const QByteArray before = test::file_bytes(path_);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        AssignmentSaveResult result;
    };
    const Case cases[] = {
        {"locked", [&] { tt_.locked = true; }, AssignmentSaveResult::Locked},
        {"a name twice", [&] { grid_.teachers().rows[2].name = u8("张三"); },
         AssignmentSaveResult::Refused},
        {"entries without a name", [&] { grid_.teachers().rows[0].name.clear(); },
         AssignmentSaveResult::Refused},
    };
    for (const Case& c : cases) {
        grid_.load_teacher_layout(file());
        tt_.locked = false;
        recorder_.clear();
        // Runs after the reload and after the lock is reset, so each case breaks exactly one
        // condition. The lambdas capture by reference and act on the fixture as it is at this
        // moment.
        c.arrange();
        EXPECT_EQ(save_assignments(tt_, grid_), c.result) << c.what;
        EXPECT_EQ(recorder_.shown().size(), 1) << c.what;
        EXPECT_EQ(test::file_bytes(path_), before) << c.what;
    }
}

TEST_F(AssignmentEditTest, AFailedWriteIsReportedAndTheRenamesStayQueued) {
    grid_.move_cursor(1, 0);
    edit(1, 0, "李明");
    // With the file gone the write fails. That gives the same Refused as a failed check, and the
    // queue must stay so that a later save can still apply the rename.
    QFile::remove(path_);
    EXPECT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Refused);
    EXPECT_EQ(recorder_.shown().size(), 1);
    EXPECT_EQ(tt_.pending_teacher_renames, list({"张三@李明"}));
}

TEST_F(AssignmentEditTest, SaveByClassesWritesTheTeachersOfTheCells) {
    AssignmentClassLayout classes;
    classes.subjects = list({"语文", "数学", "体育"});
    classes.columns = list({"兼职", "七(1)班", "七(2)班"});
    // Only 语文 has teachers, one cell for each class. The cells hold no periods, so the save takes
    // them from the subject settings: 5 + 5 = 10.
    classes.teachers = {list({"", "李四", "李四"}), list({"", "", ""}), list({"", "", ""})};
    grid_.load_class_layout(classes);
    ASSERT_EQ(save_assignments(tt_, grid_), AssignmentSaveResult::Saved);
    // The teacher list is rebuilt from the cells: 张三 and 张三丰 stand in none and drop out. The
    // commas differ from the other layout's save: here one follows the name list and none ends the
    // entries.
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), u8("李四,"));
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("李四")),
              u8("10|七(1)班 语文 5 节,七(2)班 语文 5 节"));
}

// Two teachers of one class and subject, and a class the school no longer has: the grid by
// classes shows neither the first teacher's entry nor the lost class, so its save asks first.
TEST(ClassLayoutSaveTest, EntriesTheGridCannotHoldAreNamedAndKeptUnlessTheUserAgrees) {
    TempHome home;
    PromptRecorder recorder;
    FixtureSchool s;
    s.type = u8("初中");
    s.grades = {{2, u8("4+3+0")}};
    s.subjects = {{u8("语文"), {5}}, {u8("数学"), {4}}};
    s.teachers = {
        {u8("张三"), {{u8("七(1)班"), u8("语文")}, {u8("七(2)班"), u8("数学")}}},
        {u8("王五"), {{u8("七(1)班"), u8("语文")}, {u8("七(3)班"), u8("数学")}}},
    };
    const QString path = home.file(QStringLiteral("课表.PKB"));
    ASSERT_TRUE(s.write(path));
    OpenTimetable tt;
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    AssignmentGrid grid;
    // A cell has room for one teacher. For 七(1)班 语文 it takes 王五, the later of the two, and 七(3)班
    // has no column, so one entry of each teacher has no place in the grid.
    grid.load_class_layout(build_assignment_class_layout(StoreBatch(path, kDataPassword)));
    recorder.clear();

    const QByteArray before = test::file_bytes(path);
    // The answer must be set before the save, because the question is put and answered within that
    // call. With a no, the result is Refused and the file keeps its bytes.
    recorder.answer_question(false);
    EXPECT_EQ(save_assignments(tt, grid), AssignmentSaveResult::Refused);
    ASSERT_EQ(recorder.shown().size(), 1);
    EXPECT_EQ(recorder.shown()[0].kind, PromptRecorder::Kind::Question);
    EXPECT_EQ(recorder.shown()[0].text.toStdString(),
              u8("以下任课在班级课程表格里无法显示,保存后将不再保留:\r\n"
                 "张三: 七(1)班 语文 5 节\r\n王五: 七(3)班 数学  节\r\n是否仍然保存?")
                  .toStdString());
    EXPECT_EQ(test::file_bytes(path), before);

    recorder.answer_question(true);
    EXPECT_EQ(save_assignments(tt, grid), AssignmentSaveResult::Saved);
    const StoreBatch file(path, kDataPassword);
    // After a yes, each teacher keeps just what the cells hold, and the totals follow: 5 for 王五
    // without 七(3)班, 4 for 张三 without 七(1)班.
    EXPECT_EQ(file.read(u8("教师任课设置"), u8("王五")), u8("5|七(1)班 语文 5 节"));
    EXPECT_EQ(file.read(u8("教师任课设置"), u8("张三")), u8("4|七(2)班 数学 4 节"));

    // Saved again, the grid now holds all there is: nothing to ask.
    recorder.clear();
    EXPECT_EQ(save_assignments(tt, grid), AssignmentSaveResult::Saved);
    EXPECT_TRUE(recorder.shown().isEmpty());
}

}  // namespace
}  // namespace qinghe
