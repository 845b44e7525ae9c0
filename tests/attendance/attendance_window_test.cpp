// The attendance window as a new user meets it: from the menu, a teacher on leave, a lesson
// and a substitute, saved, shown again from the database, deleted, printed; and its grid and
// totals following every change of its rows, whoever made it.
#include "attendance/attendance_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <functional>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_statistics_window.h"
#include "board/personal_timetable_window.h"
#include "platform/cell_table_model_qt.h"
#include "platform/printing_qt.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/pdf_text.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// One grade of two classes, two morning periods and one afternoon period on five days. On
// Wednesday (columns 5 and 6) 张三 teaches 七(1)班 in period 1, 王五 七(2)班 in period 1, and
// 李四 七(2)班 in period 2.
test::FixtureSchool wednesday_school() {
    // With two classes a day, a grid column is (day - 1) * 2 + class, so Wednesday's first class
    // stands in column (3 - 1) * 2 + 1 = 5. Period 1 is row 2 and period 2 is row 3.
    test::FixtureSchool school;
    school.grades = {{2, u"2+1+0"_s}};
    school.subjects = {{u"语文"_s, {1}}, {u"数学"_s, {1}}, {u"英语"_s, {1}}};
    // The tests below rely on who is free: in period 1 both 张三 and 王五 teach, which leaves 李四 as
    // the one possible substitute. Another teacher here would lengthen the list of substitutes
    // they count.
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                       {u"李四"_s, {{u"七(2)班"_s, u"数学"_s}}},
                       {u"王五"_s, {{u"七(2)班"_s, u"英语"_s}}}};
    school.placed = {
        {2, 5, u"语文"_s, u"张三"_s}, {2, 6, u"英语"_s, u"王五"_s}, {3, 6, u"数学"_s, u"李四"_s}};
    return school;
}

// Picks an item the way a user does, with a mouse click at the middle of its rectangle; that
// rectangle is in viewport coordinates, so the viewport gets the click. The text must match
// exactly one item. A failed ASSERT leaves this helper alone, and the calling test goes on.
void click_item(QListWidget* list, const QString& text) {
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

// Gives each test a timetable file in its own temporary home, loaded and shown in a main window.
// The helpers find the attendance window and its controls afresh by object name on each call, so
// they keep working after it was closed and opened again.
class AttendanceWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = home.file(u"课表.PKB"_s);
        ASSERT_TRUE(wednesday_school().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        // Replaces what runs at the program's end with a function that does nothing, so that the
        // test process goes on.
        window->set_program_end([](int) {});
        window->show();
        QApplication::processEvents();
        // Whatever was prompted while loading and showing is dropped, so the tests count their own
        // prompts from zero.
        prompts.clear();
    }
    // The window goes first, while the timetable and the prompt recorder it worked with still
    // exist.
    void TearDown() override { window.reset(); }

    // Null when no attendance window is open, which the tests use to check that it closed. The
    // search goes through all descendants, so it finds the window although its parent is the
    // teacher window.
    AttendanceWindow* attendance() const { return window->findChild<AttendanceWindow*>(); }
    template <typename T>
    T* in(const QString& name) const {
        // Dereferences the attendance window, so it must be open whenever this or a helper built
        // on it is called.
        return test::child<T>(*attendance(), name);
    }
    QString label(const QString& name) const { return in<QLabel>(name)->text(); }
    void answer(bool yes) { prompts.answer_question(yes); }
    // Row 0 of the grid holds the headings, so record r of the window's rows is read with cell(r +
    // 1, col).
    QString cell(int row, int col) const {
        const QAbstractItemModel* m = attendance()->grid()->model();
        return m->data(m->index(row, col)).toString();
    }
    // Takes the colour of column 0 for the whole row. A row without a foreground brush reads as
    // black, the colour of a default QBrush, and so fails a check for blue or red.
    QColor ink(int row) const {
        const QAbstractItemModel* m = attendance()->grid()->model();
        return m->data(m->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
    }
    // The day the office enters: Wednesday, 4 March 2026. The day is chosen first, so that no
    // step passes a day the month does not have.
    void choose_wednesday() {
        // Day 4 exists in every month, so the month and the year can then change through any value
        // without leaving a valid date.
        test::choose(in<QComboBox>(u"代课_日框"_s), u"4"_s);
        test::choose(in<QComboBox>(u"代课_月框"_s), u"3"_s);
        test::choose(in<QComboBox>(u"代课_年框"_s), u"2026"_s);
    }
    void click(const QString& button) {
        QTest::mouseClick(in<QPushButton>(button), Qt::LeftButton);
    }
    // The range boxes, typed over: from year, month, day, to year, month, day.
    void set_range(const QStringList& texts) {
        // Names and texts are paired by position, so the caller must pass six texts in this order.
        const QStringList boxes = {u"代课_年框1"_s, u"代课_月框1"_s, u"代课_日框1"_s,
                                   u"代课_年框2"_s, u"代课_月框2"_s, u"代课_日框2"_s};
        for (int i = 0; i < boxes.size(); ++i) in<QComboBox>(boxes[i])->setCurrentText(texts[i]);
    }
    void open_attendance() {
        // The answer has to be ready before the command is triggered, because the question comes
        // up while the command runs.
        prompts.answer_question(false);  // no password for the new database
        window->commands().item(u"考勤|登记考勤"_s)->trigger();
        ASSERT_NE(attendance(), nullptr);
        prompts.clear();
    }
    // The grid shows every row the window holds, in its colour, and the labels count them.
    void expect_grid_follows_rows() const {
        const QAbstractItemModel* m = attendance()->grid()->model();
        const AttendanceRows& rows = attendance()->rows();
        // The sizes are asserted, not just expected: the loops below index both the grid and the
        // rows and need them to agree.
        ASSERT_EQ(m->rowCount(), rows.size() + 1);
        ASSERT_EQ(m->columnCount(), kAttendanceColumns);
        for (int c = 0; c < kAttendanceColumns; ++c) EXPECT_EQ(cell(0, c), attendance_headers()[c]);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < kAttendanceColumns; ++c) {
                EXPECT_EQ(cell(r + 1, c), rows[r][c]) << r << "," << c;
            }
            EXPECT_EQ(ink(r + 1), colorref_to_qcolor(rows[r].text_colour())) << r;
        }
        // The totals are worked out again from the rows, so the check holds after any change. For
        // one leave of one lesson with its substitute the labels read 2 rows, 1 to cover and 1
        // covered.
        const SubstitutionTotals totals = substitution_totals(rows);
        EXPECT_EQ(label(u"总人数"_s), QString::number(rows.size()));
        EXPECT_EQ(label(u"总人数1"_s), QString::number(totals.to_cover));
        EXPECT_EQ(label(u"选择位置1"_s), QString::number(totals.covered));
    }
    // Reads the records through a database connection of its own, so it sees what was written and
    // not what the window holds. A failure to open or read also gives an empty list; the tests
    // therefore compare against a count above zero.
    QList<AttendanceRecord> stored() {
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::open(locate_attendance_database(OptionsIni(), path), {}, &failure,
                                     &error);
        if (!db) return {};
        return db->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1))
            .value_or(QList<AttendanceRecord>());
    }

    test::TempHome home;
    // Built from home, so it must stay declared after it.
    test::ScopedDataHome data_home{home.file(u"xdg"_s)};
    PromptRecorder prompts;
    OpenTimetable tt;
    QString path;
    // Declared last, so that it would be destroyed before the timetable even without TearDown.
    std::unique_ptr<MainWindow> window;
};

TEST_F(AttendanceWindowTest, ALeaveAndItsSubstituteAreEnteredSavedShownAgainAndDeleted) {
    prompts.answer_question(false);  // no password for the new database
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    ASSERT_NE(attendance(), nullptr);
    // The temporary home has no attendance database yet, so the first opening asks whether to
    // create one. This message stays recorded and is the one counted again after 添加.
    EXPECT_EQ(prompts.messages(), QStringList{kCreateDatabaseQuestion});
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(personal->windowTitle(), u"教师课表 查看、调整"_s);
    EXPECT_EQ(attendance()->parentWidget(), personal);
    EXPECT_EQ(attendance()->windowTitle(), u"考勤及代课安排"_s);
    EXPECT_EQ(attendance()->size(), QSize(624, 472));
    EXPECT_TRUE(attendance()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(in<QPushButton>(u"代课_保存"_s)->isEnabled());
    EXPECT_EQ(in<QComboBox>(u"请假人"_s)->currentIndex(), -1);
    EXPECT_EQ(label(u"代课_周"_s), weekday_caption(QDate::currentDate()));

    choose_wednesday();
    EXPECT_EQ(label(u"代课_周"_s), u"星期三"_s);
    test::choose(in<QComboBox>(u"请假人"_s), u"张三"_s);
    EXPECT_EQ(personal->timetable().shown_name(), u"张三"_s);
    EXPECT_EQ(in<QComboBox>(u"请假类型"_s)->currentText(), u"事假"_s);
    EXPECT_EQ(in<QComboBox>(u"单位一"_s)->currentText(), u"天"_s);
    auto* lessons = in<QListWidget>(u"要代的课列表框"_s);
    // 张三 has one lesson on Wednesday, so choosing the day and the teacher is enough to fill this
    // list.
    ASSERT_EQ(lessons->count(), 1);
    EXPECT_EQ(lessons->item(0)->text(), u"第1节 七(1)班 语文"_s);
    click_item(lessons, u"第1节 七(1)班 语文"_s);
    auto* substitutes = in<QListWidget>(u"代课人列表框"_s);
    ASSERT_EQ(substitutes->count(), 1) << "张三 and 王五 teach in period 1";
    click_item(substitutes, u"李四"_s);
    EXPECT_EQ(in<QLineEdit>(u"编辑框1"_s)->text(), u"李四"_s);

    click(u"添加"_s);
    EXPECT_EQ(prompts.messages().size(), 1) << "only the question of the creation";
    // One click on 添加 with a substitute chosen makes two rows, the leave and the lesson covered.
    ASSERT_EQ(attendance()->rows().size(), 2);
    EXPECT_EQ(cell(1, 0), u"张三"_s);
    EXPECT_EQ(cell(1, 1), u"2026年3月4日"_s);
    EXPECT_EQ(cell(1, 4), u"共1节"_s);
    EXPECT_EQ(cell(2, 0), u"李四"_s);
    EXPECT_EQ(cell(2, 3), u"代课"_s);
    EXPECT_EQ(ink(1), QColor(Qt::blue));
    EXPECT_EQ(ink(2), QColor(Qt::red));
    EXPECT_EQ(label(u"总人数1"_s), u"1"_s);
    EXPECT_EQ(label(u"选择位置1"_s), u"1"_s);
    EXPECT_EQ(label(u"总人数"_s), u"2"_s);
    // Adding uses up the choice: both lists and the substitute's name are emptied, so the next
    // entry cannot take them over by accident.
    EXPECT_EQ(lessons->count(), 0);
    EXPECT_EQ(substitutes->count(), 0);
    EXPECT_TRUE(in<QLineEdit>(u"编辑框1"_s)->text().isEmpty());
    EXPECT_TRUE(in<QPushButton>(u"代课_保存"_s)->isEnabled());

    click(u"代课_保存"_s);
    EXPECT_FALSE(in<QPushButton>(u"代课_保存"_s)->isEnabled());
    ASSERT_EQ(stored().size(), 2);

    // Closed and opened again: nothing asked, the day's records come from the database.
    attendance()->close();
    // The lists held in lessons and substitutes belong to the closed window, so neither pointer
    // may be used from here on.
    QApplication::processEvents();
    ASSERT_EQ(attendance(), nullptr);
    prompts.clear();
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    ASSERT_NE(attendance(), nullptr);
    EXPECT_TRUE(prompts.shown().isEmpty());
    choose_wednesday();
    ASSERT_EQ(attendance()->rows().size(), 2);
    EXPECT_EQ(cell(1, 0), u"张三"_s);
    EXPECT_EQ(cell(2, 0), u"李四"_s);
    EXPECT_EQ(ink(2), QColor(Qt::red));
    EXPECT_EQ(label(u"选择位置1"_s), u"1"_s);

    // Deleting the substitute lesson removes exactly that record.
    attendance()->grid()->setCurrentIndex(attendance()->grid()->model()->index(2, 0));
    // The label shows the grid row, where the heading is row 0: the leave is 1 and the substitute
    // 2.
    EXPECT_EQ(label(u"选择位置"_s), u"2"_s);
    prompts.answer_question(true);
    click(u"删除"_s);
    EXPECT_EQ(prompts.last_message(), u"要删除此记录吗?"_s);
    ASSERT_EQ(attendance()->rows().size(), 1);
    // 代课_保存 was not clicked again, so the deletion must have reached the database by itself.
    const QList<AttendanceRecord> left = stored();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.front().name, u"张三"_s);
    EXPECT_EQ(left.front().item, u"事假"_s);
    EXPECT_EQ(label(u"选择位置1"_s), u"0"_s);

    // With no record row current, 删除 deletes nothing and asks nothing.
    attendance()->grid()->setCurrentIndex(attendance()->grid()->model()->index(0, 0));
    prompts.clear();
    click(u"删除"_s);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(stored().size(), 1);

    // The teacher window's 安排代课 brings the open window forward; closing the teacher
    // window closes it too.
    personal = window->findChild<PersonalTimetableWindow*>();
    // Looked up again, since the pointer from the start of the test may belong to a teacher window
    // that has since been closed.
    ASSERT_NE(personal, nullptr);
    QTest::mouseClick(personal->findChild<QPushButton*>(u"按钮1"_s), Qt::LeftButton);
    EXPECT_EQ(window->findChildren<AttendanceWindow*>().size(), 1);
    personal->close();
    QApplication::processEvents();
    EXPECT_EQ(attendance(), nullptr);
}

TEST_F(AttendanceWindowTest, TheTeacherWindowOpensItOnItsTeacherAndTheRecordsPrint) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    test::click_tool(*window, u"教师表"_s);
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    personal->timetable().choose(u"王五"_s);
    prompts.answer_question(false);
    QTest::mouseClick(personal->findChild<QPushButton*>(u"按钮1"_s), Qt::LeftButton);
    ASSERT_NE(attendance(), nullptr);
    EXPECT_EQ(in<QComboBox>(u"请假人"_s)->currentText(), u"王五"_s);
    choose_wednesday();
    EXPECT_EQ(in<QListWidget>(u"要代的课列表框"_s)->count(), 1);
    // No lesson and no substitute were picked, so a single row is added, the leave alone.
    click(u"添加"_s);
    ASSERT_EQ(attendance()->rows().size(), 1);

    QtPrinting printing(false);
    // The printing object lives on this stack frame, so it must be uninstalled before the test
    // returns. Keep ASSERTs out from between the two install calls, as an early return would leave
    // a dangling pointer installed.
    install_printing(&printing);
    const QString pdf = home.file(u"考勤.pdf"_s);
    prompts.answer_path(pdf);
    // The range lies in 2013 while the row is dated 2026, and both must appear in the PDF: the
    // range makes the title, and the rows printed are those in the window.
    set_range({u"2013"_s, u"9"_s, u"1"_s, u"2013"_s, u"9"_s, u"30"_s});
    click(u"代课_保存1"_s);
    install_printing(nullptr);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = test::pdf_text(pdf);
    EXPECT_TRUE(text.contains(u"2013-9-1至2013-9-30考勤记录"_s)) << test::s(text);
    EXPECT_TRUE(text.contains(u"详细情况"_s)) << test::s(text);
    EXPECT_TRUE(text.contains(u"王五"_s)) << test::s(text);
    EXPECT_TRUE(text.contains(u"2026年3月4日"_s)) << test::s(text);
}

// 统计\查找 closes both attendance windows, which share the database, and opens the statistics.
TEST_F(AttendanceWindowTest, TheStatisticsButtonOpensTheStatisticsInTheirPlace) {
    prompts.answer_question(false);
    window->commands().item(u"考勤|登记考勤"_s)->trigger();
    ASSERT_NE(attendance(), nullptr);
    // QPointers turn null when their window is deleted, so the checks below may ask about windows
    // that no longer exist.
    QPointer<AttendanceWindow> entry = attendance();
    QPointer<PersonalTimetableWindow> personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_TRUE(in<QPushButton>(u"按钮2"_s)->isEnabled());
    bool shown = false;
    bool entry_gone = false;
    // Set up before the click, because the handler has to run while the modal window is open. It
    // notes at that moment whether the entry window is gone.
    test::answer_modal<AttendanceStatisticsWindow>([&](AttendanceStatisticsWindow&) {
        shown = true;
        entry_gone = entry.isNull() || !entry->isVisible();
    });
    click(u"按钮2"_s);
    // The statistics may open only after the click has returned, so events are processed for up to
    // 20 rounds until the handler has run.
    for (int i = 0; i < 20 && !shown; ++i) QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(entry_gone);
    EXPECT_TRUE(personal.isNull() || !personal->isVisible());
}

// A change made on the rows alone, with no call to the window, reaches its grid and its
// totals: a reset when rows come or go, otherwise a dataChanged.
TEST_F(AttendanceWindowTest, TheGridFollowsAChangeOfItsRowsAlone) {
    open_attendance();
    AttendanceGrid& rows = attendance()->model();
    AttendanceRow leave;
    leave.cells = {u"张三"_s,  u"2026年3月4日"_s, u"星期三"_s, u"事假"_s,
                   u"共1节"_s, kWholeDay,         {},          {},
                   u"1"_s};
    AttendanceRow cover;
    cover.cells = {u"李四"_s,
                   u"2026年3月4日"_s,
                   u"星期三"_s,
                   kSubstitutionItem,
                   u"第1节 七(1)班 语文"_s,
                   kMorning,
                   u"1"_s,
                   {},
                   {}};
    AttendanceRow merged = leave;
    merged[kDetailColumn] = u"共2节"_s;
    // This local variable hides the fixture's stored() within this test.
    AttendanceRecord stored = *record_from_row(leave);
    stored.rowid = 5;

    struct Case {
        const char* name;
        std::function<void()> change;
        bool reshaped;  // rows added or removed: a reset, otherwise a dataChanged
    };
    // The cases build on each other, with row counts going 0, 2, 2, 2, 1, 1, 0. Reading another
    // day is a dataChanged only because one record replaces one row; changing the order changes
    // what each case must expect.
    const Case cases[] = {
        {"an entry and its substitute put in",
         [&] {
             rows.replace({leave, cover});
         },
         true},
        {"a cell merged",
         [&] {
             rows.replace({merged, cover});
         },
         false},
        {"a row stored", [&] { rows.mark_stored(1, 8); }, false},
        {"a row removed", [&] { rows.remove(0); }, true},
        {"another day read in its place", [&] { rows.load({stored}); }, false},
        {"cleared", [&] { rows.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expect_model_tells(attendance()->grid(), c.reshaped, c.change);
        expect_grid_follows_rows();
    }
}

// Each command of the window, however many rows it reads, merges or stores, changes the rows
// once and asks nothing of the grid: the grid and the totals follow that one announcement.
TEST_F(AttendanceWindowTest, EachCommandAnnouncesOnceAndTheGridFollows) {
    open_attendance();
    choose_wednesday();
    test::choose(in<QComboBox>(u"请假人"_s), u"张三"_s);
    in<QComboBox>(u"单位一"_s)->setCurrentText(u"节"_s);
    int announced = 0;
    // The subscription is kept to the end of the test and is declared after the counter it refers
    // to, so it is destroyed first.
    const ModelChanges::Subscription watch =
        attendance()->model().changes().subscribe([&] { ++announced; });

    struct Step {
        const char* name;
        std::function<void()> run;
        bool reshaped;  // rows added or removed: a reset, otherwise a dataChanged
        int rows;       // the rows held afterwards
    };
    // Each step starts from the rows the last one left: 0, then 1, 1, 3, 3, 2, 2, 0. Choosing
    // teachers, lessons and substitutes inside a step must not announce anything, or the count of
    // one would fail.
    const Step steps[] = {
        {"a leave entered", [&] { click(u"添加"_s); }, true, 1},
        {"a second lesson merged into it", [&] { click(u"添加"_s); }, false, 1},
        {"another teacher's lesson and its substitute",
         [&] {
             test::choose(in<QComboBox>(u"请假人"_s), u"王五"_s);
             in<QComboBox>(u"单位一"_s)->setCurrentText(u"节"_s);
             click_item(in<QListWidget>(u"要代的课列表框"_s), u"第1节 七(2)班 英语"_s);
             click_item(in<QListWidget>(u"代课人列表框"_s), u"李四"_s);
             click(u"添加"_s);
         },
         true, 3},
        {"every row stored", [&] { click(u"代课_保存"_s); }, false, 3},
        {"one deleted",
         [&] {
             test::click_cell(attendance()->grid(), 2, 0);
             answer(true);
             click(u"删除"_s);
         },
         true, 2},
        {"the month listed",
         [&] {
             // March 2026 covers the day entered, so the two records left come back from the
             // database in place of two rows, and the shape stays the same.
             set_range({u"2026"_s, u"3"_s, u"1"_s, u"2026"_s, u"3"_s, u"31"_s});
             click(u"按钮1"_s);
         },
         false, 2},
        {"the next day chosen",
         [&] { QTest::keyClick(in<QComboBox>(u"代课_日框"_s), Qt::Key_Down); }, true, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QAbstractItemModel* m = attendance()->grid()->model();
        // New spies and a zeroed counter for each step, so that every count belongs to that step
        // alone.
        QSignalSpy data(m, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        announced = 0;

        s.run();

        EXPECT_EQ(announced, 1);
        if (s.reshaped) {
            EXPECT_EQ(resets.count(), 1);
        } else {
            EXPECT_EQ(data.count(), 1);
            EXPECT_EQ(resets.count(), 0);
        }
        EXPECT_EQ(attendance()->rows().size(), s.rows);
        expect_grid_follows_rows();
    }
    EXPECT_TRUE(prompts.messages().contains(u"要删除此记录吗?"_s));
    // Three records were saved and one was deleted; moving on to an empty day clears the grid but
    // leaves the database as it was.
    EXPECT_EQ(stored().size(), 2);
}

}  // namespace
}  // namespace qinghe
