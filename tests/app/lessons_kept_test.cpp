// Subjects, teachers and assignments removed or renamed through the setup windows: a lesson of
// the timetable is on the board or among the unplaced ones until its assignment is gone, the
// lock holds back what its save would refuse, and no rename makes two names one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "platform/workbook.h"
#include "scheduling/engine.h"
#include "setup/assignment_grid.h"
#include "setup/assignment_window.h"
#include "setup/assignment_workbook.h"
#include "setup/assignments.h"
#include "setup/subject_settings_window.h"
#include "store/item_store.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/schedule_checker.h"
#include "support/window_fixture.h"
#include "timetable/lesson_list.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// One grade of two classes, two days of two periods; columns 1 七(1)班 and 2 七(2)班 on day 1,
// 3 and 4 on day 2. 美术 stands inside 书法美术 and 张三 inside 张三丰; 张三丰's 美术 is
// placed by hand. Every lesson is on the board.
test::FixtureSchool art_school() {
    test::FixtureSchool f;
    f.grades = {{2, u"2+0+0"_s}};
    f.days = 2;
    f.subjects = {{u"数学"_s, {2}}, {u"美术"_s, {1}}, {u"书法美术"_s, {1}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"美术"_s}, {u"七(1)班"_s, u"书法美术"_s}}},
                  {u"张三丰"_s, {{u"七(2)班"_s, u"美术"_s}, {u"七(2)班"_s, u"书法美术"_s}}}};
    f.placed = {{2, 1, u"数学"_s, u"张三"_s}, {3, 1, u"美术"_s, u"李四"_s},
                {2, 2, u"数学"_s, u"张三"_s}, {2, 3, u"书法美术"_s, u"李四"_s},
                {3, 3, u"数学"_s, u"张三"_s}, {2, 4, u"书法美术"_s, u"张三丰"_s},
                {3, 4, u"数学"_s, u"张三"_s}};
    f.hand_placed = {{3, 2, u"美术"_s, u"张三丰"_s}};
    return f;
}

const QStringList kAllSubjects = {u"数学"_s, u"美术"_s, u"书法美术"_s};
const QStringList kLiSiEntries = {u"七(1)班 美术 1 节"_s, u"七(1)班 书法美术 1 节"_s};
const QStringList kArtUnplaced = {u"李四=七(1)班 美术 1 节"_s, u"张三丰=七(2)班 美术 1 节"_s};
const QStringList kProgramWords = {u"所有教师"_s, u"全部"_s, u"不排"_s, u"总节数"_s, u"兼职"_s};

class LessonsKept : public test::MainWindowOnSchool {
  public:
    // The steps of the table below work the fixture's program.
    using test::MainWindowOnSchool::prompts;
    using test::MainWindowOnSchool::tt;

    StoreBatch file() const { return StoreBatch(path, kDataPassword); }
    void menu(const QString& path) {
        QAction* item = window->commands().item(path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        item->trigger();
    }
    void lock() {
        prompts.answer_question(false);  // no password
        menu(u"文件|锁定课表"_s);
        ASSERT_TRUE(tt.locked);
    }
    void unlock() {
        menu(u"文件|锁定课表"_s);
        ASSERT_FALSE(tt.locked);
    }

    // Runs `steps` in the window 设置|科目信息 opens, then closes it by its close box.
    void in_subject_window(std::function<void(SubjectSettingsWindow&, QTableView*)> steps) {
        test::answer_modal<SubjectSettingsWindow>([&](SubjectSettingsWindow& w) {
            steps(w, test::child<QTableView>(w, u"高级表格1"_s));
        });
        menu(u"设置|科目信息"_s);
    }
    void in_assignment_window(std::function<void(AssignmentWindow&, QTableView*)> steps) {
        test::answer_modal<AssignmentWindow>(
            [&](AssignmentWindow& w) { steps(w, test::child<QTableView>(w, u"高级表格1"_s)); });
        menu(u"设置|教师任课"_s);
    }

    // The board as the windows show it, in the stored record form, row by row.
    QString board_records() const {
        QStringList records;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (const auto lesson = split_lesson(tt.grid.text(r, c))) {
                records.append(QString::number(r) + u',' + QString::number(c) + u',' +
                               lesson->subject + u',' + lesson->teacher);
            }
        });
        return records.join(u'|');
    }
    // The messages shown, without the questions answered on the way.
    QStringList informations() const {
        QStringList out;
        for (const auto& shown : prompts.shown()) {
            if (shown.kind == PromptRecorder::Kind::Information) out.append(shown.text);
        }
        return out;
    }
    QStringList board_unplaced() const {
        QStringList out;
        for (const LessonEntry& e : tt.lesson_list) out.append(e.teacher + u'=' + e.subject);
        return out;
    }
    QStringList file_unplaced(const StoreBatch& file) const {
        QStringList out;
        for (const QString& key : file.keys(u"未排课程"_s)) {
            if (key != u"未排总节数"_s) out.append(key + u'=' + file.read(u"未排课程"_s, key));
        }
        return out;
    }
    QStringList entries_of(const StoreBatch& file, const QString& teacher) const {
        QStringList out;
        if (const auto value = read_teacher_assignments(file, teacher)) {
            for (const AssignmentEntry& e : value->entries) out.append(e.text());
        }
        return out;
    }

    // The decrypted file holds what the board shows: its lessons, the unplaced ones and their
    // total.
    void expect_file_matches_board() const {
        const StoreBatch file = this->file();
        EXPECT_EQ(file.read(u"课程表"_s, u"已排课表"_s), board_records());
        EXPECT_EQ(file_unplaced(file), board_unplaced());
        EXPECT_EQ(file.read(u"未排课程"_s, u"未排总节数"_s).toInt(), tt.unplaced_period_count);
        EXPECT_EQ(tt.unplaced_period_count, count_unplaced_lessons(tt.lesson_list));
    }
};

struct Case {
    const char* what;
    bool locked;
    std::function<void(LessonsKept&)> steps;
    QStringList messages;
    int placed;  // lessons on the board after the steps; the rest are unplaced
    QStringList unplaced;
    QStringList subjects;            // 科目设置 after 保存
    QStringList li_si;               // 李四's stored entries after 保存
    bool assignments_saved = false;  // the lessons of assignments gone from the file go too
};

QString refused_subject(const QString& name) {
    return u"科目名称“"_s + name + u"”是程序保留的名称,请修改后再试!"_s;
}
QString refused_teacher(const QString& name) {
    return u"教师姓名“"_s + name + u"”是程序保留的名称,请修改后再试!"_s;
}
QStringList repeated(const std::function<QString(const QString&)>& message) {
    QStringList out;
    for (const QString& word : kProgramWords) out.append(message(word));
    return out;
}

// A name typed into the name cell of a grid row, committed as its editor commits it.
void type_name(QTableView* grid, int row, const QString& name) {
    test::click_cell(grid, row, 0);
    test::commit_text(grid, row, 0, name);
}

// The name column of the grid by teachers takes typing after a double click opens its editor.
void type_teacher(QTableView* grid, int row, const QString& name) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // An editor closed before waits for its deletion beside the one just opened.
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : grid->findChildren<QLineEdit*>()) {
        if (open->isVisible()) editor = open;
    }
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // Editors commit on a queued call.
    QApplication::processEvents();
}

// Grid rows of the subject window: 1 数学, 2 美术, 3 书法美术. Rows of the assignment window by
// teachers: 0 张三, 1 李四, 2 张三丰.
void delete_art_row(SubjectSettingsWindow& w, QTableView* grid) {
    test::click_cell(grid, 2, 0);
    test::child<QAction>(w, u"删除行"_s)->trigger();
}
void save_subjects(SubjectSettingsWindow& w) {
    QTest::mouseClick(test::child<QPushButton>(w, u"科目_保存"_s), Qt::LeftButton);
}

TEST_F(LessonsKept, EveryLessonStaysOnTheBoardOrUnplacedThroughRemovalsRenamesAndTheLock) {
    // A row deleted and not saved yet still holds its name in the file.
    const QString duplicate_art = u"科目名称“美术”已经在课表文件里,不能再用于第2行,请修改后再试!"_s;
    const std::vector<Case> cases = {
        {"locked: 删除行 on 美术 is refused as the save is",
         true,
         [](LessonsKept& t) {
             t.in_subject_window([](SubjectSettingsWindow& w, QTableView* grid) {
                 delete_art_row(w, grid);
                 EXPECT_EQ(test::cell_text(grid, 2, 0), u"美术"_s);
             });
         },
         {lock_message_text(LockMessage::SaveSettings)},
         8,
         {},
         kAllSubjects,
         kLiSiEntries},
        {"删除行 on 美术, window closed unsaved: the lessons wait unplaced",
         false,
         [](LessonsKept& t) { t.in_subject_window(delete_art_row); },
         {},
         6,
         kArtUnplaced,
         kAllSubjects,
         kLiSiEntries},
        {"删除行 on 美术 saved: the teachers keep their 美术 and its lessons wait unplaced",
         false,
         [](LessonsKept& t) {
             t.in_subject_window([](SubjectSettingsWindow& w, QTableView* grid) {
                 delete_art_row(w, grid);
                 save_subjects(w);
             });
         },
         {},
         6,
         kArtUnplaced,
         {u"数学"_s, u"书法美术"_s},
         kLiSiEntries},
        {"书法美术 renamed 美术 after 删除行 on 美术 is a duplicate",
         false,
         [](LessonsKept& t) {
             t.in_subject_window([](SubjectSettingsWindow& w, QTableView* grid) {
                 delete_art_row(w, grid);
                 // 书法美术 moved up into row 2.
                 type_name(grid, 2, u"美术"_s);
                 EXPECT_EQ(test::cell_text(grid, 2, 0), u"书法美术"_s);
                 save_subjects(w);
             });
             EXPECT_TRUE(t.tt.pending_subject_renames.isEmpty());
         },
         {duplicate_art},
         6,
         kArtUnplaced,
         {u"数学"_s, u"书法美术"_s},
         kLiSiEntries},
        {"a subject renamed to a word of the program",
         false,
         [](LessonsKept& t) {
             t.in_subject_window([](SubjectSettingsWindow& w, QTableView* grid) {
                 for (const QString& word : kProgramWords) {
                     type_name(grid, 3, word);
                     EXPECT_EQ(test::cell_text(grid, 3, 0), u"书法美术"_s);
                 }
                 save_subjects(w);
             });
         },
         repeated(refused_subject),
         8,
         {},
         kAllSubjects,
         kLiSiEntries},
        {"张三丰 deleted, then 李四 renamed 张三丰 before the save",
         false,
         [](LessonsKept& t) {
             t.in_assignment_window([&t](AssignmentWindow& w, QTableView* grid) {
                 test::click_cell(grid, 2, 0);
                 t.prompts.answer_question(true);
                 test::child<QAction>(w, u"删除教师"_s)->trigger();
                 type_teacher(grid, 1, u"张三丰"_s);
                 EXPECT_EQ(test::cell_text(grid, 1, 0), u"李四"_s);
             });
             EXPECT_TRUE(t.tt.pending_teacher_renames.isEmpty());
         },
         {u"教师姓名“张三丰”已经在课表文件里,不能再用于第2行,请修改后再试!"_s},
         6,
         {u"张三丰=七(2)班 书法美术 1 节,七(2)班 美术 1 节"_s},
         kAllSubjects,
         kLiSiEntries},
        {"a teacher renamed to a word of the program",
         false,
         [](LessonsKept& t) {
             t.in_assignment_window([](AssignmentWindow&, QTableView* grid) {
                 for (const QString& word : kProgramWords) {
                     type_teacher(grid, 1, word);
                     EXPECT_EQ(test::cell_text(grid, 1, 0), u"李四"_s);
                 }
             });
             EXPECT_TRUE(t.tt.pending_teacher_renames.isEmpty());
         },
         repeated(refused_teacher),
         8,
         {},
         kAllSubjects,
         kLiSiEntries},
        {"locked: 删除所有教师任课 leaves every lesson unplaced while the assignments stay",
         true,
         [](LessonsKept& t) {
             t.in_assignment_window([&t](AssignmentWindow& w, QTableView*) {
                 t.prompts.answer_question(true);
                 test::child<QAction>(w, u"删除所有教师任课"_s)->trigger();
             });
         },
         {},
         0,
         {u"张三=七(1)班 数学 2 节,七(2)班 数学 2 节"_s,
          u"李四=七(1)班 书法美术 1 节,七(1)班 美术 1 节"_s,
          u"张三丰=七(2)班 书法美术 1 节,七(2)班 美术 1 节"_s},
         kAllSubjects,
         kLiSiEntries},
        {"删除所有教师任课 saved: the assignments are gone and their lessons with them",
         false,
         [](LessonsKept& t) {
             t.in_assignment_window([&t](AssignmentWindow& w, QTableView*) {
                 t.prompts.answer_question(true);
                 test::child<QAction>(w, u"删除所有教师任课"_s)->trigger();
                 QTest::mouseClick(test::child<QPushButton>(w, u"任课_保存"_s), Qt::LeftButton);
             });
         },
         {},
         0,
         {},
         kAllSubjects,
         {},
         true},
        {"张三丰 deleted and the assignments saved: his lessons go with him",
         false,
         [](LessonsKept& t) {
             t.in_assignment_window([&t](AssignmentWindow& w, QTableView* grid) {
                 test::click_cell(grid, 2, 0);
                 t.prompts.answer_question(true);
                 test::child<QAction>(w, u"删除教师"_s)->trigger();
                 QTest::mouseClick(test::child<QPushButton>(w, u"任课_保存"_s), Qt::LeftButton);
             });
         },
         {},
         6,
         {},
         kAllSubjects,
         kLiSiEntries,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(art_school());
        expect_file_matches_board();
        ASSERT_EQ(tt.placed_period_count, 8);
        if (c.locked) lock();
        prompts.clear();

        c.steps(*this);
        EXPECT_EQ(informations(), c.messages);
        EXPECT_EQ(tt.placed_period_count, c.placed);
        EXPECT_EQ(board_unplaced(), c.unplaced);
        if (!c.assignments_saved) {
            // Nothing went with an assignment: every lesson is on the board or unplaced.
            EXPECT_EQ(tt.placed_period_count + count_unplaced_lessons(tt.lesson_list), 8);
        }

        if (c.locked) unlock();
        prompts.clear();
        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        expect_file_matches_board();
        const StoreBatch file = this->file();
        EXPECT_EQ(read_subject_names(file), c.subjects);
        EXPECT_EQ(entries_of(file, u"李四"_s), c.li_si);
        window.reset();
    }
}

// Two grades of one class each, two days of two periods: columns 1 七(1)班 and 2 八(1)班 on day
// 1, 3 and 4 on day 2. What a run left unplaced: both 美术 lessons of 戊, one 语文 lesson of 己
// and the 书法美术 lesson of 戊戌, whose name holds 戊.
test::FixtureSchool unplaced_art_school() {
    test::FixtureSchool f;
    f.grades = {{1, u"2+0+0"_s}, {1, u"2+0+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {2, 2}}, {u"美术"_s, {1, 1}}, {u"书法美术"_s, {1, 1}}};
    f.teachers = {{u"戊"_s, {{u"七(1)班"_s, u"美术"_s}, {u"八(1)班"_s, u"美术"_s}}},
                  {u"己"_s, {{u"七(1)班"_s, u"语文"_s}, {u"八(1)班"_s, u"语文"_s}}},
                  {u"戊戌"_s, {{u"七(1)班"_s, u"书法美术"_s}}}};
    f.placed = {{2, 1, u"语文"_s, u"己"_s}, {2, 3, u"语文"_s, u"己"_s}, {2, 2, u"语文"_s, u"己"_s}};
    f.extra = {{u"未排课程"_s, u"戊"_s, u"七(1)班 美术 1 节,八(1)班 美术 1 节"_s},
               {u"未排课程"_s, u"己"_s, u"八(1)班 语文 1 节"_s},
               {u"未排课程"_s, u"戊戌"_s, u"七(1)班 书法美术 1 节"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"4"_s}};
    return f;
}

// Writes the rows into the first sheet of a new workbook, row by row from A1.
void write_workbook(const QList<QStringList>& rows, const QString& path) {
    Workbook book;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            ASSERT_TRUE(book.set_range(sheet_column_name(c + 1) + QString::number(r + 1)));
            ASSERT_TRUE(book.write_value(rows[r][c]));
        }
    }
    ASSERT_TRUE(book.save_as(path));
}

// 导入任课设置 replaces the assignments as the window's save does, and like it lets the unplaced
// lessons of the assignments it replaced go: nobody teaches them any more, so they neither count
// in 未排总节数 nor wait for hand placement beside the new teacher's.
TEST_F(LessonsKept, TheAssignmentImportLetsTheUnplacedLessonsOfReplacedAssignmentsGo) {
    const QStringList header = {u"科目"_s, u"兼职"_s, u"七(1)班"_s, u"八(1)班"_s};
    const QString mo = u"戊=七(1)班 美术 1 节,八(1)班 美术 1 节"_s;
    const QString ji = u"己=八(1)班 语文 1 节"_s;
    const QString wuxu = u"戊戌=七(1)班 书法美术 1 节"_s;
    struct ImportCase {
        const char* what;
        QList<QStringList> rows;  // the workbook's first sheet
        QString message;
        QStringList unplaced;
        int unplaced_total;
    };
    const std::vector<ImportCase> cases = {
        {"戊's 美术 handed to 己: 戊's unplaced lessons go",
         {header,
          {u"语文"_s, u""_s, u"己"_s, u"己"_s},
          {u"美术"_s, u""_s, u"己"_s, u"己"_s},
          {u"书法美术"_s, u""_s, u"戊戌"_s, u""_s}},
         assignment_workbook_texts::kImported,
         {ji, wuxu},
         2},
        {"only 八(1)班 美术 handed to 己: 戊 keeps the other",
         {header,
          {u"语文"_s, u""_s, u"己"_s, u"己"_s},
          {u"美术"_s, u""_s, u"戊"_s, u"己"_s},
          {u"书法美术"_s, u""_s, u"戊戌"_s, u""_s}},
         assignment_workbook_texts::kImported,
         {u"戊=七(1)班 美术 1 节"_s, ji, wuxu},
         3},
        {"戊戌's 书法美术 handed to 己: 戊, inside his name, keeps his",
         {header,
          {u"语文"_s, u""_s, u"己"_s, u"己"_s},
          {u"美术"_s, u""_s, u"戊"_s, u"戊"_s},
          {u"书法美术"_s, u""_s, u"己"_s, u""_s}},
         assignment_workbook_texts::kImported,
         {mo, ji},
         3},
        {"the same teachers again: every unplaced lesson stays",
         {header,
          {u"语文"_s, u""_s, u"己"_s, u"己"_s},
          {u"美术"_s, u""_s, u"戊"_s, u"戊"_s},
          {u"书法美术"_s, u""_s, u"戊戌"_s, u""_s}},
         assignment_workbook_texts::kImported,
         {mo, ji, wuxu},
         4},
        {"a refused header changes nothing",
         {{u"教师姓名"_s, u"兼职"_s, u"七(1)班"_s, u"八(1)班"_s},
          {u"语文"_s, u""_s, u"己"_s, u"己"_s},
          {u"美术"_s, u""_s, u"己"_s, u"己"_s}},
         assignment_workbook_texts::kHeaderMismatch,
         {mo, ji, wuxu},
         4},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(unplaced_art_school());
        ASSERT_EQ(board_unplaced(), (QStringList{mo, ji, wuxu}));
        ASSERT_EQ(tt.unplaced_period_count, 4);
        const QString workbook = home.file(u"任课.xlsx"_s);
        write_workbook(c.rows, workbook);
        ASSERT_FALSE(HasFatalFailure());
        const bool dropping = c.unplaced_total < 4;

        in_assignment_window([&](AssignmentWindow& w, QTableView*) {
            prompts.answer_path(workbook);
            test::child<QAction>(w, u"导入任课设置"_s)->trigger();
        });
        EXPECT_EQ(informations(), QStringList{c.message});
        EXPECT_EQ(board_unplaced(), c.unplaced);
        EXPECT_EQ(tt.unplaced_period_count, c.unplaced_total);
        EXPECT_EQ(count_unplaced_lessons(tt.lesson_list), c.unplaced_total);
        EXPECT_EQ(tt.placed_period_count, 3);
        // The file keeps the old list until the timetable is saved, so leaving it unsaved asks.
        EXPECT_EQ(tt.changed_since_saved(), dropping);

        prompts.clear();
        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        expect_file_matches_board();
        const StoreBatch file = this->file();
        EXPECT_EQ(file_unplaced(file), c.unplaced);
        EXPECT_EQ(file.read(u"未排课程"_s, u"未排总节数"_s), QString::number(c.unplaced_total));
        window.reset();
    }
}

// 高一 to 高三, one class each, two days of two periods. 何平 teaches 政治 in every class;
// 何平安, whose name holds his, teaches 语文.
test::FixtureSchool politics_school() {
    test::FixtureSchool f;
    f.type = u"高中"_s;
    f.grades = {{1, u"2+0+0"_s}, {1, u"2+0+0"_s}, {1, u"2+0+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {1, 1, 1}}, {u"政治"_s, {2, 2, 2}}};
    f.teachers = {
        {u"何平"_s,
         {{u"高一(1)班"_s, u"政治"_s}, {u"高二(1)班"_s, u"政治"_s}, {u"高三(1)班"_s, u"政治"_s}}},
        {u"何平安"_s,
         {{u"高一(1)班"_s, u"语文"_s}, {u"高二(1)班"_s, u"语文"_s}, {u"高三(1)班"_s, u"语文"_s}}}};
    return f;
}

// The roster with each teacher's stored value, then the teacher of 政治 in each class.
QStringList stored_politics(const StoreBatch& file) {
    QStringList out;
    for (const QString& name : read_roster(file)) {
        const auto value = read_teacher_assignments(file, name);
        out.append(name + u'=' + (value ? value->text() : u"?"_s));
    }
    for (const QString& key : file.keys(u"班级任课"_s)) {
        if (key.contains(u"政治"_s)) out.append(key + u'=' + file.read(u"班级任课"_s, key));
    }
    return out;
}

// A teacher renamed in the grid by teachers and not saved, then 导入任课设置: the rename reaches
// the file before the sheet does, so every name of the sheet means the teacher it names now and
// no later save turns one teacher into another.
TEST_F(LessonsKept, AnAssignmentImportSettlesTheTeacherRenamesBeforeReadingTheSheet) {
    const QStringList header = {u"科目"_s, u"兼职"_s, u"高一(1)班"_s, u"高二(1)班"_s,
                                u"高三(1)班"_s};
    const QString chinese =
        u"何平安=3|高一(1)班 语文 1 节,高二(1)班 语文 1 节,高三(1)班 语文 1 节"_s;
    const auto politics_keys = [](const QString& a, const QString& b, const QString& c) {
        return QStringList{u"高一(1)班政治教师="_s + a, u"高二(1)班政治教师="_s + b,
                           u"高三(1)班政治教师="_s + c};
    };
    struct ImportCase {
        const char* what;
        QStringList header;    // row 1 of the sheet
        QStringList politics;  // the sheet's 政治 row: 高一, 高二, 高三
        QString message;
        QStringList stored;  // stored_politics after 保存 and after reopening
    };
    const std::vector<ImportCase> cases = {
        {"高一 and 高二 to the new name, 高三 to the old: two teachers",
         header,
         {u"何萍"_s, u"何萍"_s, u"何平"_s},
         assignment_workbook_texts::kImported,
         QStringList{chinese, u"何萍=4|高一(1)班 政治 2 节,高二(1)班 政治 2 节"_s,
                     u"何平=2|高三(1)班 政治 2 节"_s} +
             politics_keys(u"何萍"_s, u"何萍"_s, u"何平"_s)},
        {"only the old name: 何平 teaches them all, 何萍 has none",
         header,
         {u"何平"_s, u"何平"_s, u"何平"_s},
         assignment_workbook_texts::kImported,
         QStringList{chinese,
                     u"何平=6|高一(1)班 政治 2 节,高二(1)班 政治 2 节,高三(1)班 政治 2 节"_s} +
             politics_keys(u"何平"_s, u"何平"_s, u"何平"_s)},
        {"only the new name",
         header,
         {u"何萍"_s, u"何萍"_s, u"何萍"_s},
         assignment_workbook_texts::kImported,
         QStringList{chinese,
                     u"何萍=6|高一(1)班 政治 2 节,高二(1)班 政治 2 节,高三(1)班 政治 2 节"_s} +
             politics_keys(u"何萍"_s, u"何萍"_s, u"何萍"_s)},
        {"a refused header leaves the rename waiting for the save",
         {u"教师姓名"_s, u"兼职"_s, u"高一(1)班"_s, u"高二(1)班"_s, u"高三(1)班"_s},
         {u"何平"_s, u"何平"_s, u"何平"_s},
         assignment_workbook_texts::kHeaderMismatch,
         QStringList{u"何萍=6|高一(1)班 政治 2 节,高二(1)班 政治 2 节,高三(1)班 政治 2 节"_s,
                     chinese} +
             politics_keys(u"何萍"_s, u"何萍"_s, u"何萍"_s)},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(politics_school());
        const QString workbook = home.file(u"任课.xlsx"_s);
        write_workbook({c.header,
                        {u"语文"_s, u""_s, u"何平安"_s, u"何平安"_s, u"何平安"_s},
                        QStringList{u"政治"_s, u""_s} + c.politics},
                       workbook);
        ASSERT_FALSE(HasFatalFailure());
        const bool imported = c.message == assignment_workbook_texts::kImported;

        in_assignment_window([&](AssignmentWindow& w, QTableView* grid) {
            type_teacher(grid, 0, u"何萍"_s);
            ASSERT_EQ(test::cell_text(grid, 0, 0), u"何萍"_s);
            prompts.answer_path(workbook);
            test::child<QAction>(w, u"导入任课设置"_s)->trigger();
        });
        EXPECT_EQ(informations(), QStringList{c.message});
        if (imported) {
            // The file says what the sheet says, and nothing waits to change it again.
            EXPECT_EQ(stored_politics(file()), c.stored);
            EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
        } else {
            EXPECT_EQ(tt.pending_teacher_renames, QStringList{u"何平@何萍"_s});
        }

        prompts.clear();
        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        EXPECT_EQ(stored_politics(file()), c.stored);

        reopen_in_window();
        EXPECT_EQ(stored_politics(file()), c.stored);
        // The grid by classes shows the teachers the file holds.
        in_assignment_window([&](AssignmentWindow& w, QTableView* grid) {
            QTest::mouseClick(test::child<QPushButton>(w, u"按钮5"_s), Qt::LeftButton);
            const QStringList row = test::row_texts(grid, 1);
            const QStringList shown =
                imported ? c.politics : QStringList{u"何萍"_s, u"何萍"_s, u"何萍"_s};
            EXPECT_EQ(row, (QStringList{u"政治"_s, u""_s} + shown));
        });
        window.reset();
    }
}

// One class, two days of three periods. 张三's five 语文 lessons wait unplaced; 李四's 数学 is
// on the board.
test::FixtureSchool unplaced_chinese_school() {
    test::FixtureSchool f;
    f.grades = {{1, u"3+0+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {5}}, {u"数学"_s, {1}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}}};
    f.placed = {{2, 1, u"数学"_s, u"李四"_s}};
    f.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 5 节"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"5"_s}};
    return f;
}

// 语文 renamed 语文甲 in 科目信息 and the window closed unsaved, then the assignments saved by
// every road: the unplaced lessons are compared with the assignments under the names the
// timetable will hold, so only an assignment really gone takes its lessons along.
TEST_F(LessonsKept, ASubjectRenameWaitingForTheSaveKeepsItsUnplacedLessonsThroughAssignmentSaves) {
    const QString zhang = u"张三=七(1)班 语文甲 5 节"_s;
    const QString workbook = home.file(u"任课.xlsx"_s);
    const auto import_sheet = [workbook](const QString& chinese_teacher) {
        return [workbook, chinese_teacher](LessonsKept& t, AssignmentWindow& w, QTableView*) {
            write_workbook({{u"科目"_s, u"兼职"_s, u"七(1)班"_s},
                            {u"语文"_s, u""_s, chinese_teacher},
                            {u"数学"_s, u""_s, u"李四"_s}},
                           workbook);
            t.prompts.answer_path(workbook);
            test::child<QAction>(w, u"导入任课设置"_s)->trigger();
        };
    };
    const auto save = [](LessonsKept&, AssignmentWindow& w, QTableView*) {
        QTest::mouseClick(test::child<QPushButton>(w, u"任课_保存"_s), Qt::LeftButton);
    };
    struct SaveCase {
        const char* what;
        std::function<void(LessonsKept&, AssignmentWindow&, QTableView*)> steps;
        QString message;
        QStringList unplaced;
    };
    const std::vector<SaveCase> cases = {
        {"保存 by teachers with no edit", save, {}, {zhang}},
        {"保存 by classes with no edit",
         [save](LessonsKept& t, AssignmentWindow& w, QTableView* grid) {
             QTest::mouseClick(test::child<QPushButton>(w, u"按钮5"_s), Qt::LeftButton);
             ASSERT_EQ(test::cell_text(grid, 0, 0), u"语文"_s);
             save(t, w, grid);
         },
         {},
         {zhang}},
        {"张三 renamed 张山 as well, then 保存 by teachers",
         [save](LessonsKept& t, AssignmentWindow& w, QTableView* grid) {
             type_teacher(grid, 0, u"张山"_s);
             save(t, w, grid);
         },
         {},
         {u"张山=七(1)班 语文甲 5 节"_s}},
        {"导入任课设置 naming 张三 for 语文 again",
         import_sheet(u"张三"_s),
         assignment_workbook_texts::kImported,
         {zhang}},
        {"导入任课设置 giving 语文 to 李四: 张三's lessons go",
         import_sheet(u"李四"_s),
         assignment_workbook_texts::kImported,
         {}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(unplaced_chinese_school());
        in_subject_window([](SubjectSettingsWindow&, QTableView* grid) {
            type_name(grid, 1, u"语文甲"_s);
            EXPECT_EQ(test::cell_text(grid, 1, 0), u"语文甲"_s);
        });
        ASSERT_EQ(tt.pending_subject_renames, QStringList{u"语文@语文甲"_s});
        ASSERT_EQ(board_unplaced(), QStringList{zhang});
        prompts.clear();

        in_assignment_window(
            [&](AssignmentWindow& w, QTableView* grid) { c.steps(*this, w, grid); });
        ASSERT_FALSE(HasFatalFailure());
        const int total = c.unplaced.isEmpty() ? 0 : 5;
        EXPECT_EQ(informations(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(board_unplaced(), c.unplaced);
        EXPECT_EQ(tt.unplaced_period_count, total);

        prompts.clear();
        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        expect_file_matches_board();
        EXPECT_EQ(file_unplaced(file()), c.unplaced);
        EXPECT_EQ(read_subject_names(file()), (QStringList{u"语文甲"_s, u"数学"_s}));

        reopen_in_window();
        EXPECT_EQ(board_unplaced(), c.unplaced);
        EXPECT_EQ(tt.unplaced_period_count, total);
        expect_file_matches_board();
        window.reset();
    }
}

// One grade of two classes, five days of 3 + 3 periods: 60 cells for 28 lessons. 王伟 has placed
// one 语文 by hand in each class: 七(1)班 in period 1 and 七(2)班 in period 2 of Monday. 王伟华,
// whose name holds 王伟, teaches 英语.
test::FixtureSchool pinned_school() {
    test::FixtureSchool f;
    f.grades = {{2, u"3+3+0"_s}};
    f.days = 5;
    f.subjects = {{u"语文"_s, {6}}, {u"数学"_s, {5}}, {u"英语"_s, {3}}};
    f.teachers = {{u"王伟"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                  {u"陈芳"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}},
                  {u"王伟华"_s, {{u"七(1)班"_s, u"英语"_s}, {u"七(2)班"_s, u"英语"_s}}}};
    f.hand_placed = {{2, 1, u"语文"_s, u"王伟"_s}, {3, 2, u"语文"_s, u"王伟"_s}};
    return f;
}

// 导入任课设置 gives a class's 语文 to another teacher while 王伟's hand-placed 语文 sits in that
// class: the next 自动排 lets the pinned lesson go, as it lets go of the lessons it places itself,
// and says how many went beside its own message, so no class gets more 语文 than its
// assignments give.
TEST_F(LessonsKept, AutoScheduleReleasesHandPlacedLessonsWhoseAssignmentIsGone) {
    const QStringList header = {u"科目"_s, u"兼职"_s, u"七(1)班"_s, u"七(2)班"_s};
    const QStringList maths = {u"数学"_s, u""_s, u"陈芳"_s, u"陈芳"_s};
    const QStringList english = {u"英语"_s, u""_s, u"王伟华"_s, u"王伟华"_s};
    const QString pin_1 = u"2,1,语文,王伟"_s;
    const QString pin_2 = u"3,2,语文,王伟"_s;
    struct PinCase {
        const char* what;
        QStringList chinese;  // the sheet's 语文 row
        int released;
        QString pins_left;  // 手工排课 after the request and 保存
    };
    const std::vector<PinCase> cases = {
        {"七(2)班 语文 handed to 陈芳", {u"语文"_s, u""_s, u"王伟"_s, u"陈芳"_s}, 1, pin_1},
        {"七(2)班 语文 handed to 王伟华, whose name holds 王伟",
         {u"语文"_s, u""_s, u"王伟"_s, u"王伟华"_s},
         1,
         pin_1},
        {"语文 of both classes handed to 陈芳", {u"语文"_s, u""_s, u"陈芳"_s, u"陈芳"_s}, 2, u""_s},
        {"the same teachers again: both pins stay",
         {u"语文"_s, u""_s, u"王伟"_s, u"王伟"_s},
         0,
         pin_1 + u'|' + pin_2},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(pinned_school());
        const QString workbook = home.file(u"任课.xlsx"_s);
        write_workbook({header, c.chinese, maths, english}, workbook);
        ASSERT_FALSE(HasFatalFailure());
        in_assignment_window([&](AssignmentWindow& w, QTableView*) {
            prompts.answer_path(workbook);
            test::child<QAction>(w, u"导入任课设置"_s)->trigger();
        });
        ASSERT_EQ(informations(), QStringList{assignment_workbook_texts::kImported});
        ASSERT_EQ(tt.grid.text(3, 2), lesson_text(u"语文"_s, u"王伟"_s));

        prompts.clear();
        window->set_schedule_seed(7);
        menu(u"课表|自动排课"_s);
        const QStringList shown = informations();
        ASSERT_EQ(shown.size(), c.released > 0 ? 2 : 1) << shown.join(u'\n').toStdString();
        // The request's own message as ever, the released lessons told apart.
        EXPECT_TRUE(shown[0].startsWith(u"排课完毕,应排节数60节,已排完"_s))
            << shown[0].toStdString();
        if (c.released > 0) {
            EXPECT_EQ(shown[1], released_lessons_message(c.released));
        }

        const StoreBatch file = this->file();
        const test::ScheduleCheck check = test::check_schedule_in_detail(tt, file);
        EXPECT_EQ(check.violations, QStringList{});
        EXPECT_EQ(check.fixed_only, QStringList{});
        // Every lesson on the board or unplaced belongs to an assignment, and no assignment has
        // more of them than its weekly periods.
        for (const test::AssignmentTally& t : test::tally_assignments(tt, file)) {
            EXPECT_EQ(t.accounted(), t.weekly) << t.text().toStdString();
        }

        prompts.clear();
        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        EXPECT_EQ(this->file().read(u"课程表"_s, u"手工排课"_s), c.pins_left);
        window.reset();
    }
}

// Lessons fixed by hand before the weekly count of their subject was lowered and the
// assignments saved again: the class keeps more of the subject than its week asks. 自动排 keeps
// them (a 指定排在 row may be what put them there) and says so after its own message, naming
// each class and subject with its counts.
TEST_F(LessonsKept, AutoScheduleTellsOfHandPlacedLessonsAboveALoweredWeeklyCount) {
    const QString tail =
        u"本次自动排没有取消这些预排的课,请在“人工预排”里删除多出的课,或在“教师任课”里改回每周节数。"_s;
    const QString chinese_over = u"七(1)班的语文每周2节,课表里却有3节预排的课,多出1节。"_s;
    const QString maths_over = u"七(2)班的数学每周1节,课表里却有2节预排的课,多出1节。"_s;
    struct LoweredCase {
        const char* what;
        int chinese, maths;  // the weekly periods 科目信息 holds now
        QStringList lines;   // the message after the request's own, without its last line
    };
    const std::vector<LoweredCase> cases = {
        {"语文 lowered to 2 under 3 pins of 七(1)班", 2, 5, {chinese_over}},
        {"数学 lowered to 1 under 2 pins of 七(2)班; 语文 at 3, as many as pinned",
         3,
         1,
         {maths_over}},
        {"both lowered", 2, 1, {chinese_over, maths_over}},
        {"nothing lowered", 6, 5, {}},
    };
    for (const LoweredCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::FixtureSchool f;
        f.grades = {{2, u"3+3+0"_s}};
        f.days = 5;
        f.subjects = {{u"语文"_s, {c.chinese}}, {u"数学"_s, {c.maths}}};
        // The entries still hold the counts the lessons were fixed under.
        f.teachers = {{u"王伟"_s, {{u"七(1)班"_s, u"语文"_s, 6}, {u"七(2)班"_s, u"语文"_s, 6}}},
                      {u"陈芳"_s, {{u"七(1)班"_s, u"数学"_s, 5}, {u"七(2)班"_s, u"数学"_s, 5}}}};
        f.hand_placed = {{2, 1, u"语文"_s, u"王伟"_s}, {3, 1, u"语文"_s, u"王伟"_s},
                         {4, 1, u"语文"_s, u"王伟"_s}, {5, 2, u"语文"_s, u"王伟"_s},
                         {6, 2, u"语文"_s, u"王伟"_s}, {2, 2, u"数学"_s, u"陈芳"_s},
                         {3, 2, u"数学"_s, u"陈芳"_s}};
        open_in_window(f);
        // 保存设置 by classes writes every entry with the weekly count of 科目信息.
        in_assignment_window([](AssignmentWindow& w, QTableView*) {
            QTest::mouseClick(test::child<QPushButton>(w, u"按钮5"_s), Qt::LeftButton);
            QTest::mouseClick(test::child<QPushButton>(w, u"任课_保存"_s), Qt::LeftButton);
        });
        ASSERT_EQ(entries_of(file(), u"王伟"_s),
                  (QStringList{u"七(1)班 语文 "_s + QString::number(c.chinese) + u" 节"_s,
                               u"七(2)班 语文 "_s + QString::number(c.chinese) + u" 节"_s}));

        prompts.clear();
        window->set_schedule_seed(3);
        menu(u"课表|自动排课"_s);
        const QStringList shown = informations();
        ASSERT_EQ(shown.size(), c.lines.isEmpty() ? 1 : 2) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(u"排课完毕"_s)) << shown[0].toStdString();
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(shown[1], (c.lines + QStringList{tail}).join(u"\r\n"_s));
        }
        // Every pin stays where it was.
        for (const test::FixtureLesson& pin : f.hand_placed) {
            EXPECT_TRUE(tt.grid.is_fixed(pin.row, pin.col)) << pin.row << ',' << pin.col;
            EXPECT_EQ(tt.grid.text(pin.row, pin.col), lesson_text(pin.subject, pin.teacher));
        }
        window.reset();
    }
}

}  // namespace
}  // namespace qinghe
