// The attendance window's rules as one table of cases walked through the window: entries are
// merged into and checked against the day's stored records whatever the grid shows, a refused
// entry stores nothing, the weekday and lessons follow the date typed, unsaved rows are never
// dropped unasked and a day the month does not have is refused. Each case ends by reading the
// database file back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_desk.h"
#include "attendance/attendance_window.h"
#include "board/personal_timetable_window.h"
#include "setup/school_setup_window.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace attendance_desk;
using Answer = Prompts::Answer;

// Both the text looked up in 要代的课列表框 on Thursday and the lesson field of the record stored for it,
// so one changed space would break the choosing and the comparison alike.
const QString kThursdayL2 = u"第2节 七(1)班 语文"_s;
// Names 5 March 2026 outright, so a case that expects it must start on Wednesday the 4th and type
// a 5 into the day's box, or type that full date.
const QString kMovedToThursday =
    u"日期已经改为2026年3月5日 星期四,这次没有添加记录。\n请在这一天要代的课中重新选择后再点“添加”。"_s;

// 张三 away on Wednesday for the whole day, 李四 covering his lesson: both stored.
void whole_day_covered_and_saved(Desk& d) {
    d.choose_wednesday();
    d.absent(u"张三"_s);
    // 天 makes the leave a whole day: its record ends in 整天|0|0|1, although a lesson is chosen as
    // well. With 节 the same choices would end in 上午|1|0|0. The substitute's record is by lesson
    // either way.
    d.leave(u"事假"_s, u"天"_s);
    d.lesson(kL1);
    d.substitute(u"李四"_s);
    d.add();
    d.save();
}

// The single record that another_entry_saved leaves behind. It has no partner with 代课, because
// that helper chooses no substitute. A case that expects this alone also proves that the rows
// declined before it were not written by the later 保存.
const QString kOtherEntry = u"王五|2026-03-04|星期三|事假|第1节 七(2)班 英语|上午|1|0|0"_s;

// Two rows not saved: 张三 away for his lesson of period 1 on Wednesday, 李四 covering it.
void covered_unsaved(Desk& d) {
    d.choose_wednesday();
    d.absent(u"张三"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kL1);
    d.substitute(u"李四"_s);
    d.add();
    // One 添加 gives two rows, the leave and the substitution. ASSERT_EQ needs a function that
    // returns void, and a failure leaves this helper only, not the steps that called it.
    ASSERT_EQ(d.window()->rows().size(), 2);
    ASSERT_TRUE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
}

// After 否 the window stays on its timetable with what is stored, and 张三's lesson is to
// cover again.
void declined_rows_gone(Desk& d) {
    // Checked first because the lines below go through the pointer: opening another timetable
    // closes this window, while opening the same one again must leave it standing.
    ASSERT_NE(d.window(), nullptr);
    EXPECT_TRUE(d.window()->isVisible());
    EXPECT_TRUE(d.window()->rows().isEmpty());
    EXPECT_FALSE(d.window()->has_unsaved_rows());
    // The button follows the unsaved state. Left enabled, it would offer to store rows that were
    // just declined.
    EXPECT_FALSE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
    EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
    EXPECT_EQ(d.label(u"总人数1"_s), u"0"_s);
    // The lesson comes back into the list because the substitution that covered it was dropped.
    // Had the window gone on counting the declined row, the list would be empty, as it is once a
    // cover is stored.
    EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{kL1});
    EXPECT_TRUE(d.listed(u"代课人列表框"_s).isEmpty());
}

// Another entry of the same day, then 保存: no question, and only it is stored.
void another_entry_saved(Desk& d) {
    d.absent(u"王五"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kL1Other);
    // No substitute is chosen, so this adds the leave alone. Any declined row still held somewhere
    // would be written together with it by the 保存 that follows and show up as an extra record.
    d.add();
    d.save();
    EXPECT_FALSE(d.window()->has_unsaved_rows());
}

TEST(AttendanceWindowRules, EveryRuleOfTheWindowAsOneTable) {
    // A case is its name, the steps, the messages expected, the records expected in the database
    // and, where the window itself matters, a last check of it. Empty braces for the messages or
    // the records mean that none may appear, not that they go unchecked.
    const Case cases[] = {
        {"after a range filter the same entry merges into the stored day, nothing twice",
         [](Desk& d) {
             whole_day_covered_and_saved(d);
             // Takes the stored Wednesday rows out of the grid. What is entered next can then be
             // matched only against the database, which is the point of this case and the two
             // after it.
             d.filter_earlier();
             d.absent(u"张三"_s);
             // The same whole-day leave a second time. The day already holds it, so the record
             // must stay at 共1节|整天|0|0|1 and the substitution must stay single.
             d.add();
             d.save();
         },
         {},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s,
          u"李四|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s},
         [](Desk& d) {
             EXPECT_TRUE(d.listed(u"要代的课列表框"_s).isEmpty()) << "the lesson is covered";
         }},
        {"after a range filter a lesson entry merges into the stored record and rewrites it",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             // 节 without a lesson chosen: the record carries a number of lessons in place of a
             // lesson's name. This first entry counts one, and the one after the filter brings the
             // same record to 共2节 and 2.
             d.add();
             d.save();
             d.filter_earlier();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.add();
             // Must rewrite the stored record. Inserting the merged row instead would leave two
             // records of 张三 for the day where one is expected.
             d.save();
         },
         {},
         {u"张三|2026-03-04|星期三|事假|共2节|上午|2|0|0"_s}},
        {"after a range filter the stored substitutions still stand in the way",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"王五"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1Other);
             d.substitute(u"李四"_s);
             d.add();
             // 李四 is now stored as covering period 1 in 七(2)班, which is the period of 张三's lesson
             // too. That clash is what the rest of the case runs into.
             d.save();
             d.filter_earlier();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             // Without the stored substitution this list would hold 李四 and 赵六, as the case of
             // another absent teacher shows. 李四 drops out although the grid no longer displays his
             // record.
             EXPECT_EQ(d.listed(u"代课人列表框"_s), QStringList{u"赵六"_s});
             // Typing goes round the list, which does not offer him any more, so 添加 has to make
             // the check itself.
             d.type_substitute(u"李四"_s);
             d.add();
             // The refusal covers the whole entry: 张三's leave is not stored either, and the
             // database keeps the two records from before the filter.
             d.save();
         },
         {u"已安排代课!"_s},
         {u"李四|2026-03-04|星期三|代课|第1节 七(2)班 英语|上午|1|0|0"_s,
          u"王五|2026-03-04|星期三|事假|第1节 七(2)班 英语|上午|1|0|0"_s}},
        {"a refused substitute, then a free one: the lesson counts once",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"王五"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1Other);
             d.substitute(u"李四"_s);
             // Not saved before the next entry, so the clash with 李四 has to be found among the
             // rows held in the window, not in the database.
             d.add();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             d.type_substitute(u"李四"_s);
             d.add();
             d.substitute(u"赵六"_s);
             // Only the substitute is chosen again, as the refused entry leaves the teacher, the
             // leave and the lesson in place. Had the refused try kept 张三's leave, this one would
             // merge into it and count the lesson twice.
             d.add();
             d.save();
         },
         {u"已安排代课!"_s},
         {u"张三|2026-03-04|星期三|事假|第1节 七(1)班 语文|上午|1|0|0"_s,
          u"李四|2026-03-04|星期三|代课|第1节 七(2)班 英语|上午|1|0|0"_s,
          u"王五|2026-03-04|星期三|事假|第1节 七(2)班 英语|上午|1|0|0"_s,
          u"赵六|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s},
         [](Desk& d) {
             // Two leaves with a lesson, both covered, give 2 and 2. A single leave without a
             // substitute gives 1 and 0 in a later case, so the refused try must have touched
             // neither figure.
             EXPECT_EQ(d.label(u"总人数1"_s), u"2"_s);
             EXPECT_EQ(d.label(u"选择位置1"_s), u"2"_s);
         }},
        {"a date typed without Enter: 添加 moves to it first, adds nothing and says so",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             // The boxes now say 5 March while the window is still on Wednesday the 4th. The leave
             // chosen next must not take the typed day.
             d.type_day(u"2026"_s, u"3"_s, u"5"_s);
             d.leave(u"事假"_s, u"天"_s);
             // This click only moves the window to Thursday and tells the user so. Adding at once
             // would store an entry whose lesson list the user had not seen.
             d.add();
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
             EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{u"第2节 七(1)班 语文"_s});
             // The absent teacher and the leave outlast the move, and a whole day needs no lesson,
             // so a second click is enough. The record carries the 5th and 星期四.
             d.add();
             d.save();
         },
         {kMovedToThursday},
         {u"张三|2026-03-05|星期四|事假|共1节|整天|0|0|1"_s}},
        {"a date typed and left: the window keeps its day until Enter",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.type_in_day_box(u"5"_s);
             // Moving the focus away is the step under test: the label and the lessons must still
             // be Wednesday's afterwards.
             d.in<QComboBox>(u"请假人"_s)->setFocus();
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
             EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{kL1});
             // Typed afresh so that Enter has a day to take, whatever the box shows after losing
             // the focus.
             d.type_in_day_box(u"5"_s);
             d.press_in_day_box(Qt::Key_Return);
         },
         {},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
             EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{u"第2节 七(1)班 语文"_s});
         }},
        {"another day with unsaved rows: 取消 keeps the day and the rows",
         [](Desk& d) {
             d.add_unsaved_leave();
             // Answers are prepared ahead, because the question comes up and is answered inside
             // the step that follows.
             d.prompts.answer_question_or_cancel(Answer::Cancel);
             d.next_day();
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.window()->rows().size(), 1);
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
             // The box has to go back to the 4th as well. Left at the 5th, it would disagree with
             // the weekday and the rows, which stayed.
             EXPECT_EQ(d.day_boxes(), u"2026-3-4"_s);
         }},
        {"another day with unsaved rows: 是 saves them first",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.next_day();
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) {
             // Empty because Thursday has no records. The Wednesday row was written before the
             // window moved, as its date in the database shows.
             EXPECT_TRUE(d.window()->rows().isEmpty());
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
         }},
        {"another day with unsaved rows: 否 drops them",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::No);
             d.next_day();
         },
         {kUnsaved},
         {},
         [](Desk& d) { EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s); }},
        {"the range filter with unsaved rows: 取消 keeps them",
         [](Desk& d) {
             d.add_unsaved_leave();
             // No answer is prepared here, and the recorder then counts the question as cancelled.
             // The other cases of 取消 without a prepared answer rely on the same.
             d.filter_earlier();
         },
         {kUnsaved},
         {},
         [](Desk& d) { EXPECT_EQ(d.window()->rows().size(), 1); }},
        {"a merge into a loaded row is unsaved work too",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.add();
             d.save();
             // Raises the count of a row that is already stored and adds no row. An unsaved state
             // judged by new rows alone would miss it, and the filter would drop the second lesson
             // without a question.
             d.add();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.filter_earlier();
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共2节|上午|2|0|0"_s}},
        {"closing the window with unsaved rows: 取消 keeps it open",
         [](Desk& d) {
             d.add_unsaved_leave();
             // No answer is prepared, so the question is cancelled and the closing has to be
             // called off. Checking visibility afterwards tells a window that stayed from one that
             // was merely hidden.
             d.close_window();
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             EXPECT_TRUE(d.window()->isVisible());
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"closing the window with unsaved rows: 是 saves them and closes",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.close_window();
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { EXPECT_EQ(d.window(), nullptr); }},
        {"closing the teacher window with unsaved rows: 取消 keeps both open",
         [](Desk& d) {
             d.add_unsaved_leave();
             // The attendance window goes with the teacher window, so its question must come
             // before either of them closes. A cancel that reached only one would leave the pair
             // torn apart.
             d.close_teacher_window();
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             ASSERT_NE(d.teacher_window(), nullptr);
             EXPECT_TRUE(d.teacher_window()->isVisible());
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"closing the teacher window with unsaved rows: 是 saves them and both close",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.close_teacher_window();
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) {
             EXPECT_EQ(d.window(), nullptr);
             EXPECT_EQ(d.teacher_window(), nullptr);
         }},
        {"登记考勤 again with unsaved rows: both windows come forward as they are, asking nothing",
         [](Desk& d) {
             d.add_unsaved_leave();
             // A QPointer turns null when its object is destroyed. A window closed and made anew
             // would therefore fail the comparison, even if the new one happened to get the old
             // address.
             QPointer<AttendanceWindow> before = d.window();
             QPointer<PersonalTimetableWindow> teacher = d.teacher_window();
             d.menu(u"考勤|登记考勤"_s);
             EXPECT_EQ(d.window(), before.data());
             EXPECT_EQ(d.teacher_window(), teacher.data());
         },
         {},
         {},
         [](Desk& d) {
             // Needed beside the comparison above, which would also hold if the window had gone
             // and both sides were null.
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"统计\\查找 with unsaved rows: 取消 keeps the window and opens no statistics",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.click(u"按钮2"_s);
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             EXPECT_TRUE(d.window()->isVisible());
             EXPECT_EQ(d.window()->rows().size(), 1);
             // The statistics window is modal, so the absence of an active modal widget shows that
             // it was not opened.
             EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
         }},
        {"quitting the program with unsaved rows: 取消 keeps both windows and the program",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.quit();
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             EXPECT_FALSE(d.ended());
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"quitting the program with unsaved rows: 是 saves them before the program ends",
         [](Desk& d) {
             d.add_unsaved_leave();
             // Two questions come in turn, each with its own kind of answer: the one about unsaved
             // rows takes 是, 否 or 取消, the one about leaving the program takes yes or no.
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.prompts.answer_question(true);
             d.quit();
         },
         {kUnsaved, u"确认要退出程序吗?"_s},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { EXPECT_TRUE(d.ended()); }},
        {"a day typed, then 添加 clicked: the click takes the day, adds nothing and says so",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             d.substitute(u"李四"_s);
             // Typed after the lesson and the substitute were chosen, so those two belong to
             // Wednesday while the box already names Thursday.
             d.type_in_day_box(u"5"_s);
             d.add();
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
             // A leave added by this click would have had no lesson, since Wednesday's choice does
             // not exist on Thursday.
             EXPECT_TRUE(d.window()->rows().isEmpty()) << "no leave without its lesson";
             // The move emptied the choices that depend on the day. Only the lesson is chosen
             // again, so 李四 is not stored as a substitute and one record is expected.
             d.lesson(kThursdayL2);
             d.add();
             d.save();
         },
         {kMovedToThursday},
         {u"张三|2026-03-05|星期四|事假|第2节 七(1)班 语文|上午|1|0|0"_s},
         [](Desk& d) {
             // One leave with a lesson and no substitute: the first figure counts it, the second
             // stays at 0.
             EXPECT_EQ(d.label(u"总人数1"_s), u"1"_s);
             EXPECT_EQ(d.label(u"选择位置1"_s), u"0"_s);
         }},
        {"取消 on the day-change question, then 保存 saves without asking again",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.focus_day_box();
             d.prompts.answer_question_or_cancel(Answer::Cancel);
             d.next_day();
             // The question, closing, gives the focus back to the day's box.
             d.focus_day_box();
             // Run with the focus in the day's box and a change of day just called off. If leaving
             // the box took up that day again, the question would come a second time, and one
             // message is expected.
             d.save();
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) {
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
             EXPECT_EQ(d.day_boxes(), u"2026-3-4"_s);
             EXPECT_FALSE(d.window()->has_unsaved_rows());
         }},
        {"another absent teacher: the substitutes of the former one's lesson go",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.lesson(kL1);
             // 王五 is not offered, as he has a lesson of his own in period 1, the one in 七(2)班. The
             // order of the names is part of the check.
             EXPECT_EQ(d.listed(u"代课人列表框"_s), (QStringList{u"李四"_s, u"赵六"_s}));
             // The list of substitutes was worked out for 张三's lesson. It has to stay empty until
             // one of 王五's lessons is chosen, or a teacher could be picked for the wrong lesson.
             d.absent(u"王五"_s);
         },
         {},
         {},
         [](Desk& d) {
             EXPECT_TRUE(d.listed(u"代课人列表框"_s).isEmpty());
             EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{kL1Other});
         }},
        {"another day: the footer counts its rows and no row of the day before",
         [](Desk& d) {
             whole_day_covered_and_saved(d);
             QTableView* grid = d.window()->grid();
             // Row 0 of the grid is the header, so index 2 is the second record and the footer
             // shows 2.
             grid->setCurrentIndex(grid->model()->index(2, 0));
             EXPECT_EQ(d.label(u"选择位置"_s), u"2"_s);
             d.next_day();
         },
         {},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s,
          u"李四|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s},
         [](Desk& d) {
             // Thursday has no rows. A footer left as it was would still point at row 2 of a day
             // that is no longer shown.
             EXPECT_EQ(d.label(u"总人数"_s), u"0"_s);
             EXPECT_EQ(d.label(u"选择位置"_s), u"0"_s);
         }},
        {"文件|打开 with unsaved rows: 是 stores them before the other timetable opens",
         [](Desk& d) {
             const QString other = d.other_timetable();
             d.add_unsaved_leave();
             // Prepared in the order the prompts come: first the question about the rows, then the
             // file dialog. The rows must be stored while their own timetable is still the open
             // one.
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.prompts.answer_path(other);
             d.menu(u"文件|打开"_s);
             EXPECT_EQ(d.open_timetable(), other);
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { EXPECT_EQ(d.window(), nullptr) << "it kept the records of the other"; }},
        {"文件|打开 with unsaved rows: 取消 keeps the timetable, the window and its rows",
         [](Desk& d) {
             const QString before = d.open_timetable();
             d.add_unsaved_leave();
             // This path is prepared but must stay unused. If the cancelled question let the
             // command go on, the other timetable would open and the comparison below would fail.
             d.prompts.answer_path(d.other_timetable());
             d.menu(u"文件|打开"_s);
             EXPECT_EQ(d.open_timetable(), before);
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"文件|打开 with unsaved rows: 否, then the dialog cancelled, keeps the window",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::No);
             // No path is prepared, so the file dialog counts as cancelled. 否 therefore may not
             // drop the rows at once: they go when a timetable really opens, and here none does.
             d.menu(u"文件|打开"_s);
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"文件|打开 the same timetable with two unsaved rows: 否 drops them, 保存 stores no more",
         [](Desk& d) {
             covered_unsaved(d);
             d.prompts.answer_question_or_cancel(Answer::No);
             // The path of the timetable that is already open. The window survives this, so it has
             // to drop the declined rows itself instead of losing them by being closed.
             d.prompts.answer_path(d.open_timetable());
             d.menu(u"文件|打开"_s);
             declined_rows_gone(d);
             // Proves the dropping by a real 保存: the database may hold 王五's leave and nothing of
             // 张三 or 李四.
             another_entry_saved(d);
         },
         {kUnsaved},
         {kOtherEntry}},
        {"文件|另存为 onto its own file with two unsaved rows: 否 drops them, 保存 stores no more",
         [](Desk& d) {
             covered_unsaved(d);
             d.prompts.answer_question_or_cancel(Answer::No);
             d.prompts.answer_path(d.open_timetable());
             // Saving onto the same path leaves the timetable what it was, so the window stays,
             // whereas 另存为 under another name closes it.
             d.menu(u"文件|另存为"_s);
             declined_rows_gone(d);
             another_entry_saved(d);
         },
         {kUnsaved},
         {kOtherEntry}},
        {"文件|打开 the same timetable with two unsaved rows: 是 stores them, the window stays",
         [](Desk& d) {
             covered_unsaved(d);
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.prompts.answer_path(d.open_timetable());
             d.menu(u"文件|打开"_s);
             ASSERT_NE(d.window(), nullptr);
             // The same two rows, now stored ones: still displayed, but no longer unsaved, which
             // is why 保存 is disabled.
             EXPECT_EQ(d.window()->rows().size(), 2);
             EXPECT_FALSE(d.window()->has_unsaved_rows());
             EXPECT_FALSE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
         },
         {kUnsaved},
         {kCoveredLeave, kCoveredBy}},
        {"文件|打开 the same timetable with two unsaved rows: 取消 changes nothing",
         [](Desk& d) {
             covered_unsaved(d);
             d.prompts.answer_path(d.open_timetable());
             d.menu(u"文件|打开"_s);
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 2);
             EXPECT_TRUE(d.window()->has_unsaved_rows());
             EXPECT_TRUE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
             // The one prompt is the question about unsaved rows. A second would be the file
             // dialog, which a cancel must prevent.
             EXPECT_EQ(d.prompts.shown().size(), 1) << "the file was never asked for";
         },
         {kUnsaved},
         {}},
        {"文件|另存为 onto its own file with two unsaved rows: 否, the dialog cancelled, keeps "
         "them",
         [](Desk& d) {
             covered_unsaved(d);
             d.prompts.answer_question_or_cancel(Answer::No);
             // As with 打开, 否 takes effect only when the command is carried through. The cancelled
             // dialog leaves both rows and an enabled 保存.
             d.menu(u"文件|另存为"_s);
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 2);
             EXPECT_TRUE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
         },
         {kUnsaved},
         {}},
        {"文件|新建 with unsaved rows: 是 stores them before the name is asked",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             // An empty optional stands for the name prompt being cancelled, so no timetable is
             // made and the window has no reason to close.
             d.prompts.answer_text(std::nullopt);
             d.menu(u"文件|新建"_s);
             // Has to be an ASSERT, as back() on an empty list is undefined. The last prompt being
             // the name shows that the question about the rows came before it.
             ASSERT_FALSE(d.prompts.shown().isEmpty());
             EXPECT_EQ(d.prompts.shown().back().kind, PromptRecorder::Kind::InputText);
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { ASSERT_NE(d.window(), nullptr) << "no new timetable was made"; }},
        {"文件|新建 with unsaved rows: 否 drops them, and the window is gone before the setup",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::No);
             d.prompts.answer_text(u"新课表"_s);
             bool setup_shown = false;
             // Set up before the menu command, because the setup window is modal and the command
             // does not return while it is open. The check runs while that window is up.
             test::answer_modal<SchoolSetupWindow>([&](SchoolSetupWindow&) {
                 setup_shown = true;
                 // Passes if the window is gone or merely hidden at this moment. That it is really
                 // gone is checked after the command has ended.
                 EXPECT_FALSE(d.window() && d.window()->isVisible());
             });
             d.menu(u"文件|新建"_s);
             // Without this, a setup window that never opened would skip the check inside the
             // callback and the case would still pass.
             EXPECT_TRUE(setup_shown);
         },
         {kUnsaved},
         {},
         [](Desk& d) { EXPECT_EQ(d.window(), nullptr); }},
        {"文件|另存为 with unsaved rows: 是 stores them with the timetable they were entered for",
         [](Desk& d) {
             const QString copy = d.file(u"副本.PKB"_s);
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::Yes);
             d.prompts.answer_path(copy);
             d.menu(u"文件|另存为"_s);
             EXPECT_EQ(d.open_timetable(), copy);
         },
         {kUnsaved},
         {u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { EXPECT_EQ(d.window(), nullptr); }},
        {"文件|另存为 with unsaved rows: 取消 keeps the window and its rows",
         [](Desk& d) {
             const QString before = d.open_timetable();
             d.add_unsaved_leave();
             d.prompts.answer_path(d.file(u"副本.PKB"_s));
             d.menu(u"文件|另存为"_s);
             // Compared by path: a cancelled question must leave the program on the first file and
             // not on 副本.PKB, whose path was ready to be taken.
             EXPECT_EQ(d.open_timetable(), before);
         },
         {kUnsaved},
         {},
         [](Desk& d) {
             ASSERT_NE(d.window(), nullptr);
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"quitting with unsaved rows: 否 on the exit question keeps both windows and the rows",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::No);
             d.prompts.answer_question(false);
             // 否 to the first question allows the rows to be dropped, but the program does not
             // end. They have to survive until the exit itself is confirmed, so one row is
             // expected.
             d.quit();
         },
         {kUnsaved, u"确认要退出程序吗?"_s},
         {},
         [](Desk& d) {
             EXPECT_FALSE(d.ended());
             ASSERT_NE(d.window(), nullptr);
             EXPECT_TRUE(d.window()->isVisible());
             ASSERT_NE(d.teacher_window(), nullptr);
             EXPECT_TRUE(d.teacher_window()->isVisible());
             EXPECT_EQ(d.window()->rows().size(), 1);
         }},
        {"quitting without unsaved rows: 否 on the exit question keeps both windows",
         [](Desk& d) {
             d.choose_wednesday();
             // The exit question is the single prompt here. With nothing unsaved, the attendance
             // window must not add one of its own.
             d.prompts.answer_question(false);
             d.quit();
         },
         {u"确认要退出程序吗?"_s},
         {},
         [](Desk& d) {
             EXPECT_FALSE(d.ended());
             ASSERT_NE(d.window(), nullptr);
             EXPECT_TRUE(d.window()->isVisible());
             ASSERT_NE(d.teacher_window(), nullptr);
             EXPECT_TRUE(d.teacher_window()->isVisible());
         }},
        {"quitting with unsaved rows: 否, then 是 to the exit, asks nothing more",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.prompts.answer_question_or_cancel(Answer::No);
             d.prompts.answer_question(true);
             // Ending the program closes the windows, and the attendance window still holds the
             // declined rows at that point. A third question would show up as an extra message.
             d.quit();
         },
         {kUnsaved, u"确认要退出程序吗?"_s},
         {},
         [](Desk& d) {
             EXPECT_TRUE(d.ended());
             EXPECT_FALSE(d.window() && d.window()->isVisible());
         }},
        {"the absent teacher typed as his own substitute is refused",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             d.type_substitute(u"张三"_s);
             d.add();
             // A refused entry leaves nothing to save: not the substitution, and not the leave it
             // came with.
             d.save();
         },
         {u"代课老师不能是请假或缺旷人本人!"_s},
         {}},
        {"a substitute typed who is no teacher of the timetable is refused",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             // One character longer than the teacher 赵六, so a check that accepted a name by its
             // beginning would let it through.
             d.type_substitute(u"赵六六"_s);
             d.add();
             d.save();
         },
         {u"代课老师“赵六六”不是本课表的教师!"_s},
         {}},
        {"a range that ends before it begins is told: no question, the rows stay",
         [](Desk& d) {
             d.add_unsaved_leave();
             // Sets 4 March to 1 March 2026. The first entry spells out std::pair because the
             // element type of the whole list is deduced from it; the bare braces after it convert
             // to that type.
             for (const auto& [box, text] : {std::pair{u"代课_年框1"_s, u"2026"_s},
                                             {u"代课_月框1"_s, u"3"_s},
                                             {u"代课_日框1"_s, u"4"_s},
                                             {u"代课_年框2"_s, u"2026"_s},
                                             {u"代课_月框2"_s, u"3"_s},
                                             {u"代课_日框2"_s, u"1"_s}}) {
                 d.in<QComboBox>(box)->setCurrentText(text);
             }
             // The order of the dates is checked before the question about unsaved rows, so one
             // message appears and no answer is needed.
             d.click(u"按钮1"_s);
         },
         {u"开始日期晚于结束日期,请重新选择起止日期!"_s},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.window()->rows().size(), 1);
             EXPECT_TRUE(d.window()->has_unsaved_rows());
             EXPECT_TRUE(d.in<QPushButton>(u"代课_保存"_s)->isEnabled());
         }},
        {"2月31日 is refused when chosen and when added, the day stays",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             // The day comes before the month on purpose. 31 is valid in March and moves the
             // window to Tuesday the 31st; choosing February then makes 31 February, which is
             // refused. The other way round, the window would pass through 4 February.
             test::choose(d.in<QComboBox>(u"代课_日框"_s), u"31"_s);
             test::choose(d.in<QComboBox>(u"代课_月框"_s), u"2"_s);
             // The boxes still hold 31 February, so 添加 refuses it once more, which is the second
             // of the two messages. The day shown remains the last valid one.
             d.add();
         },
         {u"日期不正确!"_s, u"日期不正确!"_s},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期二"_s) << "still 31 March";
             EXPECT_TRUE(d.window()->rows().isEmpty());
         }},
    };
    run_cases(cases);
}

// Wednesday: 张三 away for his lesson of period 1, 李四 covering it. Thursday: 张三 away for his
// lesson of period 2, 赵六 covering it. Both stored; the window shows Wednesday again.
void two_days_covered_and_saved(Desk& d) {
    d.choose_wednesday();
    d.absent(u"张三"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kL1);
    d.substitute(u"李四"_s);
    d.add();
    d.save();
    d.next_day();
    // The whole entry is made anew, as a change of day drops the lesson and the substitute chosen
    // on Wednesday.
    d.absent(u"张三"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kThursdayL2);
    d.substitute(u"赵六"_s);
    d.add();
    d.save();
    // Nothing is unsaved here, so going back asks nothing, and Wednesday's two records are in the
    // grid for a case to choose from.
    d.choose_wednesday();
}

// On Wednesday: 张三 away for his lesson of period 1, 李四 chosen to cover it, nothing added.
void wednesday_lesson_chosen(Desk& d) {
    d.choose_wednesday();
    d.absent(u"张三"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kL1);
    // Stops before 添加, so there are choices but no unsaved rows. A change of day after this asks
    // nothing and simply has to clear them.
    d.substitute(u"李四"_s);
}

// A day typed into the box is the window's day only once Enter or a choice from a list takes
// it: leaving the box (a click, Tab, a question, another window) runs nothing, and every
// command acts on the day and the rows the window shows.
TEST(AttendanceWindowRules, ATypedDayIsTakenOnlyOnEnterOrAChoice) {
    const QStringList both_days = {u"张三|2026-03-04|星期三|事假|第1节 七(1)班 语文|上午|1|0|0"_s,
                                   u"李四|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s,
                                   u"张三|2026-03-05|星期四|事假|第2节 七(1)班 语文|上午|1|0|0"_s,
                                   u"赵六|2026-03-05|星期四|代课|第2节 七(1)班 语文|上午|1|0|0"_s};
    // Leaves out index 1, 李四's substitution on Wednesday. The leave he covered and both Thursday
    // records must outlive the deletion.
    const QStringList without_lisi = {both_days[0], both_days[2], both_days[3]};
    const QString thursday_leave = u"张三|2026-03-05|星期四|事假|第2节 七(1)班 语文|上午|1|0|0"_s;
    const auto still_wednesday = [](Desk& d) { EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s); };
    const auto still_wednesdays_lesson = [](Desk& d) {
        EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
        EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{kL1});
    };
    // After the window moved to Thursday, its lesson is chosen and added without a substitute.
    const auto thursday_chosen_afresh = [](Desk& d) {
        EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
        EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{kThursdayL2});
        EXPECT_TRUE(d.listed(u"代课人列表框"_s).isEmpty());
        // If 李四 were still in the box, the 添加 below would store him as Thursday's substitute and
        // the single record expected would become two.
        EXPECT_EQ(d.in<QLineEdit>(u"编辑框1"_s)->text(), QString()) << "Wednesday's substitute";
        EXPECT_TRUE(d.window()->rows().isEmpty());
        d.lesson(kThursdayL2);
        d.add();
        d.save();
    };
    // Ways of leaving the day's box without Enter, each a click or a key the office uses.
    struct Leaving {
        const char* how;
        std::function<void(Desk&)> step;
    };
    // The third way does more than move the focus: it also puts another substitute, 赵六, in place
    // of 李四. A case that uses all three can therefore expect a substitute, but not a certain one.
    const Leaving leavings[] = {
        {"Tab", [](Desk& d) { d.press_in_day_box(Qt::Key_Tab); }},
        {"a click into 编辑框1",
         [](Desk& d) { QTest::mouseClick(d.in<QLineEdit>(u"编辑框1"_s), Qt::LeftButton); }},
        {"a click on the 代课老师 list", [](Desk& d) { d.substitute(u"赵六"_s); }},
    };
    const auto named = [](const char* base, const char* how) {
        return std::string(base) + " (" + how + ")";
    };
    // The cases' names live as long as the cases.
    std::deque<std::string> names;
    // A vector, because the cases are built in loops from the ways of leaving the box and the
    // possible answers.
    std::vector<Case> cases;

    // 删除 takes the focus itself; Tab leaves the box before it.
    for (const Leaving& leaving :
         {Leaving{"the click on 删除", [](Desk&) {}}, Leaving{leavings[0]}}) {
        // The case keeps a bare pointer to this text. A deque leaves its elements in place when it
        // grows at the end; a vector would move them, and the pointers taken earlier would dangle.
        names.push_back(
            named("a day typed, then 删除: the record chosen goes, no record of the "
                  "typed day",
                  leaving.how));
        // The step is copied into the lambda because the loop's list is gone before run_cases runs
        // it. What is captured by reference lives until the end of the test.
        cases.push_back({names.back().c_str(),
                         [&, leave = leaving.step](Desk& d) {
                             two_days_covered_and_saved(d);
                             // Chooses the record before the day is typed. 删除 must act on this
                             // row, although the box names Thursday by the time it is clicked.
                             d.click_row_of(u"李四"_s);
                             d.type_in_day_box(u"5"_s);
                             leave(d);
                             d.prompts.answer_question(true);
                             d.click(u"删除"_s);
                             still_wednesday(d);
                         },
                         {u"要删除此记录吗?"_s},
                         without_lisi});
    }
    for (const Leaving& leaving : leavings) {
        names.push_back(
            named("a day typed and left: the window keeps its day and its choices, "
                  "添加 moves and adds nothing",
                  leaving.how));
        cases.push_back({names.back().c_str(),
                         [&, leave = leaving.step](Desk& d) {
                             wednesday_lesson_chosen(d);
                             d.type_in_day_box(u"5"_s);
                             leave(d);
                             still_wednesdays_lesson(d);
                             // Asks only that a substitute is still there: after the click on the
                             // list it is 赵六, after the other two ways 李四.
                             EXPECT_FALSE(d.in<QLineEdit>(u"编辑框1"_s)->text().isEmpty());
                             // This is where the typed day is finally taken. Thursday then starts
                             // without a lesson or a substitute, which the next helper checks
                             // before it enters the lesson anew.
                             d.add();
                             thursday_chosen_afresh(d);
                         },
                         {kMovedToThursday},
                         {thursday_leave}});
    }
    // The old program asked again as the question hid the window, and did what the last answer
    // said; the other answer is offered for a second question.
    for (const auto& [answer, other, stored] :
         {std::tuple{Answer::No, Answer::Yes, QStringList{}},
          std::tuple{Answer::Yes, Answer::No,
                     QStringList{u"张三|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s}}}) {
        names.push_back(std::string("a day typed, then ✕ with unsaved rows: one question, ") +
                        (answer == Answer::Yes ? "是 stores the day shown" : "否 stores nothing"));
        // The answers are captured by value, since they belong to the loop's temporary list and
        // the case runs after the loop.
        cases.push_back({names.back().c_str(),
                         [answer, other](Desk& d) {
                             d.add_unsaved_leave();
                             d.type_in_day_box(u"5"_s);
                             d.prompts.answer_question_or_cancel(answer);
                             // Stays unused when all is well. A second question would take this
                             // opposite answer and show as a second message, and the records could
                             // come out differently too.
                             d.prompts.answer_question_or_cancel(other);
                             d.close_window();
                         },
                         {kUnsaved},
                         stored,
                         [](Desk& d) { EXPECT_EQ(d.window(), nullptr); }});
    }
    cases.push_back({"a day entered, then 删除: no record is chosen on the new day, nothing goes",
                     [&](Desk& d) {
                         two_days_covered_and_saved(d);
                         d.click_row_of(u"李四"_s);
                         d.type_in_day_box(u"5"_s);
                         d.press_in_day_box(Qt::Key_Return);
                         // Ready in case 删除 asks. No message is expected, so a question here means
                         // that the row chosen on Wednesday was carried over to Thursday's
                         // records.
                         d.prompts.answer_question(true);
                         d.click(u"删除"_s);
                     },
                     {},
                     both_days,
                     [](Desk& d) {
                         EXPECT_EQ(d.label(u"代课_周"_s), u"星期四"_s);
                         // Thursday's own two records are loaded and neither is chosen: the
                         // position from Wednesday must not point at one of them.
                         EXPECT_EQ(d.window()->rows().size(), 2);
                         EXPECT_EQ(d.label(u"选择位置"_s), u"0"_s);
                     }});
    cases.push_back(
        {"a day entered: the lesson, the free teachers and the substitute of the day before go",
         [&](Desk& d) {
             wednesday_lesson_chosen(d);
             d.type_in_day_box(u"5"_s);
             d.press_in_day_box(Qt::Key_Return);
             // Enter moves the window without the notice that 添加 gives, so the case expects no
             // message. What is cleared and stored is the same.
             thursday_chosen_afresh(d);
         },
         {},
         {thursday_leave}});
    cases.push_back({"a day chosen from the list: the substitute of the day before goes",
                     [&](Desk& d) {
                         wednesday_lesson_chosen(d);
                         d.next_day();
                         thursday_chosen_afresh(d);
                     },
                     {},
                     {thursday_leave}});
    cases.push_back(
        {"a day typed, then a click on the main window: nothing is asked, nothing moves",
         [](Desk& d) {
             d.add_unsaved_leave();
             d.type_in_day_box(u"5"_s);
             // Switching windows takes the focus from the box with a row unsaved. If that took the
             // typed day, the question about unsaved rows would come up here.
             d.activate_main_window();
         },
         {},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.label(u"代课_周"_s), u"星期三"_s);
             EXPECT_EQ(d.window()->rows().size(), 1);
             EXPECT_TRUE(d.window()->has_unsaved_rows());
         }});
    run_cases(cases);
}

// The main road: without unsaved rows the timetable commands ask what they always asked, with
// the attendance window closed or open; it goes with the timetable it was opened on, and the
// teacher window with a timetable another one replaces.
TEST(AttendanceWindowRules, TimetableCommandsAskNothingNewWithoutUnsavedRows) {
    using Kind = PromptRecorder::Kind;
    // One command from the menu and what it must lead to. The prompts are compared by kind and
    // order, so an extra question about unsaved rows fails the road as much as a missing dialog
    // does.
    struct Road {
        const char* name;
        bool window_closed_first;
        QString item;
        std::function<void(Desk&)> answer;
        QList<Kind> shown;
        bool window_after;
        bool timetable_changes;
    };
    const auto other = [](Desk& d) { d.prompts.answer_path(d.other_timetable()); };
    const auto copy = [](Desk& d) { d.prompts.answer_path(d.file(u"副本.PKB"_s)); };
    const auto no_name = [](Desk& d) { d.prompts.answer_text(std::nullopt); };
    // With no answer prepared the file dialog counts as cancelled, so the timetable and the window
    // must both stay.
    const auto nothing = [](Desk&) {};
    const Road roads[] = {
        {"window closed, 打开", true, u"文件|打开"_s, other, {Kind::OpenFile}, false, true},
        {"window closed, 另存为", true, u"文件|另存为"_s, copy, {Kind::SaveFile}, false, true},
        {"window closed, 新建 without a name",
         true,
         u"文件|新建"_s,
         no_name,
         {Kind::InputText},
         false,
         false},
        {"window open, 打开", false, u"文件|打开"_s, other, {Kind::OpenFile}, false, true},
        {"window open, 打开 cancelled",
         false,
         u"文件|打开"_s,
         nothing,
         {Kind::OpenFile},
         true,
         false},
        {"window open, 另存为", false, u"文件|另存为"_s, copy, {Kind::SaveFile}, false, true},
        {"window open, 新建 without a name",
         false,
         u"文件|新建"_s,
         no_name,
         {Kind::InputText},
         true,
         false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A desk of its own for each road, so that neither an opened timetable nor a closed window
        // carries over to the next.
        Desk d;
        ASSERT_NE(d.window(), nullptr);
        d.choose_wednesday();
        if (road.window_closed_first) d.close_window();
        const QString before = d.open_timetable();
        road.answer(d);
        // Forgets the prompts shown while getting ready, so that only those of the command are
        // compared. The answer prepared just above survives this, otherwise the dialogs would be
        // cancelled.
        d.prompts.clear();
        d.menu(road.item);
        QList<Kind> shown;
        for (const PromptRecorder::Shown& p : d.prompts.shown()) shown << p.kind;
        EXPECT_EQ(shown, road.shown) << test::s(d.prompts.messages().join(u'|'));
        // A window that was destroyed and one that is only hidden both count as not there.
        EXPECT_EQ(d.window() != nullptr && d.window()->isVisible(), road.window_after);
        EXPECT_EQ(d.open_timetable() != before, road.timetable_changes);
        // Another timetable opened in its place takes the teacher window too; 另存为 keeps the
        // board it shows.
        if (road.item == u"文件|打开"_s && road.timetable_changes) {
            EXPECT_EQ(d.teacher_window(), nullptr) << "the teacher window goes with its timetable";
        } else {
            // Holds for the roads that began by closing the attendance window too: closing it
            // alone leaves the teacher window open.
            ASSERT_NE(d.teacher_window(), nullptr) << "the teacher window stays as it was";
        }
    }
}

}  // namespace
}  // namespace qinghe
