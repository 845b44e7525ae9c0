// Timetable files an earlier version left on everyday roads (a teacher removed, 人工预排 closed
// with 是, the file closed without 文件|保存): they open as what they mean, the next save writes
// that meaning, and only a shape no version writes is refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/file_io.h"
#include "setup/assignment_window.h"
#include "setup/school_setup_window.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/grid_cells.h"
#include "support/timetable_seen.h"
#include "support/window_fixture.h"
#include "timetable/board_restore.h"
#include "timetable/open_timetable.h"
#include "timetable/opening_check.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::board_seen;
using test::file_seen;

// One grade of 初中 with two classes, two days of 2 + 2 periods. Columns: 1 七(1)班 Monday,
// 2 七(2)班 Monday, 3 七(1)班 Tuesday, 4 七(2)班 Tuesday; rows 2, 3 the morning, 4, 5 the
// afternoon. "不排" at (2,1) and (3,4); (3,2) and (2,4) are free. 李明华's lesson at (2,2) is
// placed by hand; 张三 and 李明华 have a lesson each still to place.
test::FixtureSchool saved_school() {
    test::FixtureSchool f;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"李明华"_s, {{u"七(2)班"_s, u"语文"_s}}},
                  {u"赵六"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    f.hand_placed = {{2, 2, u"语文"_s, u"李明华"_s}};
    f.placed = {{3, 1, u"数学"_s, u"李四"_s},   {4, 1, u"语文"_s, u"张三"_s},
                {5, 2, u"数学"_s, u"赵六"_s},   {2, 3, u"语文"_s, u"张三"_s},
                {4, 4, u"语文"_s, u"李明华"_s}, {5, 3, u"数学"_s, u"李四"_s}};
    f.excluded = {{2, 1}, {3, 4}};
    f.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 1 节,"_s},
               {u"未排课程"_s, u"李明华"_s, u"七(2)班 语文 1 节,"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"2"_s}};
    return f;
}

// The lesson at (row, col) becomes one placed by hand.
void pin(test::FixtureSchool& f, int row, int col) {
    for (qsizetype i = 0; i < f.placed.size(); ++i) {
        if (f.placed[i].row == row && f.placed[i].col == col) {
            f.hand_placed.append(f.placed.takeAt(i));
            return;
        }
    }
    ADD_FAILURE() << "no lesson at " << row << "," << col;
}

// Writes the school, then the items as the earlier version left them over what it wrote.
void write_left(const QString& path, const test::FixtureSchool& school,
                const QList<test::FixtureItem>& left) {
    ASSERT_TRUE(school.write(path));
    StoreBatch file(path, kDataPassword);
    for (const test::FixtureItem& item : left) {
        ASSERT_TRUE(file.write(item.section, item.key, item.value));
    }
    ASSERT_TRUE(file.commit());
}

// The two sections a save writes from the board, line by line as stored.
QStringList board_sections(const QString& path) {
    const StoreBatch file(path, kDataPassword);
    QStringList out;
    for (const QString& section : {u"课程表"_s, u"未排课程"_s}) {
        out.append(u'[' + section + u']');
        for (const QString& key : file.keys(section))
            out.append(key + u'=' + file.read(section, key));
    }
    return out;
}

// A cell marked as placed by hand without a lesson in it: whatever is put there later would be
// taken for a hand-placed lesson.
QStringList marks_without_lesson(const OpenTimetable& tt) {
    QStringList out;
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (tt.grid.is_fixed(r, c) && !split_lesson(tt.grid.text(r, c))) {
            out.append(QString::number(r) + u',' + QString::number(c));
        }
    });
    return out;
}

class OlderFiles : public test::MainWindowOnSchool {
  protected:
    void menu(const QString& item_path) {
        QAction* item = window->commands().item(item_path);
        ASSERT_NE(item, nullptr) << item_path.toStdString();
        item->trigger();
    }
    QString meant_path = home.file(u"本意.PKB"_s);
};

// Each row: what the earlier version left over a file it had saved, and what that means (the
// school as a save would have written it). The file opens without a word, shows the meaning,
// and 文件|保存 writes it; opened again it shows the same.
TEST_F(OlderFiles, LeftoversOfEverydayRoadsOpenAsTheyMeanAndTheNextSaveWritesThat) {
    const test::FixtureItem removed_wang{u"未排课程"_s, u"王五"_s, u"七(2)班 数学 2 节,"_s};
    const struct {
        const char* what;
        QList<test::FixtureItem> left;
        std::function<void(test::FixtureSchool&)> meant;
    } cases[] = {
        {"a teacher removed in 教师任课: his unplaced lessons stayed",
         {removed_wang, {u"未排课程"_s, u"未排总节数"_s, u"4"_s}},
         {}},
        {"李明 removed while 李明华 stays: only the removed teacher's lessons go",
         {{u"未排课程"_s, u"李明"_s, u"七(2)班 语文 1 节,"_s},
          {u"未排课程"_s, u"未排总节数"_s, u"3"_s}},
         {}},
        {"删除|教师任课信息: every unplaced lesson goes with the assignments",
         {{u"教师任课设置"_s, u""_s, u""_s}},
         [](test::FixtureSchool& f) {
             f.extra = {{u"未排课程"_s, u"未排总节数"_s, u"0"_s}};
         }},
        {"人工预排 after 临时清除: a mark on a free cell",
         {{u"课程表"_s, u"手工排课"_s, u"2,2,语文,李明华|3,2,语文,李明华|2,4,数学,赵六"_s}},
         {}},
        {"a mark on a 不排 cell",
         {{u"课程表"_s, u"手工排课"_s, u"2,1,数学,李四|2,2,语文,李明华"_s}},
         {}},
        {"人工预排 with renames waiting: the marks carry the new names",
         {{u"课程表"_s, u"手工排课"_s, u"2,2,国文,李明华|4,1,语文,张老师"_s}},
         [](test::FixtureSchool& f) { pin(f, 4, 1); }},
        {"a mark of another lesson than its cell's marks that lesson",
         {{u"课程表"_s, u"手工排课"_s, u"2,2,语文,李明华|5,3,语文,张三"_s}},
         [](test::FixtureSchool& f) { pin(f, 5, 3); }},
        {"all of them in one file",
         {removed_wang,
          {u"未排课程"_s, u"未排总节数"_s, u"4"_s},
          {u"课程表"_s, u"手工排课"_s,
           u"2,1,数学,李四|2,2,国文,李明华|3,2,语文,张三|5,3,语文,张三"_s}},
         [](test::FixtureSchool& f) { pin(f, 5, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FixtureSchool meant = saved_school();
        if (c.meant) c.meant(meant);
        ASSERT_TRUE(meant.write(meant_path));
        write_left(path, saved_school(), c.left);
        ASSERT_FALSE(HasFatalFailure());
        const QByteArray left_bytes = *read_whole_file(path);

        prompts.clear();
        ASSERT_TRUE(load_timetable_file(tt, path, true))
            << prompts.messages().join(u'\n').toStdString();
        EXPECT_EQ(prompts.messages(), QStringList{});
        EXPECT_EQ(*read_whole_file(path), left_bytes) << "opening writes nothing";
        reopen_in_window();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(board_seen(tt), file_seen(meant_path));
        EXPECT_EQ(marks_without_lesson(tt), QStringList{});

        menu(u"文件|保存"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        EXPECT_EQ(board_sections(path), board_sections(meant_path));
        EXPECT_EQ(file_seen(path), file_seen(meant_path));

        reopen_in_window();

        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(board_seen(tt), file_seen(meant_path));
        window.reset();
    }
}

// A shape no version writes stays refused beside the leftovers that open: a lesson stored on a
// "不排" cell would be lost or shown in place of the "不排", and the report names it alone.
TEST_F(OlderFiles, ALessonOnANotScheduledCellIsStillRefused) {
    write_left(path, saved_school(),
               {{u"未排课程"_s, u"王五"_s, u"七(2)班 数学 2 节,"_s},
                {u"课程表"_s, u"手工排课"_s, u"2,2,语文,李明华|3,2,语文,张三"_s},
                {u"排除设置"_s, u"排除位置"_s, u"2,1|3,4|4,4"_s}});
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray bytes = *read_whole_file(path);
    ASSERT_TRUE(OptionsIni().set_backup_enabled(false));
    prompts.clear();
    EXPECT_FALSE(load_timetable_file(tt, path, true));
    EXPECT_EQ(prompts.messages(),
              QStringList{u"课表文件已损坏,打开它会丢失其中的课:\r\n"_s + path +
                          u"\r\n课程表/已排课表中有 1 节课排在排除设置/排除位置的不排节次上"
                          "\r\n未打开课表,课表文件保持不变。"_s});
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(*read_whole_file(path), bytes);
}

// 学校信息 saved with 否 to the question about unsaved work reads the file again: a file with
// an earlier version's leftovers opens, and neither it nor its backup (the file as opened) is
// refused afterwards.
TEST_F(OlderFiles, SchoolSettingsAnsweredNoReopenAFileWithLeftovers) {
    const QString backup = home.file(u"课表(备份).PKB"_s);
    ASSERT_TRUE(OptionsIni().set_backup_enabled(true));
    ASSERT_TRUE(saved_school().write(meant_path));
    write_left(path, saved_school(),
               {{u"未排课程"_s, u"王五"_s, u"七(2)班 数学 2 节,"_s},
                {u"未排课程"_s, u"未排总节数"_s, u"4"_s},
                {u"课程表"_s, u"手工排课"_s, u"2,2,语文,李明华|3,2,语文,张三"_s}});
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray left_bytes = *read_whole_file(path);
    reopen_in_window();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(*read_whole_file(backup), left_bytes);

    // Unsaved work: a "不排" slot on 七(2)班's free Tuesday morning.
    menu(u"设置|设置不排的节次"_s);
    click_cell(2, 4);
    menu(u"设置|设置不排的节次"_s);
    ASSERT_EQ(tt.grid.text(2, 4), kExcludedText);
    prompts.clear();
    prompts.answer_question_or_cancel(Prompts::Answer::No);
    test::answer_modal<SchoolSetupWindow>([](SchoolSetupWindow& w) {
        QTest::mouseClick(test::child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
    });
    menu(u"设置|学校信息"_s);

    EXPECT_TRUE(prompts.messages().contains(u"已经保存!"_s))
        << prompts.messages().join(u'\n').toStdString();
    for (const QString& shown : prompts.messages()) {
        EXPECT_FALSE(shown.contains(u"无法打开"_s) || shown.contains(u"已损坏"_s))
            << shown.toStdString();
    }
    ASSERT_TRUE(tt.is_open());
    EXPECT_EQ(board_seen(tt), file_seen(meant_path));
    EXPECT_EQ(opening_damage(StoreBatch(path, kDataPassword)), QStringList{});
    EXPECT_EQ(opening_damage(StoreBatch(backup, kDataPassword)), QStringList{});

    prompts.clear();
    menu(u"文件|保存"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
    EXPECT_EQ(board_sections(path), board_sections(meant_path));
}

// A teacher an earlier version's removal left unplaced lessons of holds his name no more: the
// next save lets those lessons go, so the name may be given to another teacher, and the save
// writes that teacher's work under it without the leftovers.
TEST_F(OlderFiles, ANameOnlyLeftoversHoldIsFreeToGive) {
    write_left(path, saved_school(),
               {{u"未排课程"_s, u"王五"_s, u"七(2)班 数学 2 节,"_s},
                {u"未排课程"_s, u"未排总节数"_s, u"4"_s}});
    ASSERT_FALSE(HasFatalFailure());
    reopen_in_window();
    ASSERT_FALSE(HasFatalFailure());
    test::answer_modal<AssignmentWindow>([](AssignmentWindow& w) {
        QTableView* grid = test::child<QTableView>(w, u"高级表格1"_s);
        ASSERT_EQ(test::cell_text(grid, 1, 0), u"李四"_s);
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QLineEdit* editor = nullptr;
        for (QLineEdit* open : grid->findChildren<QLineEdit*>()) {
            if (open->isVisible()) editor = open;
        }
        ASSERT_NE(editor, nullptr);
        editor->setText(u"王五"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // Editors commit on a queued call.
        QApplication::processEvents();
        EXPECT_EQ(test::cell_text(grid, 1, 0), u"王五"_s);
    });
    menu(u"设置|教师任课"_s);
    EXPECT_EQ(prompts.messages(), QStringList{});
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{u"李四@王五"_s});

    menu(u"文件|保存"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(file.read(u"教师任课设置"_s, u"教师名单"_s), u"张三,王五,李明华,赵六"_s);
    EXPECT_EQ(file.read(u"教师任课设置"_s, u"王五"_s), u"2|七(1)班 数学 2 节,"_s);
    EXPECT_EQ(file.read(u"未排课程"_s, u"王五"_s), QString());
    EXPECT_EQ(file_seen(path), board_seen(tt));
    EXPECT_EQ(board_seen(tt).unplaced_total, 2);
}

}  // namespace
}  // namespace qinghe
