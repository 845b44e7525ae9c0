#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/lesson_filter_window.h"
#include "board/master_grid_click.h"
#include "board/preplace_window.h"
#include "setup/rename.h"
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
        preplace = new PreplaceWindow(tt, windows, &grid_stand_in);
        preplace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preplace.data()));
    }
    void press(QWidget* w, const QString& name) {
        QTest::mouseClick(child<QPushButton>(*w, name), Qt::LeftButton);
    }

    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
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
    master_grid_click(tt, windows, 3, 1);
    EXPECT_EQ(s(child<QLineEdit>(*preplace, u"剩下节数框"_s)->text()), "1");
    EXPECT_EQ(tt.grid.text(3, 1), lesson_text(u"数学"_s, u"李四"_s));
}

TEST_F(HandPlacementWindows, NoOnCloseKeepsTheWindowWithTheModesOffAndYesSaves) {
    open_preplace();
    press(preplace, u"按钮5"_s);
    EXPECT_EQ(windows.hand_mode, HandMode::Fix);
    prompts.answer_question(false);
    press(preplace, u"按钮1"_s);
    EXPECT_EQ(s(prompts.last_message()), "关闭此窗口后将退出人工预排,确定要退出人工预排吗?");
    ASSERT_FALSE(preplace.isNull());
    EXPECT_TRUE(preplace->isVisible());
    EXPECT_EQ(windows.hand_mode, HandMode::None);

    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    prompts.answer_question(true);
    press(preplace, u"按钮1"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preplace.isNull());
    EXPECT_EQ(windows.preplace, nullptr);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)), "2,1,语文,张三");
}

// Closing stores the marks, not the placed lessons, which reach the file with 保存: a lesson
// placed by hand since then is marked in the file together with its lesson, so the file never
// marks a cell it holds no such lesson in, and opens as it was before and after 保存.
TEST_F(HandPlacementWindows, ClosingMarksOnlyTheLessonsTheFileHolds) {
    open_preplace();
    press(preplace, u"按钮5"_s);
    master_grid_click(tt, windows, 2, 1);
    press(preplace, u"按钮5"_s);
    choose(child<QComboBox>(*preplace, u"班级组合框"_s), u"七(1)班"_s);
    choose(child<QComboBox>(*preplace, u"科目组合框"_s), u"数学"_s);
    master_grid_click(tt, windows, 3, 1);
    ASSERT_EQ(tt.grid.text(3, 1), lesson_text(u"数学"_s, u"李四"_s));
    ASSERT_TRUE(tt.grid.is_fixed(2, 1));
    ASSERT_TRUE(tt.grid.is_fixed(3, 1));
    prompts.answer_question(true);
    press(preplace, u"按钮1"_s);
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)), "2,1,语文,张三");

    const auto opens_whole = [&] {
        RecordedTimetable again;
        prompts.clear();
        const bool opened = load_timetable_file(again, path, true);
        EXPECT_TRUE(prompts.messages().isEmpty()) << s(prompts.messages().join(u"\n"_s));
        return opened && again.grid.is_fixed(2, 1);
    };
    EXPECT_TRUE(opens_whole());
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)),
              "2,1,语文,张三|3,1,数学,李四");
    EXPECT_TRUE(opens_whole());
}

// A rename waits for the save while the board already shows it: closing the window keeps the
// file's mark, under the name the file's lesson still has, so the two agree at the next opening
// and the save renames both alike.
TEST_F(HandPlacementWindows, ClosingKeepsTheMarksOfLessonsRenamedBeforeTheSave) {
    const struct {
        const char* what;
        RenameKind kind;
        QString from, to, saved;
    } renames[] = {
        {"teacher", RenameKind::Teacher, u"张三"_s, u"张老三"_s, u"2,1,语文,张老三"_s},
        {"subject", RenameKind::Subject, u"语文"_s, u"国文"_s, u"2,1,国文,张三"_s},
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(r.what);
        delete preplace.data();
        SetUp();
        open_preplace();
        press(preplace, u"按钮5"_s);
        master_grid_click(tt, windows, 2, 1);
        press(preplace, u"按钮5"_s);
        prompts.answer_question(true);
        press(preplace, u"按钮1"_s);
        ASSERT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)),
                  "2,1,语文,张三");

        rename_in_timetable(tt, r.kind, r.from, r.to);
        delete preplace.data();
        open_preplace();
        prompts.answer_question(true);
        press(preplace, u"按钮1"_s);
        EXPECT_EQ(s(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s)),
                  "2,1,语文,张三");
        ASSERT_TRUE(save_timetable(tt));
        EXPECT_EQ(read_store_item(path, kDataPassword, u"课程表"_s, u"手工排课"_s), r.saved);
        RecordedTimetable again;
        prompts.clear();
        ASSERT_TRUE(load_timetable_file(again, path, true));
        EXPECT_TRUE(again.grid.is_fixed(2, 1));
    }
}

// A rename made in a setup window reaches the board at once and the file only at the save. The
// window beside the board offers the lessons under the names the board shows: it finds the
// teacher's other class in its clash check, counts the lessons of the renamed subject already on
// the board, and fixes a renamed teacher's lesson against his assignment.
TEST(HandPlacementUnderRenames, TheWindowReadsTheNamesTheBoardShows) {
    const struct {
        const char* what;
        QList<std::tuple<RenameKind, QString, QString>> renames;
        QString subject, teacher;  // as the board shows them
    } cases[] = {
        {"nothing renamed", {}, u"语文"_s, u"张三"_s},
        {"teacher", {{RenameKind::Teacher, u"张三"_s, u"王五"_s}}, u"语文"_s, u"王五"_s},
        {"subject", {{RenameKind::Subject, u"语文"_s, u"国文"_s}}, u"国文"_s, u"张三"_s},
        {"both",
         {{RenameKind::Subject, u"语文"_s, u"国文"_s}, {RenameKind::Teacher, u"张三"_s, u"李明"_s}},
         u"国文"_s,
         u"李明"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        PromptRecorder prompts;
        RecordedTimetable tt;
        BoardWindows windows;
        QWidget grid_stand_in;
        test::FixtureSchool school;
        school.grades = {{2, u"2+2+0"_s}};
        school.days = 2;
        school.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {2}}};
        school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                           {u"张三丰"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}}};
        // One ordinary lesson of 七(1)班's 语文 on the board, one of 七(2)班's to fix by hand.
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 2, u"语文"_s, u"张三"_s}};
        const QString path = home.file(u"改名.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        for (const auto& [kind, from, to] : c.renames) rename_in_timetable(tt, kind, from, to);
        prompts.clear();

        QPointer<PreplaceWindow> w = new PreplaceWindow(tt, windows, &grid_stand_in);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        auto* subjects = child<QComboBox>(*w, u"科目组合框"_s);
        QStringList offered;
        for (int i = 0; i < subjects->count(); ++i) offered.append(subjects->itemText(i));
        EXPECT_EQ(offered, (QStringList{c.subject, u"数学"_s}));

        // Fixing 七(2)班's ordinary lesson leaves two of its three periods to place by hand.
        QTest::mouseClick(child<QPushButton>(*w, u"按钮5"_s), Qt::LeftButton);
        master_grid_click(tt, windows, 3, 2);
        QTest::mouseClick(child<QPushButton>(*w, u"按钮5"_s), Qt::LeftButton);
        ASSERT_TRUE(tt.grid.is_fixed(3, 2));
        choose(child<QComboBox>(*w, u"班级组合框"_s), u"七(2)班"_s);
        choose(subjects, c.subject);
        EXPECT_EQ(s(child<QLineEdit>(*w, u"任课老师框"_s)->text()), s(c.teacher));
        EXPECT_EQ(s(child<QLineEdit>(*w, u"剩下节数框"_s)->text()), "2");

        // 七(1)班 holds one of its three on the board already.
        choose(child<QComboBox>(*w, u"班级组合框"_s), u"七(1)班"_s);
        choose(subjects, c.subject);
        EXPECT_EQ(s(child<QLineEdit>(*w, u"任课老师框"_s)->text()), s(c.teacher));
        EXPECT_EQ(s(child<QLineEdit>(*w, u"总节数框"_s)->text()), "3");
        EXPECT_EQ(s(child<QLineEdit>(*w, u"剩下节数框"_s)->text()), "2");
        master_grid_click(tt, windows, 4, 3);  // 星期二第3节
        EXPECT_EQ(tt.grid.text(4, 3), lesson_text(c.subject, c.teacher));
        EXPECT_EQ(s(child<QLineEdit>(*w, u"剩下节数框"_s)->text()), "1");

        // The teacher whose name holds the renamed one keeps his.
        choose(subjects, u"数学"_s);
        EXPECT_EQ(s(child<QLineEdit>(*w, u"任课老师框"_s)->text()), "张三丰");
        choose(subjects, c.subject);

        // The same teacher in 七(2)班 at the same period is refused, and nothing is placed.
        prompts.clear();
        master_grid_click(tt, windows, 4, 4);
        EXPECT_EQ(s(child<QComboBox>(*w, u"班级组合框"_s)->currentText()), "七(2)班");
        EXPECT_EQ(tt.grid.text(4, 4), QString());
        EXPECT_EQ(s(prompts.last_message()),
                  s(u"星期二第3节"_s + c.teacher + u"老师在七(1)班有课,会冲撞,不能预排!"_s));
        delete w.data();
    }
}

TEST_F(HandPlacementWindows, TheOneByOneModesShowOnTheirButtonsAndASecondPressEndsThem) {
    open_preplace();
    QPushButton* fix = child<QPushButton>(*preplace, u"按钮5"_s);
    QPushButton* release = child<QPushButton>(*preplace, u"按钮4"_s);
    struct Step {
        const char* press;
        HandMode mode;
    };
    const Step steps[] = {
        {"按钮5", HandMode::Fix},     {"按钮5", HandMode::None},    {"按钮4", HandMode::Release},
        {"按钮5", HandMode::Fix},     {"按钮4", HandMode::Release}, {"按钮4", HandMode::None},
        {"按钮4", HandMode::Release},
    };
    for (const Step& step : steps) {
        press(preplace, QString::fromUtf8(step.press));
        EXPECT_EQ(windows.hand_mode, step.mode) << step.press;
        EXPECT_EQ(fix->isChecked(), step.mode == HandMode::Fix) << step.press;
        EXPECT_EQ(release->isChecked(), step.mode == HandMode::Release) << step.press;
    }
    // The closing question ends the mode, and its button shows it.
    prompts.answer_question(false);
    press(preplace, u"按钮1"_s);
    EXPECT_EQ(windows.hand_mode, HandMode::None);
    EXPECT_FALSE(fix->isChecked());
    EXPECT_FALSE(release->isChecked());
    // With the mode ended a click on a lesson no longer fixes it.
    master_grid_click(tt, windows, 2, 1);
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
}

TEST_F(HandPlacementWindows, PeriodsLeftAreThoseAClickCanPlaceAndARefusalSaysWhy) {
    // 七(1)班 语文 has three periods a week and one of them is on the grid as an ordinary lesson.
    open_preplace();
    choose(child<QComboBox>(*preplace, u"班级组合框"_s), u"七(1)班"_s);
    choose(child<QComboBox>(*preplace, u"科目组合框"_s), u"语文"_s);
    QLineEdit* left = child<QLineEdit>(*preplace, u"剩下节数框"_s);
    EXPECT_EQ(s(child<QLineEdit>(*preplace, u"总节数框"_s)->text()), "3");
    EXPECT_EQ(s(left->text()), "2");
    const QString chinese = lesson_text(u"语文"_s, u"张三"_s);
    const QString refused = u"七(1)班的语文已经全部排在总课表里,不能再预排!"_s;
    struct Click {
        int row;
        const char* left;
        bool placed;
        bool refused;
    };
    const Click clicks[] = {
        {3, "1", true, false}, {4, "0", true, false},
        {5, "0", false, true}, {3, "1", false, false},  // a hand-placed one taken out again
        {5, "0", true, false},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.row);
        prompts.clear();
        master_grid_click(tt, windows, c.row, 1);
        EXPECT_EQ(s(left->text()), c.left);
        EXPECT_EQ(tt.grid.text(c.row, 1) == chinese, c.placed);
        EXPECT_EQ(prompts.messages(), c.refused ? QStringList{refused} : QStringList{});
    }
    // Choosing the lesson again shows the same count.
    choose(child<QComboBox>(*preplace, u"科目组合框"_s), u"语文"_s);
    EXPECT_EQ(s(left->text()), "0");
}

TEST_F(HandPlacementWindows, TheWindowStaysInSightWhileItsClosingQuestionIsShown) {
    open_preplace();
    bool shown_while_asked = false;
    prompts.on_shown([&](const PromptRecorder::Shown&) {
        shown_while_asked = !preplace.isNull() && preplace->isVisible();
    });
    prompts.answer_question(false);
    press(preplace, u"按钮1"_s);
    prompts.on_shown(nullptr);
    EXPECT_TRUE(shown_while_asked);
    ASSERT_FALSE(preplace.isNull());
    EXPECT_TRUE(preplace->isVisible());
    EXPECT_TRUE(preplace->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(HandPlacementWindows, ClosingByTheTitleBarEndsFixModeWithoutSaving) {
    open_preplace();
    press(preplace, u"按钮5"_s);
    preplace->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preplace.isNull());
    EXPECT_EQ(windows.hand_mode, HandMode::None);
    EXPECT_EQ(grid_stand_in.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(prompts.shown().isEmpty()) << "nothing is asked";
    // The next click picks the lesson for swapping instead of fixing it.
    master_grid_click(tt, windows, 2, 1);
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
    filter =
        new LessonFilterWindow(tt, windows, [&](const QString& group) { exported.append(group); });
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
    EXPECT_FALSE(windows.lesson_filter);
    EXPECT_EQ(tt.grid.shown_text(2, 1), lesson_text(u"语文"_s, u"张三"_s));
}

// The filter beside the board offers and finds the lessons under the names the board shows,
// while a rename waits for the save: the renamed subject, and the group of a renamed teacher.
TEST_F(HandPlacementWindows, TheFilterFindsLessonsUnderTheNamesTheBoardShows) {
    const struct {
        const char* what;
        RenameKind kind;
        QString from, to, subject;
    } renames[] = {
        {"teacher", RenameKind::Teacher, u"张三"_s, u"张老三"_s, u"语文"_s},
        {"subject", RenameKind::Subject, u"语文"_s, u"国文"_s, u"国文"_s},
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(r.what);
        delete filter.data();
        SetUp();
        rename_in_timetable(tt, r.kind, r.from, r.to);
        filter = new LessonFilterWindow(tt, windows, [](const QString&) {});
        filter->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(filter.data()));
        auto* shown = child<QComboBox>(*filter, u"组合框1"_s);
        QStringList offered;
        for (int i = 0; i < shown->count(); ++i) offered.append(shown->itemText(i));
        EXPECT_EQ(offered, (QStringList{r.subject, u"数学"_s}));
        choose(shown, r.subject);
        EXPECT_EQ(s(child<QLabel>(*filter, u"标签4"_s)->text()), s(r.subject + u"课共有 1 节"_s));

        choose(child<QComboBox>(*filter, u"组合框3"_s), u"分组"_s);
        choose(shown, u"文科组"_s);
        EXPECT_EQ(s(child<QLabel>(*filter, u"标签4"_s)->text()), "文科组课共有 1 节");
        EXPECT_NE(tt.grid.shown_text(2, 1), QString());
    }
}

TEST_F(HandPlacementWindows, AnotherWayOfFilteringStartsWithNothingFilteredOrCounted) {
    filter = new LessonFilterWindow(tt, windows, [](const QString&) {});
    filter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filter.data()));
    QLabel* count = child<QLabel>(*filter, u"标签4"_s);
    for (const char* mode : {"分组", "分科目"}) {
        SCOPED_TRACE(mode);
        choose(child<QComboBox>(*filter, u"组合框1"_s),
               QString::fromUtf8(mode) == u"分组"_s ? u"数学"_s : u"理科组"_s);
        ASSERT_FALSE(count->text().isEmpty());
        ASSERT_EQ(tt.grid.shown_text(2, 1), QString());
        choose(child<QComboBox>(*filter, u"组合框3"_s), QString::fromUtf8(mode));
        EXPECT_TRUE(count->text().isEmpty());
        EXPECT_EQ(tt.grid.shown_text(2, 1), lesson_text(u"语文"_s, u"张三"_s));
    }
}

TEST_F(HandPlacementWindows, ClosingTheFilterBringsBackTheDefaultLayout) {
    filter = new LessonFilterWindow(tt, windows, [this](const QString&) {
        // As the export does: the master sheet is written from the swapped layout.
        toggle_header_orientation(tt);
    });
    filter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filter.data()));
    choose(child<QComboBox>(*filter, u"组合框3"_s), u"分组"_s);
    choose(child<QComboBox>(*filter, u"组合框1"_s), u"文科组"_s);
    QTest::mouseClick(child<QPushButton>(*filter, u"按钮1"_s), Qt::LeftButton);
    ASSERT_TRUE(tt.grid.transposed());
    filter->close();
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_FALSE(tt.grid.filtered());
    // A click now picks the lesson it lands on.
    master_grid_click(tt, windows, 2, 1);
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
}

}  // namespace
}  // namespace qinghe
