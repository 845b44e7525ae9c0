// The attendance window as the office meets it, for tests that walk cases through it: the
// program on a small school with the window open beside the teacher window, the steps taken in
// it, and a table of cases each read back from the database file.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_window.h"
#include "board/personal_timetable_window.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe::attendance_desk {

using namespace Qt::Literals::StringLiterals;

inline const QString kUnsaved = u"考勤记录已经修改,要保存吗?"_s;
inline const QString kL1 = u"第1节 七(1)班 语文"_s;
inline const QString kL1Other = u"第1节 七(2)班 英语"_s;

// One grade of two classes, two morning periods and one afternoon period on five days.
// Wednesday (columns 5 and 6): 张三 teaches 七(1)班 and 王五 七(2)班 in period 1, 李四 七(2)班
// in period 2. Thursday (columns 7 and 8): 张三 teaches 七(1)班 in period 2. 赵六 has no
// lesson on either day.
inline test::FixtureSchool school() {
    test::FixtureSchool s;
    s.grades = {{2, u"2+1+0"_s}};
    s.subjects = {{u"语文"_s, {2}}, {u"数学"_s, {1}}, {u"英语"_s, {1}}};
    s.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(2)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"英语"_s}}},
                  {u"赵六"_s, {}}};
    s.placed = {{2, 5, u"语文"_s, u"张三"_s},
                {2, 6, u"英语"_s, u"王五"_s},
                {3, 6, u"数学"_s, u"李四"_s},
                {3, 7, u"语文"_s, u"张三"_s}};
    return s;
}

// The program with the attendance window open beside the teacher window, on a new database
// without a password, and the steps the office takes in it.
class Desk {
  public:
    // `before_window` works on the timetable opened before the window comes: a rename in
    // 教师任课 that waits for the save, say.
    explicit Desk(const std::function<void(OpenTimetable&)>& before_window = {}) {
        path_ = home_.file(u"课表.PKB"_s);
        EXPECT_TRUE(school().write(path_));
        EXPECT_TRUE(load_timetable_file(tt_, path_, true));
        if (before_window) before_window(tt_);
        main_ = std::make_unique<MainWindow>(tt_);
        main_->set_program_end([this](int) { ended_ = true; });
        main_->show();
        prompts.answer_question(false);  // no password for the new database
        main_->commands().item(u"考勤|登记考勤"_s)->trigger();
        EXPECT_NE(window(), nullptr);
        window()->activateWindow();
        prompts.clear();
    }

    AttendanceWindow* window() const { return main_->findChild<AttendanceWindow*>(); }
    PersonalTimetableWindow* teacher_window() const {
        return main_->findChild<PersonalTimetableWindow*>();
    }
    template <typename T>
    T* in(const QString& name) const {
        return test::child<T>(*window(), name);
    }
    QString label(const QString& name) const { return in<QLabel>(name)->text(); }
    QStringList listed(const QString& name) const {
        QStringList items;
        const auto* list = in<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }
    QString day_boxes() const {
        return in<QComboBox>(u"代课_年框"_s)->currentText() + u'-' +
               in<QComboBox>(u"代课_月框"_s)->currentText() + u'-' +
               in<QComboBox>(u"代课_日框"_s)->currentText();
    }

    // Chosen in the lists with the keyboard; the day first, so that no step passes a day the
    // month does not have on the way.
    void choose_day(const QString& year, const QString& month, const QString& day) {
        test::choose(in<QComboBox>(u"代课_日框"_s), day);
        test::choose(in<QComboBox>(u"代课_月框"_s), month);
        test::choose(in<QComboBox>(u"代课_年框"_s), year);
    }
    void choose_wednesday() { choose_day(u"2026"_s, u"3"_s, u"4"_s); }
    // The next day chosen from the keyboard in the day's list.
    void next_day() { QTest::keyClick(in<QComboBox>(u"代课_日框"_s), Qt::Key_Down); }
    // Typed over the boxes' texts, without Enter and without leaving them.
    void type_day(const QString& year, const QString& month, const QString& day) {
        in<QComboBox>(u"代课_年框"_s)->setCurrentText(year);
        in<QComboBox>(u"代课_月框"_s)->setCurrentText(month);
        in<QComboBox>(u"代课_日框"_s)->setCurrentText(day);
    }
    void absent(const QString& teacher) { test::choose(in<QComboBox>(u"请假人"_s), teacher); }
    void leave(const QString& kind, const QString& unit) {
        test::choose(in<QComboBox>(u"请假类型"_s), kind);
        in<QComboBox>(u"单位一"_s)->setCurrentText(unit);
    }
    void pick(const QString& list, const QString& text) {
        auto* box = in<QListWidget>(list);
        const auto found = box->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(found.front()).center());
    }
    void lesson(const QString& text) { pick(u"要代的课列表框"_s, text); }
    void substitute(const QString& name) { pick(u"代课人列表框"_s, name); }
    void type_substitute(const QString& name) { in<QLineEdit>(u"编辑框1"_s)->setText(name); }
    void click(const QString& button) {
        QTest::mouseClick(in<QPushButton>(button), Qt::LeftButton);
    }
    void add() { click(u"添加"_s); }
    // The row every unsaved-work case starts from: 张三 away all Wednesday, added, not saved.
    void add_unsaved_leave() {
        choose_wednesday();
        absent(u"张三"_s);
        add();
    }
    void save() { click(u"代课_保存"_s); }
    // Lists 1 to 3 March, before the day being entered.
    void filter_earlier() {
        for (const auto& [box, text] : {std::pair{u"代课_年框1"_s, u"2026"_s},
                                        {u"代课_月框1"_s, u"3"_s},
                                        {u"代课_日框1"_s, u"1"_s},
                                        {u"代课_年框2"_s, u"2026"_s},
                                        {u"代课_月框2"_s, u"3"_s},
                                        {u"代课_日框2"_s, u"3"_s}}) {
            in<QComboBox>(box)->setCurrentText(text);
        }
        click(u"按钮1"_s);
    }
    void close_window() {
        window()->close();
        QApplication::processEvents();
    }
    void menu(const QString& item) {
        main_->commands().item(item)->trigger();
        QApplication::processEvents();
    }
    // The day's box takes the focus, as a click into it gives it.
    void focus_day_box() {
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        // Shown anew after a question, the window is the focus window under the offscreen
        // platform but not yet the application's active one, as it is on a desktop.
        if (!window()->isActiveWindow()) QApplication::setActiveWindow(window());
        in<QComboBox>(u"代课_日框"_s)->lineEdit()->setFocus(Qt::MouseFocusReason);
    }
    // Typed into the day's box from the keyboard, without Enter; the box keeps the focus.
    void type_in_day_box(const QString& day) {
        focus_day_box();
        QLineEdit* edit = in<QComboBox>(u"代课_日框"_s)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, day);
    }
    // A key pressed where the keyboard's input goes now, as the day's box has it after typing.
    void press_in_day_box(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        QApplication::processEvents();
    }
    // A click on the grid's row that shows `name`'s record.
    void click_row_of(const QString& name) {
        QTableView* grid = window()->grid();
        for (int r = 1; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->index(r, 0).data().toString() != name) continue;
            const QModelIndex cell = grid->model()->index(r, 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(cell).center());
            ASSERT_EQ(grid->currentIndex().row(), r);
            return;
        }
        FAIL() << "no row of " << name.toStdString();
    }
    void close_teacher_window() {
        teacher_window()->close();
        QApplication::processEvents();
    }
    // A click on the main window, its 文件 menu say, which takes the activation from this one.
    void activate_main_window() {
        main_->activateWindow();
        QApplication::setActiveWindow(main_.get());
        QApplication::processEvents();
    }
    // The main window's ✕.
    void quit() {
        main_->close();
        QApplication::processEvents();
    }
    bool ended() const { return ended_; }
    // The timetable open in the program now, and a file beside the first one.
    QString open_timetable() const { return tt_.current_timetable_path(); }
    QString file(const QString& name) const { return home_.file(name); }
    // Another timetable of the same school, ready to be opened.
    QString other_timetable() const {
        const QString other = home_.file(u"另一个.PKB"_s);
        EXPECT_TRUE(school().write(other));
        return other;
    }

    // name|date|weekday|item|detail|half-day|periods|times|days of every stored record.
    QStringList stored() const {
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::open(locate_attendance_database(OptionsIni(), path_), {}, &failure,
                                     &error);
        if (!db) return {u"unreadable: "_s + error};
        QStringList lines;
        for (const AttendanceRecord& r : db->records_between(QDate(2000, 1, 1), QDate(2100, 1, 1))
                                             .value_or(QList<AttendanceRecord>())) {
            lines << QStringList{r.name,
                                 r.date.toString(u"yyyy-MM-dd"_s),
                                 r.weekday,
                                 r.item,
                                 r.detail,
                                 r.half_day,
                                 QString::number(r.periods),
                                 QString::number(r.times),
                                 QString::number(r.days)}
                         .join(u'|');
        }
        return lines;
    }

    PromptRecorder prompts;

  private:
    test::TempHome home_;
    test::ScopedDataHome data_home_{home_.file(u"xdg"_s)};
    OpenTimetable tt_;
    QString path_;
    std::unique_ptr<MainWindow> main_;
    bool ended_ = false;
};

inline const QString kCoveredLeave = u"张三|2026-03-04|星期三|事假|第1节 七(1)班 语文|上午|1|0|0"_s;
inline const QString kCoveredBy = u"李四|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s;

struct Case {
    const char* name;
    std::function<void(Desk&)> steps;
    QStringList messages;  // everything shown by the steps, in order
    QStringList stored;    // the database read back after the steps
    // What the window shows at the end, checked when given.
    std::function<void(Desk&)> shows = {};
};

// Each case on a desk of its own: the steps, then what was shown and stored.
template <typename Cases>
void run_cases(const Cases& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        ASSERT_NE(desk.window(), nullptr);
        c.steps(desk);
        EXPECT_EQ(desk.prompts.messages(), c.messages);
        if (c.shows) c.shows(desk);
        EXPECT_EQ(desk.stored(), c.stored);
    }
}

}  // namespace qinghe::attendance_desk
