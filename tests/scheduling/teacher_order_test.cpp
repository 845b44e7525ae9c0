/*
 * Checks how teachers are ranked for scheduling: a score of conditions plus courses minus fixed
 * lessons, highest first, with ties left in roster order. The first two numbers come from the
 * timetable file and the third from a scratch ini file, and the helper class sets up both. The
 * ordering is tested with fixed examples and against a reference bubble sort on random rosters.
 * The last tests follow the scratch file as placements are recorded, counted and deleted.
 */
#include "scheduling/teacher_order.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <random>
#include <vector>

#include "conditions_fixture.h"
#include "store/ini_file.h"
#include "store/program_paths.h"

namespace qinghe {
namespace {

using test::names;
using test::s;
using test::StoredFile;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A teacher's three stored numbers; "" leaves the item out.
struct Stored {
    QString name;
    QString conditions;
    QString courses;
    QString fixed;
};

// A timetable file and a scratch file holding the teachers' numbers.
class Scores {
  public:
    // The stored file is made in the initializer list, before the body runs. That order matters,
    // because it also provides the folder in which the scratch path lies.
    explicit Scores(const std::vector<Stored>& teachers) : file_(plain_of(teachers)) {
        for (const Stored& t : teachers) {
            // With no fixed number at all nothing is written, so the scratch file is not even
            // created. The missing-file test relies on this.
            if (!t.fixed.isEmpty()) {
                IniFile(scratch_ini_path()).write(u("固定课排课记录"), t.name, t.fixed);
            }
        }
    }
    // The scratch file is not passed here, unlike in score(), so the ordering function has to find
    // the fixed lessons by itself.
    QStringList order(const QStringList& names) const {
        return order_teachers_by_complexity(file_.open(), names);
    }
    int score(const char* name) const {
        return teacher_complexity_score(file_.open(), IniFile(scratch_ini_path()), u(name));
    }

  private:
    // Static because it runs while file_ is still being constructed and must not touch any member.
    // Both section headers are written even when no teacher has a number for them.
    static QString plain_of(const std::vector<Stored>& teachers) {
        const QString end = QStringLiteral("\r\n");
        QString conditions = QStringLiteral("[老师条件复杂度]") + end;
        QString courses = QStringLiteral("[老师课程复杂度]") + end;
        for (const Stored& t : teachers) {
            if (!t.conditions.isEmpty()) conditions += t.name + u'=' + t.conditions + end;
            if (!t.courses.isEmpty()) courses += t.name + u'=' + t.courses + end;
        }
        return conditions + courses;
    }
    StoredFile file_;  // also the program folder that holds "temp.ini"
};

// ---------------------------------------------------------------------------------------------
// The score.

TEST(TeacherScoreTest, ConditionsPlusCoursesMinusFixedLessons) {
    // 甲 gives 3 + 12 - 4 = 11. 乙 has only fixed lessons and goes below zero to -2, so the score is
    // not clamped, and each missing number counts 0.
    const Scores scores({{"甲", "3", "12", "4"},
                         {"乙", "", "", "2"},
                         {"丙", "", "", ""},
                         {"丁", "1", "", ""},
                         {"戊", "", "7", ""}});
    EXPECT_EQ(scores.score("甲"), 11);
    EXPECT_EQ(scores.score("乙"), -2);
    EXPECT_EQ(scores.score("丙"), 0);
    EXPECT_EQ(scores.score("丁"), 1);
    EXPECT_EQ(scores.score("戊"), 7);
    EXPECT_EQ(scores.score("没有的人"), 0);
}

TEST(TeacherScoreTest, MissingScratchFileCountsNoFixedLessons) {
    const Scores scores({{"甲", "2", "5", ""}});
    // Makes sure the case really runs without a scratch file; otherwise the score of 7 would prove
    // nothing about a missing one.
    ASSERT_FALSE(QFile::exists(scratch_ini_path()));
    EXPECT_EQ(scores.score("甲"), 7);
}

// ---------------------------------------------------------------------------------------------
// The order.

struct OrderCase {
    const char* name;
    std::vector<Stored> teachers;
    QStringList input;
    QStringList expected;
};

// B and C both reach 9, C as 4 + 5, and keep their roster order ahead of A with 5 and D with 2.
TEST(OrderTeachersTest, HigherScoresFirstAndTiesKeepRosterOrder) {
    const std::vector<OrderCase> cases = {
        {"5 9 9 2",
         {{"A", "5", "", ""}, {"B", "9", "", ""}, {"C", "4", "5", ""}, {"D", "", "2", ""}},
         names({"A", "B", "C", "D"}),
         names({"B", "C", "A", "D"})},
        {"negative after zero",
         {{"甲", "", "", "2"}, {"乙", "", "", ""}, {"丙", "", "", ""}},
         names({"甲", "乙", "丙"}),
         names({"乙", "丙", "甲"})},
        {"fixed lessons pull a teacher back",
         {{"甲", "3", "12", "4"}, {"乙", "", "12", ""}},
         names({"甲", "乙"}),
         names({"乙", "甲"})},
        {"unknown teachers score 0",
         {{"甲", "1", "", ""}},
         names({"X", "Y", "甲"}),
         names({"甲", "X", "Y"})},
        {"empty list", {}, {}, {}},
        {"one name", {{"甲", "", "", "9"}}, names({"甲"}), names({"甲"})},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Scores scores(c.teachers);
        EXPECT_EQ(scores.order(c.input), c.expected);
    }
}

// The order the scheduler has always produced: a descending bubble sort that moves a name only
// for a strictly greater score.
QStringList bubble_order(QStringList w, const QHash<QString, int>& score) {
    // After each pass the lowest score of the range has sunk to its end, so the next pass can stop
    // one place earlier.
    qsizetype n = w.size();
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < n; ++i) {
            // The strict comparison keeps ties in order; with >= equal neighbours would trade
            // places. Scores 5 9 9 2 become 9 9 5 2 in one pass, and a second pass without swaps
            // ends the loop.
            if (score.value(w[i + 1]) > score.value(w[i])) {
                w.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        --n;
    }
    return w;
}

TEST(OrderTeachersTest, SameOrderAsTheBubbleSortOnManyTies) {
    // A fixed seed gives the same rosters on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<Stored> teachers;
        QStringList roster;
        QHash<QString, int> expected_score;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Small ranges, so most rounds hold ties.
            const int conditions = static_cast<int>(random() % 4);
            // Scores lie between -2 and 6, nine values for up to twelve teachers. Each draw has
            // its own statement, which fixes the order in which the generator is used.
            const int courses = static_cast<int>(random() % 4);
            const int fixed = static_cast<int>(random() % 3);
            roster.append(QStringLiteral("T") + QString::number(i));
            teachers.push_back({roster.last(), QString::number(conditions),
                                QString::number(courses), QString::number(fixed)});
            // The expected score is computed from the drawn numbers and not read back, so the
            // reference order does not depend on the code under test.
            expected_score.insert(roster.last(), conditions + courses - fixed);
        }
        const Scores scores(teachers);
        EXPECT_EQ(scores.order(roster), bubble_order(roster, expected_score));
    }
}

// ---------------------------------------------------------------------------------------------
// The scratch file of the fixed lessons.

TEST(FixedLessonScratchTest, EachPlacementCountsOneAndDeletingStartsAfresh) {
    const Scores scores({{"甲", "", "3", ""}});
    ASSERT_TRUE(add_fixed_lesson_record(u("甲")));
    ASSERT_TRUE(add_fixed_lesson_record(u("甲")));
    // 乙 has no stored numbers at all, yet can still get a record, which alone makes the score -1.
    ASSERT_TRUE(add_fixed_lesson_record(u("乙")));
    EXPECT_EQ(s(IniFile(scratch_ini_path()).read(u("固定课排课记录"), u("甲"))), "2");
    EXPECT_EQ(scores.score("甲"), 1);
    EXPECT_EQ(scores.score("乙"), -1);

    EXPECT_TRUE(delete_scheduler_scratch());
    EXPECT_FALSE(QFile::exists(scratch_ini_path()));
    // With the records gone nothing is subtracted, and 甲 returns from 3 - 2 = 1 to the 3 stored
    // for courses.
    EXPECT_EQ(scores.score("甲"), 3);

    ASSERT_TRUE(add_fixed_lesson_record(u("甲")));
    // Counting restarts at 1; a count of 3 would mean that the deleted records had survived.
    EXPECT_EQ(s(IniFile(scratch_ini_path()).read(u("固定课排课记录"), u("甲"))), "1");
}

TEST(FixedLessonScratchTest, DeletingAMissingFileSucceedsAndAnEmptyNameIsRefused) {
    const Scores scores({});
    EXPECT_TRUE(delete_scheduler_scratch());
    EXPECT_FALSE(add_fixed_lesson_record(QString()));
    // The refused empty name must not leave a new scratch file behind.
    EXPECT_FALSE(QFile::exists(scratch_ini_path()));
}

}  // namespace
}  // namespace qinghe
