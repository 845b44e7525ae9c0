/*
 * Runs check_daily_subject_limits on small timetables and compares the cells it turns red with the
 * expected ones. CheckFixture writes the subject conditions into a stored file and sets the
 * lessons on a grid; run() passes both to the check, and the outcome is read back as red text, a
 * return value and a recorded message. Most tests go through tables of cases with a new fixture
 * for each, so no colour carries over. The last tests instead keep one fixture and change its
 * grid, to show what a repeated run resets and what a swapped layout leaves alone.
 */
#include "scheduling/daily_limit_check.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "conditions_fixture.h"
#include "support/prompt_recorder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::StoredFile;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A run on the normal layout ends with one of these two messages, and the tests compare the whole
// text.
const QString kMarkedMessage = u("检查完毕，一天内节数超过设置值的课程为红色字体。");
const QString kCleanMessage = u("检查完毕，一天内没有超过设置值的课程。");

// std::set needs the order, by row and then by column, and comparing two sets needs the equality.
struct Cell {
    int row;
    int col;
    bool operator<(const Cell& o) const { return row != o.row ? row < o.row : col < o.col; }
    bool operator==(const Cell&) const = default;
};

// Positions are those of the master grid, with column (day - 1) * 2 + class. {2, 3, "数学"} is thus
// period 1 on Tuesday for 七(1)班: (2 - 1) * 2 + 1 = 3.
struct Placed {
    int row;
    int col;
    const char* text;  // a subject, given a teacher; "不排" as it is
};

// Two classes, four periods, five days: column 1 is 七(1)班 on Monday, 2 七(2)班 on Monday, 3
// 七(1)班 on Tuesday; rows 2 to 5 are the periods.
class CheckFixture {
  public:
    // Several conditions go into the one value, separated by "|", with commas between the fields
    // of each. An empty string leaves the key present without a condition.
    CheckFixture(const char* subject_conditions, const std::vector<Placed>& lessons)
        : file_(u("[条件设置]\r\n科目条件=") + u(subject_conditions) + u("\r\n")) {
        // The grid gets its size here, so this has to come before the lessons are set.
        tt_.grid.build(GridShape{4, 0, 0, 5, {u("七(1)班"), u("七(2)班")}});
        for (const Placed& p : lessons) {
            const QString text = u(p.text);
            // An excluded cell holds the bare word, while a lesson needs a teacher to be read as
            // one. The same teacher serves for all, as the cases differ by subject, class and day.
            tt_.grid.set_text(p.row, p.col,
                              text == kExcludedText ? text : lesson_text(text, u("某老师")));
        }
    }

    // True means that something was marked. The file is opened anew on each call, so a second run
    // reads the same conditions.
    bool run() { return check_daily_subject_limits(tt_, file_.open()); }

    // Header cells are scanned as well, so a mark that strays outside the lessons shows up as an
    // extra cell.
    std::set<Cell> red_cells() const {
        std::set<Cell> out;
        for (int r = 0; r < tt_.grid.row_count(); ++r) {
            for (int c = 0; c < tt_.grid.column_count(); ++c) {
                if (tt_.grid.text_colour(r, c) == grid_colour::red) out.insert({r, c});
            }
        }
        return out;
    }

    OpenTimetable& tt() { return tt_; }
    PromptRecorder& recorder() { return recorder_; }

  private:
    StoredFile file_;
    OpenTimetable tt_;
    // The check is not handed this recorder; it catches the prompts by existing while run() is
    // called.
    PromptRecorder recorder_;
};

// The expected cells also settle the other results: an empty set means a return of false and the
// clean message.
struct CheckCase {
    const char* name;
    const char* conditions;
    std::vector<Placed> lessons;
    std::set<Cell> red;
};

TEST(DailyLimitCheckTest, MarksWhatBreaksADailyMaximumOrASameDayPair) {
    // In the first case column 1 holds 数学 in rows 2 and 4, two lessons over a limit of 1, and both
    // turn red, not just the surplus one. The 数学 at (2, 2) belongs to the other class and the one
    // at (2, 3) to Tuesday, so they count apart. A limit of 0 still leaves a single lesson black,
    // but marks two.
    const std::vector<CheckCase> cases = {
        {"two lessons over a limit of 1",
         "数学,一天不超过,1,是",
         {{2, 1, "数学"}, {4, 1, "数学"}, {3, 1, "语文"}, {2, 2, "数学"}, {2, 3, "数学"}},
         {{2, 1}, {4, 1}}},
        {"two lessons within a limit of 2",
         "数学,一天不超过,2,是",
         {{2, 1, "数学"}, {4, 1, "数学"}},
         {}},
        {"a reference that is no number limits to 0",
         "数学,一天不超过,多,否",
         {{2, 1, "数学"}, {3, 1, "数学"}},
         {{2, 1}, {3, 1}}},
        {"one lesson is never over a limit", "数学,一天不超过,0,是", {{2, 1, "数学"}}, {}},
        {"pair once each: both through each other",
         "语文,同一班一天内错开,英语,是",
         {{2, 3, "语文"}, {5, 3, "英语"}, {2, 4, "语文"}},
         {{2, 3}, {5, 3}}},
        {"pair with the partner twice: only the partner",
         "语文,同一班一天内错开,英语,是",
         {{2, 3, "英语"}, {3, 3, "语文"}, {4, 3, "英语"}},
         {{2, 3}, {4, 3}}},
        {"pair twice each: both through each other",
         "语文,同一班一天内错开,英语,是",
         {{2, 3, "英语"}, {3, 3, "语文"}, {4, 3, "英语"}, {5, 3, "语文"}},
         {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"pair on different days of a class marks nothing",
         "语文,同一班一天内错开,英语,是",
         {{2, 1, "语文"}, {2, 3, "英语"}},
         {}},
        // The scheduler keeps 语文 apart from both, so a second pair is checked like the first.
        {"every pair of a subject counts",
         "语文,同一班一天内错开,英语,是|语文,同一班一天内错开,历史,否",
         {{2, 1, "语文"}, {3, 1, "历史"}},
         {{2, 1}, {3, 1}}},
        {"excluded cells are neither counted nor marked",
         "数学,一天不超过,1,是|不排,一天不超过,0,是",
         {{2, 1, "数学"}, {3, 1, "不排"}, {4, 1, "不排"}},
         {}},
        {"kinds other than the two are not checked",
         "数学,排在前,1,是|数学,不连排,1,是",
         {{2, 1, "数学"}, {3, 1, "数学"}},
         {}},
        {"no conditions", "", {{2, 1, "数学"}, {3, 1, "数学"}}, {}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckFixture f(c.conditions, c.lessons);
        EXPECT_EQ(f.run(), !c.red.empty());
        EXPECT_EQ(f.red_cells(), c.red);
        EXPECT_EQ(f.recorder().messages(),
                  QStringList{c.red.empty() ? kCleanMessage : kMarkedMessage});
    }
}

// 应用数学 ends in 数学, so a search for part of a name would go wrong here. In the second case it would
// count three lessons of 数学 over a limit of 1, where there is one.
TEST(DailyLimitCheckTest, SubjectsMatchByWholeName) {
    const std::vector<CheckCase> cases = {
        {"a limit on 数学 leaves 应用数学 alone",
         "数学,一天不超过,1,是",
         {{2, 1, "数学"}, {3, 1, "应用数学"}, {4, 1, "数学"}},
         {{2, 1}, {4, 1}}},
        {"应用数学 twice is not 数学 twice",
         "数学,一天不超过,1,是",
         {{2, 1, "应用数学"}, {3, 1, "应用数学"}, {4, 1, "数学"}},
         {}},
        {"a pair partner 数学 does not mark 应用数学",
         "语文,同一班一天内错开,数学,是",
         {{2, 1, "语文"}, {3, 1, "应用数学"}},
         {}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckFixture f(c.conditions, c.lessons);
        EXPECT_EQ(f.run(), !c.red.empty());
        EXPECT_EQ(f.red_cells(), c.red);
    }
}

// A row of 所有科目, as 修改条件 leaves it, limits or pairs every subject, as its explanation
// says.
TEST(DailyLimitCheckTest, ARowOfEverySubjectBindsEach) {
    // The limit applies to each subject by itself: 语文 twice on Monday is over 1, while the single
    // 数学 beside it stays black. In the pair case 数学 stands twice on Tuesday with no other subject,
    // and is not taken as its own partner.
    const std::vector<CheckCase> cases = {
        {"所有科目 一天不超过 1 marks 语文 twice on a day",
         "所有科目,一天不超过,1,是",
         {{2, 1, "语文"}, {4, 1, "语文"}, {3, 1, "数学"}, {2, 3, "语文"}},
         {{2, 1}, {4, 1}}},
        {"所有科目 一天不超过 2 leaves two alone",
         "所有科目,一天不超过,2,否",
         {{2, 1, "语文"}, {4, 1, "语文"}},
         {}},
        {"所有科目 同一班一天内错开 数学 marks 数学 beside any other subject",
         "所有科目,同一班一天内错开,数学,是",
         {{2, 1, "语文"}, {3, 1, "数学"}, {2, 3, "数学"}, {3, 3, "数学"}},
         {{2, 1}, {3, 1}}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckFixture f(c.conditions, c.lessons);
        EXPECT_EQ(f.run(), !c.red.empty());
        EXPECT_EQ(f.red_cells(), c.red);
    }
}

TEST(DailyLimitCheckTest, TheTightestOfSeveralLimitsHolds) {
    // Both orders are tried, so neither the first nor the last record can win by its place. The
    // limit of 1 carries 否 in both and holds all the same.
    for (const char* conditions : {"数学,一天不超过,3,是|数学,一天不超过,1,否",
                                   "数学,一天不超过,1,否|数学,一天不超过,3,是"}) {
        SCOPED_TRACE(conditions);
        CheckFixture f(conditions, {{2, 1, "数学"}, {3, 1, "数学"}});
        EXPECT_TRUE(f.run());
        EXPECT_EQ(f.red_cells(), (std::set<Cell>{{2, 1}, {3, 1}}));
    }
}

// A subject record stored without its flag still limits the day: the flag only tells whether
// hand adjustment obeys it.
TEST(DailyLimitCheckTest, ARecordWithoutItsFlagStillLimitsTheDay) {
    CheckFixture f("数学,一天不超过,1", {{2, 1, "数学"}, {3, 1, "数学"}});
    EXPECT_TRUE(f.run());
    EXPECT_EQ(f.red_cells(), (std::set<Cell>{{2, 1}, {3, 1}}));
}

TEST(DailyLimitCheckTest, ASecondRunStartsFromBlackText) {
    CheckFixture f("数学,一天不超过,1,是", {{2, 1, "数学"}, {3, 1, "数学"}});
    // The marks must be there first, or the second run would have nothing to clear.
    ASSERT_TRUE(f.run());
    // The lesson moves to Tuesday; an old mark elsewhere goes too.
    f.tt().grid.set_text(3, 1, QString());
    f.tt().grid.set_text(3, 3, lesson_text(u("数学"), u("某老师")));
    // Row 5, column 6 is period 4 of 七(2)班 on Wednesday, a cell without a lesson. Clearing the
    // colour of lesson cells alone would leave it red.
    f.tt().grid.set_text_colour(5, 6, grid_colour::red);
    f.recorder().clear();
    // Monday and Tuesday now hold one 数学 each, within the limit of 1.
    EXPECT_FALSE(f.run());
    EXPECT_TRUE(f.red_cells().empty());
    EXPECT_EQ(f.recorder().messages(), QStringList{kCleanMessage});
}

TEST(DailyLimitCheckTest, TransposedGridIsLeftAsItIs) {
    CheckFixture f("数学,一天不超过,1,是", {{2, 1, "数学"}, {3, 1, "数学"}, {2, 2, "语文"}});
    // This mark was not made by the check. It has to survive, which shows that the colours are not
    // reset either.
    f.tt().grid.set_text_colour(2, 2, grid_colour::red);
    f.tt().grid.set_layout(MasterGrid::Layout::Swapped);
    // Read after the layout change, so that a difference could come only from the check.
    const auto revision = f.tt().grid.revision();
    // False here does not mean a clean timetable: neither message is shown. The two 数学 on Monday
    // would be marked in the normal layout.
    EXPECT_FALSE(f.run());
    EXPECT_TRUE(f.recorder().shown().isEmpty());
    EXPECT_EQ(f.tt().grid.revision(), revision);
    EXPECT_EQ(f.red_cells(), (std::set<Cell>{{2, 2}}));
}

}  // namespace
}  // namespace qinghe
