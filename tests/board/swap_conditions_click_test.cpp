#include <gtest/gtest.h>

#include <string>

#include "app/timetable_lifecycle.h"
#include "board/board_test_helpers.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "setup/rename.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// A condition flagged 是 binds an exchange whichever of its two lessons is clicked first, and
// whether or not the free exchange is on: the refused second click explains and moves nothing.
//
// One grade of two classes, five periods (3 + 2), two days: columns 1 and 3 are 七(1)班 on
// Monday and Tuesday; row 2 is period 1.
struct Exchange {
    std::string what;
    QList<test::FixtureLesson> cells;
    QString subject_rules;  // 科目条件 as stored
    QString class_rules;    // 班级条件
    GridPos first;
    GridPos second;
    QString message;  // the refusal shown at the second click
};

const QString kNoReason = u"根据设置的条件,所以不能调换!"_s;

QList<Exchange> refused_exchanges() {
    const test::FixtureLesson chinese_mon_1{2, 1, u"语文"_s, u"张三"_s};
    const test::FixtureLesson math_mon_4{5, 1, u"数学"_s, u"李四"_s};
    const test::FixtureLesson math_mon_5{6, 1, u"数学"_s, u"李四"_s};
    const test::FixtureLesson math_tue_1{2, 3, u"数学"_s, u"李四"_s};
    const test::FixtureLesson chinese_tue_2{3, 3, u"语文"_s, u"张三"_s};
    const QString chinese_first_two = u"七(1)班 语文,排在前,2,是"_s;
    const QString chinese_not_tuesday = u"七(1)班 语文,不排在,星期二,是"_s;
    return {
        {.what = "the class's 语文 in the first two periods: 语文 picked first",
         .cells = {chinese_mon_1, math_mon_4},
         .class_rules = chinese_first_two,
         .first = {2, 1},
         .second = {5, 1},
         .message = kNoReason},
        {.what = "the class's 语文 in the first two periods: 数学 picked first",
         .cells = {chinese_mon_1, math_mon_5},
         .class_rules = chinese_first_two,
         .first = {6, 1},
         .second = {2, 1},
         .message = kNoReason},
        {.what = "an unrelated 错开 pair leaves the class's 不排在 in force: 语文 picked first",
         .cells = {chinese_mon_1, math_tue_1},
         .subject_rules = u"语文,同一班一天内错开,数学,是"_s,
         .class_rules = chinese_not_tuesday,
         .first = {2, 1},
         .second = {2, 3},
         .message = u"根据设置的条件,语文 不排在 星期二所以不能调换!"_s},
        {.what = "an unrelated 错开 pair leaves the class's 不排在 in force: 数学 picked first",
         .cells = {chinese_mon_1, math_tue_1},
         .subject_rules = u"语文,同一班一天内错开,数学,是"_s,
         .class_rules = chinese_not_tuesday,
         .first = {2, 3},
         .second = {2, 1},
         .message = u"根据设置的条件,语文 不排在 星期二所以不能调换!"_s},
        {.what = "所有科目 once a day: 语文 picked first",
         .cells = {chinese_mon_1, math_tue_1, chinese_tue_2},
         .subject_rules = u"所有科目,一天不超过,1,是"_s,
         .first = {2, 1},
         .second = {2, 3},
         .message = u"根据设置的条件,语文 一天不超过 1 节,调整后 星期二 语文 将超过1节,"
                    u"所以不能调换!"_s},
        {.what = "所有科目 once a day: 数学 picked first",
         .cells = {chinese_mon_1, math_tue_1, chinese_tue_2},
         .subject_rules = u"所有科目,一天不超过,1,是"_s,
         .first = {2, 3},
         .second = {2, 1},
         .message = u"根据设置的条件,语文 一天不超过 1 节,调整后 星期二 语文 将超过1节,"
                    u"所以不能调换!"_s},
    };
}

class RefusedExchange : public ::testing::TestWithParam<bool> {};

TEST_P(RefusedExchange, ExplainsAndMovesNothingWhicheverLessonIsPickedFirst) {
    const bool free_exchange = GetParam();
    for (const Exchange& c : refused_exchanges()) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        PromptRecorder prompts;
        test::FixtureSchool school;
        school.grades = {{2, u"3+2+0"_s}};
        school.days = 2;
        school.placed = c.cells;
        school.conditions = {{u"科目条件"_s, c.subject_rules}, {u"班级条件"_s, c.class_rules}};
        const QString path = home.file(u"条件.PKB"_s);
        ASSERT_TRUE(school.write(path));
        RecordedTimetable tt;
        BoardWindows windows;
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Off is the missing key: "假" would also silence the refusal.
        if (free_exchange) OptionsIni().set_allow_master_grid_swap(true);
        prompts.clear();
        const QStringList before = tt.grid.texts();

        master_grid_click(tt, windows, c.first.row, c.first.col);
        EXPECT_EQ(tt.grid.background(c.second.row, c.second.col), grid_colour::blocked_target)
            << "the other lesson is marked refused";
        master_grid_click(tt, windows, c.second.row, c.second.col);

        EXPECT_EQ(s(prompts.messages().join(u'\n')), s(c.message));
        EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
        EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
        EXPECT_EQ(tt.grid.background(c.first.row, c.first.col), grid_colour::blocked_target)
            << "seen from the second lesson, the first is refused too";
    }
}

INSTANTIATE_TEST_SUITE_P(FreeExchange, RefusedExchange, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// A rename made in a setup window and not saved yet is on the board at once, while the file's
// conditions still name the old name until the save: a flagged row binds the renamed subject or
// teacher all the same. 语文 of 张三 on Monday may not go to Tuesday.
TEST(RenamedExchange, AFlaggedRowBindsTheSubjectOrTeacherUnderItsNewName) {
    const struct {
        const char* what;
        QString subject_rules, teacher_rules;
        RenameKind kind;
        QString from, to;
    } cases[] = {
        {"nothing renamed", u"语文,不排在,星期二,是"_s, {}, RenameKind::Subject, {}, {}},
        {"the subject renamed",
         u"语文,不排在,星期二,是"_s,
         {},
         RenameKind::Subject,
         u"语文"_s,
         u"国文"_s},
        {"the teacher renamed",
         {},
         u"张三,不排在,星期二,是"_s,
         RenameKind::Teacher,
         u"张三"_s,
         u"张老三"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        PromptRecorder prompts;
        test::FixtureSchool school;
        school.grades = {{2, u"3+2+0"_s}};
        school.days = 2;
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {2, 3, u"数学"_s, u"李四"_s}};
        school.conditions = {{u"科目条件"_s, c.subject_rules}, {u"教师条件"_s, c.teacher_rules}};
        const QString path = home.file(u"改名.PKB"_s);
        ASSERT_TRUE(school.write(path));
        RecordedTimetable tt;
        BoardWindows windows;
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        if (!c.from.isEmpty()) rename_in_timetable(tt, c.kind, c.from, c.to);
        prompts.clear();
        const QStringList before = tt.grid.texts();

        master_grid_click(tt, windows, 2, 1);
        EXPECT_EQ(tt.grid.background(2, 3), grid_colour::blocked_target);
        master_grid_click(tt, windows, 2, 3);
        EXPECT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
    }
}

}  // namespace
}  // namespace qinghe
