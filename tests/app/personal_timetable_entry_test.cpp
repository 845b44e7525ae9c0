/*
 * Drives the personal timetable window, which shows the week of one class or one teacher, through
 * real mouse events on a main window opened from a school file written for each test. The fixture
 * writes the school, loads it into `tt` and builds the window on it, so a step in the personal
 * window can be checked in the shared timetable, the master grid and the status bar. The free
 * helpers click cells and read back the text and colour the models show. The last test also saves,
 * then loads the file into a second timetable.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable_window.h"
#include "platform/cell_table_model_qt.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// Cells are addressed by model index, headers included. The rectangle is in viewport coordinates,
// so the event goes to the viewport and is mapped from there. `sendEvent` returns after delivery,
// so callers can look at the result at once.
void right_click(QTableView& view, int row, int col) {
    const QModelIndex index = view.model()->index(row, col);
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
}

void left_click(QTableView& view, int row, int col) {
    const QModelIndex index = view.model()->index(row, col);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

QString shown_text(const QTableView& view, int row, int col) {
    return view.model()->data(view.model()->index(row, col)).toString();
}

// Packs the background as a Colorref, red in the lowest byte, to compare with the `grid_colour`
// values: red 255, green 128, blue 0 gives 0x0080FF.
Colorref shown_colour(const QTableView& view, int row, int col) {
    const QColor c = view.model()
                         ->data(view.model()->index(row, col), Qt::BackgroundRole)
                         .value<QBrush>()
                         .color();
    return static_cast<Colorref>(c.red() | c.green() << 8 | c.blue() << 16);
}

// A missing label reads as an empty string, so comparing it with the expected text fails instead
// of crashing the run.
QString label(const QWidget& w, const QString& name) {
    const auto* l = w.findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

class PersonalTimetableEntry : public ::testing::Test {
  protected:
    // Call first in every test: `window` is null until then. It returns void because the ASSERT
    // macros need that.
    void open(const test::FixtureSchool& school) {
        path = home.file(u"班级.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        // With an empty handler in place, a request to end the program leaves the test process
        // running.
        window->set_program_end([](int) {});
        window->show();
        window->show_page(1);
        QApplication::processEvents();
        // Drops whatever opening recorded, so a test sees just the messages its own steps cause.
        prompts.clear();
    }
    // The window goes while the timetable it was built on still exists.
    void TearDown() override { window.reset(); }
    // Searches the main window's children afresh on each call and gives null when no personal
    // window is there.
    PersonalTimetableWindow* personal() const {
        return window->findChild<PersonalTimetableWindow*>();
    }

    test::TempHome home;
    // Built from a path inside `home`, so it must stay declared after it.
    test::ScopedDataHome data_home{home.file(u"xdg"_s)};
    PromptRecorder prompts;
    OpenTimetable tt;
    QString path;
    std::unique_ptr<MainWindow> window;
};

// Two classes, two days of two morning periods. 七(2)班 waits for one 数学 of 李明.
test::FixtureSchool two_classes() {
    test::FixtureSchool school;
    school.grades = {{2, u"2+0+0"_s}};
    school.days = 2;
    school.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {2}}};
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                       {u"李明"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}}};
    // Master grid coordinates: row 2 is period 1, and columns run through the classes day by day,
    // 1 and 2 for Monday, 3 and 4 for Tuesday. Cell (2, 4), 七(2)班 on Tuesday period 1, is left
    // empty.
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 1, u"数学"_s, u"李明"_s},
                     {2, 2, u"数学"_s, u"李明"_s}, {3, 2, u"语文"_s, u"张三"_s},
                     {2, 3, u"语文"_s, u"张三"_s}, {3, 3, u"数学"_s, u"李明"_s},
                     {3, 4, u"语文"_s, u"张三"_s}};
    // Must agree with the gap in `placed`: 8 weekly lessons less 7 placed leaves 1.
    school.extra = {{u"未排课程"_s, u"李明"_s, u"七(2)班 数学 1 节"_s},
                    {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    return school;
}

TEST_F(PersonalTimetableEntry, TheRightButtonOpensTheClassAndSwitchesToItsTeacherAndBack) {
    open(two_classes());
    right_click(*window->grid_view(), 3, 2);  // 七(2)班, Monday period 2: 语文 张三
    PersonalTimetableWindow* w = personal();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), u"班级课表 查看、调整"_s);
    EXPECT_EQ(label(*w, u"标签9"_s), u"七(2)班"_s);
    EXPECT_EQ(w->findChild<QComboBox*>(u"组合框1"_s)->currentText(), u"七(2)班"_s);
    EXPECT_TRUE(w->print_button()->isEnabled());

    // The personal grid has periods as rows and days as columns, so (2, 1) is Monday period 2, the
    // same 语文 lesson of 张三 clicked at (3, 2) on the master grid.
    right_click(*w->grid(), 2, 1);
    EXPECT_EQ(w->windowTitle(), u"教师课表 查看、调整"_s);
    EXPECT_EQ(label(*w, u"标签9"_s), u"张三"_s);
    EXPECT_EQ(shown_text(*w->grid(), 1, 1), u"语文\n\n七(1)班"_s);
    EXPECT_EQ(w->findChild<QPushButton*>(u"上一班"_s)->text(), u"前一位"_s);

    right_click(*w->grid(), 1, 1);
    EXPECT_EQ(w->windowTitle(), u"班级课表 查看、调整"_s);
    EXPECT_EQ(label(*w, u"标签9"_s), u"七(1)班"_s);

    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(window->board_windows().personal_timetable);
}

TEST_F(PersonalTimetableEntry, AWaitingLessonPlacedInAFreePeriodShowsOnTheMasterGridAndCounts) {
    open(two_classes());
    window->commands().item(u"课表|打开班级课表"_s)->trigger();
    PersonalTimetableWindow* w = personal();
    ASSERT_NE(w, nullptr);
    QComboBox* choices = w->findChild<QComboBox*>(u"组合框1"_s);
    choices->setCurrentText(u"七(2)班"_s);
    // Qt emits `activated` for a user's choice but not for `setCurrentText`, so it is sent by
    // hand.
    Q_EMIT choices->activated(choices->currentIndex());
    EXPECT_EQ(label(*w, u"标签1"_s), u"已排 3 节"_s);
    EXPECT_EQ(label(*w, u"标签2"_s), u"未排 1 节"_s);

    const int buffer = w->timetable().buffer_column();
    left_click(*w->grid(), 1, buffer);
    EXPECT_EQ(shown_colour(*w->grid(), 1, buffer), grid_colour::picked);
    // Tuesday period 1 is free and 李明 teaches 七(1)班 only in period 2 then.
    ASSERT_EQ(shown_colour(*w->grid(), 1, 2), grid_colour::swap_target);
    left_click(*w->grid(), 1, 2);

    // Day 2, period 1 of the second class: column 2 + 2 = 4, row 1 + 1 = 2.
    EXPECT_EQ(tt.grid.text(2, 4), lesson_text(u"数学"_s, u"李明"_s));
    const QAbstractItemModel* master = window->grid_view()->model();
    EXPECT_EQ(master->data(master->index(2, 4)).toString(), u"数学\n李明"_s);
    EXPECT_EQ(label(*w, u"标签1"_s), u"已排 4 节"_s);
    EXPECT_EQ(label(*w, u"标签2"_s), u"未排 0 节"_s);
    // The status bar counts the whole school, 7 + 1 = 8, while the labels above count one class, 3
    // + 1 = 4.
    EXPECT_EQ(window->status_pane(2)->text(), u"已排:8节 未排:0节"_s);
    EXPECT_EQ(shown_text(*w->grid(), 1, buffer), QString());
}

TEST_F(PersonalTimetableEntry, TheToolBarOpensTheTeacherWeekAndTheStatisticsOpenFromAClass) {
    open(two_classes());
    test::click_tool(*window, u"教师表"_s);
    PersonalTimetableWindow* w = personal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"教师课表 查看、调整"_s);
    EXPECT_EQ(label(*w, u"标签2"_s), u"未排 0 节"_s);
    EXPECT_EQ(w->findChild<QPushButton*>(u"按钮1"_s)->text(), u"安排代课"_s);
    EXPECT_TRUE(w->findChild<QPushButton*>(u"按钮1"_s)->isEnabled());

    test::click_tool(*window, u"班级表"_s);
    w = personal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"班级课表 查看、调整"_s);
    // 七(2)班 is the class with a waiting lesson, so its statistics have a buffer count to show in
    // red.
    w->timetable().choose(u"七(2)班"_s);
    // Proves the handler ran; without it, a window that never opened would skip the checks inside
    // unnoticed. The handler is set before the click that opens the modal window.
    bool seen = false;
    test::answer_modal<PlacementStatisticsWindow>([&seen](PlacementStatisticsWindow& s) {
        seen = true;
        EXPECT_EQ(s.windowTitle(), u"七(2)班排课情况统计"_s);
        EXPECT_EQ(shown_text(*s.grid(), 0, 3), u"缓冲区节数"_s);
        EXPECT_EQ(shown_text(*s.grid(), 1, 0), u"数学"_s);
        EXPECT_EQ(shown_text(*s.grid(), 1, 3), u"1"_s);
        const QVariant red =
            s.grid()->model()->data(s.grid()->model()->index(1, 3), Qt::ForegroundRole);
        EXPECT_EQ(red.value<QBrush>().color(), QColor(Qt::red));
        const QVariant plain =
            s.grid()->model()->data(s.grid()->model()->index(2, 3), Qt::ForegroundRole);
        EXPECT_NE(plain.value<QBrush>().color(), QColor(Qt::red));
    });
    QTest::mouseClick(w->findChild<QPushButton*>(u"按钮1"_s), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// The office's road: a run leaves lessons unplaced, the class window places them, the file
// keeps them.
TEST_F(PersonalTimetableEntry, UnplacedLessonsArePlacedFromTheBufferSavedAndReadBack) {
    test::FixtureSchool school;
    school.grades = {{2, u"4+0+0"_s}};
    // Each class has 2 × 4 = 8 periods for 2 + 3 + 2 = 7 lessons. With 数学 held to two first
    // periods, 6 are placed and two periods stay free. Each 数学 teacher has one class, so no other
    // lesson of theirs blocks a free period.
    school.days = 2;
    school.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {3}}, {u"英语"_s, {2}}};
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                       {u"李明"_s, {{u"七(1)班"_s, u"数学"_s}}},
                       {u"李明华"_s, {{u"七(2)班"_s, u"数学"_s}}},
                       {u"王五"_s, {{u"七(1)班"_s, u"英语"_s}, {u"七(2)班"_s, u"英语"_s}}}};
    // The run keeps 数学 to the first period, so each class's third 数学 stays unplaced; the
    // rule does not bind adjusting.
    school.conditions = {{u"科目条件"_s, u"数学,排在前,1,否|"_s}};
    open(school);
    // A fixed seed keeps the automatic run repeatable.
    window->set_schedule_seed(3);
    test::click_tool(*window, u"自动排"_s);
    ASSERT_EQ(tt.unplaced_period_count, 2);

    test::click_tool(*window, u"班级表"_s);
    PersonalTimetableWindow* w = personal();
    ASSERT_NE(w, nullptr);
    // One pass per class, each with one waiting 数学; 下一班 moves on to the second.
    for (int k = 0; k < 2; ++k) {
        const int buffer = w->timetable().buffer_column();
        ASSERT_FALSE(shown_text(*w->grid(), 1, buffer).isEmpty()) << k;
        left_click(*w->grid(), 1, buffer);
        bool placed = false;
        // Row 0 and column 0 are headers, and the days end before the buffer column. `placed`
        // stops both loops after one click, since that click uses up the picked lesson.
        for (int r = 1; r < w->timetable().row_count() && !placed; ++r) {
            for (int c = 1; c < buffer && !placed; ++c) {
                if (shown_colour(*w->grid(), r, c) != grid_colour::swap_target) continue;
                // A target may already hold a lesson; passing over it makes the click a placement,
                // not a swap.
                if (!shown_text(*w->grid(), r, c).isEmpty()) continue;
                left_click(*w->grid(), r, c);
                placed = true;
            }
        }
        ASSERT_TRUE(placed) << "a free period takes the lesson";
        QTest::mouseClick(w->findChild<QPushButton*>(u"下一班"_s), Qt::LeftButton);
    }
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    prompts.clear();
    test::click_tool(*window, u"保存"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"已经保存!"_s});

    // A separate timetable, so the counts below come from the file and not from memory.
    OpenTimetable again;
    ASSERT_TRUE(load_timetable_file(again, path, true));
    EXPECT_EQ(again.unplaced_period_count, 0);
    EXPECT_TRUE(again.lesson_list.isEmpty());
    const StoreBatch file(path, kDataPassword);
    for (const test::AssignmentTally& t : test::tally_assignments(again, file)) {
        EXPECT_EQ(t.placed + t.fixed, t.weekly) << t.text().toStdString();
    }
    // Just clashes and lessons over the weekly count fail here; the third 数学 is outside the first
    // period on purpose.
    for (const QString& line : test::check_schedule(again, file)) {
        EXPECT_FALSE(line.startsWith(test::check_label::kClash)) << line.toStdString();
        EXPECT_FALSE(line.startsWith(test::check_label::kOverWeekly)) << line.toStdString();
    }
}

}  // namespace
}  // namespace qinghe
