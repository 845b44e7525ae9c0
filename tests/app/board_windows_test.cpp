// The main window with the board's windows on it: where they open, what the tool bar and the
// status bar tell while and after they work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_window.h"
#include "board/lesson_filter_window.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable_window.h"
#include "board/preplace_window.h"
#include "platform/cell_table_model_qt.h"
#include "platform/prompts_qt.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

test::FixtureSchool two_class_school() {
    test::FixtureSchool f;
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
    f.extra = {{u"分组设置"_s, u"老师组"_s, u"文科组,理科组,"_s},
               {u"老师分组"_s, u"文科组"_s, u"张三,王五,"_s}};
    return f;
}

class BoardWindows : public test::MainWindowOnSchool {
  protected:
    void SetUp() override {
        open_in_window(two_class_school());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void click_tool(const QString& name) {
        QWidget* w =
            window->commands().tool_bar()->widgetForAction(window->commands().button(name));
        ASSERT_NE(w, nullptr) << s(name);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    LessonFilterWindow* filter() const { return window->findChild<LessonFilterWindow*>(); }
    bool header_pressed() const { return window->commands().button(u"换表头"_s)->isChecked(); }
    bool header_marked() const { return window->commands().item(u"显示|表头换向"_s)->isChecked(); }
    QRect global_rect(const QWidget* w) const {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
};

TEST_F(BoardWindows, TheHeaderButtonAlwaysShowsTheLayoutTheGridIsIn) {
    struct Step {
        const char* what;
        std::function<void()> take;
        bool swapped;
    };
    const Step steps[] = {
        {"换表头", [this] { click_tool(u"换表头"_s); }, true},
        {"another button", [this] { click_tool(u"总课表"_s); }, true},
        {"the menu's 表头换向", [this] { window->commands().item(u"显示|表头换向"_s)->trigger(); },
         false},
        {"课表|导出|所有课表",
         [this] {
             prompts.answer_path(home.file(u"全部.xlsx"_s));
             window->commands().item(u"课表|导出|所有课表"_s)->trigger();
         },
         true},
        {"换表头 again", [this] { click_tool(u"换表头"_s); }, false},
        {"查看|指定科目课程",
         [this] { window->commands().item(u"查看|指定科目课程"_s)->trigger(); }, false},
        {"the filter's 导出 in group mode",
         [this] {
             test::choose(test::child<QComboBox>(*filter(), u"组合框3"_s), u"分组"_s);
             test::choose(test::child<QComboBox>(*filter(), u"组合框1"_s), u"文科组"_s);
             prompts.answer_path(home.file(u"文科组.xlsx"_s));
             QTest::mouseClick(test::child<QPushButton>(*filter(), u"按钮1"_s), Qt::LeftButton);
         },
         true},
        {"closing the filter", [this] { filter()->close(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.take();
        EXPECT_EQ(tt.grid.transposed(), step.swapped);
        EXPECT_EQ(header_pressed(), step.swapped);
        EXPECT_EQ(header_marked(), step.swapped);
    }
    // Back in the default layout a click picks the lesson it lands on, as the hint says.
    click_cell(2, 1);
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
}

TEST_F(BoardWindows, TheLockHintGoesWithTheLock) {
    prompts.answer_question(false);  // no lock password
    window->commands().item(u"文件|锁定课表"_s)->trigger();
    ASSERT_TRUE(tt.locked);
    click_cell(2, 1);
    ASSERT_EQ(s(window->status_pane(3)->text()), "提示:课表已经锁定,不能调整");
    window->commands().item(u"文件|锁定课表"_s)->trigger();
    ASSERT_FALSE(tt.locked);
    EXPECT_TRUE(window->status_pane(3)->text().isEmpty());
    // Other hints stay: only the one that no longer holds goes.
    window->set_status(3, u"导出完成"_s);
    window->lock_changed(false);
    EXPECT_EQ(s(window->status_pane(3)->text()), "导出完成");
}

// Below the menus and the tool bar, so that 文件|退出 stays in reach; the attendance window is
// kept on top of them all.
TEST_F(BoardWindows, ClassTeacherAndAttendanceWindowsOpenBelowTheMenusInFront) {
    struct Entry {
        const char* item;
        const char* caption;
        std::function<QWidget*()> opened;
    };
    const auto personal = [this]() -> QWidget* {
        return window->findChild<PersonalTimetableWindow*>();
    };
    const Entry entries[] = {
        {"课表|打开班级课表", "班级课表 查看、调整", personal},
        {"课表|打开老师课表", "教师课表 查看、调整", personal},
        {"考勤|登记考勤", "考勤及代课安排",
         [this]() -> QWidget* { return window->findChild<AttendanceWindow*>(); }},
    };
    prompts.answer_question(false);  // a new attendance database without a password
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.item);
        window->commands().item(QString::fromUtf8(e.item))->trigger();
        QWidget* opened = e.opened();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(s(opened->windowTitle()), e.caption);
        const QRect frame = opened->frameGeometry();
        EXPECT_FALSE(frame.intersects(global_rect(window->menuBar())));
        EXPECT_FALSE(frame.intersects(global_rect(window->commands().tool_bar())));
        EXPECT_GE(frame.top(), global_rect(window->pages()).top());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == opened; }));
        personal()->close();
        QApplication::processEvents();
    }
}

// The database's questions give the focus back to the main window when they close; the teacher
// window opened for the attendance must not stay behind it, also when the database is refused.
TEST_F(BoardWindows, TheTeacherWindowOfTheAttendanceStaysInFrontAfterItsQuestions) {
    prompts.on_shown([this](const PromptRecorder::Shown&) {
        window->raise();
        window->activateWindow();
    });
    // First the database is made with a password; then, from a new start, the wrong one is given.
    prompts.answer_question(true);
    prompts.answer_text(u"考勤密码"_s);
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QWidget* active = QApplication::activeWindow();
        return active && active != window.get();
    }));

    prompts.on_shown(nullptr);
    window.reset();
    window = std::make_unique<MainWindow>(tt);
    window->set_program_end([](int) {});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    prompts.on_shown([this](const PromptRecorder::Shown&) {
        window->raise();
        window->activateWindow();
    });
    prompts.clear();
    prompts.answer_text(u"不对"_s);
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    prompts.on_shown(nullptr);
    EXPECT_EQ(prompts.messages(), QStringList{kWrongPasswordMessage});
    personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == personal; }));
}

// The attendance window is kept on top; the file dialogs of 文件|打开 and 文件|另存为, asked
// for by the main window while it is open, come above it and are not covered by it.
TEST_F(BoardWindows, TheMainWindowsFileDialogsComeAboveTheAttendanceWindow) {
    prompts.answer_question(false);  // a new attendance database without a password
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    auto* attendance = window->findChild<AttendanceWindow*>();
    ASSERT_NE(attendance, nullptr);
    ASSERT_TRUE(attendance->isVisible());
    ASSERT_TRUE(attendance->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QtPrompts shown;
    Prompts* recorder = install_prompts(&shown);
    for (const char* item : {"文件|打开", "文件|另存为"}) {
        SCOPED_TRACE(item);
        window->activateWindow();
        // Every modal dialog that opens is looked at and closed, so none is left waiting.
        QStringList dialogs;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            dialogs << QString::fromUtf8(dialog->metaObject()->className());
            EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                << s(dialog->windowTitle());
            dialog->reject();
        });
        closer.start(0);
        window->commands().item(QString::fromUtf8(item))->trigger();
        closer.stop();
        EXPECT_EQ(dialogs, QStringList{u"QFileDialog"_s});
        EXPECT_TRUE(attendance->isVisible()) << "the attendance window stays as it was";
    }
    install_prompts(recorder);
}

// Every window the main window opens from its menus while the attendance window is shown comes
// above it, as the prompts do; the main window itself, shown again, is not made one kept on top.
TEST_F(BoardWindows, TheMainWindowsOwnWindowsComeAboveTheAttendanceWindow) {
    prompts.answer_question(false);  // a new attendance database without a password
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    auto* attendance = window->findChild<AttendanceWindow*>();
    ASSERT_NE(attendance, nullptr);
    ASSERT_TRUE(attendance->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    struct Opened {
        const char* item;
        const char* window;  // the class of the window it opens
    };
    const Opened items[] = {
        {"设置|学校信息", "qinghe::SchoolSetupWindow"},
        {"设置|科目信息", "qinghe::SubjectSettingsWindow"},
        {"设置|教师任课", "qinghe::AssignmentWindow"},
        {"设置|教师分组", "qinghe::TeacherGroupWindow"},
        {"设置|班主任", "qinghe::ClassHeadWindow"},
        {"设置|限制条件", "qinghe::ConditionsWindow"},
        {"设置|系统选项", "qinghe::OptionsWindow"},
        {"帮助|关于", "qinghe::AboutWindow"},
    };
    for (const Opened& o : items) {
        SCOPED_TRACE(o.item);
        window->activateWindow();
        // Every modal window that opens is looked at and closed, so none is left waiting.
        QStringList opened;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            opened << QString::fromUtf8(dialog->metaObject()->className());
            EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                << s(dialog->windowTitle());
            EXPECT_TRUE(!dialog->windowHandle() ||
                        dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
                << "the window system is told too";
            dialog->reject();
        });
        closer.start(0);
        window->commands().item(QString::fromUtf8(o.item))->trigger();
        closer.stop();
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(o.window)});
        EXPECT_TRUE(attendance->isVisible()) << "the attendance window stays as it was";
    }
    // The main window and the teacher window lie under their own windows anyway.
    window->hide();
    window->show();
    QApplication::processEvents();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_FALSE(personal->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The attendance window is kept on top, so the main window can never come above it: once the
// main window is moved or restored under it, it moves below the menus and the tool bar again.
// A place the user gave it that leaves them free is kept.
TEST_F(BoardWindows, TheAttendanceWindowLeavesTheMainWindowsMenusInReach) {
    struct Case {
        const char* name;
        bool maximized_first;
        // What happens once the attendance window is open; the place it must keep, if any.
        std::function<std::optional<QPoint>(QWidget& attendance)> then;
    };
    const Case cases[] = {
        {"the main window moved, its menus under the attendance window", false,
         [this](QWidget& attendance) {
             const QRect frame = attendance.frameGeometry();
             window->move(window->pos() + QPoint(60, frame.top() + 40 - window->y()));
             return std::nullopt;
         }},
        {"the main window restored from maximized", true,
         [this](QWidget&) {
             window->showNormal();
             return std::nullopt;
         }},
        {"the attendance window moved clear of the menus, then the main window a little", false,
         [this](QWidget& attendance) {
             attendance.move(attendance.pos() + QPoint(0, 60));
             QApplication::processEvents();
             const QPoint chosen = attendance.pos();
             window->move(window->pos() + QPoint(10, 0));
             return chosen;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->showNormal();
        window->move(240, 120);
        if (c.maximized_first) window->showMaximized();
        QApplication::processEvents();
        prompts.answer_question(false);  // a new attendance database without a password
        window->commands().item(u"考勤|登记考勤"_s)->trigger();
        QPointer<AttendanceWindow> attendance = window->findChild<AttendanceWindow*>();
        ASSERT_NE(attendance, nullptr);
        const std::optional<QPoint> stays = c.then(*attendance);
        QApplication::processEvents();
        const QRect frame = attendance->frameGeometry();
        EXPECT_FALSE(frame.intersects(global_rect(window->menuBar())));
        EXPECT_FALSE(frame.intersects(global_rect(window->commands().tool_bar())));
        if (stays) {
            EXPECT_EQ(attendance->pos(), *stays);
        } else {
            EXPECT_EQ(frame.left(), global_rect(window->pages()).left());
            EXPECT_GE(frame.top(), global_rect(window->pages()).top());
        }
        EXPECT_TRUE(attendance->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window->findChild<PersonalTimetableWindow*>()->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- The lesson filter ----

// A cell the filter blanks shows no colour of a pick or a click made before: it would point at
// a lesson that is not shown.
TEST_F(BoardWindows, TheFilterLeavesNoColourOnTheCellsItBlanks) {
    struct Case {
        const char* name;
        std::function<void()> before;  // with the filter window open
        const char* box;
        const char* choice;
    };
    const auto open_filter = [this] { window->commands().item(u"查看|指定科目课程"_s)->trigger(); };
    const Case cases[] = {
        {"a pick made before the filter opened",
         [&] {
             filter()->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             click_cell(2, 1);
             ASSERT_EQ(tt.grid.background(2, 1), grid_colour::picked);
             open_filter();
         },
         "组合框1", "数学"},
        {"the cell clicked while the filter shows its subject",
         [&] {
             test::choose(test::child<QComboBox>(*filter(), u"组合框1"_s), u"语文"_s);
             click_cell(2, 2);
             ASSERT_EQ(tt.grid.background(2, 2), grid_colour::picked);
         },
         "组合框2", "语文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_filter();
        ASSERT_NE(filter(), nullptr);
        c.before();
        test::choose(test::child<QComboBox>(*filter(), QString::fromUtf8(c.box)),
                     QString::fromUtf8(c.choice));
        EXPECT_EQ(tt.grid.shown_text(2, 1), QString()) << "the filter blanks the lessons";
        tt.grid.for_each_data_cell([&](int r, int col) {
            if (!tt.grid.shown_text(r, col).isEmpty()) return;
            EXPECT_EQ(tt.grid.background(r, col), grid_colour::white) << r << "," << col;
        });
        filter()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A hand-placed lesson the filter blanks shows no hand-placed colour, whichever way the filter
// goes; one it shows keeps it; the board keeps the mark, and closing the filter shows it again.
TEST_F(BoardWindows, AHandPlacedLessonTheFilterBlanksShowsNoColourInEitherMode) {
    test::FixtureSchool school = two_class_school();
    school.placed.removeFirst();
    school.hand_placed = {{2, 1, u"语文"_s, u"张三"_s}};
    open_in_window(school);
    struct Case {
        const char* mode;
        const char* box;  // 组合框1 只显示, 组合框2 不显示
        const char* choice;
        bool shown;
    };
    const Case cases[] = {
        {"分科目", "组合框1", "数学", true},  {"分科目", "组合框2", "语文", false},
        {"分组", "组合框1", "理科组", false}, {"分组", "组合框2", "文科组", false},
        {"分组", "组合框1", "文科组", true},
    };
    const auto shown_colour = [this] {
        const QAbstractItemModel* model = window->grid_view()->model();
        return model->data(model->index(2, 1), Qt::BackgroundRole).value<QBrush>().color();
    };
    const QColor olive = colorref_to_qcolor(grid_colour::fixed_lesson);
    ASSERT_EQ(shown_colour(), olive);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.box << " " << c.choice);
        window->commands().item(u"查看|指定科目课程"_s)->trigger();
        ASSERT_NE(filter(), nullptr);
        test::choose(test::child<QComboBox>(*filter(), u"组合框3"_s), QString::fromUtf8(c.mode));
        test::choose(test::child<QComboBox>(*filter(), QString::fromUtf8(c.box)),
                     QString::fromUtf8(c.choice));
        EXPECT_EQ(tt.grid.shown_text(2, 1).isEmpty(), !c.shown);
        EXPECT_EQ(shown_colour(), c.shown ? olive : colorref_to_qcolor(grid_colour::white));
        EXPECT_TRUE(tt.grid.is_fixed(2, 1)) << "the board keeps the hand-placed lesson";
        filter()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shown_colour(), olive);
    }
}

// ---- Placing by hand ----

// 李四 teaches 数学 in both classes; 李四华 is another teacher.
test::FixtureSchool shared_teacher_school() {
    test::FixtureSchool f;
    f.grades = {{2, u"2+2+0"_s}};
    f.days = 2;
    f.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {3}}};
    f.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}},
                  {u"李四华"_s, {{u"七(2)班"_s, u"语文"_s}}}};
    // 星期一: 第1节 七(1)班 数学 by hand; 第2节 七(2)班 数学; 第3节 七(2)班 语文 of 李四华;
    // 第4节 七(2)班 数学 by hand.
    f.hand_placed = {{2, 1, u"数学"_s, u"李四"_s}, {5, 2, u"数学"_s, u"李四"_s}};
    f.placed = {{3, 2, u"数学"_s, u"李四"_s}, {4, 2, u"语文"_s, u"李四华"_s}};
    return f;
}

TEST_F(BoardWindows, PlacingByHandNeverBooksATeacherTwice) {
    open_in_window(shared_teacher_school());
    click_tool(u"人工排"_s);
    auto* preplace = window->findChild<PreplaceWindow*>();
    ASSERT_NE(preplace, nullptr);
    test::choose(test::child<QComboBox>(*preplace, u"班级组合框"_s), u"七(1)班"_s);
    test::choose(test::child<QComboBox>(*preplace, u"科目组合框"_s), u"数学"_s);
    const QString maths = lesson_text(u"数学"_s, u"李四"_s);
    struct Click {
        const char* what;
        int row;
        int col;
        bool placed;
        const char* refusal;
    };
    const Click clicks[] = {
        {"星期一第1节 gives its lesson back", 2, 1, false, nullptr},
        {"星期一第2节: 李四 teaches 七(2)班 then", 3, 1, false,
         "星期一第2节李四老师在七(2)班有课,会冲撞,不能预排!"},
        {"星期一第3节: 李四华 is another teacher", 4, 1, true, nullptr},
        {"星期一第4节: a hand-placed lesson books him too", 5, 1, false,
         "星期一第4节李四老师在七(2)班有课,会冲撞,不能预排!"},
        {"星期二第2节: he is busy on 星期一 only", 3, 3, true, nullptr},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        const QString before = tt.grid.text(c.row, c.col);
        click_cell(c.row, c.col);
        EXPECT_EQ(tt.grid.text(c.row, c.col) == maths, c.placed);
        if (c.refusal) {
            EXPECT_EQ(prompts.messages(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(tt.grid.text(c.row, c.col), before) << "a refused click changes nothing";
        } else {
            EXPECT_EQ(prompts.messages(), QStringList{});
        }
    }
    EXPECT_EQ(s(test::child<QLineEdit>(*preplace, u"剩下节数框"_s)->text()), "1");
}

// ---- While an automatic run fills the grid ----

// The run trusts that nothing else changes the grid until it ends: a board window left open
// beside it must neither change the board nor tell of the half-filled grid meanwhile.
class BoardWindowsDuringARun : public test::MainWindowOnSchool {
  protected:
    // Each case starts from the school as written, in a new main window.
    void start() {
        window.reset();
        test::FixtureSchool school = two_class_school();
        school.placed.clear();
        school.hand_placed = {{2, 1, u"语文"_s, u"张三"_s}, {2, 2, u"语文"_s, u"王五"_s}};
        open_in_window(school);
        window->set_schedule_seed(7);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename W>
    W* child(const char* name) const {
        auto* w = window->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click_tool(const QString& name) {
        QWidget* w =
            window->commands().tool_bar()->widgetForAction(window->commands().button(name));
        ASSERT_NE(w, nullptr) << s(name);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void choose_down(QComboBox* box) { QTest::keyClick(box, Qt::Key_Down); }

    // What a board window could change: the lessons and their marks, the hand-placement tally
    // the run reads, the mode a click is in, the filter on the views, and what was shown.
    struct Board {
        QStringList texts;
        QStringList marks;
        QList<LessonEntry> tally;
        HandMode mode = HandMode::None;
        bool filtered = false;
        qsizetype shown = 0;
        bool operator==(const Board&) const = default;
    };
    Board board() const {
        return {tt.grid.texts(),
                tt.grid.cell_mark_records(),
                tt.teacher_assignment_list,
                window->board_windows().hand_mode,
                tt.grid.filtered(),
                prompts.shown().size()};
    }
};

TEST_F(BoardWindowsDuringARun, NoBoardWindowChangesTheBoardUntilTheRunEnds) {
    struct Case {
        const char* name;
        std::function<void()> open;         // before the run
        std::function<QWidget*()> control;  // the control the user tries meanwhile
        std::function<void(QWidget*)> use;
    };
    const auto preplace = [this] { click_tool(u"人工排"_s); };
    const auto filter_by_group = [this] {
        window->commands().item(u"查看|指定科目课程"_s)->trigger();
        test::choose(child<QComboBox>("组合框3"), u"分组"_s);
        test::choose(child<QComboBox>("组合框1"), u"文科组"_s);
    };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    const auto choose = [this](QWidget* w) { choose_down(static_cast<QComboBox*>(w)); };
    const Case cases[] = {
        {"删除所有预排课", preplace, [this] { return child<QPushButton>("按钮2"); }, click},
        {"取消所有预排课", preplace, [this] { return child<QPushButton>("按钮3"); }, click},
        {"逐一转为预排课", preplace, [this] { return child<QPushButton>("按钮5"); }, click},
        {"逐一转为可调课", preplace, [this] { return child<QPushButton>("按钮4"); }, click},
        {"the class to place", preplace, [this] { return child<QComboBox>("班级组合框"); }, choose},
        {"the subject to place", preplace, [this] { return child<QComboBox>("科目组合框"); },
         choose},
        {"the filter's 只显示", filter_by_group, [this] { return child<QComboBox>("组合框1"); },
         choose},
        {"the filter's 不显示", filter_by_group, [this] { return child<QComboBox>("组合框2"); },
         choose},
        {"the filter's 导出", filter_by_group, [this] { return child<QPushButton>("按钮1"); },
         click},
        {"the class window's grid",
         [this] { window->commands().item(u"课表|打开班级课表"_s)->trigger(); },
         [this] {
             auto* personal = window->findChild<PersonalTimetableWindow*>();
             EXPECT_NE(personal, nullptr);
             return personal ? static_cast<QWidget*>(personal->findChild<QTableView*>()) : nullptr;
         },
         [](QWidget* w) {
             auto* grid = static_cast<QTableView*>(w);
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(1, 1)).center());
         }},
        {"人工排 opening its window", [] {}, [this] { return window->grid_view(); },
         [this](QWidget*) {
             click_tool(u"人工排"_s);
             window->commands().item(u"课表|人工预排"_s)->trigger();
             EXPECT_EQ(window->findChild<PreplaceWindow*>(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.open();
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isEnabled()) << "before the run";
        int reports = 0;
        window->set_schedule_observer([&](const ScheduleProgress&) {
            if (++reports > 1) return;
            EXPECT_FALSE(control->isEnabled());
            const Board before = board();
            c.use(control);
            EXPECT_TRUE(board() == before) << "the board changed while the run filled it";
        });
        click_tool(u"自动排"_s);
        window->set_schedule_observer(nullptr);
        EXPECT_GE(reports, 1);
        EXPECT_FALSE(window->scheduling());
        EXPECT_TRUE(control->isEnabled()) << "after the run";
        EXPECT_EQ(tt.grid.cell_mark_records().size(), 2) << "the hand-placed lessons stay";
    }
}

// The title bar's close (or Alt+F4) reaches a board window however its controls are set: it
// waits for the run like them, and works again once the run has ended.
TEST_F(BoardWindowsDuringARun, ABoardWindowClosedMeanwhileWaitsForTheRun) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;  // before the run; the window opened
        std::function<bool()> closed;    // what the board says once the window has closed
    };
    const Case cases[] = {
        {"the lesson filter",
         [this]() -> QWidget* {
             window->commands().item(u"查看|指定科目课程"_s)->trigger();
             test::choose(child<QComboBox>("组合框3"), u"分组"_s);
             test::choose(child<QComboBox>("组合框1"), u"文科组"_s);
             EXPECT_TRUE(tt.grid.filtered());
             return window->findChild<LessonFilterWindow*>();
         },
         [this] { return !tt.grid.filtered() && !window->board_windows().lesson_filter; }},
        {"the pre-placement window",
         [this]() -> QWidget* {
             click_tool(u"人工排"_s);
             QTest::mouseClick(child<QPushButton>("按钮5"), Qt::LeftButton);
             EXPECT_EQ(window->board_windows().hand_mode, HandMode::Fix);
             return window->findChild<PreplaceWindow*>();
         },
         [this] {
             return window->board_windows().preplace == nullptr &&
                    window->board_windows().hand_mode == HandMode::None &&
                    !tt.grid.default_layout_kept();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const QPointer<QWidget> opened = c.open();
        ASSERT_FALSE(opened.isNull());
        int reports = 0;
        window->set_schedule_observer([&](const ScheduleProgress&) {
            if (++reports > 1) return;
            const Board before = board();
            EXPECT_FALSE(opened->close()) << "the close went through during the run";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(opened.isNull());
            EXPECT_TRUE(opened->isVisible());
            EXPECT_FALSE(c.closed());
            EXPECT_TRUE(board() == before) << "the board changed while the run filled it";
        });
        click_tool(u"自动排"_s);
        window->set_schedule_observer(nullptr);
        EXPECT_GE(reports, 1);
        ASSERT_FALSE(opened.isNull());
        EXPECT_TRUE(opened->close()) << "after the run";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull());
        EXPECT_TRUE(c.closed());
    }
}

}  // namespace
}  // namespace qinghe
