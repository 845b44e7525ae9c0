/*
 * Tests how teaching assignments move between a timetable file, an in-memory grid of subjects by
 * classes, and Excel workbooks. Test schools are written to temporary timetable files, the grid is
 * built from them, and workbooks come from the export functions, the workbook writer or raw .xls
 * bytes. A PromptRecorder stands in for the user: answers must be queued before the call that
 * asks, and the recorded prompts are then checked for text and order. Import tests compare the
 * grid in memory and the stored file separately, because a failed save can leave the two
 * different.
 */
#include "setup/assignment_workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook_reader.h"
#include "platform/xls_fixture.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::FixtureSchool;
using test::put_file_bytes;
using test::TempHome;
using test::XlsCell;
using Kind = PromptRecorder::Kind;

using test::s;

// An empty item becomes an empty QString, which Qt compares as equal to a null one, so expected
// rows built here match cells that were never filled.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(QString::fromUtf8(i));
    return out;
}

// Classes 七(1)班, 七(2)班, 八(1)班; 音乐 is part-time work. 王五 comes after 张三 in the roster
// and claims the same class and subject; 赵六's entries name a subject and a class the school
// does not have.
FixtureSchool small_school() {
    // The name s hides the imported test::s inside this function, so the printing helper cannot be
    // called here.
    FixtureSchool s;
    s.type = QStringLiteral("初中");
    // One inner list per grade, holding its number of classes: two for 七, one for 八.
    s.grades = {{2}, {1}};
    // The numbers in braces are weekly periods per grade, so 语文 is 5 for 七 and 6 for 八. The
    // trailing true and 2 make 音乐 part-time with 2 periods. The saved totals checked after an
    // import are sums of these.
    s.subjects = {{QStringLiteral("语文"), {5, 6}},
                  {QStringLiteral("数学"), {4, 4}},
                  {QStringLiteral("音乐"), {1, 1}, true, 2}};
    // The order here is the roster order, and it decides who wins a contested cell. Entries
    // without a number get the subject's periods, as with 张三's 5 in the drop question. 赵六's
    // entries carry their own numbers because the school has no 物理 and no grade 九 to take them
    // from.
    s.teachers = {
        {QStringLiteral("张三"),
         {{QStringLiteral("七(1)班"), QStringLiteral("语文")},
          {QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("李四"),
         {{QStringLiteral("兼职"), QStringLiteral("音乐")},
          {QStringLiteral("八(1)班"), QStringLiteral("数学")}}},
        {QStringLiteral("王五"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}},
        {QStringLiteral("赵六"),
         {{QStringLiteral("八(1)班"), QStringLiteral("物理"), 3},
          {QStringLiteral("九(1)班"), QStringLiteral("语文"), 5}}},
    };
    return s;
}

// The full header row of a workbook for the small school. Column A is the subject title, so a
// sheet column lies one to the right of the same column in the grid's teacher rows, which start at
// 兼职.
const QStringList kHeader = list({"科目", "兼职", "七(1)班", "七(2)班", "八(1)班"});

// What the grid by classes cannot hold of the small school's stored entries, asked before an
// import replaces them.
const QString kSmallSchoolDrops = QStringLiteral(
    "以下任课在班级课程表格里无法显示,保存后将不再保留:\r\n张三: 七(1)班 语文 5 节\r\n"
    "赵六: 八(1)班 物理 3 节\r\n赵六: 九(1)班 语文 5 节\r\n是否仍然保存?");

// A timetable file of the small school, open in `tt`, with the window's grid by classes.
class AssignmentWorkbookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = home_.file(QStringLiteral("课表.PKB"));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // timetable that was not written.
        ASSERT_TRUE(small_school().write(path_));
        tt_.set_current_timetable_path(path_);
        // The grid is a snapshot of the stored entries. Later writes to the file do not reach it,
        // so tests that change the file build a new grid or reopen the file to see the result.
        grid_ = build_assignment_class_layout(tt_);
    }

    // Makes a new batch on each call, so a check made after an import does not go through a batch
    // opened before it.
    StoreBatch file() const { return StoreBatch(path_, kDataPassword); }

    // Members are destroyed in reverse order, so the home declared first outlives the timetable
    // and the grid.
    TempHome home_;
    QString path_;
    RecordedTimetable tt_;
    AssignmentClassLayout grid_;
};

// ---------------------------------------------------------------------------------------------
// The grid by classes from the stored assignments.

TEST_F(AssignmentWorkbookTest, ClassLayoutShowsTheLaterTeacherAndOnlyCellsTheGridHas) {
    // Rows are subjects, and teacher columns run 兼职, 七(1)班, 七(2)班, 八(1)班. 张三 and 王五 both claim
    // 七(1)班 语文 and the later 王五 is shown; 张三 still appears under 七(2)班. 赵六 appears nowhere.
    EXPECT_EQ(grid_.subjects, list({"语文", "数学", "音乐"}));
    EXPECT_EQ(class_layout_header(grid_), kHeader);
    const QList<QStringList> expected = {
        list({"", "王五", "张三", ""}),
        list({"", "", "", "李四"}),
        list({"李四", "", "", ""}),
    };
    EXPECT_EQ(grid_.teachers, expected);
    // Row 0 of the texts is the header, so row 1 is 语文 with its name put before the four teacher
    // cells. value() gives an empty list for a missing row, which fails the comparison instead of
    // reading out of range.
    EXPECT_EQ(class_layout_texts(grid_).value(1), list({"语文", "", "王五", "张三", ""}));
}

// The grid by classes places an entry by its class and subject alone: what follows them does
// not hide it, so a save from this grid keeps it. Elements without a subject, and values that
// are no assignment value at all, show nothing.
TEST_F(AssignmentWorkbookTest, ClassLayoutPlacesEntriesByTheirFirstTwoFields) {
    {
        StoreBatch f = file();
        // Four comma-separated parts follow the bar. The first places 赵六 at 七(2)班 数学 although "3节"
        // lacks its blank, the second is empty, the third has a class but no subject, and the last
        // places him at 八(1)班 语文 despite the extra word.
        f.write(assignment_keys::kAssignments, QStringLiteral("赵六"),
                QStringLiteral("3|七(2)班 数学 3节,,八(1)班,八(1)班 语文 6 节 甲"));
        // This value has no count and bar in front, so it is not read as an assignment value. It
        // also replaces 李四's earlier entries, so both 音乐 and 八(1)班 数学 end up empty.
        f.write(assignment_keys::kAssignments, QStringLiteral("李四"),
                QStringLiteral("兼职 音乐 2 节"));
        ASSERT_TRUE(f.commit());
    }
    const AssignmentClassLayout grid = build_assignment_class_layout(tt_);
    const QList<QStringList> expected = {
        list({"", "王五", "张三", "赵六"}),
        list({"", "", "赵六", ""}),
        list({"", "", "", ""}),
    };
    EXPECT_EQ(grid.teachers, expected);

    StoreBatch f = file();
    // Saving the grid and building it again must give the same cells, which shows that the oddly
    // written entries survive in a form the reader accepts.
    save_assignments_from_class_layout(f, grid);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(build_assignment_class_layout(tt_).teachers, expected);
}

TEST(ClassLayoutColumnsTest, ClassNamesFollowTheSchoolType) {
    struct Case {
        const char* type;
        QList<test::FixtureGrade> grades;
        QStringList columns;
    };
    // The type decides the name of the first grade, and later grades count on from it. A grade
    // with no classes adds no column but keeps its place: in the 高中 case the counts 1, 0, 2 give
    // 高一 and then 高三, not 高二.
    const std::vector<Case> cases = {
        {"小学(有学前班)", {{2}, {1}}, list({"兼职", "学前(1)班", "学前(2)班", "一(1)班"})},
        {"小学(无学前班)", {{1}, {1}}, list({"兼职", "一(1)班", "二(1)班"})},
        {"高中", {{1}, {0}, {2}}, list({"兼职", "高一(1)班", "高三(1)班", "高三(2)班"})},
    };
    for (const Case& c : cases) {
        TempHome home;
        FixtureSchool school;
        school.type = QString::fromUtf8(c.type);
        school.grades = c.grades;
        // Three period counts cover the longest grade list among the cases.
        school.subjects = {{QStringLiteral("语文"), {5, 5, 5}}};
        const QString path = home.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(school.write(path));
        const AssignmentClassLayout grid =
            build_assignment_class_layout(StoreBatch(path, kDataPassword));
        EXPECT_EQ(grid.columns, c.columns) << c.type;
        // With one subject and no teachers the body is a single row of empty cells, one for each
        // column including 兼职.
        EXPECT_EQ(grid.teachers, QList<QStringList>{QStringList(c.columns.size())}) << c.type;
    }
}

TEST(ClassLayoutColumnsTest, AFileWithoutSubjectsOrAssignmentsGivesAnEmptyBody) {
    TempHome home;
    FixtureSchool school;
    school.grades = {{1}};
    const QString path = home.file(QStringLiteral("课表.PKB"));
    ASSERT_TRUE(school.write(path));
    const AssignmentClassLayout grid =
        build_assignment_class_layout(StoreBatch(path, kDataPassword));
    // The header depends on the grades alone, so it is complete even when there are no subject
    // rows below it.
    EXPECT_EQ(class_layout_header(grid), list({"科目", "兼职", "七(1)班"}));
    EXPECT_TRUE(grid.subjects.isEmpty());
    EXPECT_TRUE(grid.teachers.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Importing.

TEST_F(AssignmentWorkbookTest, ImportsAWorkbookTheGridExportWrote) {
    // The user fills the grid by classes of another timetable of the same school and exports it.
    AssignmentClassLayout filled = grid_;
    // Row by row for 语文, 数学 and 音乐. 钱七 and 孙八 are not in the stored roster, so the import has to
    // create them as well as remove the old teachers.
    filled.teachers = {list({"", "钱七", "钱七", "孙八"}), list({"", "孙八", "", ""}),
                       list({"钱七", "", "", ""})};
    const QString workbook = home_.file(QStringLiteral("任课.xlsx"));
    {
        // The export has a recorder of its own in an inner scope, so its prompts do not mix with
        // the import's messages compared below.
        PromptRecorder recorder;
        recorder.answer_path(workbook);
        ASSERT_TRUE(export_assignment_grid(tt_, class_layout_texts(filled)));
    }

    PromptRecorder recorder;
    recorder.answer_path(workbook);
    // Agrees to the drop question. Without a yes the import stops there and changes nothing.
    recorder.answer_question(true);
    // The window is told to show the new teachers before "导入完毕!" appears over them.
    QList<QStringList> teachers_when_shown;
    QStringList messages_when_shown;
    // The callback copies the grid and the messages at the moment it runs. That is the way to tell
    // that the grid was already filled and the closing message not yet shown; the state after the
    // call would look the same in either order.
    EXPECT_EQ(import_assignments_from_excel(tt_, grid_,
                                            [&] {
                                                teachers_when_shown = grid_.teachers;
                                                messages_when_shown = recorder.messages();
                                            }),
              AssignmentImportOutcome::imported);
    EXPECT_EQ(recorder.messages(),
              (QStringList{kSmallSchoolDrops, assignment_workbook_texts::kImported}));
    EXPECT_EQ(grid_.teachers, filled.teachers);
    EXPECT_EQ(teachers_when_shown, filled.teachers);
    EXPECT_EQ(messages_when_shown, QStringList{kSmallSchoolDrops});

    // What was saved reads back as the same grid; the old teachers are gone from the roster.
    const StoreBatch saved = file();
    EXPECT_EQ(build_assignment_class_layout(saved).teachers, filled.teachers);
    EXPECT_EQ(read_roster(saved), list({"钱七", "孙八"}));
    // The leading number is the sum of the periods: 5 + 5 + 2 = 12. Entries follow the grid row by
    // row, so the 兼职 entry of the last row comes last although its column is the first.
    EXPECT_EQ(s(saved.read(assignment_keys::kAssignments, QStringLiteral("钱七"))),
              "12|七(1)班 语文 5 节,七(2)班 语文 5 节,兼职 音乐 2 节");
    // 八(1)班 语文 takes the second grade's 6 periods, and with 数学's 4 the sum is 10. The 语文 row is
    // read before the 数学 row, so 八(1)班 stands before 七(1)班.
    EXPECT_EQ(s(saved.read(assignment_keys::kAssignments, QStringLiteral("孙八"))),
              "10|八(1)班 语文 6 节,七(1)班 数学 4 节");
}

TEST_F(AssignmentWorkbookTest, ImportingTheEmptyTemplateRemovesEveryAssignment) {
    {
        PromptRecorder recorder;
        // No path is answered: the template goes to a fixed name in the program folder, and the
        // import below opens it from there.
        ASSERT_TRUE(export_assignment_template(class_layout_header(grid_)));
    }
    PromptRecorder recorder;
    recorder.answer_path(home_.file(assignment_workbook_texts::kTemplateFileName));
    recorder.answer_question(true);
    EXPECT_EQ(import_assignments_from_excel(tt_, grid_), AssignmentImportOutcome::imported);
    // Three subjects by four columns. Empty cells in a workbook clear what the grid held; they do
    // not mean "leave as it was".
    const QList<QStringList> empty(3, QStringList(4));
    EXPECT_EQ(grid_.teachers, empty);
    EXPECT_TRUE(read_roster(file()).isEmpty());
    // Removing the teachers also has to empty the allocation section, or keys would stay behind
    // with no teacher in the roster.
    EXPECT_TRUE(file().keys(assignment_keys::kAllocation).isEmpty());
}

// An import replaces the stored assignments as the grid by classes' save does: the entries that
// grid cannot hold (a second teacher of one class and subject, a class or subject it has no
// place for) go only with the user's word, asked before anything changes.
TEST_F(AssignmentWorkbookTest, AnImportThatWouldDropEntriesTheGridCannotHoldAsksFirst) {
    {
        PromptRecorder recorder;
        ASSERT_TRUE(export_assignment_template(class_layout_header(grid_)));
    }
    // Taken before the loop, as the bytes and the grid a refusal has to leave untouched.
    const QByteArray before = file_bytes(path_);
    const AssignmentClassLayout shown = grid_;
    // No must come before yes. A refusal leaves the entries in place, so the second round meets
    // the same question; after a yes they would be gone and nothing would be left to ask about.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "是" : "否");
        PromptRecorder recorder;
        recorder.answer_path(home_.file(assignment_workbook_texts::kTemplateFileName));
        recorder.answer_question(yes);
        EXPECT_EQ(import_assignments_from_excel(tt_, grid_),
                  yes ? AssignmentImportOutcome::imported : AssignmentImportOutcome::unchanged);
        EXPECT_EQ(recorder.messages().value(0), kSmallSchoolDrops);
        if (yes) {
            EXPECT_TRUE(read_roster(file()).isEmpty());
        } else {
            // The question is the sole message: a refusal is followed neither by an error nor by
            // the closing notice.
            EXPECT_EQ(recorder.messages().size(), 1);
            EXPECT_EQ(grid_.teachers, shown.teachers);
            EXPECT_EQ(file_bytes(path_), before);
        }
    }
}

TEST_F(AssignmentWorkbookTest, ImportsAnXlsWorkbookByPositionIgnoringWhatLiesOutsideTheGrid) {
    std::vector<XlsCell> cells;
    // Row and column are counted from 0 here, so {1, 2} is cell C2: the first subject under 七(1)班.
    for (int c = 0; c < kHeader.size(); ++c) cells.push_back({0, c, kHeader[c]});
    const std::vector<XlsCell> body = {
        {0, 5, QStringLiteral("九(1)班")},  // past the grid's last column: not compared
        {1, 0, QStringLiteral("英语")},     // column A below the header is not read
        {1, 2, QStringLiteral("钱七")},
        {1, 3, QStringLiteral("钱七")},
        {1, 4, QStringLiteral("孙八")},
        {1, 5, QStringLiteral("周九")},
        {2, 2, QStringLiteral("孙八")},
        // 音乐's row is left empty; a row past the last subject is not read.
        {4, 2, QStringLiteral("吴十")},
    };
    cells.insert(cells.end(), body.begin(), body.end());
    const QString workbook = home_.file(QStringLiteral("老师任课.xls"));
    put_file_bytes(workbook, test::build_xls_workbook({QStringLiteral("任课")}, cells));

    PromptRecorder recorder;
    recorder.answer_path(workbook);
    recorder.answer_question(true);
    EXPECT_EQ(import_assignments_from_excel(tt_, grid_), AssignmentImportOutcome::imported);
    // Names are matched to subjects by row number, so 英语 in A2 does not disturb the 语文 row. 周九 in
    // column F and 吴十 in row 5 lie outside the three by four cells.
    const QList<QStringList> expected = {list({"", "钱七", "钱七", "孙八"}),
                                         list({"", "孙八", "", ""}), list({"", "", "", ""})};
    EXPECT_EQ(grid_.teachers, expected);
    EXPECT_EQ(build_assignment_class_layout(file()).teachers, expected);
    // The names outside the grid must not reach the roster either, where they would be teachers
    // without any assignment.
    EXPECT_EQ(read_roster(file()), list({"钱七", "孙八"}));
}

TEST(AssignmentImportWideTest, ClassesPastColumnZAreReadFromColumnsAaOn) {
    TempHome home;
    FixtureSchool school;
    school.grades = {{30}};
    school.subjects = {{QStringLiteral("语文"), {5}}};
    const QString path = home.file(QStringLiteral("课表.PKB"));
    ASSERT_TRUE(school.write(path));
    RecordedTimetable tt;
    tt.set_current_timetable_path(path);
    AssignmentClassLayout grid = build_assignment_class_layout(tt);
    // 兼职 and 30 classes. With the subject title in column A the sheet is 32 columns wide and ends
    // at AF.
    ASSERT_EQ(grid.columns.size(), 31);

    // Sheet cells named by letters, so the reader's column naming is checked against the grid's.
    Workbook book;
    const QStringList header = class_layout_header(grid);
    for (int c = 0; c < header.size(); ++c) {
        // Column names count from 1, so c = 0 gives A and c = 26 gives AA.
        ASSERT_TRUE(book.set_range(sheet_column_name(c + 1) + u'1'));
        book.write_value(header[c]);
    }
    // Class n stands in sheet column n + 2, so Z, the 26th, is 七(24)班 and AA, the 27th, is 七(25)班.
    // The cell names mix small and capital letters, and both must reach the same cells.
    book.set_range(QStringLiteral("z2"));
    book.write_value(QStringLiteral("甲"));  // grid column 25: 七(24)班
    book.set_range(QStringLiteral("AA2"));
    book.write_value(QStringLiteral("乙"));  // grid column 26: 七(25)班
    book.set_range(QStringLiteral("af2"));
    book.write_value(QStringLiteral("丙"));  // grid column 31: 七(30)班, the last
    const QString workbook = home.file(QStringLiteral("宽.xlsx"));
    ASSERT_TRUE(book.save_as(workbook));

    PromptRecorder recorder;
    // No answer to a question is queued: this school has no stored entries, so the import has
    // nothing to drop.
    recorder.answer_path(workbook);
    ASSERT_EQ(import_assignments_from_excel(tt, grid), AssignmentImportOutcome::imported);
    // The position is looked up in the grid's own columns, which start at 兼职. 七(24)班 is therefore
    // index 24 there, one less than in the header row.
    EXPECT_EQ(grid.teacher(0, grid.columns.indexOf(QStringLiteral("七(24)班"))), u"甲");
    EXPECT_EQ(grid.teacher(0, grid.columns.indexOf(QStringLiteral("七(25)班"))), u"乙");
    EXPECT_EQ(grid.teacher(0, grid.columns.indexOf(QStringLiteral("七(30)班"))), u"丙");
}

// Every refusal leaves the grid and the timetable file exactly as they were.
TEST_F(AssignmentWorkbookTest, RefusedImportsChangeNeitherGridNorFile) {
    // Writes the workbook a case imports and returns its path; "" for a cancelled dialog.
    using MakeWorkbook = std::function<QString(const TempHome&)>;
    // Returns a function that writes the workbook later, inside the case's own folder. The inner
    // lambda must hold the rows by value, because the list passed in is a temporary that is gone
    // by the time the function runs.
    const auto workbook_with = [](const QList<QStringList>& rows) {
        return [rows](const TempHome& home) {
            Workbook book;
            for (int r = 0; r < rows.size(); ++r) {
                for (int c = 0; c < rows[r].size(); ++c) {
                    book.set_range(sheet_column_name(c + 1) + QString::number(r + 1));
                    book.write_value(rows[r][c]);
                }
            }
            const QString path = home.file(QStringLiteral("导入.xlsx"));
            // A non-fatal check, because the fatal ASSERT macros return without a value and cannot
            // be used in a function that returns a QString.
            EXPECT_TRUE(book.save_as(path));
            return path;
        };
    };
    const QString mismatch = assignment_workbook_texts::kHeaderMismatch;
    struct Case {
        const char* why;
        bool locked = false;
        MakeWorkbook make;
        // Compared as a prefix, since some messages go on with details such as the file's path or
        // further names.
        QString message;  // the one message shown; empty for none
    };
    // The locked case has a matching header and a usable name, so nothing but the lock can refuse
    // it. In the last case the expected text starts its list at E2, which also proves that 张 三 in
    // C2 was not reported.
    const std::vector<Case> cases = {
        {"locked", true, workbook_with({kHeader, list({"", "", "钱七"})}),
         lock_message_text(LockMessage::SaveSettings)},
        {"cancelled", false, [](const TempHome&) { return QString(); }, QString()},
        {"template of the grid by teachers", false,
         workbook_with({list({"教师姓名", "总节数", "任教科目1", "任教科目2", "任教科目3"})}),
         mismatch},
        {"a class column fewer", false,
         workbook_with({list({"科目", "兼职", "七(1)班", "七(2)班"}), list({"", "", "钱七"})}),
         mismatch},
        {"another class name", false,
         workbook_with({list({"科目", "兼职", "七(1)班", "七(3)班", "八(1)班"})}), mismatch},
        {"header cell with a trailing blank", false,
         workbook_with({list({"科目 ", "兼职", "七(1)班", "七(2)班", "八(1)班"})}), mismatch},
        {"header in row 2", false, workbook_with({QStringList(5), kHeader}), mismatch},
        {"not a workbook", false,
         [](const TempHome& home) {
             const QString path = home.file(QStringLiteral("名单.xls"));
             put_file_bytes(path, QByteArrayLiteral("张三,李四\r\n"));
             return path;
         },
         QStringLiteral("选择的文件不是电子表格:\r\n")},
        {"an .xls that crashes the .xls library", false,
         [](const TempHome& home) {
             const QString path = home.file(QStringLiteral("坏.xls"));
             put_file_bytes(path, test::build_xls_that_crashes_the_library());
             return path;
         },
         QStringLiteral("电子表格已损坏,无法读取:\r\n")},
        {"file gone", false,
         [](const TempHome& home) { return home.file(QStringLiteral("不在.xlsx")); },
         QStringLiteral("无法打开文件:\r\n")},
        // "张 三" is 张三 as typed; "甲,乙" would split the roster.
        {"names that would break the stored form", false,
         workbook_with({kHeader, list({"", "钱七", "张 三", "", "甲,乙"}), list({"", "", "孙八"})}),
         QStringLiteral("电子表格里有以下教师姓名不能导入,任课设置没有改动:\r\nE2: ")},
    };
    const QByteArray before = file_bytes(path_);
    const AssignmentClassLayout shown = grid_;
    for (const Case& c : cases) {
        TempHome scratch;
        // Set on every pass, because the timetable is shared by the cases and the first one locks
        // it.
        tt_.set_locked(c.locked);
        PromptRecorder recorder;
        recorder.answer_path(c.make(scratch));
        EXPECT_EQ(import_assignments_from_excel(tt_, grid_), AssignmentImportOutcome::unchanged)
            << c.why;
        const QStringList messages = recorder.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << c.why;
        } else {
            // One message means the refusal comes before the drop question, which this school's
            // entries would otherwise bring up.
            ASSERT_EQ(messages.size(), 1) << c.why;
            EXPECT_TRUE(messages[0].startsWith(c.message)) << c.why << ": " << s(messages[0]);
        }
        // A locked timetable is refused before any file is asked for.
        EXPECT_EQ(recorder.shown().value(0).kind == Kind::OpenFile, !c.locked) << c.why;
        EXPECT_EQ(grid_.teachers, shown.teachers) << c.why;
        EXPECT_EQ(file_bytes(path_), before) << c.why;
    }
}

TEST_F(AssignmentWorkbookTest, EveryBadNameIsListedByItsCell) {
    Workbook book;
    for (int c = 0; c < kHeader.size(); ++c) {
        book.set_range(sheet_column_name(c + 1) + u'1');
        book.write_value(kHeader[c]);
    }
    // The cells are filled out of order and spread over the first and last subject rows, so a
    // check that stopped at the first bad name or left out the last row would fail.
    book.set_range(QStringLiteral("c2"));
    book.write_value(QStringLiteral("甲@乙"));
    book.set_range(QStringLiteral("e4"));
    book.write_value(QStringLiteral("[丙"));
    book.set_range(QStringLiteral("d3"));
    // The three bytes are the UTF-8 form of U+E81E, the character the expected message puts after
    // 丁.
    book.write_value(QString::fromUtf8("丁\xEE\xA0\x9E"));  // a private-use character
    const QString workbook = home_.file(QStringLiteral("导入.xlsx"));
    ASSERT_TRUE(book.save_as(workbook));

    PromptRecorder recorder;
    recorder.answer_path(workbook);
    EXPECT_EQ(import_assignments_from_excel(tt_, grid_), AssignmentImportOutcome::unchanged);
    // The cells were named in small letters when written, but the message gives them in capitals.
    const QString message = recorder.last_message();
    EXPECT_TRUE(message.contains(QStringLiteral("C2: 教师姓名“甲@乙”"))) << s(message);
    EXPECT_TRUE(message.contains(QStringLiteral("E4: 教师姓名“[丙”"))) << s(message);
    EXPECT_TRUE(message.contains(QStringLiteral("D3: 教师姓名“丁") + QChar(0xE81E) +
                                 QStringLiteral("”含有不能保存的字符")))
        << s(message);
}

TEST_F(AssignmentWorkbookTest, ASaveThatCannotBeWrittenIsReportedNotAnnouncedAsDone) {
    const QString workbook = home_.file(QStringLiteral("任课.xlsx"));
    {
        PromptRecorder recorder;
        recorder.answer_path(workbook);
        AssignmentClassLayout filled = grid_;
        // Puts 钱七 in place of 王五 at 七(1)班 语文, so the imported grid differs from the one built in
        // SetUp.
        filled.teachers[0][1] = QStringLiteral("钱七");
        ASSERT_TRUE(export_assignment_grid(tt_, class_layout_texts(filled)));
    }
    // The file goes after the export and before the import, so the workbook reads well and the
    // save is what fails.
    ASSERT_TRUE(QFile::remove(path_));

    PromptRecorder recorder;
    recorder.answer_path(workbook);
    // The outcome differs from unchanged because the grid already holds the new names when the
    // save fails. A caller has to treat the grid as edited but not stored.
    EXPECT_EQ(import_assignments_from_excel(tt_, grid_), AssignmentImportOutcome::copied_not_saved);
    EXPECT_EQ(grid_.teacher(0, 1), u"钱七");
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.last_message().startsWith(QStringLiteral("任课设置未能保存")));
    // A failed save must not leave a new timetable file behind that holds nothing but the
    // assignments.
    EXPECT_FALSE(QFile::exists(path_));
}

// ---------------------------------------------------------------------------------------------
// Exports.

TEST(AssignmentTemplateExportTest, WritesTheHeaderRowOnlyInTheProgramFolderAndRevealsIt) {
    TempHome home;
    // A wide grid by classes: 53 columns put the last header into column "ba"; an empty header
    // cell does not stop the ones after it.
    QStringList header = list({"科目", "兼职"});
    // 七(k)班 lands in sheet column k + 2, so the 51st class is column 53, which is BA: A to Z are
    // 26, AA to AZ the next 26.
    for (int k = 1; k <= 51; ++k) header.append(QStringLiteral("七(%1)班").arg(k));
    // Index 10 is column K and held 七(9)班, so its neighbours J and L are 七(8)班 and 七(10)班.
    header[10] = QString();

    PromptRecorder recorder;
    ASSERT_TRUE(export_assignment_template(header));
    const QString path = home.file(QStringLiteral("老师任课模板.xlsx"));
    EXPECT_EQ(recorder.messages(), QStringList{QStringLiteral("导出完成")});
    // The message comes first and the file is revealed after it; the path is not asked for.
    ASSERT_EQ(recorder.shown().size(), 2);
    EXPECT_EQ(recorder.shown()[1].kind, Kind::RevealFile);
    EXPECT_EQ(recorder.shown()[1].initial, path);

    const auto sheet = read_first_sheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row_count(), 1);
    EXPECT_EQ(sheet->column_count(), 53);
    EXPECT_EQ(sheet->cell_text(QStringLiteral("BA1")), u"七(51)班");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("J1")), u"七(8)班");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("K1")), u"");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("L1")), u"七(10)班");
}

TEST(AssignmentTemplateExportTest, AFileThatCannotBeWrittenIsReported) {
    TempHome home;
    // A folder where the workbook should go: the writer cannot replace it.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("老师任课模板.xlsx")));
    PromptRecorder recorder;
    EXPECT_FALSE(export_assignment_template(kHeader));
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.last_message().startsWith(QStringLiteral("导出失败")));
    // After a failure there is no file to point at, so the folder window must not open.
    for (const auto& shown : recorder.shown()) EXPECT_NE(shown.kind, Kind::RevealFile);
}

TEST(AssignmentGridExportTest, FileNamesGetTheWorkbookEndingOnlyWhenTheyLackIt) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The ending is compared with its case, so .XLSX gets a second ending. In the last case .xlsx
    // belongs to the folder, and the file name after the slash still lacks it.
    const std::vector<Case> cases = {
        {"任课表", "任课表.xlsx"},
        {"任课表.xlsx", "任课表.xlsx"},
        {"任课表.XLSX", "任课表.XLSX.xlsx"},
        {"备份.xlsx/任课表", "备份.xlsx/任课表.xlsx"},
    };
    // The third row is blank on purpose: it must keep its place in the sheet, so that 李四 stays in
    // row 4 and the row count is 4.
    const QList<QStringList> rows = {list({"教师姓名", "总节数", "任教科目1"}),
                                     list({"张三", "10", "七(1)班 语文 5 节"}), list({"", "", ""}),
                                     list({"李四", "", "兼职 音乐(兼) 2 节"})};
    for (const Case& c : cases) {
        TempHome home;
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("备份.xlsx")));
        // This timetable has no file set. The export takes its cells from the rows it is given and
        // uses the timetable for the window's state.
        RecordedTimetable tt;
        PromptRecorder recorder;
        const QString typed = home.file(QString::fromUtf8(c.typed));
        recorder.answer_path(typed);
        ASSERT_TRUE(export_assignment_grid(tt, rows)) << c.typed;
        const QString saved = home.file(QString::fromUtf8(c.saved));
        EXPECT_EQ(recorder.shown().value(0).text, u"*.xlsx|*.xlsx") << c.typed;
        EXPECT_EQ(recorder.messages(), QStringList{QStringLiteral("导出完成")}) << c.typed;
        EXPECT_EQ(recorder.shown().last().kind, Kind::RevealFile) << c.typed;
        EXPECT_EQ(recorder.shown().last().initial, saved) << c.typed;
        EXPECT_FALSE(tt.shell().busy()) << c.typed;

        const auto sheet = read_first_sheet(saved);
        ASSERT_TRUE(sheet) << c.typed;
        for (int r = 0; r < rows.size(); ++r) {
            for (int col = 0; col < rows[r].size(); ++col) {
                EXPECT_EQ(sheet->cell_text(r, col), rows[r][col]) << c.typed << r << col;
            }
        }
        EXPECT_EQ(sheet->row_count(), 4) << c.typed;
        // When an ending was added, nothing may exist under the typed name; when none was needed,
        // the two paths are the same file.
        EXPECT_EQ(QFileInfo(typed).isFile(), typed == saved) << c.typed;
    }
}

TEST(AssignmentGridExportTest, NoFileNameStopsBeforeAnythingIsWritten) {
    TempHome home;
    RecordedTimetable tt;
    // No path is queued, which acts as a save dialog closed without a name.
    PromptRecorder recorder;
    EXPECT_FALSE(export_assignment_grid(tt, {kHeader}));
    EXPECT_EQ(recorder.messages(), QStringList{QStringLiteral("请填入保存的文件名！")});
    EXPECT_EQ(recorder.shown().last().kind, PromptRecorder::Kind::QuestionNotice);
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

TEST(AssignmentGridExportTest, AFileThatCannotBeWrittenIsReportedAndTheBusyPointerEnds) {
    TempHome home;
    RecordedTimetable tt;
    PromptRecorder recorder;
    // The parent folder does not exist and the export does not create it, so the write fails after
    // a name was chosen.
    recorder.answer_path(home.file(QStringLiteral("没有的文件夹/任课.xlsx")));
    EXPECT_FALSE(export_assignment_grid(tt, {kHeader}));
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_TRUE(recorder.last_message().startsWith(QStringLiteral("导出失败")));
    // The busy state has to end on the failure path too, or the window would keep its waiting
    // pointer.
    EXPECT_FALSE(tt.shell().busy());
}

}  // namespace
}  // namespace qinghe
