// The windows that work beside the board stay where the user left them: above the main window,
// brought forward rather than made again, kept on top only while what they clear is shown, with
// drop-downs that open below their boxes; and the status bar and the attendance window follow
// the timetable that is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>
#include <utility>

#include "attendance/attendance_window.h"
#include "board/lesson_filter_window.h"
#include "board/personal_timetable_window.h"
#include "board/preplace_window.h"
#include "platform/skin_kit_qt.h"
#include "scheduling/conditions_window.h"
#include "setup/assignment_window.h"
#include "setup/school_setup_window.h"
#include "store/program_paths.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// One grade of two classes, 2 + 2 periods on two days: sixteen cells, none "不排".
test::FixtureSchool two_classes() {
    test::FixtureSchool f;
    f.type = u"初中"_s;
    f.term = u"2024-2025学年度第一学期"_s;
    f.school_name = u"青禾中学"_s;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {2}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}, {u"七(2)班"_s, u"数学"_s}}}};
    f.placed = {{2, 1, u"语文"_s, u"张三"_s},
                {3, 1, u"数学"_s, u"李四"_s},
                {2, 2, u"语文"_s, u"王五"_s},
                {3, 2, u"数学"_s, u"王五"_s}};
    return f;
}

class WindowsBesideBoard : public test::MainWindowOnSchool {
  protected:
    void SetUp() override {
        // In "课表文件", where 新建 makes its timetables, so a new one can take its name.
        QDir().mkpath(timetable_folder());
        path = timetable_folder() + u"/课表.PKB"_s;
        open_in_window(two_classes());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    PersonalTimetableWindow* personal() const {
        return window->findChild<PersonalTimetableWindow*>();
    }
    AttendanceWindow* attendance() const { return window->findChild<AttendanceWindow*>(); }
    void menu(const QString& item) {
        window->commands().item(item)->trigger();
        QApplication::processEvents();
    }
    void open_attendance() {
        // The first opening makes the attendance database, without a password.
        if (!database_made_) prompts.answer_question(false);
        database_made_ = true;
        menu(u"考勤|登记考勤"_s);
        ASSERT_NE(attendance(), nullptr);
        ASSERT_TRUE(attendance()->isVisible());
    }
    void gone_later() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The master grid's right button on a cell, as the user gives it.
    void right_click_cell(int row, int col) {
        QTableView* view = window->grid_view();
        const QModelIndex index = view->model()->index(row, col);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QApplication::processEvents();
    }
    // 学校信息 with the first grade's class count changed, then 保存.
    void save_class_count(const QString& count) {
        test::answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow& w) {
            auto* grid = test::child<QTableWidget>(w, u"高级表格1"_s);
            ASSERT_NE(grid->item(0, 1), nullptr);
            grid->item(0, 1)->setText(count);
            QTest::mouseClick(test::child<QPushButton>(w, u"按钮4"_s), Qt::LeftButton);
        });
        menu(u"设置|学校信息"_s);
    }

  private:
    bool database_made_ = false;
};

bool kept_on_top(const QWidget& w) {
    const bool widget = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool system =
        w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    EXPECT_EQ(widget, system) << "the window system is told what the widget holds";
    return widget;
}

// The window system keeps a window above its owner only when it is a dialog or a tool window
// with the owner as its transient parent; a plain window of the program goes under the main
// window at the next click on it.
void expect_above_main_window(const QWidget& w, const QWidget& main) {
    EXPECT_TRUE(w.windowType() == Qt::Dialog || w.windowType() == Qt::Tool)
        << "window type " << w.windowType();
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_FALSE(kept_on_top(w)) << "above its owner only, not above every program";
}

// The class or teacher window opened, given its own class or teacher and a place of the user's,
// then asked for again: a command for the mode it shows brings it forward as it was; one for
// the other mode, or the right button on a class of the grid, opens the window anew in the
// same place. Every window stays above the main window.
TEST_F(WindowsBesideBoard, TheClassWindowStaysAboveTheMainWindowAndComesForwardAsLeft) {
    struct Case {
        const char* name;
        std::function<void()> open;
        QString chosen;  // chosen in the window before it is asked for again
        std::function<void()> again;
        bool same_window;
        QString shown_after;
    };
    const auto tool = [this](const char* name) {
        return [this, name] { test::click_tool(*window, QString::fromUtf8(name)); };
    };
    const auto item = [this](const char* name) {
        return [this, name] { menu(QString::fromUtf8(name)); };
    };
    const Case cases[] = {
        {"班级表 twice", tool("班级表"), u"七(2)班"_s, tool("班级表"), true, u"七(2)班"_s},
        {"课表|打开班级课表 twice", item("课表|打开班级课表"), u"七(2)班"_s,
         item("课表|打开班级课表"), true, u"七(2)班"_s},
        {"教师表, then 课表|打开老师课表", tool("教师表"), u"王五"_s, item("课表|打开老师课表"),
         true, u"王五"_s},
        {"班级表, then 教师表", tool("班级表"), u"七(2)班"_s, tool("教师表"), false, QString()},
        {"班级表, then the right button on 七(1)班", tool("班级表"), u"七(2)班"_s,
         [this] { right_click_cell(2, 1); }, false, u"七(1)班"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QPointer<PersonalTimetableWindow> first = personal();
        ASSERT_NE(first, nullptr);
        expect_above_main_window(*first, *window);
        first->timetable().choose(c.chosen);
        first->move(first->pos() + QPoint(40, 30));
        QApplication::processEvents();
        const QRect place = first->geometry();
        // The main window comes forward, as a click on its tool bar makes it.
        window->raise();
        window->activateWindow();

        c.again();
        gone_later();
        PersonalTimetableWindow* now = personal();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(window->findChildren<PersonalTimetableWindow*>().size(), 1);
        EXPECT_EQ(now == first.data(), c.same_window);
        EXPECT_TRUE(now->isVisible());
        EXPECT_EQ(now->geometry(), place) << "the place the user gave it";
        if (!c.shown_after.isEmpty()) {
            EXPECT_EQ(s(now->timetable().shown_name()), s(c.shown_after));
        }
        expect_above_main_window(*now, *window);
        now->close();
        gone_later();
    }
}

// A window opened while a window kept on top is shown (the attendance window, the board's tool
// windows) comes above it, kept on top too; once that window is gone, the window is an ordinary
// one again and lets other programs come above it.
TEST_F(WindowsBesideBoard, AWindowLiftedAboveAWindowKeptOnTopIsKeptOnTopOnlyWhileThatIsShown) {
    struct Case {
        const char* item;
        std::function<QWidget*()> kept;
    };
    const Case cases[] = {
        {"课表|人工预排", [this]() -> QWidget* { return window->findChild<PreplaceWindow*>(); }},
        {"查看|指定科目课程",
         [this]() -> QWidget* { return window->findChild<LessonFilterWindow*>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        menu(QString::fromUtf8(c.item));
        QPointer<QWidget> kept = c.kept();
        ASSERT_NE(kept, nullptr);
        ASSERT_TRUE(kept->isVisible());
        test::click_tool(*window, u"班级表"_s);
        QPointer<PersonalTimetableWindow> lifted = personal();
        ASSERT_NE(lifted, nullptr);
        EXPECT_TRUE(kept_on_top(*lifted)) << "above the window kept on top while it is shown";
        // Minimized, the window kept on top is still there to come back over the lifted one.
        kept->showMinimized();
        QApplication::processEvents();
        kept->showNormal();
        QApplication::processEvents();
        EXPECT_TRUE(kept_on_top(*lifted)) << "after the window kept on top came back";

        kept->close();
        gone_later();
        ASSERT_NE(lifted, nullptr);
        EXPECT_TRUE(lifted->isVisible());
        EXPECT_FALSE(kept_on_top(*lifted));
        // Shown again, it stays an ordinary window.
        lifted->hide();
        lifted->show();
        QApplication::processEvents();
        EXPECT_FALSE(kept_on_top(*lifted));
        lifted->close();
        gone_later();
    }
}

// The drop-down opened as the user opens it: its list begins at the box's bottom edge or below
// it, never over the box with the current entry under the pointer.
void expect_list_below(QComboBox* box) {
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 1);
    box->setCurrentIndex(box->count() - 1);
    box->showPopup();
    QWidget* list = box->view()->window();
    ASSERT_TRUE(list->isVisible());
    const int box_bottom = box->mapToGlobal(box->rect().bottomLeft()).y();
    EXPECT_GE(list->mapToGlobal(QPoint(0, 0)).y(), box_bottom) << s(box->objectName());
    box->hidePopup();
}

// In Qt's own look and in the looks of the skin kit, the drop-downs of the conditions window
// (排在前 or 排在后, 调课时采用 是 or 否) and of the class window open as lists below their boxes.
TEST_F(WindowsBesideBoard, EveryDropDownOpensAsAListBelowItsBox) {
    const QString platform_style = QApplication::style()->name();
    const struct {
        const char* name;
        int style;  // 0: none attached
    } looks[] = {{"Qt's own look", 0}, {"风格1", 1}, {"风格6", 6}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        {
            // Made at start as the program makes it.
            QtSkinKit kit;
            if (look.style > 0) kit.attach_style(look.style);
            bool seen = false;
            test::answer_modal<ConditionsWindow>([&](ConditionsWindow& w) {
                seen = true;
                w.move(0, 0);
                QApplication::processEvents();
                for (const char* name : {"组合框2", "组合框4"}) {
                    expect_list_below(test::child<QComboBox>(w, QString::fromUtf8(name)));
                }
            });
            menu(u"设置|限制条件"_s);
            EXPECT_TRUE(seen);
            menu(u"课表|打开班级课表"_s);
            ASSERT_NE(personal(), nullptr);
            personal()->move(0, 0);
            QApplication::processEvents();
            expect_list_below(test::child<QComboBox>(*personal(), u"组合框1"_s));
            personal()->close();
            gone_later();
        }
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(platform_style));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}

// 应排节数 tells the cells the open timetable's board holds to fill, after every change of it.
TEST_F(WindowsBesideBoard, TheCountOfCellsToFillFollowsTheOpenTimetable) {
    using Answer = Prompts::Answer;
    const struct {
        const char* name;
        std::function<void()> change;
        const char* shown;
    } steps[] = {
        {"opened", [] {}, "应排节数:16 节"},
        {"学校信息 with a third class", [this] { save_class_count(u"3"_s); }, "应排节数:24 节"},
        {"a cell made 不排",
         [this] {
             test::click_tool(*window, u"设不排"_s);
             click_cell(4, 1);
             test::click_tool(*window, u"设不排"_s);
         },
         "应排节数:23 节"},
        {"新建",
         [this] {
             prompts.answer_question_or_cancel(Answer::No);
             prompts.answer_text(u"新课表"_s);
             test::answer_modal<SchoolSetupWindow>([](SchoolSetupWindow&) {});
             menu(u"文件|新建"_s);
         },
         ""},
        {"文件|打开 the first again",
         [this] {
             prompts.answer_path(path);
             menu(u"文件|打开"_s);
         },
         "应排节数:24 节"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(s(window->status_pane(1)->text()), step.shown)
            << s(prompts.messages().join(u"|"));
    }
}

// 新建 under the open timetable's own name makes another timetable in its place: the attendance
// window of the one replaced goes before the school setup opens, its declined rows with it, as
// with 另存为, and so does the teacher window it sits on.
TEST_F(WindowsBesideBoard, ANewTimetableUnderTheOpenOnesNameTakesTheAttendanceWindowAway) {
    using Answer = Prompts::Answer;
    for (const bool unsaved_rows : {false, true}) {
        SCOPED_TRACE(unsaved_rows ? "rows added and declined" : "no rows added");
        open_in_window(two_classes());
        open_attendance();
        if (unsaved_rows) {
            // Monday 2 March 2026, a school day whatever day the test runs on.
            for (const auto& [box, text] : {std::pair{u"代课_日框"_s, u"2"_s},
                                            {u"代课_月框"_s, u"3"_s},
                                            {u"代课_年框"_s, u"2026"_s}}) {
                test::choose(test::child<QComboBox>(*attendance(), box), text);
            }
            test::choose(test::child<QComboBox>(*attendance(), u"请假人"_s), u"张三"_s);
            QTest::mouseClick(test::child<QPushButton>(*attendance(), u"添加"_s), Qt::LeftButton);
            ASSERT_TRUE(attendance()->has_unsaved_rows());
            prompts.answer_question_or_cancel(Answer::No);
        }
        prompts.answer_text(u"课表"_s);
        prompts.answer_question(true);  // the timetable of that name is replaced
        bool setup_shown = false;
        test::answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow&) {
            setup_shown = true;
            EXPECT_FALSE(attendance() && attendance()->isVisible());
            EXPECT_EQ(personal(), nullptr) << "the teacher window goes with it";
        });
        menu(u"文件|新建"_s);
        EXPECT_TRUE(setup_shown);
        EXPECT_EQ(tt.current_timetable_path(), path);
        gone_later();
        EXPECT_EQ(attendance(), nullptr);
    }
}

// A class or teacher window shows the timetable open: when 新建 or 打开 puts another one in its
// place, the window goes before anything of the new one is shown, as the attendance window
// does; 另存为 and opening the same file again keep the board, and the window with what it showed.
TEST_F(WindowsBesideBoard, TheClassAndTeacherWindowsGoWithTheTimetableReplaced) {
    const QString other = timetable_folder() + u"/另一个.PKB"_s;
    ASSERT_TRUE(two_classes().write(other));
    struct Case {
        const char* name;
        const char* tool;  // the window opened on 七(1)班's first lesson
        std::function<void()> command;
        bool stays;
    };
    const auto new_timetable = [this](const QString& name) {
        return [this, name] {
            prompts.answer_text(name);
            if (name == u"课表"_s) prompts.answer_question(true);  // replaces the open one
            test::answer_modal<SchoolSetupWindow>([this](SchoolSetupWindow&) {
                EXPECT_EQ(personal(), nullptr) << "gone before the new school is set up";
            });
            menu(u"文件|新建"_s);
        };
    };
    const auto open_file = [this](const QString& file) {
        return [this, file] {
            prompts.answer_path(file);
            menu(u"文件|打开"_s);
        };
    };
    const Case cases[] = {
        {"教师表, then 新建 under another name", "教师表", new_timetable(u"新课表"_s), false},
        {"教师表, then 新建 under the open one's name", "教师表", new_timetable(u"课表"_s), false},
        {"班级表, then 新建", "班级表", new_timetable(u"又一个课表"_s), false},
        {"教师表, then 打开 another timetable", "教师表", open_file(other), false},
        {"教师表, then 打开 the same timetable", "教师表", open_file(path), true},
        {"教师表, then 另存为", "教师表",
         [this] {
             prompts.answer_path(timetable_folder() + u"/副本.PKB"_s);
             menu(u"文件|另存为"_s);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_in_window(two_classes());
        click_cell(2, 1);
        test::click_tool(*window, QString::fromUtf8(c.tool));
        ASSERT_NE(personal(), nullptr);
        const QString shown = personal()->timetable().shown_name();
        ASSERT_FALSE(shown.isEmpty());
        c.command();
        gone_later();
        if (!c.stays) {
            EXPECT_EQ(personal(), nullptr);
            continue;
        }
        ASSERT_NE(personal(), nullptr);
        EXPECT_TRUE(personal()->isVisible());
        EXPECT_EQ(s(personal()->timetable().shown_name()), s(shown));
        EXPECT_EQ(s(test::child<QLabel>(*personal(), u"标签9"_s)->text()), s(shown));
        EXPECT_EQ(s(test::child<QLabel>(*personal(), u"标签1"_s)->text()), "已排 1 节");
    }
}

// 自动排 after 删除|教师任课信息 has no teacher to place and says so; the board keeps its lessons,
// and every count shown beside it still tells them, as the timetable reopened would.
TEST_F(WindowsBesideBoard, ARequestWithoutTeachersLeavesTheCountsOfTheBoard) {
    menu(u"设置|删除|教师任课信息"_s);
    const QStringList board = tt.grid.texts();
    const int lessons = count_lessons(tt.grid);
    ASSERT_EQ(lessons, 4);
    bool asked = false;
    test::answer_modal<AssignmentWindow>([&](AssignmentWindow&) { asked = true; });
    menu(u"课表|自动排课"_s);
    EXPECT_TRUE(asked);
    EXPECT_EQ(prompts.messages(), QStringList{u"还没有设置教师任课!"_s});
    EXPECT_EQ(tt.grid.texts(), board);
    EXPECT_EQ(tt.placed_period_count, lessons);
    EXPECT_EQ(s(window->status_pane(2)->text()), "已排:4节 未排:0节");
    // Anything that shows the counts again shows the board's.
    tt.show_period_status();
    EXPECT_EQ(s(window->status_pane(2)->text()), "已排:4节 未排:0节");
}

}  // namespace
}  // namespace qinghe
