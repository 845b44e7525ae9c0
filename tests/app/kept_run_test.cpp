// The road every school takes: 自动排, a change through a window or on the board, 自动排 again.
// The second request answers for the school as it is now: it breaks no condition and places as
// many lessons as the same request on a freshly opened copy of the file, while a run kept from
// before the change would bring back the old school's cells.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <optional>
#include <utility>

#include "app/command_bar_qt.h"
#include "board/preplace_window.h"
#include "scheduling/conditions_window.h"
#include "scheduling/engine.h"
#include "setup/assignment_window.h"
#include "setup/class_head_window.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "support/grid_cells.h"
#include "support/schedule_checker.h"
#include "support/window_fixture.h"
#include "timetable/board_grid.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::answer_modal;
using test::child;

constexpr std::uint64_t kFirstSeed = 5;
constexpr std::uint64_t kSecondSeed = 9;

// One grade of two classes, five days of 3 + 3 periods: 60 cells for 30 lessons, so every
// request ends below the threshold on its best run and keeps it. 体育 has no teacher yet and
// 音乐 is part-time, so neither is scheduled. 张三 has a part-time duty of 语文 beside his classes.
test::FixtureSchool half_full_school() {
    test::FixtureSchool f;
    f.grades = {{2, u"3+3+0"_s}};
    f.days = 5;
    f.term = u"2025-2026学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.subjects = {{u"语文"_s, {6}},
                  {u"数学"_s, {5}},
                  {u"英语"_s, {4}},
                  {u"体育"_s, {2}},
                  {u"音乐"_s, {1}, true}};
    f.teachers = {
        {u"张三"_s,
         {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}, {u"兼职"_s, u"语文"_s, 2}}},
        {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}},
        {u"王五"_s, {{u"七(1)班"_s, u"英语"_s}, {u"七(2)班"_s, u"英语"_s}}},
        {u"赵六"_s, {{u"七(1)班"_s, u"音乐"_s}, {u"七(2)班"_s, u"音乐"_s}}}};
    return f;
}

// The data cells holding a lesson, in grid order.
QList<GridPos> lesson_cells(const MasterGrid& grid) {
    QList<GridPos> out;
    grid.for_each_data_cell([&](int r, int c) {
        if (split_lesson(grid.text(r, c))) out.append({r, c});
    });
    return out;
}

class KeptRun : public test::MainWindowOnSchool {
  protected:
    void run_command(const QString& path) { window->commands().item(path)->trigger(); }
    void schedule(std::uint64_t seed) {
        window->set_schedule_seed(seed);
        run_command(u"课表|自动排课"_s);
    }
    void click(QWidget& w, const QString& name) {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    StoreBatch file() const { return StoreBatch(path, kDataPassword); }

    // The board as the first request left it.
    MasterGrid kept_grid;
};

TEST_F(KeptRun, ASecondRequestAnswersForTheSchoolAsItIsNow) {
    struct Row {
        const char* what;
        // Changes the school through the program, knowing the board the first request left.
        std::function<void()> change;
    };
    const Row rows[] = {
        {"限制条件: 张三 only in periods 1 and 2",
         [this] {
             answer_modal<ConditionsWindow>([this](ConditionsWindow& w) {
                 child<QTabWidget>(w, u"高级选择夹1"_s)->setCurrentIndex(1);
                 const std::pair<const char*, const char*> boxes[] = {{"组合框5", "张三"},
                                                                      {"组合框6", "排在前"},
                                                                      {"组合框7", "2"},
                                                                      {"组合框8", "否"}};
                 for (const auto& [name, value] : boxes) {
                     auto* box = child<QComboBox>(w, QString::fromUtf8(name));
                     const QSignalBlocker quiet(box);
                     box->setCurrentIndex(box->findText(QString::fromUtf8(value)));
                     if (box->isEditable()) box->setEditText(QString::fromUtf8(value));
                 }
                 click(w, u"按钮10"_s);
                 click(w, u"按钮2"_s);
             });
             run_command(u"设置|限制条件"_s);
             ASSERT_EQ(file().read(u"条件设置"_s, u"教师条件"_s), u"张三,排在前,2,否"_s);
         }},
        {"学校信息: a third class in 七年级",
         [this] {
             answer_modal<SchoolSetupWindow>([this](SchoolSetupWindow& w) {
                 auto* grades = child<QTableWidget>(w, u"高级表格1"_s);
                 ASSERT_NE(grades->item(0, 1), nullptr);
                 grades->item(0, 1)->setText(u"3"_s);
                 click(w, u"按钮4"_s);
             });
             run_command(u"设置|学校信息"_s);
             ASSERT_EQ(tt.grid.class_count(), 3);
         }},
        {"教师任课: 王五 hands 七(2)班 英语 to 孙七",
         [this] {
             answer_modal<AssignmentWindow>([this](AssignmentWindow& w) {
                 auto* grid = child<QTableView>(w, u"高级表格1"_s);
                 // Typing goes to the grid of the window in front, as it does for a user; after
                 // a request the main window may still hold the focus here.
                 QApplication::setActiveWindow(&w);
                 grid->setFocus();
                 ASSERT_EQ(test::cell_text(grid, 2, 3), u"七(2)班 英语 4 节"_s);
                 test::click_cell(grid, 2, 3);
                 QTest::keyClick(grid, Qt::Key_Delete);
                 click(w, u"按钮3"_s);
                 const int row = test::row_count(grid) - 1;
                 test::type_into_cell(grid, row, 0, u"孙七"_s);
                 test::type_into_cell(grid, row, 2, u"七(2)班 英语 4 节"_s);
                 click(w, u"任课_保存"_s);
             });
             run_command(u"设置|教师任课"_s);
             ASSERT_EQ(file().read(u"教师任课设置"_s, u"王五"_s), u"4|七(1)班 英语 4 节,"_s);
             ASSERT_EQ(file().read(u"教师任课设置"_s, u"孙七"_s), u"4|七(2)班 英语 4 节,"_s);
         }},
        {"科目信息: 英语 no longer scheduled",
         [this] {
             answer_modal<SubjectSettingsWindow>([this](SubjectSettingsWindow& w) {
                 auto* grid = child<QTableView>(w, u"高级表格1"_s);
                 test::click_cell(grid, 3, 2);
                 ASSERT_EQ(test::cell_text(grid, 3, 0), u"英语"_s);
                 child<QAction>(w, u"本行不排入课表"_s)->trigger();
                 click(w, u"科目_保存"_s);
             });
             run_command(u"设置|科目信息"_s);
             ASSERT_EQ(file().read(u"兼职科目"_s, u"兼职"_s), u"英语,音乐,"_s);
         }},
        {"不排 on three cells that held lessons",
         [this] {
             run_command(u"课表|临时清除|自动排的课"_s);
             run_command(u"设置|设置不排的节次"_s);
             const QList<GridPos> held = lesson_cells(kept_grid);
             ASSERT_GE(held.size(), 3);
             for (int i = 0; i < 3; ++i) click_cell(held[i].row, held[i].col);
             run_command(u"设置|设置不排的节次"_s);
             for (int i = 0; i < 3; ++i)
                 ASSERT_EQ(tt.grid.text(held[i].row, held[i].col), kExcludedText);
         }},
        {"人工预排: 张三's 语文 where 七(1)班 had another lesson",
         [this] {
             run_command(u"课表|临时清除|自动排的课"_s);
             std::optional<GridPos> at;
             for (const GridPos& p : lesson_cells(kept_grid)) {
                 const auto lesson = split_lesson(kept_grid.text(p.row, p.col));
                 if (kept_grid.class_of_column(p.col) == u"七(1)班"_s &&
                     lesson->teacher != u"张三"_s) {
                     at = p;
                     break;
                 }
             }
             ASSERT_TRUE(at.has_value());
             run_command(u"课表|人工预排"_s);
             auto* preplace = window->findChild<PreplaceWindow*>();
             ASSERT_NE(preplace, nullptr);
             test::choose(child<QComboBox>(*preplace, u"班级组合框"_s), u"七(1)班"_s);
             test::choose(child<QComboBox>(*preplace, u"科目组合框"_s), u"语文"_s);
             click_cell(at->row, at->col);
             ASSERT_EQ(tt.grid.text(at->row, at->col), lesson_text(u"语文"_s, u"张三"_s));
             ASSERT_TRUE(tt.grid.is_fixed(at->row, at->col));
             prompts.answer_question(true);
             click(*preplace, u"按钮1"_s);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        open_in_window(half_full_school());
        schedule(kFirstSeed);
        ASSERT_EQ(tt.schedule_run_results.size(), 1) << "the first request kept its best run";
        ASSERT_EQ(count_lessons(tt.grid), 30);
        kept_grid = tt.grid;
        run_command(u"文件|保存"_s);

        row.change();
        // What the change left is in the file, and a copy of it opens as a fresh program would.
        run_command(u"文件|保存"_s);
        ASSERT_FALSE(tt.changed_since_saved());
        const QString copy = home.file(u"副本.PKB"_s);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        prompts.clear();

        schedule(kSecondSeed);
        EXPECT_EQ(test::check_schedule(tt, file()), QStringList{});

        RecordedTimetable fresh;
        ASSERT_TRUE(load_timetable_file(fresh, copy, true));
        fresh.schedule_run_count = 0;
        run_auto_schedule(fresh, kSecondSeed);
        EXPECT_EQ(test::check_schedule(fresh, StoreBatch(copy, kDataPassword)), QStringList{});
        EXPECT_EQ(count_lessons(tt.grid), count_lessons(fresh.grid));
        EXPECT_EQ(tt.unplaced_period_count, fresh.unplaced_period_count);
        // A request is reproducible from its seed: with nothing of the old school left over, the
        // two boards are one, lesson for lesson.
        EXPECT_EQ(tt.grid.texts(), fresh.grid.texts());
        window.reset();
    }
}

// With nothing changed, or after saves that write the file anew in another form or write what no
// request reads, the run kept from the first request still takes part in the second and, as the
// earliest of equal runs, stands.
TEST_F(KeptRun, ASaveThatChangesNothingARequestReadsKeepsTheRun) {
    struct Row {
        const char* what;
        std::function<void()> save;
    };
    const auto save_assignments = [this](const char16_t* layout_button) {
        answer_modal<AssignmentWindow>([this, layout_button](AssignmentWindow& w) {
            click(w, QString::fromUtf16(layout_button));
            click(w, u"任课_保存"_s);
        });
        run_command(u"设置|教师任课"_s);
    };
    const Row rows[] = {
        {"nothing changed", [] {}},
        {"教师任课: 班级课程, then 保存设置 with no edit",
         [&] {
             save_assignments(u"按钮5");
             // The save by classes writes the entries without the final ",", and a part-time
             // duty, whose column comes first, before the classes.
             ASSERT_EQ(file().read(u"教师任课设置"_s, u"张三"_s),
                       u"12|兼职 语文  节,七(1)班 语文 6 节,七(2)班 语文 6 节"_s);
         }},
        {"教师任课: 老师任课, then 保存设置 with no edit",
         [&] {
             save_assignments(u"按钮4");
             ASSERT_EQ(file().read(u"教师任课设置"_s, u"张三"_s),
                       u"14|七(1)班 语文 6 节,七(2)班 语文 6 节,兼职 语文 2 节,"_s);
         }},
        {"班主任: 张三 heads 七(1)班",
         [this] {
             answer_modal<ClassHeadWindow>([this](ClassHeadWindow& w) {
                 auto* classes = child<QListWidget>(w, u"列表框1"_s);
                 classes->setCurrentItem(classes->findItems(u"七(1)班"_s, Qt::MatchExactly)[0]);
                 auto* teachers = child<QListWidget>(w, u"列表框2"_s);
                 teachers->setCurrentItem(teachers->findItems(u"张三"_s, Qt::MatchExactly)[0]);
                 click(w, u"按钮1"_s);
                 w.accept();
             });
             run_command(u"设置|班主任"_s);
             ASSERT_EQ(file().read(u"班级任课"_s, u"七(1)班班主任教师"_s), u"张三"_s);
         }},
        {"科目信息: 体育, which nobody teaches, 3 periods a week",
         [this] {
             answer_modal<SubjectSettingsWindow>([this](SubjectSettingsWindow& w) {
                 auto* grid = child<QTableView>(w, u"高级表格1"_s);
                 ASSERT_EQ(test::cell_text(grid, 4, 0), u"体育"_s);
                 ASSERT_TRUE(test::commit_text(grid, 4, 2, u"3"_s));
                 click(w, u"科目_保存"_s);
             });
             run_command(u"设置|科目信息"_s);
             ASSERT_EQ(file().read(u"各科周课时设置"_s, u"七年级体育节数"_s), u"3"_s);
         }},
        {"限制条件: 保存 with no condition entered",
         [this] {
             ASSERT_TRUE(file().keys(u"条件设置"_s).isEmpty());
             answer_modal<ConditionsWindow>([this](ConditionsWindow& w) { click(w, u"按钮2"_s); });
             run_command(u"设置|限制条件"_s);
             ASSERT_FALSE(file().keys(u"条件设置"_s).isEmpty());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        open_in_window(half_full_school());
        schedule(kFirstSeed);
        ASSERT_EQ(tt.schedule_run_results.size(), 1);
        ASSERT_EQ(count_lessons(tt.grid), 30);
        const QStringList first = tt.grid.texts();
        run_command(u"文件|保存"_s);

        row.save();
        run_command(u"文件|保存"_s);
        ASSERT_FALSE(tt.changed_since_saved());
        prompts.clear();

        schedule(kSecondSeed);
        EXPECT_EQ(tt.grid.texts(), first);
        EXPECT_EQ(test::check_schedule(tt, file()), QStringList{});
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(
            prompts.messages()[0].startsWith(u"排课完毕,应排节数60节,已排完30节,还有0节未排。"_s))
            << prompts.messages()[0].toStdString();
        window.reset();
    }
}

}  // namespace
}  // namespace qinghe
