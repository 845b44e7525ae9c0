// The endings of a request: the threshold, the eleven runs and which run stands.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scheduling/engine.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "setup/schedule_inputs.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/schedule_checker.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// The endings of a request.

TEST_F(EngineTest, AFirstRunAtTheThresholdStandsAlone) {
    // Ten periods on five days: 49 of 50 is exactly 98 per cent; 48 is not.
    auto school = [](int lessons) {
        Scenario sc{.periods = "5+5+0", .days = 5};
        const char* names[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚"};
        for (int i = 0; lessons > 0; ++i, lessons -= 7) {
            sc.teachers.append({names[i], {{"七(1)班", "语文", std::min(7, lessons)}}});
        }
        return sc;
    };
    load(school(49));
    ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(tt.schedule_run_count, 1);
    EXPECT_EQ(out.slots, 50);
    EXPECT_EQ(out.placed, 49);
    EXPECT_EQ(out.unplaced, 0);
    EXPECT_EQ(out.lesson_cells, 49);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    EXPECT_EQ(s(out.message), s(kFinished));
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
    EXPECT_EQ(s(tt.shell().status(2)), "已排:49节 ");
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_FALSE(tt.shell().busy());

    load(school(48));
    out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.lesson_cells, 48);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(50, 48, 0)});
}

TEST_F(EngineTest, FixedLessonsAreSlotsButNotPlacedSoTheRequestMakesElevenRuns) {
    // Every cell is filled by every run, yet one fixed lesson of ten keeps the ratio at 0.9.
    load(Scenario{
        .periods = "5+5+0", .teachers = {jia("语文", 10)}, .fixed = {{2, 1, "语文", "甲"}}});
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(out.lesson_cells, 10);
    EXPECT_EQ(placed_cells(), 9);
    EXPECT_EQ(tt.manual_period_count, 9);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(10, 10, 0)});
}

TEST_F(EngineTest, ARequestBelowTheThresholdMakesElevenRunsAndKeepsTheBest) {
    // 甲 may teach period 1 only: one of three slots, one period left over, on every run.
    load(Scenario{
        .periods = "3+0+0", .teachers = {jia("语文", 2)}, .teacher_rules = {"甲,排在前,1"}});
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(tt.schedule_run_count, 11);
    EXPECT_EQ(out.slots, 3);
    EXPECT_EQ(out.lesson_cells, 1);
    EXPECT_EQ(out.unplaced, 1);
    EXPECT_EQ(tt.unplaced_period_count, 1);
    EXPECT_EQ(tt.placed_period_count, 1);
    EXPECT_EQ(text(2, 1), lesson("语文", "甲"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(s(prompts.last_message()), s(best_run_message(3, 1, 1)));
    EXPECT_EQ(s(out.message), s(best_run_message(3, 1, 1)));
    EXPECT_EQ(s(tt.shell().status(2)), "已排:1节 未排:1节");
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:3 节");
    ASSERT_EQ(tt.lesson_list.size(), 1);
    EXPECT_EQ(s(tt.lesson_list[0].teacher), "甲");
    EXPECT_EQ(s(tt.lesson_list[0].subject), "七(1)班 语文 1 节");
    // Only the run that stands is kept for the next request.
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(tt.schedule_run_results[0].lesson_cells, 1);
    EXPECT_EQ(tt.schedule_run_results[0].unplaced, 1);
    EXPECT_EQ(s(tt.schedule_run_results[0].cells), "2,1,语文,甲");
    EXPECT_EQ(tt.shell().current_page(), 1);
    EXPECT_FALSE(tt.shell().busy());
}

TEST_F(EngineTest, EveryRunReportsItsNumberWhenItEnds) {
    load(Scenario{.periods = "2+0+0", .teachers = {jia("语文", 1)}});
    schedule();
    ASSERT_FALSE(progress_runs.isEmpty());
    QList<int> runs = progress_runs;
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    EXPECT_EQ(runs, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(EngineTest, AmongEqualRunsTheEarliestStands) {
    // Three lessons in ten periods: every run places all three, each in its own cells.
    const Scenario school{.periods = "5+5+0", .teachers = {jia("语文", 3)}};
    bool compared = false;
    for (std::uint64_t seed = 1; seed <= 20 && !compared; ++seed) {
        load(school);
        const ScheduleOutcome out = schedule(seed);
        ASSERT_EQ(run_texts.size(), 11u);
        if (run_texts[1] == run_texts[11]) continue;
        compared = true;
        EXPECT_EQ(out.lesson_cells, 3);
        EXPECT_EQ(tt.grid.texts(), run_texts[1]) << "seed " << seed;
    }
    EXPECT_TRUE(compared) << "no seed gave runs 1 and 11 different cells";
}

// A request whose runs place everything but stay below the threshold, then another on the same
// school: the earlier request's run takes part in the comparison.
TEST_F(EngineTest, AKeptRunWithEqualCellsStandsBeforeTheNewRequestsRuns) {
    const Scenario school{.periods = "5+5+0", .teachers = {jia("语文", 3)}};
    bool compared = false;
    for (std::uint64_t seed = 1; seed <= 20 && !compared; ++seed) {
        load(school);
        schedule(seed);
        const QStringList kept = tt.grid.texts();
        ASSERT_EQ(tt.schedule_run_results.size(), 1);
        schedule(seed + 100);
        if (run_texts[1] == kept) continue;
        compared = true;
        EXPECT_EQ(tt.grid.texts(), kept) << "seed " << seed;
        EXPECT_EQ(tt.schedule_run_results.size(), 1);
    }
    EXPECT_TRUE(compared);
}

// A rename the board carries renames the kept run with it, which still stands for the school.
TEST_F(EngineTest, ARenameCarriedByTheBoardKeepsTheRun) {
    const Scenario school{.periods = "5+5+0", .teachers = {jia("语文", 3)}};
    bool compared = false;
    for (std::uint64_t seed = 1; seed <= 20 && !compared; ++seed) {
        load(school);
        schedule(seed);
        ASSERT_EQ(tt.schedule_run_results.size(), 1);
        rename_in_timetable(tt, RenameKind::Teacher, "甲", "丁");
        const QStringList kept = tt.grid.texts();
        ASSERT_TRUE(kept.contains(lesson_text("语文", "丁")));
        schedule(seed + 100);
        if (run_texts[1] == kept) continue;
        compared = true;
        EXPECT_EQ(tt.grid.texts(), kept) << "seed " << seed;
        // The file takes the new name with the next save; the request reads it so already.
        StoreBatch file(path, kDataPassword);
        read_with_pending_renames(file, tt);
        EXPECT_EQ(test::check_schedule(tt, file), QStringList{});
    }
    EXPECT_TRUE(compared);
}

TEST_F(EngineTest, TheRunJustFinishedStandsWhenItHasTheMostLessons) {
    // Four lessons in four periods, and a run of this very school kept with two of them: the
    // first run of the request fills every cell and stands against the kept one.
    load(Scenario{.periods = "4+0+0", .teachers = {jia("语文", 4)}});
    RunResult kept;
    kept.slots = 4;
    kept.lesson_cells = 2;
    kept.unplaced = 2;
    kept.cells = "2,1,语文,甲|3,1,语文,甲";
    kept.unplaced_lessons = {LessonEntry{"甲", "七(1)班 语文 2 节"}};
    kept.made_from = schedule_inputs_digest(tt);
    tt.schedule_run_results = {kept};

    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(placed_cells(), 4);
    EXPECT_EQ(out.lesson_cells, 4);
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(4, 4, 0)});
    EXPECT_EQ(s(tt.shell().status(2)), "已排:4节 未排:0节");
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(tt.schedule_run_results[0].lesson_cells, 4);
    EXPECT_TRUE(tt.lesson_list.isEmpty());
}

// The placed count after a request is of the lessons on the board, hand-placed ones included,
// as a reopened file counts them; the run's own count serves only the fill ratio.
TEST_F(EngineTest, AfterARequestThePlacedCountIsTheLessonsOnTheBoard) {
    // Fifty periods, one of them fixed (2 per cent): the first run reaches the threshold.
    Scenario school{.periods = "5+5+0", .days = 5, .fixed = {{2, 1, "语文", "甲"}}};
    const char* names[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"};
    for (int i = 0, left = 50; left > 0; ++i, left -= 7) {
        school.teachers.append({names[i], {{"七(1)班", "语文", std::min(7, left)}}});
    }
    RunResult kept;
    kept.slots = 50;
    kept.lesson_cells = 1;
    kept.unplaced = 49;
    kept.cells = "2,1,语文,甲";
    struct Case {
        const char* name;
        QList<RunResult> kept_before;
        ScheduleOutcome::End end;
    };
    const Case cases[] = {
        {"the first run stands alone", {}, ScheduleOutcome::End::Finished},
        {"the run just made beats a run kept from before", {kept}, ScheduleOutcome::End::BestRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(school);
        tt.schedule_run_results = c.kept_before;
        for (RunResult& run : tt.schedule_run_results) run.made_from = schedule_inputs_digest(tt);
        const ScheduleOutcome out = schedule();
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.runs, 1);
        ASSERT_EQ(placed_cells(), 49);
        EXPECT_EQ(tt.placed_period_count, 50);
        EXPECT_EQ(out.placed, 50);
        EXPECT_EQ(tt.unplaced_period_count, 0);
    }
}

// A run kept from a school that has changed since is forgotten, whatever wrote the change: the
// request answers as one on a freshly opened copy does, and breaks nothing.
TEST_F(EngineTest, AKeptRunOfAChangedSchoolIsForgotten) {
    // Four lessons in five periods: every request keeps a run of four.
    const Scenario school{.periods = "5+0+0", .teachers = {jia("语文", 4)}};
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a condition written straight into the file",
         [&] {
             Scenario changed = school;
             changed.teacher_rules = {"甲,排在前,2"};
             ASSERT_TRUE(changed.school().write(path));
         }},
        {"an assignment written straight into the file",
         [&] {
             Scenario changed = school;
             changed.teachers = {{"乙", {{"七(1)班", "语文", 4}}}};
             ASSERT_TRUE(changed.school().write(path));
         }},
        {"a cell the kept run filled excluded on the board, and saved",
         [&] {
             std::optional<GridPos> held;
             tt.grid.for_each_data_cell([&](int r, int c) {
                 if (!held && split_lesson(tt.grid.text(r, c))) held = GridPos{r, c};
             });
             ASSERT_TRUE(held.has_value());
             clear_unfixed_lessons(tt.grid);
             tt.grid.set_text(held->row, held->col, kExcludedText);
             tt.grid.set_background(held->row, held->col, grid_colour::excluded);
             ASSERT_TRUE(save_timetable(tt));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(school);
        schedule();
        ASSERT_EQ(tt.schedule_run_results.size(), 1);
        ASSERT_EQ(tt.schedule_run_results[0].lesson_cells, 4);
        c.change();
        prompts.clear();
        const ScheduleOutcome out = schedule(2);
        const StoreBatch file(path, kDataPassword);
        EXPECT_EQ(test::check_schedule(tt, file), QStringList{});
        // What is kept now is of the school as it is now.
        for (const RunResult& run : tt.schedule_run_results) {
            EXPECT_EQ(run.made_from, schedule_inputs_digest(tt));
        }

        RecordedTimetable fresh;
        ASSERT_TRUE(load_timetable_file(fresh, path, true));
        fresh.schedule_run_count = 0;
        const ScheduleOutcome expected = run_auto_schedule(fresh, 2);
        EXPECT_EQ(out.lesson_cells, expected.lesson_cells);
        EXPECT_EQ(out.unplaced, expected.unplaced);
        EXPECT_EQ(tt.grid.texts(), fresh.grid.texts());
    }
}

TEST_F(EngineTest, RestoringAKeptRunRespectsTheBoardAsItIsNow) {
    load(Scenario{
        .classes = 2,
        .periods = "3+0+0",
        .teachers = {jia("语文", 1), {"乙", {{"七(1)班", "数学", 1}, {"七(2)班", "数学", 1}}}},
        .fixed = {{3, 2, "英语", "丁"}},
        .excluded = {{2, 1}}});
    // A run kept from before the exclusion, the fixed lesson and the assignments changed.
    RunResult kept;
    kept.slots = 6;
    kept.lesson_cells = 50;
    kept.unplaced = 7;
    kept.cells =
        QStringList{
            "2,1,语文,甲",  // now 不排
            "3,1,语文,甲",  // restored
            "4,1,语文,甲",  // 甲 has one weekly period of 语文 only
            "3,2,数学,乙",  // now a fixed lesson
            "4,1,数学,乙",  // restored
            "4,2,数学,乙",  // 乙 already teaches in period 3
            "2,2,英语,丙",  // 丙 teaches nothing now
            "x,1,语文,甲",  // not a position
            "9,9,语文,甲",  // outside the grid
        }
            .join(u'|');
    kept.unplaced_lessons = {LessonEntry{"乙", "七(1)班 数学 7 节"}};
    // Stamped as a run of this school: the cells are still put back one by one against the board.
    kept.made_from = schedule_inputs_digest(tt);
    tt.schedule_run_results = {kept};

    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::BestRun);
    EXPECT_EQ(text(2, 1), "不排");
    EXPECT_EQ(text(3, 1), lesson("语文", "甲"));
    EXPECT_EQ(text(4, 1), lesson("数学", "乙"));
    EXPECT_EQ(text(2, 2), "");
    EXPECT_EQ(text(3, 2), lesson("英语", "丁"));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    EXPECT_EQ(text(4, 2), "");
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{3, 2}}));
    // The counts are those of the cells that came back; what the assignments still ask is
    // unplaced, whatever the kept run said: 乙's 七(2)班 lesson could not come back.
    EXPECT_EQ(out.lesson_cells, 3);
    EXPECT_EQ(tt.placed_period_count, 3);
    EXPECT_EQ(tt.unplaced_period_count, 1);
    EXPECT_EQ(tt.lesson_list, (QList<LessonEntry>{{"乙", "七(2)班 数学 1 节"}}));
    EXPECT_EQ(prompts.messages(), QStringList{best_run_message(5, 3, 1)});
    EXPECT_EQ(s(tt.shell().status(2)), "已排:3节 未排:1节");
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    EXPECT_EQ(s(tt.schedule_run_results[0].cells), s(kept.cells));
}

TEST_F(EngineTest, ClearingTheKeptRunsLetsAFirstRunStandAlone) {
    load(Scenario{.periods = "4+0+0", .teachers = {jia("语文", 2)}});
    schedule();
    ASSERT_EQ(tt.schedule_run_results.size(), 1);
    clear_schedule_run_results(tt);
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());

    ASSERT_TRUE((Scenario{.periods = "4+0+0", .teachers = {jia("语文", 4)}}.school().write(path)));
    prompts.clear();
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(out.end, ScheduleOutcome::End::Finished);
    EXPECT_EQ(prompts.messages(), QStringList{kFinished});
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
}

TEST_F(EngineTest, ClearingTheKeptRunsAsksNothingEvenWhenLocked) {
    load(Scenario{.teachers = {jia("语文", 1)}});
    tt.schedule_run_results = {RunResult{}};
    tt.set_locked(true);
    clear_schedule_run_results(tt);
    EXPECT_TRUE(tt.schedule_run_results.isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

}  // namespace
}  // namespace qinghe
