/*
 * Writes schools described in code to a temporary .PKB file, opens that file as a StoreBatch and
 * compares the stored values with what the school's fields should produce. small_school() is small
 * enough to work out by hand, and its tests follow subjects, teachers and lessons into the file's
 * sections, through either of two ways of saving assignments. make_large_fixture() builds a school
 * from a seed, and its tests check rules that must hold across the whole result. What a test
 * writes goes into a TempHome of its own.
 */
#include "support/fixture_school.h"

#include <gtest/gtest.h>

#include <QSet>
#include <string>

#include "setup/assignments.h"
#include "setup/teacher_assignment_list.h"
#include "store/item_store.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::make_large_fixture;
using test::TempHome;

using test::s;

// A grade starts with its class count, so there are two classes in 七年级 and one in 八年级. The data
// mixes cases the writer has to tell apart: 数学 has no count for the second grade, 美术 has a
// part-time count of its own, and one duty of 张三 carries 7 periods instead of the grade's 6.
FixtureSchool small_school() {
    FixtureSchool school;
    school.type = "初中";
    school.grades = {{2, "4+3+0"}, {1, "3+4+1"}};
    school.days = 5;
    school.term = "2010-2011学年度第一学期";
    school.school_name = "青禾中学";
    school.subjects = {{"语文", {5, 6}}, {"数学", {4}}, {"美术", {1, 1}, true, 2}};
    school.teachers = {
        {"张三", {{"七(1)班", "语文"}, {"七(2)班", "语文"}, {"八(1)班", "语文", 7}}},
        {"李四", {{"七(1)班", "数学"}, {"兼职", "美术"}, {"七(2)班", "美术"}}},
    };
    school.excluded = {{3, 4}, {2, 1}, {2, 9}};
    school.hand_placed = {{3, 2, "语文", "张三"}};
    school.placed = {{4, 1, "数学", "李四"}, {2, 2, "语文", "张三"}};
    school.conditions = {{"班级条件", "a,b,"}, {"教师条件", ""}};
    school.extra = {{"科目条件优先级", "语文", "2"}};
    return school;
}

TEST(FixtureSchoolTest, WritesTheProfileThatLoadsBack) {
    TempHome home;
    const QString path = home.file("课表文件/测试.PKB");
    ASSERT_TRUE(small_school().write(path));
    const StoreBatch file(path, kDataPassword);
    ASSERT_EQ(file.state(), StoreState::Readable);

    const SchoolFrame structure = load_school_structure(file);
    EXPECT_EQ(s(structure.school_type), "初中");
    EXPECT_EQ(structure.grades, (QList<GradeRecord>{{2, 7, 4, 3, 0}, {1, 8, 3, 4, 1}}));
    // The day takes the longest of each part over both grades: 4+3+0 and 3+4+1 give 4, 4 and 1.
    // They add up to 9, although neither grade has more than 8 periods.
    EXPECT_EQ(structure.periods_per_day, (PeriodsOfDay{9, 4, 4, 1}));
    EXPECT_EQ(s(file.read("每周上班天数", "数量")), "5");
    EXPECT_EQ(s(file.read("学期设置", "学期")), "2010-2011学年度第一学期");
    EXPECT_EQ(s(file.read("学校名称", "校名")), "青禾中学");
    EXPECT_EQ(all_class_names(structure.school_type, structure.grades),
              small_school().class_names());

    EXPECT_EQ(s(file.read("科目设置", "科目数")), "3");
    EXPECT_EQ(s(file.read("科目设置", "科目3")), "美术");
    // The order is by subject, then by grade, with the part-time key after the grades. 数学 lists
    // one count only, so 八年级数学节数 is absent rather than zero.
    EXPECT_EQ(file.keys("各科周课时设置"),
              (QStringList{"七年级语文节数", "八年级语文节数", "七年级数学节数", "七年级美术节数",
                           "八年级美术节数", "兼职美术节数"}));
    EXPECT_EQ(s(file.read("各科周课时设置", "八年级语文节数")), "6");
    EXPECT_EQ(s(file.read("兼职科目", "兼职")), "美术,");
    EXPECT_EQ(s(file.read("条件设置", "班级条件")), "a,b,");
    EXPECT_EQ(file.keys("条件设置"), (QStringList{"班级条件", "教师条件"}));
}

TEST(FixtureSchoolTest, AssignmentsGoThroughTheSaveByTeachers) {
    TempHome home;
    const QString path = home.file("a.PKB");
    ASSERT_TRUE(small_school().write(path));
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read("教师任课设置", "教师名单")), "张三,李四");
    // The total adds the resolved counts: 5 and 5 from the 语文 row for 七年级, and the explicit 7 for
    // 八(1)班, which wins over the row's 6.
    EXPECT_EQ(
        read_teacher_assignments(file, "张三"),
        (TeacherAssignmentValue{
            "17", {{"七(1)班", "语文", "5"}, {"七(2)班", "语文", "5"}, {"八(1)班", "语文", "7"}}}));
    // 兼职 takes the subject's part-time count 2 while 七(2)班 takes the grade's 1, so the total is 4
    // + 2 + 1 = 7.
    EXPECT_EQ(s(file.read("教师任课设置", "李四")),
              "7|七(1)班 数学 4 节,兼职 美术 2 节,七(2)班 美术 1 节,");
    EXPECT_EQ(s(file.read("老师课程复杂度", "张三")), "23");
    EXPECT_EQ(s(file.read("老师课程复杂度", "李四")), "4");
    EXPECT_EQ(s(file.read("老师最多任教科目数", "最多任教科目数")), "3");
    EXPECT_EQ(s(file.read("班级任课", "兼职美术教师")), "李四");
}

TEST(FixtureSchoolTest, AssignmentsCanGoThroughTheSaveByClasses) {
    TempHome home;
    const QString path = home.file("a.PKB");
    FixtureSchool school = small_school();
    school.save_by_classes = true;
    ASSERT_TRUE(school.write(path));
    const StoreBatch file(path, kDataPassword);
    // This save ends the roster with a comma and leaves it off the entries, the reverse of the
    // save by teachers. The total of 张三 is 16 here, not 17, because the grade's 6 replaces his
    // explicit 7.
    EXPECT_EQ(s(file.read("教师任课设置", "教师名单")), "张三,李四,");
    // The grid by classes knows no explicit periods.
    EXPECT_EQ(s(file.read("教师任课设置", "张三")),
              "16|七(1)班 语文 5 节,七(2)班 语文 5 节,八(1)班 语文 6 节");
    EXPECT_EQ(s(file.read("教师任课设置", "李四")),
              "7|七(1)班 数学 4 节,兼职 美术 2 节,七(2)班 美术 1 节");
    EXPECT_FALSE(file.has_section("老师课程复杂度"));
}

TEST(FixtureSchoolTest, BoardRecordsInGridOrder) {
    TempHome home;
    const QString path = home.file("a.PKB");
    ASSERT_TRUE(small_school().write(path));
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read("排除设置", "排除位置")), "2,1|2,9|3,4");
    // Placed and hand-placed lessons are merged and sorted by row, then column, so the hand-placed
    // 3,2 lands between 2,2 and 4,1. 手工排课 repeats the hand-placed one, and 已排节数 counts the merged
    // list: 2 + 1 = 3.
    EXPECT_EQ(s(file.read("课程表", "已排课表")), "2,2,语文,张三|3,2,语文,张三|4,1,数学,李四");
    EXPECT_EQ(s(file.read("课程表", "手工排课")), "3,2,语文,张三");
    EXPECT_EQ(s(file.read("课程表", "已排节数")), "3");
    EXPECT_EQ(file.keys("课程表"), (QStringList{"已排课表", "手工排课", "已排节数"}));
}

TEST(FixtureSchoolTest, ReplacesAnExistingFile) {
    TempHome home;
    const QString path = home.file("a.PKB");
    ASSERT_TRUE(small_school().write(path));
    // This school has no teachers or lessons. A write that merged into the old file would leave
    // 教师任课设置 and the three lessons behind.
    FixtureSchool bare;
    bare.grades = {{1, "3+3+0"}};
    ASSERT_TRUE(bare.write(path));
    const StoreBatch file(path, kDataPassword);
    EXPECT_FALSE(file.has_section("教师任课设置"));
    EXPECT_EQ(s(file.read("课程表", "已排节数")), "0");
    EXPECT_EQ(s(file.read("排除设置", "排除位置")), "");
}

TEST(LargeFixtureTest, SameSeedSameSchoolAndItHoldsTogether) {
    TempHome home;
    const FixtureSchool school = make_large_fixture(31, 5, "4+4+0", 7);
    ASSERT_TRUE(school.write(home.file("a.PKB")));
    ASSERT_TRUE(make_large_fixture(31, 5, "4+4+0", 7).write(home.file("b.PKB")));
    ASSERT_TRUE(make_large_fixture(31, 5, "4+4+0", 8).write(home.file("c.PKB")));
    const StoreBatch file(home.file("a.PKB"), kDataPassword);
    EXPECT_EQ(file.plain_text(), StoreBatch(home.file("b.PKB"), kDataPassword).plain_text());
    EXPECT_NE(file.plain_text(), StoreBatch(home.file("c.PKB"), kDataPassword).plain_text());

    const SchoolFrame structure = load_school_structure(file);
    ASSERT_EQ(structure.grades.size(), 3);
    EXPECT_EQ(structure.grades[0].class_count + structure.grades[1].class_count +
                  structure.grades[2].class_count,
              31);
    EXPECT_EQ(s(file.read("科目设置", "科目数")), "12");

    // Every class and subject has exactly one teacher, every teacher one to four duties.
    const QStringList roster = read_roster(file);
    EXPECT_EQ(roster.size(), QSet<QString>(roster.begin(), roster.end()).size());
    // Class name plus subject identifies a duty. Part-time duties belong to no class and are
    // counted apart, so 31 classes times 12 subjects must give exactly 372 keys. A gap lowers the
    // size, and a second teacher for the same pair fails the check in the loop.
    QSet<QString> taken;
    int part_time = 0;
    for (const QString& name : roster) {
        const auto value = read_teacher_assignments(file, name);
        ASSERT_TRUE(value) << s(name);
        EXPECT_GE(value->entries.size(), 1);
        EXPECT_LE(value->entries.size(), 4);
        int total = 0;
        for (const AssignmentEntry& e : value->entries) {
            total += e.period_count();
            if (e.class_name == u"兼职") {
                ++part_time;
                continue;
            }
            EXPECT_FALSE(taken.contains(e.class_name + e.subject)) << s(e.text());
            taken.insert(e.class_name + e.subject);
        }
        EXPECT_EQ(s(value->total), s(QString::number(total)));
    }
    EXPECT_EQ(taken.size(), 31 * 12);
    EXPECT_EQ(part_time, 1);

    // The hand-placed lessons land on the grid and tally against the assignments.
    OpenTimetable tt;
    tt.school_type = structure.school_type;
    tt.grade_class_counts = structure.grades;
    tt.periods_per_day = structure.periods_per_day;
    tt.days_per_week = 5;
    tt.grid.build(tt.grid_shape());
    ASSERT_EQ(school.hand_placed.size(), 31);
    for (const test::FixtureLesson& l : school.hand_placed) {
        ASSERT_TRUE(tt.grid.is_data(l.row, l.col));
        // A lesson is written as soon as its cell is found empty, so two hand-placed lessons on
        // one cell fail here.
        ASSERT_TRUE(tt.grid.text(l.row, l.col).isEmpty()) << l.row << "," << l.col;
        tt.grid.set_text(l.row, l.col, lesson_text(l.subject, l.teacher));
        tt.grid.set_background(l.row, l.col, grid_colour::fixed_lesson);
    }
    build_teacher_assignment_list(tt, file);
    ASSERT_EQ(tt.teacher_assignment_list.size(), 31);
    for (const LessonEntry& e : tt.teacher_assignment_list) EXPECT_EQ(e.number, 5);
}

TEST(LargeFixtureTest, AShortWeekKeepsOnePeriodOfEverySubject) {
    // Two days of 3 + 2 periods have room for 10 lessons, yet the counts come to 12: the floor of
    // one period per subject wins over fitting the week.
    const FixtureSchool school = make_large_fixture(3, 2, "3+2+0", 1);
    int sum = 0;
    for (const test::FixtureSubject& subject : school.subjects) {
        EXPECT_GE(subject.periods.value(0), 1) << s(subject.name);
        sum += subject.periods.value(0);
    }
    EXPECT_EQ(sum, 12);
}

}  // namespace
}  // namespace qinghe
