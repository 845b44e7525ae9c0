// A school described only through the windows of the guided setup, one 下一步 after another,
// schedules without a single broken condition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "scheduling/conditions_window.h"
#include "setup/assignment_window.h"
#include "setup/class_head_window.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "setup/teacher_group_window.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace test;

// The ASSERT returns only from this helper, so a missing button is reported as a fatal failure,
// yet the calling step carries on with its next line.
void click_button(QWidget& w, const QString& name) {
    auto* button = child<QPushButton>(w, name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The windows seen, in the order they were answered.
struct Walk {
    // Each answering step appends its window's title before doing anything else, so a walk that
    // stalls still shows how far it got.
    QStringList windows;
};

// Last link of the chain: it arms no further answer and leaves the window through reject, so no
// condition is entered.
void answer_conditions(Walk& walk) {
    answer_modal<ConditionsWindow>([&walk](ConditionsWindow& w) {
        walk.windows.append(w.windowTitle());
        w.reject();
    });
}

void answer_class_heads(Walk& walk) {
    answer_modal<ClassHeadWindow>([&walk](ClassHeadWindow& w) {
        walk.windows.append(w.windowTitle());
        // The answer for the next window is armed before the click that leads to it. In the other
        // order that window could open with nothing there to answer it. Every step before the last
        // keeps this order.
        answer_conditions(walk);
        click_button(w, QStringLiteral("按钮2"));
    });
}

void answer_groups(Walk& walk) {
    answer_modal<TeacherGroupWindow>([&walk](TeacherGroupWindow& w) {
        walk.windows.append(w.windowTitle());
        answer_class_heads(walk);
        click_button(w, QStringLiteral("按钮6"));
    });
}

// Four teachers, each teaching one subject in one class: every cell of the week has a lesson.
void answer_assignments(Walk& walk) {
    answer_modal<AssignmentWindow>([&walk](AssignmentWindow& w) {
        walk.windows.append(w.windowTitle());
        auto* grid = child<QTableView>(w, QStringLiteral("高级表格1"));
        ASSERT_NE(grid, nullptr);
        const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                   QStringLiteral("丁")};
        // Entry i belongs to name i. Each class gets 3 + 3 = 6 periods, and the four teachers
        // together 12.
        const QStringList entries = {
            QStringLiteral("七(1)班 语文 3 节"), QStringLiteral("七(1)班 数学 3 节"),
            QStringLiteral("七(2)班 语文 3 节"), QStringLiteral("七(2)班 数学 3 节")};
        for (int i = 0; i < names.size(); ++i) {
            // 添加教师 gives the first row; Enter at the last row gives the next ones.
            if (row_count(grid) < i + 1) click_button(w, QStringLiteral("按钮3"));
            // Typing needs row i to exist already, so the step stops here rather than type into a
            // missing row.
            ASSERT_GE(row_count(grid), i + 1);
            type_into_cell(grid, i, 0, names[i]);
            type_into_cell(grid, i, 2, entries[i]);
            // Column 1 is never typed: the window fills it from the entry, so 七(1)班 语文 3 节 must
            // show 3.
            EXPECT_EQ(cell_text(grid, i, 1), QStringLiteral("3")) << i;
        }
        answer_groups(walk);
        click_button(w, QStringLiteral("任课_下一步"));
    });
}

// 语文 3 and 数学 3 periods a week in the one grade.
void answer_subjects(Walk& walk) {
    answer_modal<SubjectSettingsWindow>([&walk](SubjectSettingsWindow& w) {
        walk.windows.append(w.windowTitle());
        auto* grid = child<QTableView>(w, QStringLiteral("高级表格1"));
        ASSERT_NE(grid, nullptr);
        // 语文 is already in the first subject row, so only its periods are typed, while 数学 needs
        // its name as well. Subjects start at row 1 here, unlike the teachers, who start at row 0.
        ASSERT_EQ(cell_text(grid, 1, 0), QStringLiteral("语文"));
        // Enter on the last subject gives a new row below it.
        type_into_cell(grid, 1, 2, QStringLiteral("3"));
        type_into_cell(grid, 2, 0, QStringLiteral("数学"));
        type_into_cell(grid, 2, 2, QStringLiteral("3"));
        answer_assignments(walk);
        click_button(w, QStringLiteral("科目_下一步"));
    });
}

TEST(GuidedSetup, ASchoolDescribedOnlyThroughTheWindowsSchedulesCleanly) {
    TempHome home;
    PromptRecorder prompts;
    OpenTimetable tt;
    MainWindow window(tt);
    // A fixed seed keeps the scheduling run the same from one test run to the next.
    window.set_schedule_seed(3);
    window.set_program_end([](int) {});
    window.show();

    // The armed answers hold this object by reference, so it must outlive the whole chain of
    // windows.
    Walk walk;
    // Both the name for the new timetable and the answer to the first window must be waiting
    // before new_timetable is called.
    prompts.answer_text(QStringLiteral("向导课表"));
    answer_modal<SchoolSetupWindow>([&walk](SchoolSetupWindow& w) {
        walk.windows.append(w.windowTitle());
        fill_school_setup(w);
        answer_subjects(walk);
        click_button(w, QStringLiteral("班级_下一步"));
    });
    ASSERT_TRUE(new_timetable(tt));
    // Each step opens once the window before it has closed.
    for (int i = 0; i < 200 && walk.windows.size() < 6; ++i) QApplication::processEvents();
    // The wait above is bounded, so a chain that breaks off ends up here with a shorter list
    // instead of hanging. Comparing whole lists also catches a window that came out of order.
    EXPECT_EQ(walk.windows, (QStringList{QStringLiteral("学校设置"), QStringLiteral("科目设置"),
                                         QStringLiteral("教师任课设置"), QStringLiteral("老师分组"),
                                         QStringLiteral("班主任"), QStringLiteral("排课条件")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompts.messages(), QStringList{}) << prompts.messages().join(u'|').toStdString();

    const QString path = tt.current_timetable_path();
    {
        // This reader lives only inside the block and is gone before 自动排 runs; the checks after
        // the run open their own.
        const StoreBatch file(path, kDataPassword);
        EXPECT_EQ(file.read(QStringLiteral("科目设置"), QStringLiteral("科目2")),
                  QStringLiteral("数学"));
        EXPECT_EQ(file.read(QStringLiteral("各科周课时设置"), QStringLiteral("七年级数学节数")),
                  QStringLiteral("3"));
        // The stored value is the total, a bar, then the entries, each closed by a comma: 丙 typed
        // one entry of 3 periods, which gives 3, the bar and that entry with its comma.
        EXPECT_EQ(file.read(QStringLiteral("教师任课设置"), QStringLiteral("丙")),
                  QStringLiteral("3|七(2)班 语文 3 节,"));
    }

    // The earlier check on messages does not stop the test, so clearing keeps any leftover out of
    // the comparison below.
    prompts.clear();
    click_tool(window, QStringLiteral("自动排"));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("排课完毕!")});
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(check_schedule(tt, file), QStringList{});
    const QList<AssignmentTally> tallies = tally_assignments(tt, file);
    ASSERT_EQ(tallies.size(), 4);
    for (const AssignmentTally& t : tallies) {
        // Four tallies of 3 make 12 placed lessons, the full demand of both classes.
        EXPECT_EQ(t.placed, 3) << t.text().toStdString();
    }
}

}  // namespace
}  // namespace qinghe
