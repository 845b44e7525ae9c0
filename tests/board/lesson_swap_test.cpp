/*
 * Drives the master grid with clicks and checks how lessons are exchanged. The first click picks a
 * lesson and colours the week of its class; a second click exchanges, explains a refusal,
 * deselects or picks anew, depending on the cell it hits. The pick is kept in tt.clicks and the
 * names touched by an exchange in tt.swap_logs, so the outcome of a click depends on those before
 * it. Other tests set a lock, a swapped layout, open windows or stored options first, and the last
 * one follows the logs through saving, loading and deleting.
 */
#include "board/lesson_swap.h"

#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "board/board_test_helpers.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/adjustment_log.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::lesson;
using test::s;
using namespace Qt::Literals::StringLiterals;

constexpr Colorref kWhite = grid_colour::white;
// While a lesson is picked, blue marks the cells it may exchange with or move into, and yellow
// those where a condition or a teacher clash forbids it.
constexpr Colorref kBlue = grid_colour::swap_target;
constexpr Colorref kYellow = grid_colour::blocked_target;
constexpr Colorref kGreen = grid_colour::picked;

// Two classes, four periods, two days. Columns 1 and 3 are 七(1)班 on Monday and Tuesday,
// columns 2 and 4 七(2)班. 语文 may not go on Tuesday; 张三 teaches both classes.
//
//            七(1) Mon   七(2) Mon   七(1) Tue   七(2) Tue
//   period 1 语文 张三   英语 赵六   数学 李四
//   period 2 数学 李四   语文 张三
//   period 3 英语 王五               体育 钱七(hand-placed)
//   period 4                         不排
class LessonSwap : public ::testing::Test {
  protected:
    // Rows 2 to 5 are periods 1 to 4, so {3, 2, 语文, 张三} is period 2 on Monday in 七(2)班. That
    // lesson is what blocks 张三's other 语文 from moving to (3, 1).
    void SetUp() override {
        test::FixtureSchool school;
        school.grades = {{2, QStringLiteral("2+2+0")}};
        school.days = 2;
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 1, u"数学"_s, u"李四"_s},
                         {4, 1, u"英语"_s, u"王五"_s}, {2, 3, u"数学"_s, u"李四"_s},
                         {2, 2, u"英语"_s, u"赵六"_s}, {3, 2, u"语文"_s, u"张三"_s}};
        school.hand_placed = {{4, 3, u"体育"_s, u"钱七"_s}};
        school.excluded = {{5, 3}};
        school.conditions = {{u"科目条件"_s, u"语文,不排在,星期二,是|"_s}};
        path = home.file(u"调课.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Exchanges are logged only while this count is 0, so the tests that read the logs depend
        // on it.
        ASSERT_EQ(tt.unplaced_period_count, 0);
        // Drops whatever loading may have recorded, because the tests compare the complete list of
        // prompts.
        prompts.clear();
    }

    void click(int row, int col) { master_grid_click(tt, windows, row, col); }
    Colorref colour(int row, int col) const { return tt.grid.background(row, col); }
    QString text(int row, int col) const { return tt.grid.text(row, col); }
    // The lessons of the week, each once, whatever their places.
    QStringList lessons() const {
        // Sorting removes the places from the comparison, while a lesson that was lost or doubled
        // still changes the list. Empty and excluded cells do not split into a lesson and are left
        // out.
        QStringList out;
        tt.grid.for_each_data_cell([&](int r, int c) {
            if (split_lesson(tt.grid.text(r, c))) out.append(tt.grid.text(r, c));
        });
        out.sort();
        return out;
    }

    test::TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
    QString path;
};

TEST_F(LessonSwap, APickColoursItsClassWeekAndSaysHowToGoOn) {
    click(2, 1);

    EXPECT_EQ(colour(2, 1), kGreen);
    EXPECT_EQ(colour(3, 1), kYellow) << "张三 teaches 七(2)班 then";
    // 王五 can take period 1 and 张三 has no lesson in period 3, so neither half of the exchange
    // clashes.
    EXPECT_EQ(colour(4, 1), kBlue);
    EXPECT_EQ(colour(5, 1), kBlue) << "an empty cell may take the lesson";
    // Row 2 holds 数学 and row 3 is empty: the condition blocks the whole day, whether or not the
    // cell is taken.
    for (int r : {2, 3}) EXPECT_EQ(colour(r, 3), kYellow) << "语文 不排在 星期二, row " << r;
    EXPECT_EQ(colour(4, 3), grid_colour::fixed_lesson) << "hand-placed lessons take no part";
    EXPECT_EQ(colour(5, 3), grid_colour::excluded);
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(colour(r, 2), kWhite) << "another class stays as it was";
        EXPECT_EQ(colour(r, 4), kWhite);
    }
    EXPECT_EQ(tt.shell().status(3), kSwapHint);
    EXPECT_EQ(tt.shell().status(4), kRightClickHint);
    // Only period 1 is counted, over both classes; the 语文 of 七(2)班 is in period 2 and does not add
    // to it.
    EXPECT_EQ(tt.shell().status(0), u"本节课有 1 节语文"_s);
    ASSERT_TRUE(tt.clicks.pick.has_value());
    EXPECT_EQ(*tt.clicks.pick, (GridPos{2, 1}));
    EXPECT_EQ(tt.clicks.pick_text, lesson(u"语文", u"张三"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(LessonSwap, ASecondClickOnBlueExchangesAndPicksTheMovedLesson) {
    const QStringList before = lessons();
    click(2, 1);
    click(4, 1);

    EXPECT_EQ(text(2, 1), lesson(u"英语", u"王五"));
    EXPECT_EQ(text(4, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(lessons(), before);
    EXPECT_EQ(colour(4, 1), kGreen) << "the moved lesson is picked at its new place";
    EXPECT_EQ(tt.clicks.pick_text, lesson(u"语文", u"张三"));
    EXPECT_EQ(s(tt.swap_logs.classes()), "七(1)班,");
    // The teacher of the displaced lesson comes before the teacher of the picked one, and a comma
    // follows each name.
    EXPECT_EQ(s(tt.swap_logs.teachers()), "王五,张三,");
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(LessonSwap, MovingIntoAnEmptyCellLeavesThePickedCellEmptyAndLogsOneTeacher) {
    click(2, 1);
    click(5, 1);
    EXPECT_EQ(text(2, 1), QString());
    EXPECT_EQ(text(5, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(s(tt.swap_logs.classes()), "七(1)班,");
    // Only one lesson moved, so no second name and no empty entry may be logged.
    EXPECT_EQ(s(tt.swap_logs.teachers()), "张三,");
}

TEST_F(LessonSwap, ASecondClickOnYellowExplainsAndPicksThatCell) {
    struct Case {
        const char* name;
        GridPos target;
        const char* option;   // 允许在总课表里调课, nullptr: missing
        const char* message;  // nullptr: nothing shown
    };
    // The case with the option missing has to come first: the loop writes the option for later
    // cases but never removes it. In the clash message, row 3 appears as 第2节, since period 1 is
    // row 2.
    const Case cases[] = {
        {"a condition", {2, 3}, nullptr, "根据设置的条件,语文 不排在 星期二所以不能调换!"},
        {"a teacher clash speaks for itself",
         {3, 1},
         "真",
         "调整后星期一第2节张三老师的课会冲撞所以不能调换!"},
        {"silenced by 假", {2, 3}, "假", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once more for every case, on top of the run the framework already made, so that
        // each starts from a freshly loaded timetable and an empty prompt list.
        SetUp();
        if (c.option) {
            OptionsIni().file().write(u"课程调整"_s, u"允许在总课表里调课"_s,
                                      QString::fromUtf8(c.option));
        }
        const QStringList before = lessons();
        const QString target_text = text(c.target.row, c.target.col);
        click(2, 1);
        click(c.target.row, c.target.col);

        EXPECT_EQ(text(2, 1), lesson(u"语文", u"张三")) << "nothing moves";
        EXPECT_EQ(text(c.target.row, c.target.col), target_text);
        EXPECT_EQ(lessons(), before);
        EXPECT_EQ(s(prompts.messages().join(u'\n')), c.message ? c.message : "");
        EXPECT_EQ(colour(c.target.row, c.target.col), kGreen) << "the refused cell is picked";
        EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
    }
}

TEST_F(LessonSwap, ClickingAnotherClassPicksThereWithoutExchanging) {
    const QStringList before = lessons();
    click(2, 1);
    click(2, 2);
    EXPECT_EQ(lessons(), before);
    EXPECT_EQ(text(2, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(colour(2, 2), kGreen);
    EXPECT_EQ(colour(2, 1), kWhite) << "the colours moved to 七(2)班";
    // Any colour but white will do here; the point is that the week of 七(2)班 is now the coloured
    // one.
    EXPECT_NE(colour(3, 2), kWhite);
}

TEST_F(LessonSwap, TheSameCellTwiceDeselectsAndAThirdTimePicksAgain) {
    click(2, 1);
    click(2, 1);
    tt.grid.for_each_data_cell([&](int r, int c) {
        // Hand-placed and excluded cells have colours of their own, which deselecting must not
        // wipe, so they are exempt from the check for white.
        EXPECT_TRUE(colour(r, c) == kWhite || tt.grid.is_fixed(r, c) || text(r, c) == kExcludedText)
            << r << "," << c;
    });
    EXPECT_EQ(tt.shell().status(3), QString());
    click(2, 1);
    EXPECT_EQ(colour(2, 1), kGreen);
    EXPECT_EQ(colour(4, 1), kBlue);
}

// Another window may move lessons between two clicks; the stale pick must never make a lesson
// appear twice or vanish.
TEST_F(LessonSwap, AStalePickIsPickedAgainInsteadOfExchanged) {
    click(2, 1);
    // The picked lesson went elsewhere, as the class window's buffer takes it.
    tt.grid.set_text(2, 1, QString());
    // Had the old pick still counted, (4, 1) would be a blue target and 英语 would move to (2, 1).
    // The click has to start a new pick instead.
    click(4, 1);
    EXPECT_EQ(text(2, 1), QString());
    EXPECT_EQ(text(4, 1), lesson(u"英语", u"王五"));
    EXPECT_EQ(colour(4, 1), kGreen);
    EXPECT_TRUE(tt.swap_logs.teachers().isEmpty());
}

TEST_F(LessonSwap, NothingIsLoggedWhileLessonsAreUnplacedAndNoNameTwice) {
    // Any count above 0 stands for an unfinished timetable; the exchange goes through but leaves
    // no names behind.
    tt.unplaced_period_count = 3;
    click(2, 1);
    click(4, 1);
    EXPECT_EQ(text(4, 1), lesson(u"语文", u"张三")) << "the exchange itself happens";
    EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
    EXPECT_TRUE(tt.swap_logs.teachers().isEmpty());

    tt.unplaced_period_count = 0;
    // A teacher whose name ends another's is a name of his own.
    tt.swap_logs.set_teachers(u"张三丰,"_s);
    click(4, 1);  // deselect, then move 张三's lesson back and forth
    click(4, 1);
    click(2, 1);
    // This second logged exchange involves the same class and the same two teachers, so the logs
    // must stay as the first one left them.
    click(4, 1);
    EXPECT_EQ(s(tt.swap_logs.classes()), "七(1)班,");
    EXPECT_EQ(s(tt.swap_logs.teachers()), "张三丰,王五,张三,");
}

TEST_F(LessonSwap, ALockedTimetableOnlySaysSo) {
    tt.set_locked(true);
    const QStringList texts = tt.grid.texts();
    click(2, 1);
    EXPECT_EQ(tt.grid.texts(), texts);
    EXPECT_EQ(colour(2, 1), kWhite);
    EXPECT_EQ(tt.shell().status(3), u"提示:课表已经锁定,不能调整"_s);
    EXPECT_FALSE(tt.clicks.pick.has_value());
}

TEST_F(LessonSwap, TheSwappedLayoutOnlyShowsHints) {
    tt.grid.set_layout(MasterGrid::Layout::Swapped);
    // A click arrives in view coordinates, so the cell is converted first; its colour is still
    // asked for at (2, 1).
    const GridPos at = tt.grid.to_view(2, 1);
    click(at.row, at.col);
    EXPECT_EQ(colour(2, 1), kWhite);
    EXPECT_FALSE(tt.clicks.pick.has_value());
    // The hint says why nothing was picked, not that a swap is open.
    EXPECT_EQ(tt.shell().status(3), kSwappedLayoutHint);
}

TEST_F(LessonSwap, WhileTheClassWindowIsOpenNothingMovesAndRefusalsAlwaysExplain) {
    click(2, 1);
    // Set only after the first click, so that a pick already exists when the class window opens.
    // The option 假 written next silences refusals in the ordinary case, yet here the last click
    // must still explain itself.
    windows.personal_timetable = true;
    OptionsIni().file().write(u"课程调整"_s, u"允许在总课表里调课"_s, u"假"_s);
    click(4, 1);
    EXPECT_EQ(text(2, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(colour(4, 1), kGreen) << "the colours follow the click";
    EXPECT_EQ(*tt.clicks.pick, (GridPos{2, 1})) << "the pick stays";
    click(2, 1);  // picks again from 2,1's colours around 4,1: 2,1 is blue there
    click(3, 1);  // yellow around 2,1
    EXPECT_EQ(s(prompts.last_message()), "调整后星期一第2节张三老师的课会冲撞,所以不能调换!");
}

TEST_F(LessonSwap, WhileTheLessonFilterIsOpenAClickOnlyMarksAndCounts) {
    windows.lesson_filter = true;
    windows.filter_subject = u"英语"_s;
    // Period 3 holds one 英语, 王五's at (4, 1), which gives the count of 1 although the clicked cell
    // is empty.
    click(4, 2);  // empty: the filter's subject is counted
    EXPECT_EQ(colour(4, 2), kGreen);
    EXPECT_EQ(tt.shell().status(0), u"本节课有 1 节英语"_s);
    click(2, 1);
    EXPECT_EQ(colour(4, 2), kWhite);
    EXPECT_EQ(colour(2, 1), kGreen);
    // With an ordinary pick at (2, 1) this cell would be blue, so white shows that no targets were
    // worked out.
    EXPECT_EQ(colour(4, 1), kWhite) << "nothing is picked for exchanging";
    EXPECT_FALSE(tt.clicks.pick.has_value());
}

// With 允许在总课表里调课 "真", one click on an allowed cell exchanges exactly once.
TEST_F(LessonSwap, TheFreeExchangeNeverExchangesTwice) {
    OptionsIni().set_allow_master_grid_swap(true);
    const QStringList before = lessons();
    click(2, 1);
    click(4, 1);
    // The places must be checked one by one: a second exchange would put both lessons back, and
    // the sorted list below would look the same.
    EXPECT_EQ(text(2, 1), lesson(u"英语", u"王五"));
    EXPECT_EQ(text(4, 1), lesson(u"语文", u"张三"));
    EXPECT_EQ(lessons(), before);
    // Wherever the pick ends up, its remembered text has to match the cell it points to, or the
    // next click would work from a stale pick.
    EXPECT_EQ(tt.clicks.pick_text, text(tt.clicks.pick->row, tt.clicks.pick->col));
}

TEST_F(LessonSwap, TheLogsAreSavedWithTheTimetableAndComeBackOnlyWithIt) {
    click(2, 1);
    click(4, 1);
    ASSERT_TRUE(save_timetable(tt));
    EXPECT_EQ(s(OptionsIni().class_swap_log()), "七(1)班,");

    test::FixtureSchool other;
    other.grades = {{1, QStringLiteral("2+2+0")}};
    const QString other_path = home.file(u"其他.PKB"_s);
    ASSERT_TRUE(other.write(other_path));
    // The options name the timetable their logs belong to. Loading a different file must therefore
    // start with empty logs, and loading the first one again must bring them back.
    ASSERT_TRUE(load_timetable_file(tt, other_path, true));
    EXPECT_TRUE(tt.swap_logs.classes().isEmpty()) << "the stored logs belong to another timetable";

    ASSERT_TRUE(load_timetable_file(tt, path, true));
    EXPECT_EQ(s(tt.swap_logs.classes()), "七(1)班,");
    const AdjustmentLogLists lists = list_adjustment_logs(tt);
    EXPECT_EQ(lists.classes, QStringList{u"七(1)班"_s});
    // The stored text 王五,张三, ends in a comma, which must not produce an empty third entry.
    EXPECT_EQ(lists.teachers, (QStringList{u"王五"_s, u"张三"_s}));

    // Answering no must leave the logs untouched and return false; answering yes clears them both
    // in memory and in the options.
    prompts.answer_question(false);
    EXPECT_FALSE(delete_adjustment_logs(tt));
    EXPECT_FALSE(tt.swap_logs.classes().isEmpty());
    prompts.answer_question(true);
    EXPECT_TRUE(delete_adjustment_logs(tt));
    EXPECT_TRUE(list_adjustment_logs(tt).classes.isEmpty());
    EXPECT_TRUE(OptionsIni().class_swap_log().isEmpty());
    EXPECT_EQ(OptionsIni().swap_log_timetable(), path) << "the timetable stays named";
    EXPECT_EQ(s(prompts.shown().last().text), "删除调课记录后不能恢复,确定要删除吗?");
}

}  // namespace
}  // namespace qinghe
