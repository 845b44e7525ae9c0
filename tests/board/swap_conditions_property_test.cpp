#include <gtest/gtest.h>

#include <QHash>
#include <random>
#include <utility>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "scheduling/condition_records.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_board.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// Six classes (七(1)班 and 七(2)班 first), five days of 3 + 3 periods, scheduled once, with
// conditions flagged 是 that a hand adjustment must keep, several of them more than one row of a
// kind for one subject, teacher or class (a looser row first). The run does not keep them all,
// so the board starts with breaches; no click may add one.
constexpr int kClasses = 6;
constexpr int kDays = 5;
constexpr int kPeriods = 6;

class FlaggedSchool : public ::testing::Test {
  protected:
    void SetUp() override {
        const test::FixtureSchool school = test::make_large_fixture(kClasses, kDays, u"3+3+0"_s, 4);
        ASSERT_TRUE(school.write(path));
        const auto teacher_of = [&](const QString& klass, const QString& subject) {
            for (const test::FixtureTeacher& t : school.teachers) {
                for (const test::FixtureAssignment& a : t.assignments) {
                    if (a.class_name == klass && a.subject == subject) return t.name;
                }
            }
            return QString();
        };
        const QString maths_one = teacher_of(u"七(1)班"_s, u"数学"_s);
        const QString english_two = teacher_of(u"七(2)班"_s, u"英语"_s);
        const QString chinese_two = teacher_of(u"七(2)班"_s, u"语文"_s);
        ASSERT_FALSE(maths_one.isEmpty() || english_two.isEmpty() || chinese_two.isEmpty());
        ASSERT_TRUE(maths_one != english_two && maths_one != chinese_two);
        const auto rec = [](const QString& who, const QString& kind, const QString& reference) {
            return make_condition_record(who, kind, reference, u"是"_s);
        };
        StoreBatch file(path, kDataPassword);
        ASSERT_TRUE(save_conditions(file,
                                    {{rec(u"所有科目"_s, u"一天不超过"_s, u"1"_s), u"1"_s},
                                     {rec(u"数学"_s, u"排在前"_s, u"5"_s), u"1"_s},
                                     {rec(u"数学"_s, u"排在前"_s, u"3"_s), u"1"_s},
                                     {rec(u"体育"_s, u"不排在"_s, u"星期三"_s), u"1"_s},
                                     {rec(u"体育"_s, u"不排在"_s, u"星期五上午"_s), u"1"_s},
                                     {rec(u"物理"_s, u"同一班一天内错开"_s, u"体育"_s), {}},
                                     {rec(u"物理"_s, u"同一班一天内错开"_s, u"化学"_s), {}},
                                     {rec(u"英语"_s, u"一节课不超过"_s, u"3"_s), {}},
                                     {rec(u"英语"_s, u"一节课不超过"_s, u"2"_s), {}},
                                     {rec(u"生物"_s, u"同节课内错开"_s, u"地理"_s), {}},
                                     {rec(u"生物"_s, u"同节课内错开"_s, u"政治"_s), {}}},
                                    {rec(maths_one, u"不排在"_s, u"星期一下午"_s),
                                     rec(maths_one, u"不排在"_s, u"星期四"_s),
                                     rec(english_two, u"一天不超过"_s, u"3"_s),
                                     rec(english_two, u"一天不超过"_s, u"2"_s),
                                     rec(maths_one, u"尽量错开"_s, english_two),
                                     rec(maths_one, u"尽量错开"_s, chinese_two)},
                                    {rec(u"七(1)班 语文"_s, u"排在前"_s, u"5"_s),
                                     rec(u"七(1)班 语文"_s, u"排在前"_s, u"4"_s),
                                     rec(u"七(2)班 历史"_s, u"不排在"_s, u"星期二"_s),
                                     rec(u"七(2)班 历史"_s, u"不排在"_s, u"星期四第2节"_s)}) &&
                    file.commit());
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        run_auto_schedule(tt, 4);
        prompts.clear();
        ASSERT_EQ(tt.grid.class_count(), kClasses);
        ASSERT_EQ(tt.grid.class_of_column(1), u"七(1)班"_s);
        ASSERT_EQ(tt.grid.class_of_column(2), u"七(2)班"_s);
        ASSERT_EQ(tt.grid.row_count() - MasterGrid::kFirstDataRow, kPeriods);
    }

    void click(GridPos at) { master_grid_click(tt, windows, at.row, at.col); }

    // Every break the independent checker finds on the board: every row of every kind, read
    // from the stored conditions without the swap rules.
    int checked_breaches() const {
        const test::ScheduleCheck check =
            test::check_schedule_in_detail(tt, StoreBatch(path, kDataPassword));
        return static_cast<int>(check.violations.size() + check.fixed_only.size());
    }

    // A cell of the given class column set: class k (0-based) on a day, at a period.
    static GridPos cell(int klass, int day, int period) {
        return {period + 1, (day - 1) * kClasses + klass + 1};
    }

    test::TempHome home;
    QString path = home.file(u"条件.PKB"_s);
    PromptRecorder prompts;
    RecordedTimetable tt;
    BoardWindows windows;
};

// The breaches of the flagged conditions, counted from the cell texts alone: a subject a second
// time in a class's day, 数学 after period 3, 体育 on Wednesday, 七(1)班's 语文 after period 4,
// 七(2)班's 历史 on Tuesday, 物理 and 体育 on one class day (each pair), and a teacher in two
// classes at once.
int flagged_breaches(const MasterGrid& grid) {
    int breaches = 0;
    for (int day = 1; day <= kDays; ++day) {
        QHash<std::pair<int, QString>, int> teachers_at;  // (period, teacher)
        for (int k = 0; k < kClasses; ++k) {
            const int col = (day - 1) * kClasses + k + 1;
            const bool first_class = k == 0;   // 七(1)班
            const bool second_class = k == 1;  // 七(2)班
            QHash<QString, int> subjects;
            for (int period = 1; period <= kPeriods; ++period) {
                const QStringList parts = grid.text(period + 1, col).split(u"\r\n\r\n"_s);
                if (parts.size() != 2) continue;
                const QString& subject = parts[0];
                ++subjects[subject];
                ++teachers_at[{period, parts[1]}];
                if (subject == u"数学"_s && period > 3) ++breaches;
                if (subject == u"体育"_s && day == 3) ++breaches;
                if (first_class && subject == u"语文"_s && period > 4) ++breaches;
                if (second_class && subject == u"历史"_s && day == 2) ++breaches;
            }
            for (const int n : std::as_const(subjects)) breaches += n > 1 ? n - 1 : 0;
            breaches += subjects.value(u"物理"_s) * subjects.value(u"体育"_s);
        }
        for (const int n : std::as_const(teachers_at)) breaches += n > 1 ? n - 1 : 0;
    }
    return breaches;
}

class FlaggedClicks : public FlaggedSchool, public ::testing::WithParamInterface<bool> {};

// Two lessons of one class clicked one after the other, in either order, or a click anywhere:
// whatever is exchanged, freely or not, the count of breaches never grows, as counted here and
// as the independent checker counts them, and no lesson is lost.
TEST_P(FlaggedClicks, NeverAddABreachOfAFlaggedCondition) {
    const bool free_exchange = GetParam();
    // Off is the missing key: "假" would also silence the refusals.
    if (free_exchange) OptionsIni().set_allow_master_grid_swap(true);
    const QStringList lessons = test::lessons_of(tt.grid);
    const QStringList fixed = test::fixed_cells_of(tt.grid);
    std::mt19937 random(free_exchange ? 21 : 22);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int breaches = flagged_breaches(tt.grid);
    int checked = checked_breaches();
    int exchanges = 0;
    int refusals = 0;
    const auto click_and_check = [&](GridPos at, int step) {
        const QStringList before = tt.grid.texts();
        const qsizetype shown = prompts.messages().size();
        click(at);
        if (tt.grid.texts() != before) ++exchanges;
        if (prompts.messages().size() != shown) ++refusals;
        const int now = flagged_breaches(tt.grid);
        ASSERT_LE(now, breaches) << "step " << step << " at " << at.row << "," << at.col;
        breaches = now;
        const int checked_now = checked_breaches();
        ASSERT_LE(checked_now, checked) << "step " << step << " at " << at.row << "," << at.col;
        checked = checked_now;
        ASSERT_EQ(test::lessons_of(tt.grid), lessons) << "step " << step;
        ASSERT_EQ(test::fixed_cells_of(tt.grid), fixed) << "step " << step;
    };
    for (int step = 0; step < 300; ++step) {
        // Half of the clicks go to the two classes with conditions of their own.
        const int klass = pick(2) == 0 ? pick(2) : pick(kClasses);
        click_and_check(cell(klass, 1 + pick(kDays), 1 + pick(kPeriods)), step);
        if (HasFatalFailure()) return;
        if (pick(4) == 0) continue;
        // The second click: a cell marked blue or yellow, as a user makes it, or any cell.
        QList<GridPos> marked;
        for (int day = 1; day <= kDays; ++day) {
            for (int period = 1; period <= kPeriods; ++period) {
                const GridPos at = cell(klass, day, period);
                const Colorref colour = tt.grid.background(at.row, at.col);
                if (colour == grid_colour::swap_target || colour == grid_colour::blocked_target) {
                    marked.append(at);
                }
            }
        }
        const GridPos second = !marked.isEmpty() && pick(3) != 0
                                   ? marked[pick(static_cast<int>(marked.size()))]
                                   : cell(klass, 1 + pick(kDays), 1 + pick(kPeriods));
        click_and_check(second, step);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(exchanges, 20) << "the clicks exchanged lessons at all";
    EXPECT_GT(refusals, 20) << "and were refused often";
}

INSTANTIATE_TEST_SUITE_P(FreeExchange, FlaggedClicks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// Seen from either lesson, an exchange is allowed or refused alike: picking one lesson marks the
// other exactly as picking the other marks the one.
TEST_F(FlaggedSchool, TheVerdictIsTheSameWhicheverLessonIsPickedFirst) {
    std::mt19937 random(23);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto colour_seen_from = [&](GridPos picked, GridPos other) {
        click(picked);
        const Colorref colour = tt.grid.background(other.row, other.col);
        click(picked);  // the same cell again deselects
        return colour;
    };
    int compared = 0;
    for (int k = 0; k < 150; ++k) {
        const int klass = pick(kClasses);
        const GridPos a = cell(klass, 1 + pick(kDays), 1 + pick(kPeriods));
        const GridPos b = cell(klass, 1 + pick(kDays), 1 + pick(kPeriods));
        if (a == b || tt.grid.is_fixed(a.row, a.col) || tt.grid.is_fixed(b.row, b.col)) continue;
        EXPECT_EQ(colour_seen_from(a, b), colour_seen_from(b, a))
            << a.row << "," << a.col << " and " << b.row << "," << b.col << ": "
            << test::s(tt.grid.text(a.row, a.col)) << " / " << test::s(tt.grid.text(b.row, b.col));
        ++compared;
    }
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(prompts.shown().isEmpty()) << "a first click never explains";
}

}  // namespace
}  // namespace qinghe
