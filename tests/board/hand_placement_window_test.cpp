#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/timetable_lifecycle.h"
#include "board/lesson_filter_window.h"
#include "board/master_grid_click.h"
#include "board/preplace_window.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::child;
using test::choose;
using test::s;

class HandPlacementWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        test::FixtureSchool school;
        school.grades = {{2, u"2+2+0"_s}};
        school.days = 2;
        school.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
        school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                           {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}}};
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}};
        school.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,理科组,"_s},
                        {u"老师分组"_s, u"文科组"_s, u"张三,"_s}};
        path = home.file(u"窗口.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }
    void TearDown() override {
        delete preplace.data();
        delete filter.data();
    }
    void open_preplace() {
        preplace = new PreplaceWindow(tt, &grid_stand_in);
        preplace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preplace.data()));
    }
    void press(QWidget* w, const QString& name) {
        QTest::mouseClick(child<QPushButton>(*w, name), Qt::LeftButton);
    }

    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    QString path;
    QWidget grid_stand_in;
    QPointer<PreplaceWindow> preplace;
    QPointer<LessonFilterWindow> filter;
};

TEST_F(HandPlacementWindows, ChoosingALessonAndPlacingItShowsThePeriodsLeft) {
    open_preplace();
    EXPECT_EQ(grid_stand_in.cursor().shape(), Qt::PointingHandCursor);
    choose(child<QComboBox>(*preplace, u"班级组合框"_s), u"七(1)班"_s);
    choose(child<QComboBox>(*preplace, u"科目组合框"_s), u"数学"_s);
    EXPECT_EQ(s(child<QLineEdit>(*preplace, u"任课老师框"_s)->text()), "李四");
    EXPECT_EQ(s(child<QLineEdit>(*preplace, u"总节数框"_s)->text()), "2");
    master_grid_click(tt, 3, 1);
    EXPECT_EQ(s(child<QLineEdit>(*preplace, u"剩下节数框"_s)->text()), "1");
    EXPECT_EQ(tt.grid.text(3, 1), lesson_text(u"数学"_s, u"李四"_s));
}

TEST_F(HandPlacementWindows, NoOnCloseKeepsTheWindowWithTheModesOffAndYesSaves) {
    open_preplace();
    press(preplace, u"按钮5"_s);
    EXPECT_EQ(tt.open_windows.hand_mode, HandMode::Fix);
    prompts.answer_question(false);
    press(preplace, u"按钮1"_s);
    EXPECT_EQ(s(prompts.last_message()), "关闭此窗口后将退出人工预排,确定要退出人工预排吗?");
    ASSERT_FALSE(preplace.isNull());
    EXPECT_TRUE(preplace->isVisible());
    EXPECT_EQ(tt.open_windows.hand_mode, HandMode::None);

    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    prompts.answer_question(true);
    press(preplace, u"按钮1"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preplace.isNull());
    EXPECT_EQ(tt.open_windows.preplace, nullptr);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)), "2,1,语文,张三");
}

TEST_F(HandPlacementWindows, ClosingByTheTitleBarEndsFixModeWithoutSaving) {
    open_preplace();
    press(preplace, u"按钮5"_s);
    preplace->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preplace.isNull());
    EXPECT_EQ(tt.open_windows.hand_mode, HandMode::None);
    EXPECT_EQ(grid_stand_in.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(prompts.shown().isEmpty()) << "nothing is asked";
    // The next click picks the lesson for swapping instead of fixing it.
    master_grid_click(tt, 2, 1);
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
}

TEST_F(HandPlacementWindows, TheLayoutStaysTheDefaultOneWhilePlacing) {
    open_preplace();
    toggle_header_orientation(tt);
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_TRUE(prompts.last_message().startsWith(u"人工预排时不能切换表头"_s));
}

TEST_F(HandPlacementWindows, TheFilterExportsOnlyInGroupModeAndClosingShowsEverything) {
    QStringList exported;
    filter = new LessonFilterWindow(tt, [&](const QString& group) { exported.append(group); });
    filter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filter.data()));
    QPushButton* export_button = child<QPushButton>(*filter, u"按钮1"_s);
    EXPECT_FALSE(export_button->isEnabled());
    choose(child<QComboBox>(*filter, u"组合框1"_s), u"数学"_s);
    EXPECT_EQ(s(child<QLabel>(*filter, u"标签4"_s)->text()), "数学课共有 0 节");
    EXPECT_EQ(tt.grid.shown_text(2, 1), QString());

    choose(child<QComboBox>(*filter, u"组合框3"_s), u"分组"_s);
    EXPECT_TRUE(export_button->isEnabled());
    choose(child<QComboBox>(*filter, u"组合框2"_s), u"文科组"_s);
    EXPECT_EQ(s(child<QLabel>(*filter, u"标签4"_s)->text()), "除开文科组课共有 0 节");
    choose(child<QComboBox>(*filter, u"组合框1"_s), u"文科组"_s);
    QTest::mouseClick(export_button, Qt::LeftButton);
    EXPECT_EQ(exported, QStringList{u"文科组"_s});

    filter->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tt.open_windows.lesson_filter);
    EXPECT_EQ(tt.grid.shown_text(2, 1), lesson_text(u"语文"_s, u"张三"_s));
}

}  // namespace
}  // namespace qinghe
