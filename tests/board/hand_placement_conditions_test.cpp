// A lesson pinned with the pre-placement window obeys the rows flagged to bind hand adjustment,
// as every other hand road does: a pin that breaks one is refused naming the row, and nothing
// changes; a row flagged 否, or one of another class or teacher, refuses nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <optional>
#include <utility>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "board/preplace_window.h"
#include "setup/rename.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::child;
using test::choose;
using test::s;

// Two classes, three days of 3 + 2 periods: row r is period r - 1; 七(1)班 is column 1 on
// Monday, 3 on Tuesday and 5 on Wednesday, 七(2)班 the column after each. 七(1)班's 语文 of 张三
// is pinned at Monday period 2, 七(2)班's 数学 of 李四 at Monday period 1; 张三丰 teaches 七(2)班's
// 语文, and nobody 语文阅读.
test::FixtureSchool two_classes() {
    test::FixtureSchool school;
    school.grades = {{2, u"3+2+0"_s}};
    school.days = 3;
    school.subjects = {{u"语文"_s, {4}}, {u"数学"_s, {3}}, {u"语文阅读"_s, {1}}};
    school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                       {u"张三丰"_s, {{u"七(2)班"_s, u"语文"_s}}},
                       {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}}};
    school.hand_placed = {{3, 1, u"语文"_s, u"张三"_s}, {2, 2, u"数学"_s, u"李四"_s}};
    return school;
}

struct PinCase {
    const char* what;
    QString list;  // 科目条件, 教师条件 or 班级条件
    QString rows;
    QString subject;  // of 七(1)班, as the window offers it
    GridPos at;
    std::optional<QString> refusal;  // the whole message; nothing: the lesson is pinned there
    std::optional<std::pair<QString, QString>> renamed = std::nullopt;  // a subject, before save
};

TEST(HandPlacementUnderFlaggedRows, APinBreakingAFlaggedRowIsRefusedNamingIt) {
    const QString sub = u"科目条件"_s, tea = u"教师条件"_s, cls = u"班级条件"_s;
    const PinCase cases[] = {
        {"subject 不排在",
         sub,
         u"语文,不排在,星期一,是"_s,
         u"语文"_s,
         {2, 1},
         u"星期一第1节排七(1)班的语文会违反设置的条件:语文 不排在 星期一,不能预排!"_s},
        {"subject 不排在 of the second row",
         sub,
         u"语文,不排在,星期三,是|语文,不排在,星期二上午,是"_s,
         u"语文"_s,
         {4, 3},
         u"星期二第3节排七(1)班的语文会违反设置的条件:语文 不排在 星期二上午,不能预排!"_s},
        {"subject 一天不超过, the pin already there counted",
         sub,
         u"语文,一天不超过,1,是"_s,
         u"语文"_s,
         {5, 1},
         u"星期一第4节排七(1)班的语文会违反设置的条件:语文 一天不超过 1 节,不能预排!"_s},
        {"所有科目 一天不超过",
         sub,
         u"所有科目,一天不超过,1,是"_s,
         u"语文"_s,
         {2, 1},
         u"星期一第1节排七(1)班的语文会违反设置的条件:所有科目 一天不超过 1 节,不能预排!"_s},
        {"class 所有科目 不排在",
         cls,
         u"七(1)班 所有科目,不排在,星期二第3节,是"_s,
         u"数学"_s,
         {4, 3},
         u"星期二第3节排七(1)班的数学会违反设置的条件:七(1)班 所有科目 不排在 星期二第3节,"
         u"不能预排!"_s},
        {"teacher 排在前",
         tea,
         u"李四,排在前,2,是"_s,
         u"数学"_s,
         {4, 5},
         u"星期三第3节排七(1)班的数学会违反设置的条件:李四 排在前 2 节,不能预排!"_s},
        {"所有教师 排在后",
         tea,
         u"所有教师,排在后,3,是"_s,
         u"数学"_s,
         {3, 3},
         u"星期二第2节排七(1)班的数学会违反设置的条件:所有教师 排在后 3 节,不能预排!"_s},
        {"a row renamed with the subject before the save",
         sub,
         u"语文,不排在,星期一,是"_s,
         u"国文"_s,
         {2, 1},
         u"星期一第1节排七(1)班的国文会违反设置的条件:国文 不排在 星期一,不能预排!"_s,
         std::pair{u"语文"_s, u"国文"_s}},
        {"the teacher's clash is told before a row",
         sub,
         u"数学,不排在,星期一,是"_s,
         u"数学"_s,
         {2, 1},
         u"星期一第1节李四老师在七(2)班有课,会冲撞,不能预排!"_s},
        // Rows that bind nothing here.
        {"a row flagged 否", sub, u"语文,不排在,星期一,否"_s, u"语文"_s, {2, 1}, std::nullopt},
        {"a teacher whose name holds the pinned one's",
         tea,
         u"张三丰,不排在,星期一,是"_s,
         u"语文"_s,
         {2, 1},
         std::nullopt},
        {"a subject whose name starts with the pinned one's",
         sub,
         u"语文阅读,不排在,星期一,是"_s,
         u"语文"_s,
         {2, 1},
         std::nullopt},
        {"a class row of the other class",
         cls,
         u"七(2)班 所有科目,不排在,星期一第1节,是"_s,
         u"语文"_s,
         {2, 1},
         std::nullopt},
        {"a subject 一天不超过 on another day",
         sub,
         u"语文,一天不超过,1,是"_s,
         u"语文"_s,
         {2, 3},
         std::nullopt},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        PromptRecorder prompts;
        RecordedTimetable tt;
        BoardWindows windows;
        QWidget grid_stand_in;
        test::FixtureSchool school = two_classes();
        school.conditions = {{c.list, c.rows}};
        const QString path = home.file(u"预排条件.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        if (c.renamed)
            rename_in_timetable(tt, RenameKind::Subject, c.renamed->first, c.renamed->second);
        prompts.clear();

        QPointer<PreplaceWindow> w = new PreplaceWindow(tt, windows, &grid_stand_in);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        choose(child<QComboBox>(*w, u"班级组合框"_s), u"七(1)班"_s);
        choose(child<QComboBox>(*w, u"科目组合框"_s), c.subject);
        QLineEdit* left = child<QLineEdit>(*w, u"剩下节数框"_s);
        const QString left_before = left->text();
        const QStringList texts_before = tt.grid.texts();
        const int placed_before = tt.placed_period_count;
        const int manual_before = tt.manual_period_count;
        const int remaining_before = tt.teacher_assignment_list.last().number;

        master_grid_click(tt, windows, c.at.row, c.at.col);

        if (c.refusal) {
            EXPECT_EQ(s(prompts.messages().join(u'\n')), s(*c.refusal));
            EXPECT_EQ(tt.grid.texts(), texts_before) << "nothing pinned";
            EXPECT_EQ(tt.grid.background(c.at.row, c.at.col), grid_colour::white);
            EXPECT_EQ(s(left->text()), s(left_before));
            EXPECT_EQ(tt.teacher_assignment_list.last().number, remaining_before);
            EXPECT_EQ(tt.placed_period_count, placed_before);
            EXPECT_EQ(tt.manual_period_count, manual_before);
        } else {
            EXPECT_TRUE(prompts.messages().isEmpty()) << s(prompts.messages().join(u'\n'));
            EXPECT_EQ(tt.grid.text(c.at.row, c.at.col),
                      lesson_text(c.subject, tt.teacher_assignment_list.last().teacher));
            EXPECT_TRUE(tt.grid.is_fixed(c.at.row, c.at.col));
            EXPECT_EQ(s(left->text()), s(QString::number(left_before.toInt() - 1)));
            EXPECT_EQ(tt.placed_period_count, placed_before + 1);
        }
        delete w.data();
    }
}

}  // namespace
}  // namespace qinghe
