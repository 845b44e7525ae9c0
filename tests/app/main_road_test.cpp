// The main road through the real program path: a first start on an empty program folder, the
// login, a new timetable and its school, 自动排, 保存, and a second start that finds it all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <utility>

#include "app/login_window.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/startup_qt.h"
#include "app/timetable_lifecycle.h"
#include "setup/school_setup_window.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace test;

// The same school with its subjects and teachers: each class has two teachers of its own, so
// every one of the twelve cells can be filled.
test::FixtureSchool school_with_assignments() {
    test::FixtureSchool f;
    f.grades = {{2, QStringLiteral("3+0+0")}};
    f.days = 2;
    f.term = QStringLiteral("2025-2026学年度第一学期");
    f.school_name = QStringLiteral("青禾中学");
    f.subjects = {{QStringLiteral("语文"), {3}}, {QStringLiteral("数学"), {3}}};
    f.teachers = {
        {QStringLiteral("甲"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}},
        {QStringLiteral("乙"), {{QStringLiteral("七(1)班"), QStringLiteral("数学")}}},
        {QStringLiteral("丙"), {{QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("丁"), {{QStringLiteral("七(2)班"), QStringLiteral("数学")}}},
    };
    return f;
}

struct StoredItem {
    const char* section;
    const char* key;
    const char* value;
};

// What 学校设置 stores for the school above.
const StoredItem kSchoolProfile[] = {
    {"学校类型", "类型", "初中"},
    {"年级数", "数量", "1"},
    {"班级设置", "七年级班级数", "2"},
    {"每天节数设置", "七年级每天节数", "3+0+0"},
    {"每天节数设置", "每天最高节数", "3+0+0"},
    {"每周上班天数", "数量", "2"},
    {"学期设置", "学期", "2025-2026学年度第一学期"},
    {"学校名称", "校名", "青禾中学"},
};

void expect_school_profile(const QString& path) {
    const StoreBatch file(path, kDataPassword);
    for (const StoredItem& item : kSchoolProfile) {
        EXPECT_EQ(file.read(QString::fromUtf8(item.section), QString::fromUtf8(item.key)),
                  QString::fromUtf8(item.value))
            << item.section << " / " << item.key;
    }
}

TEST(MainRoad, FirstStartSetupScheduleSaveAndASecondStartFindsTheSameTimetable) {
    test::TempHome home;
    ScopedDataHome data_home(home.file(QStringLiteral("xdg")));
    ScopedNoQuitOnLastWindow no_quit;
    PromptRecorder prompts;
    const QString path = timetable_folder() + QStringLiteral("/初一课表.PKB");
    QStringList saved_cells;

    {
        // 1. First start on an empty program folder: the login with the built-in account,
        //    the first timetable's name, then 学校设置 filled in and saved.
        InstanceLock lock;
        OpenTimetable tt;
        MainWindow window(tt);
        window.set_schedule_seed(7);
        QList<int> ended;
        window.set_program_end([&ended](int code) { ended.append(code); });
        QtProgramWindows windows(window, tt);

        prompts.answer_text(QStringLiteral("初一课表"));
        bool setup_seen = false;
        answer_login_with_built_in_account([&setup_seen] {
            answer_modal<SchoolSetupWindow>([&setup_seen](SchoolSetupWindow& w) {
                setup_seen = true;
                fill_school_setup(w);
                if (auto* save = child<QPushButton>(w, QStringLiteral("按钮4"))) {
                    QTest::mouseClick(save, Qt::LeftButton);
                }
            });
        });
        ASSERT_TRUE(start_main_window(windows, lock));
        ASSERT_TRUE(setup_seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(prompts.shown().size(), 2);
        EXPECT_EQ(prompts.shown()[0].kind, PromptRecorder::Kind::InputText);
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("已经保存!")});
        EXPECT_EQ(prompts.unanswered(), 0);
        ASSERT_EQ(tt.current_timetable_path(), path);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("青禾排课系统 - ") + path);
        expect_school_profile(path);
        EXPECT_EQ(tt.days_per_week, 2);
        EXPECT_EQ(tt.grid.class_of_column(1), QStringLiteral("七(1)班"));

        // 2. The subjects and assignments, written over the same school and read back.
        ASSERT_TRUE(school_with_assignments().write(path));
        expect_school_profile(path);
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();

        // 3. 自动排 fills the week and the independent check finds nothing wrong.
        click_tool(window, QStringLiteral("自动排"));
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("排课完毕!")});
        EXPECT_FALSE(window.scheduling());
        EXPECT_EQ(window.current_page(), 1);
        {
            const StoreBatch file(path, kDataPassword);
            EXPECT_EQ(test::check_schedule(tt, file), QStringList{});
            const QList<test::AssignmentTally> tallies = test::tally_assignments(tt, file);
            ASSERT_EQ(tallies.size(), 4);
            for (const test::AssignmentTally& t : tallies) {
                EXPECT_EQ(t.placed, t.weekly) << t.text().toStdString();
                EXPECT_EQ(t.weekly, 3) << t.text().toStdString();
            }
        }

        // 4. 保存 writes the schedule into the file.
        prompts.clear();
        click_tool(window, QStringLiteral("保存"));
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("已经保存!")});
        saved_cells = tt.grid.texts();
        EXPECT_EQ(ended, QList<int>{});
    }

    // 5. A second start in the same program folder: the login again, then the same timetable
    //    with the same cells, without a new name or a school setup.
    prompts.clear();
    InstanceLock lock;
    OpenTimetable tt;
    MainWindow window(tt);
    window.set_program_end([](int) {});
    QtProgramWindows windows(window, tt);
    bool login_seen = false;
    answer_login_with_built_in_account([&login_seen] { login_seen = true; });
    ASSERT_TRUE(start_main_window(windows, lock));
    EXPECT_TRUE(login_seen);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompts.shown().size(), 0);
    EXPECT_EQ(tt.current_timetable_path(), path);
    EXPECT_EQ(tt.grid.texts(), saved_cells);
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(test::check_schedule(tt, file), QStringList{});
}

}  // namespace
}  // namespace qinghe
