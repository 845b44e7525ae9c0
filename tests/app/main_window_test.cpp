/*
 * Drives the main window as a user would, through tool-bar clicks, menu triggers, cell clicks and
 * closing, and checks what the timetable, the grid, the prompts and the files hold afterwards.
 * Most tests share a fixture that builds one window on one open timetable inside a temporary home.
 * The usual path is to write a small school to a file, load it through the program's own loader,
 * act, then compare state. Messages go to a recorder, so a test must queue its answer before the
 * action that asks and clear old entries before counting new ones.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/startup_qt.h"
#include "app/timetable_lifecycle.h"
#include "app/tool_bar_icons_qt.h"
#include "app/welcome_page_widgets.h"
#include "board/master_grid_view.h"
#include "output/word_template.h"
#include "platform/skin_kit_qt.h"
#include "platform/text_codec.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::TempHome;

using test::s;

// Taken from the program's own message table, so the lock tests compare with whatever the guard
// shows and need no second copy of the wording.
const QString kLocked = lock_message_text(LockMessage::Command);
// The full text of a run that placed everything. A run that leaves lessons over is compared by its
// beginning only, as in the test that ends the modes.
const QString kFinished = QStringLiteral("排课完毕!");

// One grade of two classes, three periods on two days: twelve cells and twelve lessons, each
// class with two teachers of its own, so a first run always fills every cell.
FixtureSchool full_week_school() {
    // The numbers: 2 classes × 3 periods × 2 days give 12 cells, and 2 classes × 2 subjects × 3
    // weekly periods give 12 lessons. A test that excludes one cell therefore has one lesson too
    // many. Grid row 2 is the first period of day 1, and columns 1 and 2 are 七(1)班 and 七(2)班 on
    // that day.
    FixtureSchool f;
    f.grades = {{2, QStringLiteral("3+0+0")}};
    f.days = 2;
    f.subjects = {{QStringLiteral("语文"), {3}}, {QStringLiteral("数学"), {3}}};
    f.teachers = {
        {QStringLiteral("甲"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}},
        {QStringLiteral("乙"), {{QStringLiteral("七(1)班"), QStringLiteral("数学")}}},
        {QStringLiteral("丙"), {{QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("丁"), {{QStringLiteral("七(2)班"), QStringLiteral("数学")}}},
    };
    return f;
}

// Holds one window on one timetable, with its prompts recorded and its files in a temporary home.
// The members are built from top to bottom and destroyed in reverse, so the window, which works on
// the timetable, must stay declared after it.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(tt);
        // A fixed seed keeps the scheduling runs repeatable, so a failure can be run again with
        // the same result.
        window->set_schedule_seed(7);
        // The event loop is not running; ending it would spoil later loops of the process.
        window->set_program_end([this](int code) { ended.append(code); });
    }
    // The window goes first, while the timetable it was built on and the prompt recorder are still
    // alive.
    void TearDown() override { window.reset(); }

    // Writes the school to a file and opens it through the program's own loader, so the window
    // gets the same notifications as in use. The prompts are cleared last, so that a test sees
    // only what its own actions show. A failed ASSERT here leaves this helper only; the calling
    // test goes on.
    void load(const FixtureSchool& school) {
        path = home.file(QStringLiteral("测试.PKB"));
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }

    // Processing the events once lets the layout and the first paint happen before a test
    // measures, grabs or clicks anything.
    void show() {
        window->show();
        QApplication::processEvents();
    }

    // Sends a real mouse click to the widget the tool bar made for the action, so a checkable
    // button flips its pressed look just as under a user's hand. The two null checks stop a
    // misspelt name before it is used.
    void click(const QString& button) {
        QAction* a = window->commands().button(button);
        ASSERT_NE(a, nullptr) << s(button);
        QWidget* w = window->commands().tool_bar()->widgetForAction(a);
        ASSERT_NE(w, nullptr) << s(button);
        QTest::mouseClick(w, Qt::LeftButton);
    }

    // A click on the master grid as the user gives it, in the layout shown.
    void click_cell(int row, int col) {
        // Row and column count in the view's model, so they mean the layout on the screen and not
        // the grid's own cells once the headers are swapped. Scrolling comes first because the
        // rectangle is in viewport coordinates, and the click must land inside the viewport, which
        // is the widget that takes a view's mouse events.
        MasterGridView* view = window->grid_view();
        view->scrollTo(view->model()->index(row, col));
        const QRect r = view->visualRect(view->model()->index(row, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Excluded cells do not count as lessons: with one of the twelve cells marked 不排, a full grid
    // gives 11.
    int lesson_cells() const { return count_lessons(tt.grid); }

    // The button and the menu item of a mode each keep a check mark of their own, so tests ask for
    // both to see that they agree. The result is used without a null check, so the name must be an
    // existing one.
    bool tool_checked(const QString& name) const {
        return window->commands().button(name)->isChecked();
    }
    bool menu_checked(const QString& path) const {
        return window->commands().item(path)->isChecked();
    }

    // Declared first, so the temporary folder is there before the other members are built and goes
    // only after them.
    TempHome home;
    PromptRecorder prompts;
    // Must stay above the window, which is built on it and has to be destroyed before it.
    OpenTimetable tt;
    std::unique_ptr<MainWindow> window;
    // Set by load and empty until then. Tests read the file again through it, to reload it or to
    // compare its bytes.
    QString path;
    // The exit codes handed to the program-end callback, in order. An empty list means that
    // nothing has asked the program to end.
    QList<int> ended;
};

// ---------------------------------------------------------------------------------------------
// What the window offers.

TEST_F(MainWindowTest, ToolBarHasTheButtonsInOrderWithTheirTipsAndLooks) {
    struct Button {
        const char* name;
        const char* tip;
        bool checkable;
        // Compared with the enabled state of the action in a window that has no timetable loaded.
        bool built;
    };
    // The order counts: row i is compared with the i-th action, so a new button needs its row at
    // the same place.
    const Button table[] = {
        {"新建", "创建新的课表文件", false, true},
        {"打开", "打开已有的课表文件", false, true},
        {"保存", "保存课表", false, true},
        {"打印", "打印总课表", false, true},
        {"学校", "设置学校、班级信息和上课节数等", false, true},
        {"科目", "设置科目和周课时数", false, true},
        {"任课", "添加老师名单、安排老师的任课", false, true},
        {"条件", "设置排课的限制条件", false, true},
        {"设不排", "在总课表上点击设置不排课的节次", true, true},
        {"人工排", "人工预排部分指定的课程", false, true},
        {"自动排", "电脑自动排课,人工预排的课不受影响", false, true},
        {"换表头", "切换总课表表头的方向", true, true},
        {"检查", "检查总表是否冲撞或是否符合设置的条件", false, true},
        {"班级表", "打开班级课表进行查看和调整", false, true},
        {"教师表", "打开教师课表", false, true},
        {"总课表", "查看总课表", false, true},
        {"导出", "将总课表、班级课表、教师课表导出电子表格", false, true},
        {"考勤", "登记请假和安排代课", false, true},
        {"欢迎页", "显示本软件欢迎页面", false, true},
        {"缩放", "缩小或放大总课表", true, true},
        {"帮助", "打开帮助文件", false, true},
    };
    const QList<QAction*> actions = window->commands().buttons();
    // Must stop the test when it fails, because the loop below indexes the actions by the rows of
    // the table.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(table)));
    // A separator would be an action of the tool bar too, so this also says that the bar holds the
    // buttons and nothing else.
    EXPECT_EQ(window->commands().tool_bar()->actions(), actions);
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(s(actions[i]->text()), table[i].name);
        EXPECT_EQ(s(actions[i]->toolTip()), table[i].tip);
        EXPECT_EQ(actions[i]->isCheckable(), table[i].checkable);
        EXPECT_EQ(actions[i]->isEnabled(), table[i].built);
        EXPECT_FALSE(actions[i]->isChecked());
    }
}

// Each button shows its own picture, and one that cannot be used shows it without colour.
TEST_F(MainWindowTest, ToolBarButtonsShowTheirPicturesInGreyWhenDisabled) {
    const QList<QAction*> actions = window->commands().buttons();
    ASSERT_EQ(actions.size(), kToolBarIconCount);
    for (int i = 0; i < kToolBarIconCount; ++i) {
        // Icons have no comparison of their own, so both are drawn at 24 pixels and their images
        // compared.
        EXPECT_TRUE(actions[i]->icon().pixmap(24).toImage() ==
                    tool_bar_icon(i).pixmap(24).toImage())
            << i;
    }
    show();
    QAction* save = window->commands().button(QStringLiteral("保存"));
    QWidget* button = window->commands().tool_bar()->widgetForAction(save);
    ASSERT_NE(button, nullptr);
    // Counts the pixels with a clear colour. Pure grey has a saturation of 0 on the scale up to
    // 255, and the limit of 80 lets a slight tint of the style pass as grey. Each grab paints the
    // button afresh, so a change of state shows without a turn of the event loop.
    auto coloured_pixels = [button] {
        const QImage look = button->grab().toImage();
        int n = 0;
        for (int y = 0; y < look.height(); ++y) {
            for (int x = 0; x < look.width(); ++x) {
                n += look.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
            }
        }
        return n;
    };
    // A quarter of the 24 × 24 picture, 144 pixels, must be coloured. Without this the zero
    // expected below would also be met by a button that shows no picture.
    EXPECT_GT(coloured_pixels(), 24 * 24 / 4);
    save->setEnabled(false);
    EXPECT_EQ(coloured_pixels(), 0);
}

TEST_F(MainWindowTest, MenusHoldEveryItemInOrderAndEveryShownItemIsAvailable) {
    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar.append(a->text());
    // 检查 and 托盘 are pop-ups only.
    EXPECT_EQ(bar, (QStringList{"文件", "设置", "课表", "查看", "显示", "考勤", "帮助"}));

    // A path joins the captions from the menu down to the item with a bar, and the commands look
    // the item up by the same string.
    struct Item {
        const char* path;
        bool enabled;
    };
    // Rows stand in the order in which the window lists its items, submenus in place, because the
    // collected paths are compared as a whole list at the end.
    const Item table[] = {
        {"文件|新建", true},
        {"文件|打开", true},
        {"文件|保存", true},
        {"文件|另存为", true},
        {"文件|设置密码", true},
        {"文件|清除密码", true},
        {"文件|锁定课表", true},
        // Built, but a hidden action reads as disabled.
        {"文件|取消考勤密码", false},
        {"文件|退出", true},
        {"设置|学校信息", true},
        {"设置|科目信息", true},
        {"设置|教师任课", true},
        {"设置|教师分组", true},
        {"设置|班主任", true},
        {"设置|限制条件", true},
        {"设置|设置不排的节次", true},
        {"设置|删除|科目设置信息", true},
        {"设置|删除|教师任课信息", true},
        {"设置|删除|限制条件设置", true},
        {"设置|删除|不排节次设置", true},
        {"设置|系统选项", true},
        {"课表|人工预排", true},
        {"课表|自动排课", true},
        {"课表|检查冲撞", true},
        {"课表|打开班级课表", true},
        {"课表|打开老师课表", true},
        {"课表|临时清除|排课缓存", true},
        {"课表|临时清除|自动排的课", true},
        {"课表|临时清除|人工预排的课", true},
        {"课表|永久删除排好的课", true},
        {"课表|删除调课记录", true},
        {"课表|打印|打印总课表", true},
        {"课表|导出|所有课表", true},
        {"课表|导出|调整的课表", true},
        {"查看|排课节数信息", true},
        {"查看|指定科目课程", true},
        {"检查|冲撞的课程", true},
        {"检查|一天超过设置的课程", true},
        {"显示|欢迎页", true},
        {"显示|表头换向", true},
        {"显示|总课表", true},
        {"显示|缩放总表以全部显示", true},
        {"考勤|登记考勤", true},
        {"考勤|查询统计考勤", true},
        {"帮助|关于", true},
        {"帮助|使用说明", true},
        {"帮助|视频教程|学校设置", true},
        {"帮助|视频教程|科目设置", true},
        {"帮助|视频教程|任课设置", true},
        {"帮助|视频教程|班主任设置", true},
        {"帮助|视频教程|条件设置", true},
        {"帮助|视频教程|不排与预排设置", true},
        {"帮助|视频教程|自动排课与调整", true},
        {"帮助|视频教程|日常考勤登记", true},
        {"托盘|关于软件", true},
        {"托盘|退出程序", true},
    };
    QStringList expected_order;
    for (const Item& item : table) {
        const QString path = QString::fromUtf8(item.path);
        expected_order.append(path);
        SCOPED_TRACE(item.path);
        QAction* a = window->commands().item(path);
        ASSERT_NE(a, nullptr);
        // The caption is the last part of the path: 设置|删除|科目设置信息 must read 科目设置信息.
        EXPECT_EQ(a->text(), path.section(u'|', -1));
        EXPECT_EQ(a->isEnabled(), item.enabled);
        EXPECT_TRUE(a->shortcut().isEmpty());
        // Exactly two items carry a check mark, the two modes of the grid. For each other path the
        // right side is false, so an item that became checkable by mistake fails here.
        EXPECT_EQ(a->isCheckable(), path == QStringLiteral("设置|设置不排的节次") ||
                                        path == QStringLiteral("显示|表头换向"));
    }
    // The lookups above would miss an item that is absent from the table; comparing the whole list
    // finds extra, missing and misplaced ones.
    EXPECT_EQ(window->commands().item_paths(), expected_order);
    EXPECT_FALSE(window->commands().item(QStringLiteral("文件|取消考勤密码"))->isVisible());
    // The same menu object serves both, so an item triggered through the commands is the very one
    // the tray icon offers.
    EXPECT_EQ(window->tray()->contextMenu(), window->commands().menu(kTrayMenu));
}

// Covers the window before and after a timetable is loaded. Without one the caption ends in a
// hyphen with no spaces; with one it has a spaced hyphen and the full path of the file.
TEST_F(MainWindowTest, PagesCaptionTrayAndWelcomePage) {
    EXPECT_EQ(s(window->windowTitle()), "青禾排课系统-");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(s(window->tray()->toolTip()), "青禾排课系统");
    EXPECT_FALSE(window->tray()->icon().isNull());
    ASSERT_EQ(window->pages()->count(), 2);
    EXPECT_EQ(window->pages()->widget(0), window->welcome_page());
    // The grid sits inside its page and is not the page itself, hence the test for an ancestor.
    // Asking for the grid view also builds it if it is not there yet.
    EXPECT_TRUE(window->pages()->widget(1)->isAncestorOf(window->grid_view()));
    EXPECT_EQ(s(window->welcome_page()->title_label()->text()), "青禾排课系统");
    EXPECT_FALSE(window->welcome_page()->line_label()->text().isEmpty());
    EXPECT_EQ(window->current_page(), 0);

    load(full_week_school());
    EXPECT_EQ(s(window->windowTitle()), s(QStringLiteral("青禾排课系统 - ") + path));
    EXPECT_EQ(window->grid_view()->model()->rowCount(), tt.grid.view_row_count());

    click("总课表");
    EXPECT_EQ(window->current_page(), 1);
    click("欢迎页");
    EXPECT_EQ(window->current_page(), 0);
    window->commands().item(QStringLiteral("显示|总课表"))->trigger();
    EXPECT_EQ(window->current_page(), 1);
}

// A start on the welcome page builds no master grid: it is built as its page first shows, or
// when a command first needs it, and then shows the board and the modes as they are.
TEST_F(MainWindowTest, TheMasterGridIsBuiltWhenItsPageFirstShows) {
    load(full_week_school());
    show();
    // Looks for the child directly, because asking the window through grid_view() would build the
    // grid and spoil the check.
    EXPECT_EQ(window->findChild<MasterGridView*>(), nullptr);
    // A mode set meanwhile shows on the grid built later.
    tt.exclusion_edit_mode = true;
    // The flag was set straight in the timetable, so the window has to be told; it must take the
    // news without building a grid for it.
    window->exclusion_mode_changed(true);
    EXPECT_EQ(window->findChild<MasterGridView*>(), nullptr);

    window->show_page(1);
    MasterGridView* view = window->findChild<MasterGridView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window->grid_view(), view);
    EXPECT_TRUE(view->isVisible());
    // The grid fills its page at once, with no further turn of the event loop after the page is
    // shown.
    EXPECT_EQ(view->geometry(), window->pages()->widget(1)->rect());
    // The hand cursor belongs to the exclusion mode that was set before this grid existed, so the
    // new grid has read the mode while being built.
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(view->model()->rowCount(), tt.grid.view_row_count());
    EXPECT_EQ(view->model()->index(2, 1).data(MasterGridModel::RawTextRole).toString(),
              tt.grid.text(2, 1));

    // Asked for while its page is hidden, it waits there and shows with the page.
    window = std::make_unique<MainWindow>(tt);
    // The fresh window starts on the welcome page again, so the grid asked for next is built
    // behind a hidden page.
    show();
    view = window->grid_view();
    EXPECT_FALSE(view->isVisible());
    window->show_page(1);
    QApplication::processEvents();
    // Showing the page must use the grid that was waiting there, not build a second one beside it.
    EXPECT_EQ(window->grid_view(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), window->pages()->widget(1)->rect());
}

// Start-up builds the main window after the interface style is on; a window dressed once that
// way looks exactly as one built first and dressed when the style came, as before.
TEST_F(MainWindowTest, LooksTheSameBuiltBeforeOrAfterTheStyleIsOn) {
    // The application style is shared by the whole process, so its name is kept here to put it
    // back after each round.
    const QString platform_style = QApplication::style()->name();
    for (const int style : {1, 6}) {
        SCOPED_TRACE(style);
        // Each window gets a timetable of its own, and this one is built before the style is
        // attached. The other is built after the style and the hue are set, so the moment of
        // building is the only difference between the two.
        OpenTimetable before_tt;
        MainWindow before(before_tt);
        QtSkinKit kit;
        kit.attach_style(style);
        kit.adjust_hue(10, 0, 0);
        OpenTimetable after_tt;
        MainWindow after(after_tt);
        // Each shown alone, so each is the active window with the focus where it starts.
        QImage looks[2];
        for (MainWindow* w : {&before, &after}) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QApplication::processEvents();
            // The comparison serves as the index: false puts the first window's picture at 0, true
            // puts the second one's at 1.
            looks[w == &after] = w->grab().toImage();
            w->hide();
        }
        EXPECT_TRUE(looks[0] == looks[1]);
        // Compared apart from the whole picture, so that a wrong icon is reported by its number.
        for (qsizetype i = 0; i < before.commands().buttons().size(); ++i) {
            EXPECT_TRUE(before.commands().buttons()[i]->icon().pixmap(24).toImage() ==
                        after.commands().buttons()[i]->icon().pixmap(24).toImage())
                << i;
        }
        // Style sheet, style and palette go back to the platform's inside the loop, so the second
        // style starts from the same look as the first and later tests are not affected.
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(platform_style));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}

// The welcome page paints every pixel of itself at any size, so nothing needs painting beneath
// it first: a loud colour behind it never shows.
TEST(WelcomePage, CoversItsWholeAreaAtAnySize) {
    for (const QSize size : {QSize(762, 560), QSize(1917, 973), QSize(201, 161)}) {
        SCOPED_TRACE(size.width());
        QWidget behind;
        behind.resize(size);
        behind.setAutoFillBackground(true);
        QPalette loud = behind.palette();
        loud.setColor(QPalette::Window, Qt::magenta);
        behind.setPalette(loud);
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list of children. In the other order the parent would try to delete an object that lives
        // on the stack.
        WelcomePage page(&behind);
        // The page gets exactly the area of the widget behind it, so each pixel it leaves
        // unpainted shows up magenta in the grab.
        page.setGeometry(behind.rect());
        behind.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
        const QImage image = behind.grab().toImage();
        int shown = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Both sides are full pixel values including the opaque alpha, so only the pure
                // background colour counts and a shade blended with it does not.
                if (image.pixel(x, y) == QColor(Qt::magenta).rgb()) ++shown;
            }
        }
        EXPECT_EQ(shown, 0);
    }
}

// Checks the texts first and then the widths, in the normal state, maximized and back again,
// because the panes must be laid out anew at each change of size or text.
TEST_F(MainWindowTest, StatusPanesShowTheLogicsTextsAndFollowTheWidth) {
    load(full_week_school());
    EXPECT_EQ(s(window->status_pane(0)->text()), "课表读取完毕");
    // The counts are put in by hand, so the pane shows what the timetable's logic formats without
    // a scheduling run.
    tt.placed_period_count = 3;
    tt.unplaced_period_count = 9;
    tt.show_period_status();
    EXPECT_EQ(s(window->status_pane(2)->text()), "已排:3节 未排:9节");
    // The panes are numbered 0 to 4, and the first number past them gives null.
    EXPECT_EQ(window->status_pane(5), nullptr);

    show();
    // Works out each pane's share from the window's current width and can be called after each
    // change. A maximized window counts as at least 800 wide, even on a smaller screen.
    auto expect_widths = [&] {
        const int w = window->isMaximized() ? std::max(window->width(), 800) : window->width();
        // Integer division throughout. The normal width of 762 gives 95, 84, 127, 160 and 127,
        // where the fourth is 762 / 4 = 190 less 30.
        const int widths[5] = {w / 8, w / 9, w / 6, w / 4 - 30, w / 6};
        for (int i = 0; i < 5; ++i) {
            // Each pane has its share of the width, or more when its text needs more.
            const QLabel* pane = window->status_pane(i);
            const int text = pane->fontMetrics().horizontalAdvance(pane->text());
            // A text fits when it, the frame on both sides and 6 pixels of space stay within the
            // share; then the width must be exact. Otherwise the pane only has to be wider than
            // its text, as the exact amount is left open.
            if (text + 2 * pane->frameWidth() + 6 <= widths[i]) {
                EXPECT_EQ(pane->width(), widths[i]) << i;
            } else {
                EXPECT_GT(pane->width(), text) << i;
            }
        }
    };
    // The normal state has one size: a drag snaps back to it.
    window->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(762, 700));
    expect_widths();
    // A ninth of the window cannot hold the count of a large school; the pane widens for it.
    window->set_status(1, QStringLiteral("应排节数:12417 节"));
    expect_widths();
    // The share would be 762 / 9 = 84 pixels. This makes sure that the long text really took the
    // branch for widened panes.
    EXPECT_GT(window->status_pane(1)->width(), window->width() / 9);

    window->showMaximized();
    QApplication::processEvents();
    // Laid out for at least 800 × 600, whatever the screen gives.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    expect_widths();
    // Back to the normal state: the one size again.
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(762, 700));
    expect_widths();
}

TEST_F(MainWindowTest, StartOptionsChooseTheWindowStateAndPage) {
    struct Case {
        const char* maximized;  // "" leaves the key out
        const char* home;
        bool expect_maximized;
        int expect_page;
    };
    // 假 under 启动显示主页 opens the grid page, while the unknown value 其他 leads to the welcome page. 真
    // with 假 shows that the two options work independently of each other.
    const Case table[] = {
        {"", "", true, 0},
        {"假", "假", false, 1},
        {"真", "假", true, 1},
        {"假", "其他", false, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.maximized) + "/" + c.home);
        OptionsIni ini;
        IniFile& options = ini.file();
        const QString section = QStringLiteral("系统设置");
        auto put = [&](const QString& key, const char* value) {
            if (*value) {
                options.write(section, key, QString::fromUtf8(value));
            } else {
                options.remove_key(section, key);
            }
        };
        put(QStringLiteral("启动最大化"), c.maximized);
        put(QStringLiteral("启动显示主页"), c.home);
        // Each case gets a new window, because the options act at the start and a window already
        // shown would carry over its state and page.
        MainWindow w(tt);
        QtProgramWindows windows(w, tt);
        show_main_window_with_start_options(windows);
        QApplication::processEvents();
        EXPECT_EQ(w.isMaximized(), c.expect_maximized);
        EXPECT_EQ(w.current_page(), c.expect_page);
    }
}

// ---------------------------------------------------------------------------------------------
// The dispatcher.

TEST_F(MainWindowTest, LockGuardStopsTheGuardedCommandsAndChangesNothing) {
    FixtureSchool school = full_week_school();
    // One placed lesson and one excluded cell give the clearing commands something to remove. On
    // an empty grid the check that nothing changed would prove nothing.
    school.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("甲")}};
    school.excluded = {{4, 4}};
    load(school);
    tt.set_locked(true);
    // The caption names what the item will do next, so it offers to unlock while the timetable is
    // locked.
    EXPECT_EQ(s(window->commands().item(QStringLiteral("文件|锁定课表"))->text()), "解锁课表");
    // Both the bytes of the file and the cells in memory are kept, since a command could change
    // either one without the other.
    const QByteArray before = test::file_bytes(path);
    const QStringList texts = tt.grid.texts();
    for (const char* button : {"保存", "条件", "设不排", "自动排"}) {
        SCOPED_TRACE(button);
        prompts.clear();
        click(QString::fromUtf8(button));
        EXPECT_EQ(prompts.messages(), QStringList{kLocked});
        EXPECT_FALSE(tt.exclusion_edit_mode);
        // Pressing a checkable button flips its look before the command is looked at, so a refused
        // press has to flip it back.
        EXPECT_FALSE(tool_checked(QStringLiteral("设不排")));
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(test::file_bytes(path), before);
    }
    for (const char* item :
         {"文件|保存", "设置|限制条件", "设置|班主任", "设置|设置不排的节次",
          "设置|删除|教师任课信息", "设置|删除|限制条件设置", "设置|删除|不排节次设置",
          "课表|自动排课", "课表|临时清除|自动排的课", "课表|永久删除排好的课"}) {
        SCOPED_TRACE(item);
        prompts.clear();
        window->commands().item(QString::fromUtf8(item))->trigger();
        EXPECT_EQ(prompts.messages(), QStringList{kLocked});
        EXPECT_FALSE(tt.exclusion_edit_mode);
        // The same holds for the menu: triggering this item sets its check mark by itself, and the
        // refusal has to take it off again.
        EXPECT_FALSE(menu_checked(QStringLiteral("设置|设置不排的节次")));
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(test::file_bytes(path), before);
    }
    tt.set_locked(false);
    EXPECT_EQ(s(window->commands().item(QStringLiteral("文件|锁定课表"))->text()), "锁定课表");
}

// A press of another button normally ends the exclusion mode. The lock has to be asked before that
// step, or a refused 保存 would still switch the mode off.
TEST_F(MainWindowTest, ALockedButtonLeavesTheExclusionModeAsItWas) {
    load(full_week_school());
    click(QStringLiteral("设不排"));
    ASSERT_TRUE(tt.exclusion_edit_mode);
    tt.set_locked(true);
    click(QStringLiteral("保存"));
    EXPECT_EQ(prompts.messages(), QStringList{kLocked});
    EXPECT_TRUE(tt.exclusion_edit_mode);
    EXPECT_TRUE(tool_checked(QStringLiteral("设不排")));
    EXPECT_TRUE(menu_checked(QStringLiteral("设置|设置不排的节次")));
}

// Follows the mode through its own button first, then through four others. The flag in the
// timetable, the button and the menu mark must change together each time.
TEST_F(MainWindowTest, ExclusionButtonTogglesAndAnyOtherButtonEndsTheMode) {
    load(full_week_school());
    show();
    click(QStringLiteral("设不排"));
    EXPECT_TRUE(tt.exclusion_edit_mode);
    EXPECT_TRUE(tool_checked(QStringLiteral("设不排")));
    EXPECT_TRUE(menu_checked(QStringLiteral("设置|设置不排的节次")));
    EXPECT_EQ(window->current_page(), 1);
    EXPECT_EQ(window->grid_view()->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // A click in the mode excludes the cell.
    click_cell(2, 1);
    // The cell in view row 2, column 1 is the same one in the grid as long as the headers are not
    // swapped.
    EXPECT_EQ(s(tt.grid.text(2, 1)), "不排");

    click(QStringLiteral("设不排"));
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tool_checked(QStringLiteral("设不排")));
    EXPECT_FALSE(menu_checked(QStringLiteral("设置|设置不排的节次")));

    for (const char* other : {"总课表", "欢迎页", "缩放", "换表头"}) {
        SCOPED_TRACE(other);
        // The mode is entered anew in each round, because the button of the round before has just
        // ended it. 换表头 stands last, so the earlier rounds run in the unswapped layout.
        click(QStringLiteral("设不排"));
        ASSERT_TRUE(tt.exclusion_edit_mode);
        click(QString::fromUtf8(other));
        EXPECT_FALSE(tt.exclusion_edit_mode);
        EXPECT_FALSE(tool_checked(QStringLiteral("设不排")));
        EXPECT_FALSE(menu_checked(QStringLiteral("设置|设置不排的节次")));
    }
    // Ending the mode keeps the exclusion. The headers are swapped by now and the cell is still
    // found at row 2, column 1, so the grid's own coordinates do not follow the layout shown.
    EXPECT_EQ(s(tt.grid.text(2, 1)), "不排");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(MainWindowTest, HeaderButtonSwapsAndStaysPressedWhileTheGridIsSwapped) {
    load(full_week_school());
    click(QStringLiteral("换表头"));
    EXPECT_TRUE(tt.grid.transposed());
    EXPECT_TRUE(tool_checked(QStringLiteral("换表头")));
    EXPECT_TRUE(menu_checked(QStringLiteral("显示|表头换向")));
    // The view must have been rebuilt for the new layout, whose row count the grid gives.
    EXPECT_EQ(window->grid_view()->model()->rowCount(), tt.grid.view_row_count());

    // Another button leaves the layout, its check mark and the pressed look of 换表头 as they
    // are: the button never tells another layout than the one shown.
    click(QStringLiteral("总课表"));
    EXPECT_TRUE(tool_checked(QStringLiteral("换表头")));
    EXPECT_TRUE(tt.grid.transposed());
    EXPECT_TRUE(menu_checked(QStringLiteral("显示|表头换向")));

    // The menu item must release the button too, although it was the button that swapped the
    // layout.
    window->commands().item(QStringLiteral("显示|表头换向"))->trigger();
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_FALSE(menu_checked(QStringLiteral("显示|表头换向")));
    EXPECT_FALSE(tool_checked(QStringLiteral("换表头")));
}

TEST_F(MainWindowTest, OpeningATimetableClearsTheModesAndTheirLooks) {
    load(full_week_school());
    click(QStringLiteral("设不排"));
    // Done through the menu because the 换表头 button would end the exclusion mode, and both modes
    // have to be on before the file is opened.
    window->commands().item(QStringLiteral("显示|表头换向"))->trigger();
    ASSERT_TRUE(tt.exclusion_edit_mode);
    ASSERT_TRUE(tt.grid.transposed());
    ASSERT_TRUE(tool_checked(QStringLiteral("换表头")));

    // Opening the same file again is enough: it is the loading itself that resets the modes, not a
    // difference in the content.
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    EXPECT_FALSE(tt.exclusion_edit_mode);
    EXPECT_FALSE(tt.grid.transposed());
    for (const char* button : {"设不排", "换表头"}) {
        EXPECT_FALSE(tool_checked(QString::fromUtf8(button))) << button;
    }
    for (const char* item : {"设置|设置不排的节次", "显示|表头换向"}) {
        EXPECT_FALSE(menu_checked(QString::fromUtf8(item))) << item;
    }
    EXPECT_TRUE(window->grid_view()->viewport()->cursor().shape() == Qt::ArrowCursor);
}

// Turns the zoom on by the button and off by the menu item. The menu caption names the next step,
// so it changes with the state whichever way was used.
TEST_F(MainWindowTest, ZoomButtonAndMenuCaptionShowTheFittedState) {
    load(full_week_school());
    show();
    QAction* item = window->commands().item(QStringLiteral("显示|缩放总表以全部显示"));
    click(QStringLiteral("缩放"));
    EXPECT_TRUE(window->grid_view()->zoomed());
    EXPECT_TRUE(tool_checked(QStringLiteral("缩放")));
    EXPECT_EQ(s(item->text()), "总表恢复正常显示");
    EXPECT_EQ(window->current_page(), 1);
    item->trigger();
    EXPECT_FALSE(window->grid_view()->zoomed());
    EXPECT_FALSE(tool_checked(QStringLiteral("缩放")));
    EXPECT_EQ(s(item->text()), "缩放总表以全部显示");
}

TEST_F(MainWindowTest, CheckButtonPopsUpTheCheckMenuOnTheGridPage) {
    load(full_week_school());
    show();
    // The click returns while the pop-up is still open, so the menu is shown without waiting for a
    // choice and can be looked at here.
    click(QStringLiteral("检查"));
    EXPECT_EQ(window->current_page(), 1);
    EXPECT_TRUE(window->commands().menu(kCheckMenu)->isVisible());
    // An open pop-up catches the mouse, so it is closed before the test goes on.
    window->commands().menu(kCheckMenu)->hide();

    // Its clash item runs the clash check.
    prompts.clear();
    window->commands().item(QStringLiteral("检查|冲撞的课程"))->trigger();
    EXPECT_EQ(s(prompts.last_message()), "已经检查完毕,课程没有冲撞。");
}

// The board's menu commands reach the open timetable and the grid on the screen.
TEST_F(MainWindowTest, BoardMenuCommandsCountCheckAndClearTheGridShown) {
    FixtureSchool school = full_week_school();
    school.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("甲")},
                     {3, 1, QStringLiteral("数学"), QStringLiteral("乙")}};
    school.hand_placed = {{2, 2, QStringLiteral("语文"), QStringLiteral("丙")}};
    school.excluded = {{4, 2}};
    load(school);
    show();
    // Reads the text from the view's model, which is what the screen shows; the checks on tt.grid
    // read the timetable. A clearing command has to change both.
    const auto shown = [this](int row, int col) {
        const QAbstractItemModel* model = window->grid_view()->model();
        return model->index(row, col).data().toString();
    };
    // Makes sure that the lesson was on the screen at first, or finding it empty later would mean
    // nothing.
    ASSERT_FALSE(shown(2, 1).isEmpty());

    window->commands().item(QStringLiteral("查看|排课节数信息"))->trigger();
    // The one excluded cell brings the twelve down to 11. Two placed lessons and one placed by
    // hand make 3, and 11 - 3 leaves 8.
    EXPECT_EQ(s(prompts.last_message()),
              "应排总节数(不算兼职折课):11;已排节数:3, 其中 人工排课 1 节;未排节数:8");
    window->commands().item(QStringLiteral("课表|检查冲撞"))->trigger();
    EXPECT_EQ(s(prompts.last_message()), "已经检查完毕,课程没有冲撞。");

    // 自动排的课 takes the lessons the scheduler may place again; the hand-placed one and the
    // excluded slot stay, and the grid on the screen shows it at once.
    prompts.clear();
    window->commands().item(QStringLiteral("课表|临时清除|自动排的课"))->trigger();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(tt.grid.text(2, 1).isEmpty());
    EXPECT_TRUE(tt.grid.text(3, 1).isEmpty());
    // A lesson cell holds the subject, an empty line and the teacher, with CR LF line ends.
    EXPECT_EQ(tt.grid.text(2, 2), QStringLiteral("语文\r\n\r\n丙"));
    EXPECT_EQ(tt.grid.text(4, 2), QStringLiteral("不排"));
    EXPECT_TRUE(shown(2, 1).isEmpty());
    EXPECT_TRUE(shown(3, 1).isEmpty());
    EXPECT_FALSE(shown(2, 2).isEmpty());
}

// Commands that open a window of their own show it modally over the main window.
TEST_F(MainWindowTest, WindowCommandsOpenTheirWindowsModally) {
    load(full_week_school());
    show();
    struct Case {
        const char* button;  // a tool-bar button, or else
        const char* item;    // a menu item
        const char* caption;
    };
    const Case table[] = {
        {"学校", nullptr, "学校设置"},      {nullptr, "设置|学校信息", "学校设置"},
        {"条件", nullptr, "排课条件"},      {nullptr, "设置|限制条件", "排课条件"},
        {nullptr, "帮助|关于", "关于窗口"}, {nullptr, "托盘|关于软件", "关于窗口"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.button ? c.button : c.item);
        QString seen;
        QWidget* parent = nullptr;
        // The command does not return until its window closes, so the look at the window is queued
        // beforehand and runs inside the window's own event loop. It also closes the window;
        // otherwise the test would wait for ever. The locals captured by reference are still alive
        // then.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->windowTitle();
                parent = modal->parentWidget();
                modal->close();
            }
        });
        if (c.button) {
            click(QString::fromUtf8(c.button));
        } else {
            window->commands().item(QString::fromUtf8(c.item))->trigger();
        }
        // If no modal window came up, the caption stays empty and fails here.
        EXPECT_EQ(s(seen), c.caption);
        EXPECT_EQ(parent, window.get());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainWindowTest, HelpWritesOurPageIntoTheProgramFolderAndOpensIt) {
    click(QStringLiteral("帮助"));
    ASSERT_EQ(prompts.shown().size(), 1);
    // A reference into the recorder's list, so it is used only before the prompts are cleared
    // below.
    const PromptRecorder::Shown& shown = prompts.shown().front();
    EXPECT_EQ(shown.kind, PromptRecorder::Kind::OpenDocument);
    EXPECT_EQ(s(shown.initial), s(program_folder() + QStringLiteral("/帮助.html")));
    // The page is written in GBK, so its bytes are decoded before Chinese text is looked for.
    const QString page = decode_gbk(test::file_bytes(shown.initial));
    EXPECT_TRUE(page.contains(QStringLiteral("自动排")));
    EXPECT_TRUE(page.contains(QStringLiteral("\r\n")));

    prompts.clear();
    window->commands().item(QStringLiteral("帮助|使用说明"))->trigger();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().front().kind, PromptRecorder::Kind::OpenDocument);
}

// ---------------------------------------------------------------------------------------------
// Automatic scheduling from the window.

TEST_F(MainWindowTest, AutoScheduleButtonFillsTheGridAndReports) {
    load(full_week_school());
    show();
    click(QStringLiteral("自动排"));
    // All twelve lessons are placed, one in each of the twelve cells.
    EXPECT_EQ(lesson_cells(), 12);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    EXPECT_EQ(window->current_page(), 1);
    EXPECT_EQ(s(window->status_pane(1)->text()), "应排节数:12 节");
    // Only the beginning is compared, as the pane goes on with the periods not placed.
    EXPECT_TRUE(s(window->status_pane(2)->text()).starts_with("已排:12节"));
    // A wait cursor left behind would cover the whole application, so none may remain once the run
    // is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->commands().tool_bar()->isEnabled());
    EXPECT_TRUE(window->grid_view()->isEnabled());
    EXPECT_FALSE(window->scheduling());
}

TEST_F(MainWindowTest, WhileARequestRunsTheWindowIsBusyAndTakesNoSecondRequest) {
    load(full_week_school());
    show();
    int reports = 0;
    int requests_seen = 0;
    // Called by the scheduler while the request runs, which makes it the place to look at the busy
    // window and to try to disturb it.
    window->set_schedule_observer([&](const ScheduleProgress& p) {
        ++reports;
        if (p.run == 1 && tt.schedule_run_count == 1) requests_seen = 1;
        EXPECT_TRUE(window->scheduling());
        EXPECT_FALSE(window->commands().tool_bar()->isEnabled());
        EXPECT_FALSE(window->grid_view()->isEnabled());
        // A failed ASSERT leaves only this call of the observer; it keeps the next line from using
        // a null cursor.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        for (const char* busy : {"课表|自动排课", "文件|打开", "文件|保存", "设置|设置不排的节次",
                                 "课表|永久删除排好的课", "托盘|退出程序"}) {
            EXPECT_FALSE(window->commands().item(QString::fromUtf8(busy))->isEnabled()) << busy;
        }
        // Commands that only change the page or show information stay available during a run.
        for (const char* free : {"显示|欢迎页", "显示|总课表", "帮助|关于"}) {
            EXPECT_TRUE(window->commands().item(QString::fromUtf8(free))->isEnabled()) << free;
        }
        // Neither the button nor the menu starts a second request, nor does closing end it.
        window->dispatch_toolbar_button(ToolButton::AutoSchedule);
        window->commands().item(QStringLiteral("课表|自动排课"))->trigger();
        window->close();
        EXPECT_TRUE(window->isVisible());
    });
    click(QStringLiteral("自动排"));
    // Without at least one report none of the checks in the observer would have run, and the test
    // would pass on nothing.
    EXPECT_GE(reports, 1);
    EXPECT_EQ(requests_seen, 1);
    // The recorder also lists questions, so a single entry shows that the close during the run did
    // not even ask whether to leave.
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    // The count is still 1, so neither the direct call nor the menu item got a second request
    // through.
    EXPECT_EQ(tt.schedule_run_count, 1);
    // Afterwards every item is available again.
    EXPECT_TRUE(window->commands().tool_bar()->isEnabled());
    EXPECT_TRUE(window->commands().item(QStringLiteral("课表|自动排课"))->isEnabled());
    EXPECT_TRUE(window->commands().item(QStringLiteral("托盘|退出程序"))->isEnabled());
    EXPECT_TRUE(window->commands().item(QStringLiteral("考勤|登记考勤"))->isEnabled());
    EXPECT_TRUE(window->commands().item(QStringLiteral("考勤|查询统计考勤"))->isEnabled());
}

// The message that ends a request is shown while the request still runs: no tool-bar button
// works then, and afterwards every button is as it was before, from the button and the menu.
TEST_F(MainWindowTest, WhileTheSchedulingMessageIsUpEveryToolButtonIsOffThenAsBefore) {
    show();
    const QList<QAction*> actions = window->commands().buttons();
    // Gives the widget and not the action: disabling the whole tool bar disables its widgets,
    // while the actions keep their own state.
    const auto button = [&](QAction* a) {
        return window->commands().tool_bar()->widgetForAction(a);
    };
    const std::function<void()> requests[] = {
        [&] { click(QStringLiteral("自动排")); },
        [&] { window->commands().item(QStringLiteral("课表|自动排课"))->trigger(); },
    };
    // Loading the school again empties the grid, so the second way of starting has the same work
    // to do as the first.
    for (const auto& request : requests) {
        load(full_week_school());
        QList<bool> before;
        for (QAction* a : actions) {
            ASSERT_NE(button(a), nullptr) << s(a->text());
            before.append(a->isEnabled());
        }
        int seen = 0;
        // The handler runs at the moment the message is shown, which is inside the request.
        // Looking after the request returns would be too late.
        prompts.on_shown([&](const PromptRecorder::Shown& shown) {
            // Any other prompt is passed over; only the closing message is the moment in question.
            if (shown.text != kFinished) return;
            ++seen;
            for (QAction* a : actions) {
                EXPECT_FALSE(button(a)->isEnabled()) << s(a->text());
            }
        });
        request();
        // The handler refers to locals of this round, so it has to be taken off before they go out
        // of scope.
        prompts.on_shown({});
        // Proves that the handler met the message, and met it once.
        EXPECT_EQ(seen, 1);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(s(actions[i]->text()));
            EXPECT_EQ(actions[i]->isEnabled(), before[i]);
            EXPECT_EQ(button(actions[i])->isEnabled(), before[i]);
        }
    }
}

// The menu item does nothing in the exclusion mode, not even a message, while the button 自动排 ends
// the mode and then runs. The second half shows that the same item works once the mode is left.
TEST_F(MainWindowTest, AutoScheduleFromTheMenuRunsOnlyOutsideTheModes) {
    load(full_week_school());
    click(QStringLiteral("设不排"));
    window->commands().item(QStringLiteral("课表|自动排课"))->trigger();
    EXPECT_EQ(lesson_cells(), 0);
    EXPECT_TRUE(prompts.messages().isEmpty());

    click(QStringLiteral("设不排"));
    window->commands().item(QStringLiteral("课表|自动排课"))->trigger();
    EXPECT_EQ(lesson_cells(), 12);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
}

// 自动排 pressed in the excluded-position mode (or the swapped layout) ends the mode on the grid
// as it stands: a copy of the grid taken earlier, stale or empty, never comes back.
TEST_F(MainWindowTest, AutoScheduleEndsTheModesWithoutLosingLessonsOrExclusions) {
    // The two flags say which modes are still on when 自动排 is pressed.
    struct Case {
        const char* name;
        bool swapped;
        bool exclusion;
    };
    for (const Case& c :
         {Case{"exclusion", false, true}, Case{"swapped", true, false}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        FixtureSchool school = full_week_school();
        // The lesson placed by hand is fixed and must be in the same cell afterwards. The other
        // one may be moved by the scheduler, so its cell is not checked later.
        school.hand_placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("甲")}};
        school.placed = {{3, 1, QStringLiteral("数学"), QStringLiteral("乙")}};
        load(school);
        show();
        window->show_page(1);
        // A copy of the grid as it was before the new exclusion, as a redraw would use it.
        tt.master_grid_snapshot = tt.grid.texts();
        QStringList empty_snapshot;
        // With the swap the copy is emptied, so each kind of bad copy, the outdated one and the
        // empty one, is tried.
        if (c.swapped) tt.master_grid_snapshot = empty_snapshot;

        click(QStringLiteral("设不排"));
        click_cell(3, 2);  // period 2 of 七(2)班 on day 1
        ASSERT_EQ(s(tt.grid.text(3, 2)), "不排");
        // The swap comes after the click on the cell, because the click counts in the layout
        // shown. It goes through the menu, since the button would end the exclusion mode.
        if (c.swapped) {
            window->commands().item(QStringLiteral("显示|表头换向"))->trigger();
            ASSERT_TRUE(tt.grid.transposed());
        }
        // The mode was needed to exclude the cell. A case that wants only the swap leaves it here,
        // and that press does not touch the swapped layout.
        if (!c.exclusion) click(QStringLiteral("设不排"));
        ASSERT_EQ(tt.exclusion_edit_mode, c.exclusion);

        click(QStringLiteral("自动排"));
        EXPECT_FALSE(tt.exclusion_edit_mode);
        EXPECT_FALSE(tool_checked(QStringLiteral("设不排")));
        EXPECT_FALSE(menu_checked(QStringLiteral("设置|设置不排的节次")));
        EXPECT_FALSE(tt.grid.transposed());
        EXPECT_FALSE(menu_checked(QStringLiteral("显示|表头换向")));
        EXPECT_FALSE(tool_checked(QStringLiteral("换表头")));
        EXPECT_EQ(s(tt.grid.text(3, 2)), "不排");
        // The colour is checked beside the text, because a redraw could restore one and lose the
        // other.
        EXPECT_EQ(tt.grid.background(3, 2), grid_colour::excluded);
        EXPECT_EQ(s(tt.grid.text(2, 1)), s(lesson_text("语文", "甲")));
        EXPECT_TRUE(tt.grid.is_fixed(2, 1));
        // Eleven cells to fill, one of them taken by the fixed lesson; 七(2)班 has room for
        // five of its six lessons.
        EXPECT_EQ(lesson_cells(), 11);
        ASSERT_FALSE(prompts.messages().isEmpty());
        // One lesson of 七(2)班 cannot be placed, so the message need not be the plain one and only
        // its beginning is compared.
        EXPECT_TRUE(prompts.last_message().startsWith(QStringLiteral("排课完毕")));
        prompts.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// The ways out.

TEST_F(MainWindowTest, ClosingAsksAndOnlyYesEnds) {
    // No comes first, because it leaves the window open and usable; the same window then takes the
    // Yes.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        show();
        prompts.clear();
        // The question is asked inside close(), so the answer has to be waiting before it.
        prompts.answer_question(yes);
        window->close();
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown().front().kind, PromptRecorder::Kind::Question);
        EXPECT_EQ(s(prompts.shown().front().text), "确认要退出程序吗?");
        EXPECT_EQ(s(prompts.shown().front().caption), "退出提示");
        EXPECT_EQ(window->isVisible(), !yes);
        // The exit code stays at -1 until the window has really ended, and then becomes 0.
        EXPECT_EQ(window->exit_code(), yes ? 0 : -1);
        EXPECT_EQ(ended, yes ? QList<int>{0} : QList<int>{});
    }
}

// Goes through the two menu exits: the tray item asks the same question as closing the window, and
// 文件|退出 leaves at once.
TEST_F(MainWindowTest, TrayExitAsksTheSameAndFileExitAsksNothing) {
    show();
    prompts.answer_question(false);
    window->commands().item(QStringLiteral("托盘|退出程序"))->trigger();
    EXPECT_EQ(prompts.messages(), QStringList{"确认要退出程序吗?"});
    EXPECT_EQ(s(prompts.shown().front().caption), "退出提示");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->exit_code(), -1);

    prompts.clear();
    prompts.answer_question(true);
    window->commands().item(QStringLiteral("托盘|退出程序"))->trigger();
    EXPECT_FALSE(window->isVisible());
    // The tray icon has to go with the window, or it would stay behind for a program that has
    // ended.
    EXPECT_FALSE(window->tray()->isVisible());
    EXPECT_EQ(window->exit_code(), 0);
    EXPECT_EQ(ended, QList<int>{0});

    // The first window has ended, so the second way out needs a new one. It reports to the same
    // list, which then holds two zeros.
    MainWindow other(tt);
    other.set_program_end([this](int code) { ended.append(code); });
    other.show();
    prompts.clear();
    other.commands().item(QStringLiteral("文件|退出"))->trigger();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.exit_code(), 0);
    EXPECT_EQ(ended, (QList<int>{0, 0}));
}

// A template exchange the notice printing left behind is undone by a confirmed close only.
TEST_F(MainWindowTest, OnlyAConfirmedCloseRestoresTheNoticeTemplate) {
    // The folder of the template may not exist yet in the fresh temporary home, and both files are
    // written before each case.
    const WordTemplatePaths paths = word_template_paths();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(paths.normal).path()));
    struct Case {
        const char* way;
        bool yes;
        bool restored;
    };
    // The middle row makes the difference: leaving by the tray with a Yes ends the program but
    // does not put the template back.
    const Case cases[] = {
        {"close, No", false, false}, {"tray, Yes", true, false}, {"close, Yes", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Sets up the state that an exchange leaves: our template in the normal place and the
        // former one kept as the backup. Written anew for each case, because a case may have moved
        // them.
        test::put_file_bytes(paths.normal, "ours");
        test::put_file_bytes(paths.backup, "word");
        MainWindow other(tt);
        other.set_program_end([](int) {});
        other.show();
        prompts.answer_question(c.yes);
        // The wording of the row chooses the way out: a text beginning with tray uses the tray
        // item, any other closes the window.
        if (QString::fromUtf8(c.way).startsWith(QStringLiteral("tray"))) {
            other.commands().item(QStringLiteral("托盘|退出程序"))->trigger();
        } else {
            other.close();
        }
        EXPECT_EQ(test::file_bytes(paths.normal), c.restored ? "word" : "ours");
        // Restoring uses the backup up, so the file must be gone exactly when the template is
        // back.
        EXPECT_EQ(QFileInfo::exists(paths.backup), !c.restored);
        // After the No the window is still open, so it is closed with a Yes to finish the case.
        // This restores the template as well, but the next round writes both files again.
        if (other.isVisible()) {
            prompts.answer_question(true);
            other.close();
        }
    }
}

}  // namespace
}  // namespace qinghe
