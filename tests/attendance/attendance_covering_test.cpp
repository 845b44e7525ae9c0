// A teacher who covers a lesson is away the same day: whichever of the two is entered second is
// asked about first, through the real window, and each case is read back from the database.
#include <gtest/gtest.h>

#include "attendance/attendance_desk.h"
#include "setup/rename.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace attendance_desk;
using Answer = Prompts::Answer;

// 赵六 covers 张三's lesson of period 1 on Wednesday, added and not saved.
void zhao_covers_unsaved(Desk& d) {
    d.choose_wednesday();
    d.absent(u"张三"_s);
    d.leave(u"事假"_s, u"节"_s);
    d.lesson(kL1);
    d.substitute(u"赵六"_s);
    d.add();
}

const QString kZhaoCovers = u"赵六|2026-03-04|星期三|代课|第1节 七(1)班 语文|上午|1|0|0"_s;
const QString kZhaoAsked =
    u"赵六在2026年3月4日已安排代课:\n第1节 七(1)班 语文\n请假或缺旷的老师不能代课,仍要登记赵六的“事假”吗?"_s;

// A teacher who covers a lesson is not offered for one while he is away; entered the other way
// round, the leave or absence is asked about first, naming the lessons he covers that day, and
// 否 enters nothing. Any leave or absence of the day counts, as it does for the offer.
TEST(AttendanceCovering, LeaveOfATeacherWhoCoversALessonThatDayIsAskedFirst) {
    const Case cases[] = {
        {"a whole day's leave, 否: nothing of it is entered",
         [](Desk& d) {
             zhao_covers_unsaved(d);
             d.absent(u"赵六"_s);
             d.leave(u"事假"_s, u"天"_s);
             d.prompts.answer_question(false);
             d.add();
             d.save();
         },
         {kZhaoAsked},
         {kCoveredLeave, kZhaoCovers},
         [](Desk& d) { EXPECT_EQ(d.window()->rows().size(), 2); }},
        {"a whole day's leave of a teacher covering two lessons, 是: entered as asked",
         [](Desk& d) {
             zhao_covers_unsaved(d);
             d.absent(u"李四"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(u"第2节 七(2)班 数学"_s);
             d.substitute(u"赵六"_s);
             d.add();
             d.absent(u"赵六"_s);
             d.leave(u"事假"_s, u"天"_s);
             d.prompts.answer_question(true);
             d.add();
             d.save();
         },
         {u"赵六在2026年3月4日已安排代课:\n第1节 七(1)班 语文\n第2节 七(2)班 数学\n请假或缺旷的老师不能代课,仍要登记赵六的“事假”吗?"_s},
         {kCoveredLeave, u"李四|2026-03-04|星期三|事假|第2节 七(2)班 数学|上午|1|0|0"_s,
          u"赵六|2026-03-04|星期三|事假|共0节|整天|0|0|1"_s, kZhaoCovers,
          u"赵六|2026-03-04|星期三|代课|第2节 七(2)班 数学|上午|1|0|0"_s}},
        {"leave for another period only, the booking stored and another range shown",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             d.substitute(u"李四"_s);
             d.add();
             d.save();
             d.filter_earlier();
             d.absent(u"李四"_s);
             d.leave(u"病假"_s, u"节"_s);
             d.lesson(u"第2节 七(2)班 数学"_s);
             d.prompts.answer_question(false);
             d.add();
             d.save();
         },
         {u"李四在2026年3月4日已安排代课:\n第1节 七(1)班 语文\n请假或缺旷的老师不能代课,仍要登记李四的“病假”吗?"_s},
         {kCoveredLeave, kCoveredBy}},
        {"lateness for his own lesson is asked about as a leave is",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             d.substitute(u"李四"_s);
             d.add();
             d.absent(u"李四"_s);
             test::choose(d.in<QComboBox>(u"请假类型1"_s), u"迟到"_s);
             d.lesson(u"第2节 七(2)班 数学"_s);
             d.prompts.answer_question(false);
             d.add();
         },
         {u"李四在2026年3月4日已安排代课:\n第1节 七(1)班 语文\n请假或缺旷的老师不能代课,仍要登记李四的“迟到”吗?"_s},
         {},
         [](Desk& d) {
             EXPECT_EQ(d.window()->rows().size(), 2);
             EXPECT_EQ(d.listed(u"要代的课列表框"_s), QStringList{u"第2节 七(2)班 数学"_s});
         }},
        {"a substitute typed who is away that day is asked about: 否 enters nothing",
         [](Desk& d) {
             d.choose_wednesday();
             d.absent(u"李四"_s);
             d.leave(u"事假"_s, u"天"_s);
             d.add();
             d.absent(u"张三"_s);
             d.leave(u"事假"_s, u"节"_s);
             d.lesson(kL1);
             EXPECT_EQ(d.listed(u"代课人列表框"_s), QStringList{u"赵六"_s});
             d.type_substitute(u"李四"_s);
             d.prompts.answer_question(false);
             d.add();
             d.save();
         },
         {u"李四在2026年3月4日已登记事假,请假或缺旷的老师不能代课,仍要安排李四代“第1节 七(1)班 语文”吗?"_s},
         {u"李四|2026-03-04|星期三|事假|共1节|整天|0|0|1"_s},
         [](Desk& d) { EXPECT_EQ(d.in<QLineEdit>(u"编辑框1"_s)->text(), u"李四"_s); }},
        {"a teacher who covers nothing that day is not asked",
         [](Desk& d) {
             zhao_covers_unsaved(d);
             d.prompts.answer_question_or_cancel(Answer::Yes);  // Wednesday's rows are saved
             d.next_day();
             d.absent(u"赵六"_s);
             d.leave(u"事假"_s, u"天"_s);
             d.add();
             d.save();
         },
         {kUnsaved},
         {kCoveredLeave, kZhaoCovers, u"赵六|2026-03-05|星期四|事假|共0节|整天|0|0|1"_s}},
    };
    run_cases(cases);
}

// A teacher renamed in 教师任课 and not saved yet is on the board under his new name at once:
// the window names him so, and the search for a substitute finds his lessons under it, so a
// teacher busy in period 1 is never offered for it under the name the board no longer shows.
TEST(AttendanceCovering, TheWindowNamesAndSearchesTeachersAsTheBoardShowsThem) {
    const struct {
        const char* what;
        QString from, to;
        QStringList people;
        QStringList substitutes;  // for 张三's lesson of period 1 on Wednesday
    } cases[] = {
        {"nothing renamed",
         {},
         {},
         {u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s},
         {u"李四"_s, u"赵六"_s}},
        {"王五, who teaches then, renamed",
         u"王五"_s,
         u"王武"_s,
         {u"张三"_s, u"李四"_s, u"王武"_s, u"赵六"_s},
         {u"李四"_s, u"赵六"_s}},
        {"赵六, who is free then, renamed",
         u"赵六"_s,
         u"赵陆"_s,
         {u"张三"_s, u"李四"_s, u"王五"_s, u"赵陆"_s},
         {u"李四"_s, u"赵陆"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d([&](OpenTimetable& tt) {
            if (!c.from.isEmpty()) rename_in_timetable(tt, RenameKind::Teacher, c.from, c.to);
        });
        ASSERT_NE(d.window(), nullptr);
        auto* people = d.in<QComboBox>(u"请假人"_s);
        QStringList shown;
        for (int i = 0; i < people->count(); ++i) shown << people->itemText(i);
        EXPECT_EQ(shown, c.people);
        d.choose_wednesday();
        d.absent(u"张三"_s);
        d.leave(u"事假"_s, u"节"_s);
        d.lesson(kL1);
        EXPECT_EQ(d.listed(u"代课人列表框"_s), c.substitutes);
    }
}

}  // namespace
}  // namespace qinghe
