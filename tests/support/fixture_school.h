// Real timetable files for tests and benchmarks, described in a few lines:
//
//     FixtureSchool s;
//     s.type = "初中";
//     s.grades = {{2, "4+3+0"}, {2, "4+3+0"}};
//     s.subjects = {{"语文", {5, 5}}, {"数学", {5, 5}}};
//     s.teachers = {{"张三", {{"七(1)班", "语文"}, {"七(2)班", "语文"}}}};
//     s.excluded = {{2, 1}};
//     s.hand_placed = {{3, 2, "语文", "张三"}};
//     s.write(path);
//
// Only the program's own logic is used (no test framework), so benchmarks can link it too.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

#include "timetable/master_grid.h"

namespace qinghe::test {

struct FixtureGrade {
    int classes = 0;
    QString periods = QStringLiteral("3+3+0");  // morning+afternoon+evening
};

struct FixtureSubject {
    QString name;
    QList<int> periods;      // weekly periods by grade; a missing grade gets no key
    bool part_time = false;  // listed in 兼职科目
    std::optional<int> part_time_periods = std::nullopt;  // "兼职" + name + "节数"
};

// A class name, or "兼职" for a part-time duty; without periods the subject's periods for the
// class's grade (or its part-time periods) are stored.
struct FixtureAssignment {
    QString class_name;
    QString subject;
    std::optional<int> periods = std::nullopt;
};

struct FixtureTeacher {
    QString name;
    QList<FixtureAssignment> assignments;
};

// A lesson at a default-layout position: row 2 is period 1, column 1 the first class of day 1.
struct FixtureLesson {
    int row = 0;
    int col = 0;
    QString subject;
    QString teacher;
};

struct FixtureItem {
    QString section;
    QString key;
    QString value;
};

struct FixtureSchool {
    QString type = QStringLiteral("初中");
    QList<FixtureGrade> grades;
    int days = 5;
    QString term;         // 学期设置 / 学期, not written when empty
    QString school_name;  // 学校名称 / 校名, not written when empty
    QList<FixtureSubject> subjects;
    QList<FixtureTeacher> teachers;
    // The assignments go through the save of the grid by classes instead of the one by
    // teachers; the grid by classes keeps one teacher per class and subject and ignores
    // explicit periods.
    bool save_by_classes = false;
    QList<GridPos> excluded;
    QList<FixtureLesson> hand_placed;  // fixed lessons: in 已排课表 and 手工排课
    QList<FixtureLesson> placed;       // ordinary lessons: in 已排课表 only
    // 条件设置 as raw items, written as given.
    QList<std::pair<QString, QString>> conditions;
    // Any other items (科目条件优先级, class heads, ...), written before the assignments.
    QList<FixtureItem> extra;

    QStringList class_names() const;
    // The master grid's frame: the largest morning, afternoon and evening counts of the grades.
    GridShape grid_shape() const;
    // The weekly periods stored for an assignment; nothing when none would be.
    std::optional<int> periods_of(const FixtureAssignment& a) const;

    // Replaces whatever is at `path` with a new timetable file; false when it cannot be written.
    bool write(const QString& path) const;
};

// A school of `classes` classes spread over three grades of 初中, twelve subjects (美术
// part-time, with one part-time duty), teachers with one to four assignments each and one
// hand-placed 语文 lesson per class; the same seed gives the same school. The weekly periods
// shrink, down to one per subject, when the week has fewer slots than they need.
FixtureSchool make_large_fixture(int classes, int days, const QString& periods, std::uint32_t seed);

// make_large_fixture with what a real school adds: a few excluded positions and a mix of
// subject, teacher and class conditions of every kind the scheduler keeps. The conditions are
// saved the way the conditions window saves them, so the derived sections are there too.
// False when the file cannot be written.
bool write_benchmark_school(const QString& path, int classes, int days, const QString& periods,
                            std::uint32_t seed);

}  // namespace qinghe::test
