// A change of the school in 学校信息 and the saves around it: every lesson stays at its own
// class, weekday and period or becomes an unplaced lesson, and the file always holds what the
// board shows, under one set of names.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>

#include "app/command_bar_qt.h"
#include "platform/file_io.h"
#include "setup/rename.h"
#include "setup/school_setup_window.h"
#include "support/timetable_seen.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using Answer = Prompts::Answer;
using test::answer_modal;
using test::board_seen;
using test::child;
using test::choose;
using test::file_seen;
using test::Seen;

const QString kUnsavedQuestion = u"课表已经修改,要保存吗?"_s;

QString moved_message(int n) {
    return u"学校信息改变后,有"_s + QString::number(n) +
           u"节课的班级、星期或节次已经不存在,已放入未排课程。"_s;
}

// One grade of 初中 with two classes, two days of 2 + 2 periods. Columns: 1 七(1)班 Monday,
// 2 七(2)班 Monday, 3 七(1)班 Tuesday, 4 七(2)班 Tuesday; rows 2, 3 the morning, 4, 5 the
// afternoon. 七(2)班 has a lesson placed by hand, both classes a "不排" slot, and 张三 one
// lesson still to place.
test::FixtureSchool two_classes() {
    test::FixtureSchool f;
    f.type = u"初中"_s;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}}},
                  {u"赵六"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    f.hand_placed = {{2, 2, u"语文"_s, u"王五"_s}};
    f.placed = {{3, 1, u"数学"_s, u"李四"_s}, {4, 1, u"语文"_s, u"张三"_s},
                {5, 2, u"数学"_s, u"赵六"_s}, {2, 3, u"语文"_s, u"张三"_s},
                {4, 4, u"语文"_s, u"王五"_s}, {5, 3, u"数学"_s, u"李四"_s}};
    f.excluded = {{2, 1}, {3, 4}};
    f.extra = {{u"未排课程"_s, u"张三"_s, u"七(1)班 语文 1 节"_s},
               {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    return f;
}

class SchoolChange : public test::MainWindowOnSchool {
  protected:
    // 学校信息 opened from the menu; `change` edits it, then 保存 is clicked.
    void save_school(const std::function<void(SchoolSetupWindow&)>& change) {
        answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow& w) {
            change(w);
            QTest::mouseClick(child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
        });
        window->commands().item(u"设置|学校信息"_s)->trigger();
    }
    void save_timetable_from_menu() { window->commands().item(u"文件|保存"_s)->trigger(); }
};

void set_grade_cell(SchoolSetupWindow& w, int column, const QString& text) {
    auto* grid = child<QTableWidget>(w, u"高级表格1"_s);
    ASSERT_NE(grid->item(0, column), nullptr);
    grid->item(0, column)->setText(text);
}

// Every row: a new school frame saved in 学校信息, then 文件|保存. Each lesson of the board
// keeps its class, weekday and period where the new frame still has them, hand-placed marks
// and "不排" slots too; the others become unplaced lessons of their teacher and class, and the
// user is told how many. The file says the same as the board after the change, after 文件|保存
// and when it is opened again.
TEST_F(SchoolChange, LessonsFollowTheirClassWeekdayAndPeriod) {
    const struct {
        const char* what;
        std::function<void(SchoolSetupWindow&)> change;
        int moved;
    } cases[] = {
        {"one class of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"1"_s); }, 3},
        {"three classes of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"3"_s); }, 0},
        {"one morning period of two", [](SchoolSetupWindow& w) { set_grade_cell(w, 2, u"1"_s); },
         1},
        {"a third morning period", [](SchoolSetupWindow& w) { set_grade_cell(w, 2, u"3"_s); }, 0},
        {"an evening period", [](SchoolSetupWindow& w) { set_grade_cell(w, 4, u"1"_s); }, 0},
        {"one day of two",
         [](SchoolSetupWindow& w) { choose(child<QComboBox>(w, u"组合框3"_s), u"1"_s); }, 3},
        {"a second grade",
         [](SchoolSetupWindow& w) { choose(child<QComboBox>(w, u"组合框2"_s), u"2"_s); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen before = board_seen(tt);
        ASSERT_EQ(file_seen(path), before);
        ASSERT_EQ(before.placed.size(), 7);

        save_school(c.change);
        const Seen after = board_seen(tt);
        QStringList messages = {u"已经保存!"_s};
        if (c.moved > 0) messages.prepend(moved_message(c.moved));
        EXPECT_EQ(prompts.messages(), messages);
        ASSERT_NE(after.classes, QStringList()) << "the frame was built";

        // What stayed is exactly what has its place still; the rest is unplaced, none lost.
        Seen expected = after;
        expected.placed.clear();
        expected.excluded.clear();
        expected.unplaced = before.unplaced;
        for (const QString& p : before.placed) {
            const QString place = p.section(u' ', 0, 2);
            if (after.has_place(place)) {
                expected.placed.append(p);
            } else {
                const QStringList f = p.split(u' ');
                expected.unplaced.append(f[4] + u' ' + f[0] + u' ' + f[3]);
            }
        }
        for (const QString& x : before.excluded) {
            if (after.has_place(x)) expected.excluded.append(x);
        }
        expected.unplaced_total = before.unplaced_total + c.moved;
        expected.sort();
        EXPECT_EQ(after, expected);
        EXPECT_EQ(after.lessons(), before.lessons());
        EXPECT_EQ(after.unplaced_total, static_cast<int>(after.unplaced.size()));
        EXPECT_EQ(tt.placed_period_count, after.placed.size());
        EXPECT_EQ(file_seen(path), after) << "the file written with the profile";
        EXPECT_FALSE(tt.changed_since_saved());

        prompts.clear();
        save_timetable_from_menu();
        EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
        EXPECT_EQ(file_seen(path), after) << "after 文件|保存";
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        EXPECT_EQ(board_seen(tt), after) << "opened again";
        window.reset();
    }
}

// The question about unsaved work comes before the profile is written; 取消 calls the save off:
// nothing written, nothing said to be saved, the board and its unsaved work as they were.
// 否 drops the work and carries the stored lessons; 是 saves it first and carries it.
TEST_F(SchoolChange, TheQuestionAboutUnsavedWorkComesFirst) {
    const struct {
        const char* what;
        Answer answer;
        bool profile_saved;
        bool work_kept;
    } cases[] = {
        {"取消", Answer::Cancel, false, true},
        {"否", Answer::No, true, false},
        {"是", Answer::Yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen stored = board_seen(tt);
        // Unsaved work: a "不排" slot set on 七(2)班's free Monday afternoon.
        window->commands().item(u"设置|设置不排的节次"_s)->trigger();
        click_cell(4, 2);
        window->commands().item(u"设置|设置不排的节次"_s)->trigger();
        ASSERT_EQ(tt.grid.text(4, 2), kExcludedText);
        ASSERT_TRUE(tt.changed_since_saved());
        const Seen edited = board_seen(tt);
        const QByteArray bytes = *read_whole_file(path);
        prompts.clear();
        prompts.answer_question_or_cancel(c.answer);

        save_school([](SchoolSetupWindow& w) { set_grade_cell(w, 1, u"3"_s); });
        ASSERT_FALSE(prompts.shown().isEmpty());
        EXPECT_EQ(prompts.shown().front().text, kUnsavedQuestion);
        EXPECT_EQ(prompts.messages().contains(u"已经保存!"_s), c.profile_saved);
        const Seen after = board_seen(tt);
        if (!c.profile_saved) {
            EXPECT_EQ(*read_whole_file(path), bytes) << "nothing written";
            EXPECT_EQ(prompts.messages(), QStringList{kUnsavedQuestion})
                << "nothing said to be saved";
            EXPECT_EQ(after, edited);
            EXPECT_TRUE(tt.changed_since_saved());
        } else {
            EXPECT_EQ(after.classes.size(), 3);
            EXPECT_EQ(after.placed, stored.placed);
            EXPECT_EQ(after.excluded.contains(u"七(2)班 星期一 下午1"_s), c.work_kept);
            EXPECT_EQ(file_seen(path), after);
            EXPECT_FALSE(tt.changed_since_saved());
        }

        prompts.clear();
        save_timetable_from_menu();
        EXPECT_EQ(file_seen(path), after) << "after 文件|保存";
        window.reset();
    }
}

// Renames made on the board and waiting for the next save go with the board when the school
// setup reads it again from the file: the board shows the stored names, and the saves after it
// keep the whole file under them.
TEST_F(SchoolChange, RenamesWaitingForTheSaveGoWithTheBoardTheyWereMadeOn) {
    const struct {
        const char* what;
        RenameKind kind;
        QString old_name;
        QString new_name;
    } cases[] = {
        {"teacher", RenameKind::Teacher, u"张三"_s, u"张老师"_s},
        {"subject", RenameKind::Subject, u"数学"_s, u"算术"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_in_window(two_classes());
        const Seen stored = board_seen(tt);
        rename_in_timetable(tt, c.kind, c.old_name, c.new_name);
        ASSERT_NE(board_seen(tt).placed, stored.placed) << "the board shows the new name";
        prompts.answer_question_or_cancel(Answer::No);

        save_school([](SchoolSetupWindow&) {});
        EXPECT_EQ(board_seen(tt), stored) << "the board shows the stored names";
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            prompts.clear();
            save_timetable_from_menu();
            EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});
            EXPECT_EQ(file_seen(path), stored);
            const QString plain = StoreBatch(path, kDataPassword).plain_text();
            EXPECT_FALSE(plain.contains(c.new_name)) << "one name in the whole file";
            EXPECT_TRUE(plain.contains(c.old_name));
        }
        window.reset();
    }
}

}  // namespace
}  // namespace qinghe
