// Whole schools of realistic size, scheduled over many seeds and read back by the independent
// checker; and the checker itself, shown to see each kind of break planted into a grid.
#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/master_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::StringLiterals;
using test::check_schedule;
using test::TempHome;

// One school size, run with the seeds 1 to seeds. The periods are morning+afternoon+evening, so
// "4+4+2" is a day of ten.
struct GeneratedCase {
    int classes;
    int days;
    const char* periods;
    int seeds;
};

class GeneratedSchool : public ::testing::Test {
  protected:
    // Writes a school generated from the seed and loads it only if the writing succeeded. Every
    // call uses the same path and the same tt, so a new school replaces the last one. The result
    // is returned, not asserted here, so that a failure can end the calling test.
    bool open(int classes, int days, const QString& periods, std::uint32_t seed) {
        return test::write_benchmark_school(path, classes, days, periods, seed) &&
               load_timetable_file(tt, path, true);
    }
    // Built anew at each call, because the file at path is rewritten between rounds and an older
    // batch could belong to the previous school.
    StoreBatch file() const { return StoreBatch(path, kDataPassword); }

    TempHome home;
    QString path = home.file(u"课表文件/生成.PKB"_s);
    OpenTimetable tt;
};

// The seed of a round makes both the school and its schedule, so a failure can be repeated from
// the trace alone. The cases add up to 12 + 8 + 4 + 4 + 6 = 34 schools.
TEST_F(GeneratedSchool, EveryRequestKeepsEveryRuleAndAccountsForEveryPeriod) {
    const GeneratedCase cases[] = {
        {12, 5, "4+3+0", 12}, {30, 5, "4+4+0", 8},
        {60, 5, "4+4+0", 4},  {30, 6, "4+4+2", 4},  // evening periods and a sixth day
        {12, 5, "3+3+0", 6},  // a week too short for the subjects: many lessons stay unplaced
    };
    for (const GeneratedCase& c : cases) {
        for (int seed = 1; seed <= c.seeds; ++seed) {
            SCOPED_TRACE(std::to_string(c.classes) + " classes, " + c.periods + ", seed " +
                         std::to_string(seed));
            ASSERT_TRUE(open(c.classes, c.days, QString::fromUtf8(c.periods), seed));
            // Gives every request the same starting count, whatever the previous round left in tt.
            tt.schedule_run_count = 0;
            const ScheduleOutcome out = run_auto_schedule(tt, seed);
            // Only a refusal for missing setup is ruled out. Ending with unplaced lessons is a
            // valid result, which the 3+3+0 case counts on.
            ASSERT_NE(out.end, ScheduleOutcome::End::MissingSetup);

            const QStringList violations = check_schedule(tt, file());
            EXPECT_TRUE(violations.isEmpty()) << violations.join(u'\n').toStdString();

            // Recounts the unplaced periods from the assignments, to be held against the two
            // totals the scheduler reports. Part-time assignments are skipped before both the
            // weekly check and the sum, so those totals must leave them out as well.
            int unplaced = 0;
            for (const test::AssignmentTally& a : test::tally_assignments(tt, file())) {
                if (a.part_time) continue;
                EXPECT_EQ(a.accounted(), a.weekly) << a.text().toStdString();
                unplaced += a.unplaced;
            }
            EXPECT_EQ(unplaced, tt.unplaced_period_count);
            EXPECT_EQ(out.unplaced, tt.unplaced_period_count);
        }
    }
}

// The second request runs on the same tt without a reload, so it starts with the first result on
// the grid. With another seed it may find a worse schedule, and then the earlier one has to
// survive: the number of lesson cells may stay equal or grow, but not fall.
TEST_F(GeneratedSchool, ASecondRequestKeepsTheBetterOfTheTwo) {
    ASSERT_TRUE(open(30, 5, u"4+4+0"_s, 3));
    tt.schedule_run_count = 0;
    const int first = run_auto_schedule(tt, 1).lesson_cells;
    tt.schedule_run_count = 0;
    const ScheduleOutcome second = run_auto_schedule(tt, 2);
    EXPECT_GE(second.lesson_cells, first);
    EXPECT_TRUE(check_schedule(tt, file()).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The checker sees what it is there to see.

struct PlantCase {
    const char* what;
    // The start of a line the checker has to report for this case.
    QString label;
    test::FixtureSchool school;
    QList<test::FixtureLesson> planted;  // ordinary lessons put on the grid after loading
};

// Four periods on two days give each class 8 places for 3 + 3 = 6 lessons, in rows 2 to 5 and
// columns 1 to 4. One teacher's name is the beginning of the other's, so a comparison by prefix
// would mix them up.
test::FixtureSchool two_classes() {
    test::FixtureSchool s;
    s.grades = {{2, u"4+0+0"_s}};
    s.days = 2;
    s.subjects = {{u"语文"_s, {3}}, {u"数学"_s, {3}}};
    s.teachers = {{u"李明"_s, {{u"七(1)班"_s, u"语文"_s}, {u"七(2)班"_s, u"语文"_s}}},
                  {u"李明华"_s, {{u"七(1)班"_s, u"数学"_s}, {u"七(2)班"_s, u"数学"_s}}}};
    return s;
}

// Each pair is a kind of condition and its comma-separated row; they are appended in the order
// given to an otherwise unchanged two_classes().
test::FixtureSchool with_conditions(std::initializer_list<std::pair<const char*, const char*>> c) {
    test::FixtureSchool s = two_classes();
    for (const auto& [key, value] : c) {
        s.conditions.append({QString::fromUtf8(key), QString::fromUtf8(value)});
    }
    return s;
}

TEST_F(GeneratedSchool, TheCheckerFindsEveryPlantedBreak) {
    using namespace test::check_label;
    // Columns: day 1 is 1 (七(1)班) and 2 (七(2)班), day 2 is 3 and 4; period p is row p + 1.
    test::FixtureSchool excluded = two_classes();
    excluded.excluded = {{2, 1}};
    // Each school carries only the condition its plant breaks. Four 语文 lessons in rows 2 to 5
    // exceed the weekly 3. Row 4 is period 3, too late for a subject bound to the first 2, and row
    // 5 is period 4, too late for the teacher bound in the same way. {3, 3} is period 2 on day 2
    // for 七(1)班, just what 星期二第2节 refuses.
    const PlantCase cases[] = {
        {"a teacher in two classes at once",
         kClash,
         two_classes(),
         {{2, 1, u"语文"_s, u"李明"_s}, {2, 2, u"语文"_s, u"李明"_s}}},
        {"a lesson nobody was assigned",
         kUnassigned,
         two_classes(),
         {{2, 1, u"英语"_s, u"李明"_s}}},
        {"more lessons than the week asks",
         kOverWeekly,
         two_classes(),
         {{2, 1, u"语文"_s, u"李明"_s},
          {3, 1, u"语文"_s, u"李明"_s},
          {4, 1, u"语文"_s, u"李明"_s},
          {5, 1, u"语文"_s, u"李明"_s}}},
        {"a subject twice a day against its limit",
         kSubjectPerDay,
         with_conditions({{"科目条件", "语文,一天不超过,1,否"}}),
         {{2, 1, u"语文"_s, u"李明"_s}, {3, 1, u"语文"_s, u"李明"_s}}},
        {"a subject after its first periods",
         kSubjectFirst,
         with_conditions({{"科目条件", "数学,排在前,2,否"}}),
         {{4, 2, u"数学"_s, u"李明华"_s}}},
        {"a teacher on a refused day",
         kTeacherRefused,
         with_conditions({{"教师条件", "李明,不排在,星期二,否"}}),
         {{3, 3, u"语文"_s, u"李明"_s}}},
        {"a class lesson in a refused day part",
         kClassRefused,
         with_conditions({{"班级条件", "七(2)班 数学,不排在,星期一第上午节,否"}}),
         {{5, 2, u"数学"_s, u"李明华"_s}}},
        {"a class condition for every subject",
         kClassRefused,
         with_conditions({{"班级条件", "七(1)班 所有科目,不排在,星期二第2节,否"}}),
         {{3, 3, u"数学"_s, u"李明华"_s}}},
        // Rows of 所有科目 and 所有教师, as 修改条件 writes them, bind each subject or teacher.
        {"a subject row for every subject",
         kSubjectPerDay,
         with_conditions({{"科目条件", "所有科目,一天不超过,1,否"}}),
         {{2, 2, u"数学"_s, u"李明华"_s}, {4, 2, u"数学"_s, u"李明华"_s}}},
        {"a pair row for every subject against its partner",
         kSubjectApartInPeriod,
         with_conditions({{"科目条件", "所有科目,同节课内错开,语文,否"}}),
         {{2, 1, u"语文"_s, u"李明"_s}, {2, 2, u"数学"_s, u"李明华"_s}}},
        {"a teacher row for every teacher",
         kTeacherRefused,
         with_conditions({{"教师条件", "所有教师,不排在,星期二,否"}}),
         {{3, 4, u"数学"_s, u"李明华"_s}}},
        {"a teacher row for every teacher's first periods",
         kTeacherFirst,
         with_conditions({{"教师条件", "所有教师,排在前,2,否"}}),
         {{5, 1, u"语文"_s, u"李明"_s}}},
    };
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        EXPECT_TRUE(check_schedule(tt, file()).isEmpty()) << "nothing planted yet";
        for (const test::FixtureLesson& l : c.planted) {
            // Set directly on the grid, past the scheduler, while the file keeps its assignments
            // and conditions for the checker to compare with.
            tt.grid.set_text(l.row, l.col, lesson_text(l.subject, l.teacher));
        }
        const QStringList found = check_schedule(tt, file());
        // The label may stand on any line, so further findings or a different order don't fail the
        // case.
        const bool labelled = std::any_of(found.begin(), found.end(), [&](const QString& line) {
            return line.startsWith(c.label);
        });
        EXPECT_TRUE(labelled) << found.join(u'\n').toStdString();
    }
}

// Only 2 of the 2 x 2 x 3 = 12 weekly lessons are on the grid and still nothing may be reported:
// the checker looks for broken rules, not for lessons yet to be placed.
TEST_F(GeneratedSchool, TheCheckerComparesTeachersByWholeName) {
    // 李明 and 李明华 in one period are two teachers, not a clash.
    ASSERT_TRUE(two_classes().write(path));
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    tt.grid.set_text(2, 1, lesson_text(u"语文"_s, u"李明"_s));
    tt.grid.set_text(2, 2, lesson_text(u"数学"_s, u"李明华"_s));
    EXPECT_TRUE(check_schedule(tt, file()).isEmpty());
}

TEST_F(GeneratedSchool, TheCheckerSeesALessonOnAnExcludedPosition) {
    test::FixtureSchool s = two_classes();
    s.excluded = {{2, 1}};
    ASSERT_TRUE(s.write(path));
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    // Makes sure loading has put the exclusion on the grid, since otherwise the lesson would land
    // on an ordinary cell.
    ASSERT_EQ(tt.grid.text(2, 1), u"不排"_s);
    tt.grid.set_text(2, 1, lesson_text(u"语文"_s, u"李明"_s));
    const QStringList found = check_schedule(tt, file());
    // Has to stop the test here, as first() must not be called on an empty list. The lesson
    // overwrites the exclusion text, so the first line may report either the lesson on that
    // position or the lost exclusion.
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.first().startsWith(test::check_label::kExcluded) ||
                found.first().startsWith(test::check_label::kExclusionLost))
        << found.join(u'\n').toStdString();
}

}  // namespace
}  // namespace qinghe
