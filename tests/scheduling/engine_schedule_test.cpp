// What every schedule keeps: seeds, unsaved renames, the rules of the board, cleared and counted
// slots.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scheduling/engine.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// Seeds and what every schedule keeps.

// Renames typed in the setup windows but not saved yet are on the board at once; the request
// reads the file with them, so its lessons and its rules carry the new names and the old ones
// never come back, while the file waits for the save.
TEST_F(EngineTest, UnsavedRenamesAreReadAsTheBoardHoldsThem) {
    Scenario scenario{
        .classes = 2,
        .teachers = {{"张三", {{"七(1)班", "化学", 1}}}, {"李四", {{"七(2)班", "化学", 1}}}},
        .subject_rules = {"化学,一节课不超过,1"}};
    load(scenario);
    rename_in_timetable(tt, RenameKind::Subject, QStringLiteral("化学"), QStringLiteral("化学课"));
    rename_in_timetable(tt, RenameKind::Teacher, QStringLiteral("张三"), QStringLiteral("张老师"));
    schedule();

    QStringList lessons;
    for (int c = 1; c < tt.grid.column_count(); ++c) {
        if (split_lesson(tt.grid.text(2, c))) lessons.append(tt.grid.text(2, c));
    }
    ASSERT_EQ(lessons.size(), 1) << "the rule of the renamed subject still holds";
    EXPECT_TRUE(lessons[0] == lesson_text(QStringLiteral("化学课"), QStringLiteral("张老师")) ||
                lessons[0] == lesson_text(QStringLiteral("化学课"), QStringLiteral("李四")))
        << s(lessons[0]);
    ASSERT_EQ(tt.lesson_list.size(), 1);
    EXPECT_TRUE(tt.lesson_list[0].subject.contains(QStringLiteral(" 化学课 ")))
        << s(tt.lesson_list[0].subject);
    EXPECT_NE(s(tt.lesson_list[0].teacher), "张三");

    // The file and the queues wait for the save.
    EXPECT_EQ(tt.pending_subject_renames, QStringList{QStringLiteral("化学@化学课")});
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{QStringLiteral("张三@张老师")});
    EXPECT_EQ(
        StoreBatch(path, kDataPassword).read(QStringLiteral("科目设置"), QStringLiteral("科目1")),
        QStringLiteral("化学"));
}

TEST_F(EngineTest, TheSameSeedOnTheSameFileGivesTheSameGrid) {
    FixtureSchool school = test::make_large_fixture(9, 5, "4+3+0", 11);
    load(school);
    schedule(42);
    const QStringList first = tt.grid.texts();
    load(school);
    schedule(42);
    EXPECT_EQ(tt.grid.texts(), first);
    bool another = false;
    for (std::uint64_t seed : {1, 2, 3}) {
        load(school);
        schedule(seed);
        another = another || tt.grid.texts() != first;
    }
    EXPECT_TRUE(another) << "the seed chooses the cells";
}

TEST_F(EngineTest, AScheduleKeepsEveryRuleOfTheBoard) {
    FixtureSchool school = test::make_large_fixture(9, 5, "4+3+0", 5);
    school.excluded = {{5, 10}, {8, 45}};
    load(school);
    const QStringList before = tt.grid.texts();
    const QList<GridPos> fixed = fixed_cells();
    ASSERT_EQ(fixed.size(), 9);
    schedule(3);

    // The board's own marks stay.
    EXPECT_EQ(text(5, 10), "不排");
    EXPECT_EQ(text(8, 45), "不排");
    EXPECT_EQ(fixed_cells(), fixed);
    const QStringList after = tt.grid.texts();
    const int width = tt.grid.column_count() - 1;
    for (const GridPos& p : fixed) {
        const qsizetype i = (p.row - 2) * width + p.col - 1;
        EXPECT_EQ(after[i], before[i]);
    }

    // No teacher twice in one period of a day.
    const int k = tt.grid.class_count();
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int d = 1; d <= tt.grid.days(); ++d) {
            QSet<QString> seen;
            for (int c = (d - 1) * k + 1; c <= d * k; ++c) {
                if (const auto l = split_lesson(tt.grid.text(r, c))) {
                    EXPECT_FALSE(seen.contains(l->teacher))
                        << s(l->teacher) << " " << r << "," << c;
                    seen.insert(l->teacher);
                }
            }
        }
    }

    // Every assigned period is either on the grid or listed as unplaced, never both nor more.
    QHash<QString, int> on_grid;  // teacher|class|subject
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            if (const auto l = split_lesson(tt.grid.text(r, c))) {
                ++on_grid[l->teacher + u'|' + tt.grid.class_of_column(c) + u'|' + l->subject];
            }
        }
    }
    QHash<QString, int> unplaced;
    int unplaced_total = 0;
    for (const LessonEntry& e : tt.lesson_list) {
        for (const QString& item : e.subject.split(u',')) {
            const QStringList f = item.split(u' ');
            ASSERT_EQ(f.size(), 4) << s(item);
            EXPECT_EQ(s(f[3]), "节");
            unplaced[e.teacher + u'|' + f[0] + u'|' + f[1]] += f[2].toInt();
            unplaced_total += f[2].toInt();
        }
    }
    EXPECT_EQ(unplaced_total, tt.unplaced_period_count);
    const StoreBatch file(path, kDataPassword);
    QSet<QString> assigned;
    for (const QString& teacher : read_roster(file)) {
        const auto value = read_teacher_assignments(file, teacher);
        ASSERT_TRUE(value.has_value());
        for (const AssignmentEntry& e : value->entries) {
            if (e.class_name == assignment_keys::kPartTimeClass || e.subject == u"美术") continue;
            const QString key = teacher + u'|' + e.class_name + u'|' + e.subject;
            assigned.insert(key);
            EXPECT_EQ(on_grid.value(key) + unplaced.value(key), e.period_count()) << s(key);
        }
    }
    for (auto it = on_grid.cbegin(); it != on_grid.cend(); ++it) {
        EXPECT_TRUE(assigned.contains(it.key())) << s(it.key());
    }
}

// ---------------------------------------------------------------------------------------------
// Clearing and counting the slots.

TEST_F(EngineTest, ClearAndCountKeepsExclusionsAndFixedLessonsAndDropsOtherLessons) {
    load(Scenario{.classes = 2,
                  .periods = "2+0+0",
                  .teachers = {jia("语文", 1)},
                  .fixed = {{3, 2, "数学", "乙"}},
                  .placed = {{3, 1, "英语", "丙"}},
                  .excluded = {{2, 1}}});
    // A fixed mark left on an empty cell.
    tt.grid.set_background(2, 2, grid_colour::fixed_lesson);
    ASSERT_TRUE(tt.grid.is_fixed(2, 2));

    const ScheduleOutcome out = schedule();
    EXPECT_EQ(s(tt.shell().status(1)), "应排节数:3 节");
    EXPECT_EQ(out.slots, 3);
    EXPECT_EQ(text(2, 1), "不排");
    EXPECT_EQ(text(3, 2), lesson("数学", "乙"));
    EXPECT_TRUE(tt.grid.is_fixed(3, 2));
    // 丙 teaches nothing: his lesson goes, and 甲 takes the only free cell of 七(1)班.
    EXPECT_EQ(text(3, 1), lesson("语文", "甲"));
    EXPECT_FALSE(tt.grid.is_fixed(3, 1));
    EXPECT_EQ(text(2, 2), "");
    EXPECT_FALSE(tt.grid.is_fixed(2, 2));
    EXPECT_EQ(fixed_cells(), (QList<GridPos>{{3, 2}}));
    // A fixed lesson is a slot but not placed by the run: 1 of 3.
    EXPECT_EQ(out.runs, 11);
    EXPECT_EQ(out.lesson_cells, 2);
}

TEST_F(EngineTest, AnEmptyCellLosesItsFixedMarkAndCanTakeALesson) {
    load(Scenario{.teachers = {jia("语文", 1)}});
    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    const ScheduleOutcome out = schedule();
    EXPECT_EQ(text(2, 1), lesson("语文", "甲"));
    EXPECT_FALSE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(out.runs, 1);
    EXPECT_EQ(out.placed, 1);
}

}  // namespace
}  // namespace qinghe
