// Renames made in the setup windows and saved by every road that saves: the file holds the board
// as it was shown, and every other section takes each rename once, in the order they were made.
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
#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "setup/assignment_window.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "store/item_store.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/timetable_files.h"
#include "support/window_fixture.h"
#include "timetable/lesson_list.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

struct Step {
    QString from;
    QString to;
};
using NameMap = std::function<QString(const QString&)>;

QString same(const QString& name) {
    return name;
}

// What a name of the school is called after the steps, each taking the name as the steps
// before it left it: the meaning the board shows, worked out here without the program.
NameMap after_steps(const std::vector<Step>& steps) {
    return [steps](const QString& name) {
        QString now = name;
        for (const Step& s : steps) {
            if (now == s.from) now = s.to;
        }
        return now;
    };
}

// One grade of two classes, two days of three periods: columns 1 七(1)班 and 2 七(2)班 on day 1,
// 3 and 4 on day 2. 李明 stands inside 李明华 and 数学 inside 应用数学. Two lessons are placed
// by hand and two wait unplaced. Every name passes through the maps, so the school written with
// the names the steps leave is what the saved file must hold.
test::FixtureSchool school(const NameMap& teacher, const NameMap& subject) {
    const QString yw = subject(u"语文"_s), sx = subject(u"数学"_s), yy = subject(u"应用数学"_s);
    const QString zs = teacher(u"张三"_s), ls = teacher(u"李四"_s), lm = teacher(u"李明"_s),
                  lmh = teacher(u"李明华"_s);
    test::FixtureSchool f;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.grades = {{2, u"3+0+0"_s}};
    f.days = 2;
    f.subjects = {{yw, {3}}, {sx, {2}}, {yy, {1}}};
    f.teachers = {{zs, {{u"七(1)班"_s, yw}, {u"七(2)班"_s, yw}}},
                  {ls, {{u"七(1)班"_s, sx}, {u"七(2)班"_s, sx}}},
                  {lm, {{u"七(1)班"_s, yy}}},
                  {lmh, {{u"七(2)班"_s, yy}}}};
    f.placed = {{2, 1, yw, zs}, {3, 1, sx, ls},  {4, 1, yy, lm}, {3, 3, sx, ls},
                {3, 2, yw, zs}, {4, 2, yy, lmh}, {2, 4, yw, zs}};
    f.hand_placed = {{2, 3, yw, zs}, {2, 2, sx, ls}};
    f.conditions = {
        {u"科目条件"_s, sx + u",排在前,2,否|"_s + yw + u",同节课内错开,"_s + sx + u",否|"_s + yy +
                            u",一天不超过,1,否"_s},
        {u"教师条件"_s, zs + u",一天不超过,2,否|"_s + lm + u",尽量错开,"_s + lmh + u",否"_s},
        {u"班级条件"_s, u"七(1)班 "_s + yw + u",不排在,星期二,否"_s},
    };
    f.extra = {
        {u"未排课程"_s, zs, u"七(1)班 "_s + yw + u" 1 节,"_s},
        {u"未排课程"_s, ls, u"七(2)班 "_s + sx + u" 1 节,"_s},
        {u"未排课程"_s, u"未排总节数"_s, u"2"_s},
        {u"老师条件复杂度"_s, zs, u"1"_s},
        {u"老师条件复杂度"_s, lm, u"1"_s},
        {u"班级任课"_s, u"七(1)班班主任教师"_s, zs},
        {u"班级任课"_s, u"七(2)班班主任教师"_s, lmh},
        {u"分组设置"_s, u"老师组"_s, u"语文组,"_s},
        {u"老师分组"_s, u"语文组"_s, zs + u',' + lm + u','},
    };
    return f;
}

// Every section of the plain text, its lines sorted: a renamed key keeps its place, a key
// written anew goes last, and either way the section means the same.
QMap<QString, QStringList> sections_of(const QString& path) {
    const auto plain = decrypt_store_bytes(test::file_bytes(path), kDataPassword);
    QMap<QString, QStringList> out;
    if (!plain) return out;
    QString section;
    for (const QString& line : decode_gbk(*plain).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[')) {
            section = line;
            out[section];
        } else {
            out[section].append(line);
        }
    }
    for (QStringList& lines : out) lines.sort();
    return out;
}

class RenamesSavedOnce : public test::MainWindowOnSchool {
  public:
    using test::MainWindowOnSchool::prompts;
    using test::MainWindowOnSchool::window;

    void menu(const QString& item_path) {
        QAction* item = window->commands().item(item_path);
        ASSERT_NE(item, nullptr) << item_path.toStdString();
        item->trigger();
    }

    // The board as shown, in the stored record form, row by row: every lesson, then the ones
    // placed by hand.
    QStringList board_records() const {
        QStringList placed, fixed;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (const auto lesson = split_lesson(tt.grid.text(r, c))) {
                const QString record = QString::number(r) + u',' + QString::number(c) + u',' +
                                       lesson->subject + u',' + lesson->teacher;
                placed.append(record);
                if (tt.grid.is_fixed(r, c)) fixed.append(record);
            }
        });
        return {placed.join(u'|'), fixed.join(u'|')};
    }
    QStringList shown_unplaced() const {
        QStringList out;
        for (const LessonEntry& e : tt.lesson_list) out.append(e.teacher + u'=' + e.subject);
        out.append(u"未排总节数="_s + QString::number(tt.unplaced_period_count));
        return out;
    }
    QStringList stored_board() const {
        const StoreBatch file(path, kDataPassword);
        return {file.read(u"课程表"_s, u"已排课表"_s), file.read(u"课程表"_s, u"手工排课"_s)};
    }
    QStringList stored_unplaced() const {
        const StoreBatch file(path, kDataPassword);
        QStringList out;
        for (const QString& key : file.keys(u"未排课程"_s)) {
            if (key != u"未排总节数"_s) out.append(key + u'=' + file.read(u"未排课程"_s, key));
        }
        out.append(u"未排总节数="_s + file.read(u"未排课程"_s, u"未排总节数"_s));
        return out;
    }
};

// The row of the first column that shows `name`, from `first_row` on.
int row_showing(QTableView* grid, int first_row, const QString& name) {
    int row = first_row;
    while (row < test::row_count(grid) && test::cell_text(grid, row, 0) != name) ++row;
    EXPECT_LT(row, test::row_count(grid)) << name.toStdString();
    return row;
}

// A subject's new name typed over its cell of 科目信息, committed as its editor commits it.
void rename_subject(QTableView* grid, const Step& step) {
    const int row = row_showing(grid, 1, step.from);
    test::click_cell(grid, row, 0);
    test::commit_text(grid, row, 0, step.to);
    EXPECT_EQ(test::cell_text(grid, row, 0), step.to);
}

// A teacher's new name typed into the editor a double click opens in the grid by teachers.
void rename_teacher(QTableView* grid, const Step& step) {
    const int row = row_showing(grid, 0, step.from);
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // An editor closed before waits for its deletion beside the one just opened.
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : grid->findChildren<QLineEdit*>()) {
        if (open->isVisible()) editor = open;
    }
    ASSERT_NE(editor, nullptr);
    editor->setText(step.to);
    QTest::keyClick(editor, Qt::Key_Return);
    // Editors commit on a queued call.
    QApplication::processEvents();
    EXPECT_EQ(test::cell_text(grid, row, 0), step.to);
}

TEST_F(RenamesSavedOnce, TheSavedFileHoldsTheBoardAsShownAndEveryRenameOnce) {
    const struct {
        const char* what;
        std::vector<Step> subjects;  // typed in 科目信息, in this order
        std::vector<Step> teachers;  // typed in 教师任课, in this order
    } cases[] = {
        {"two teachers swapped through a spare name",
         {},
         {{u"李四"_s, u"临时"_s}, {u"张三"_s, u"李四"_s}, {u"临时"_s, u"张三"_s}}},
        {"a teacher's name freed and given to another",
         {},
         {{u"张三"_s, u"王五"_s}, {u"李四"_s, u"张三"_s}}},
        {"李明 and 李明华 swapped: the longer name is a name of its own",
         {},
         {{u"李明"_s, u"临时"_s}, {u"李明华"_s, u"李明"_s}, {u"临时"_s, u"李明华"_s}}},
        {"a subject's name freed and given to another",
         {{u"语文"_s, u"国文"_s}, {u"数学"_s, u"语文"_s}},
         {}},
        {"two subjects swapped, two teachers handed on",
         {{u"数学"_s, u"临时科"_s}, {u"语文"_s, u"数学"_s}, {u"临时科"_s, u"语文"_s}},
         {{u"张三"_s, u"王五"_s}, {u"李四"_s, u"张三"_s}}},
        {"one rename beside its decoy", {{u"数学"_s, u"算术"_s}}, {{u"李明"_s, u"李明亮"_s}}},
    };
    // The roads a save takes; each ends in the one save of the timetable.
    const struct {
        const char* what;
        std::function<void(RenamesSavedOnce&)> save;
        QStringList messages;
    } roads[] = {
        {"文件|保存", [](RenamesSavedOnce& t) { t.menu(u"文件|保存"_s); }, {u"已经保存!"_s}},
        {"the tool bar's 保存",
         [](RenamesSavedOnce& t) { test::click_tool(*t.window, u"保存"_s); },
         {u"已经保存!"_s}},
        {"是 to the question before 文件|打开, the dialog then cancelled",
         [](RenamesSavedOnce& t) {
             t.prompts.answer_question_or_cancel(Prompts::Answer::Yes);
             t.prompts.answer_path(QString());
             t.menu(u"文件|打开"_s);
         },
         {u"课表已经修改,要保存吗?"_s, u"已经保存!"_s}},
        {"是 to the question before 文件|新建, the name then cancelled",
         [](RenamesSavedOnce& t) {
             t.prompts.answer_question_or_cancel(Prompts::Answer::Yes);
             t.menu(u"文件|新建"_s);
         },
         {u"课表已经修改,要保存吗?"_s, u"已经保存!"_s}},
        {"是 to the question before 学校信息 is saved unchanged",
         [](RenamesSavedOnce& t) {
             t.prompts.answer_question_or_cancel(Prompts::Answer::Yes);
             test::answer_modal<SchoolSetupWindow>([](SchoolSetupWindow& w) {
                 QTest::mouseClick(test::child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
             });
             t.menu(u"设置|学校信息"_s);
         },
         {u"课表已经修改,要保存吗?"_s, u"已经保存!"_s, u"已经保存!"_s}},
        {"是 to the question on quitting",
         [](RenamesSavedOnce& t) {
             t.prompts.answer_question_or_cancel(Prompts::Answer::Yes);
             t.menu(u"文件|退出"_s);
         },
         {u"课表已经修改,要保存吗?"_s, u"已经保存!"_s}},
    };
    const test::FixtureSchool before = school(same, same);
    const QString expected_path = home.file(u"期望.PKB"_s);
    for (const auto& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(road.what);
            SCOPED_TRACE(c.what);
            // The file a school with the new names from the start would have: the rest of the saved
            // file must read the same, section by section.
            const test::FixtureSchool after =
                school(after_steps(c.teachers), after_steps(c.subjects));
            ASSERT_TRUE(after.write(expected_path));
            open_in_window(before);
            ASSERT_FALSE(HasFatalFailure());

            if (!c.subjects.empty()) {
                test::answer_modal<SubjectSettingsWindow>([&](SubjectSettingsWindow& w) {
                    QTableView* grid = test::child<QTableView>(w, u"高级表格1"_s);
                    for (const Step& s : c.subjects) rename_subject(grid, s);
                });
                menu(u"设置|科目信息"_s);
            }
            if (!c.teachers.empty()) {
                test::answer_modal<AssignmentWindow>([&](AssignmentWindow& w) {
                    QTableView* grid = test::child<QTableView>(w, u"高级表格1"_s);
                    for (const Step& s : c.teachers) rename_teacher(grid, s);
                });
                menu(u"设置|教师任课"_s);
            }
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(tt.pending_subject_renames.size(), qsizetype(c.subjects.size()));
            EXPECT_EQ(tt.pending_teacher_renames.size(), qsizetype(c.teachers.size()));
            // The board shows the lessons under the names the steps gave them.
            const QStringList board = board_records();
            const QStringList unplaced = shown_unplaced();
            EXPECT_EQ(prompts.messages(), QStringList{});

            prompts.clear();
            road.save(*this);
            EXPECT_EQ(prompts.messages(), road.messages);
            EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
            EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
            EXPECT_EQ(stored_board(), board);
            EXPECT_EQ(stored_unplaced(), unplaced);

            // The board and the rest of the file as a school named so from the start has them.
            QMap<QString, QStringList> saved = sections_of(path);
            QMap<QString, QStringList> expected = sections_of(expected_path);
            EXPECT_EQ(saved.take(u"[课程表]"_s), expected.take(u"[课程表]"_s));
            EXPECT_EQ(saved.take(u"[未排课程]"_s), expected.take(u"[未排课程]"_s));
            EXPECT_EQ(saved.keys(), expected.keys());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
            }

            // Opened again, the board is the one that was shown.
            reopen_in_window();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(board_records(), board);
            EXPECT_EQ(shown_unplaced(), unplaced);
            window.reset();
        }
    }
}

}  // namespace
}  // namespace qinghe
