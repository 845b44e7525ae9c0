// A second, independent reading of a finished schedule: everything the master grid breaks of
// the teaching assignments, the excluded positions and the scheduling conditions.
//
// It is written from the stored file and the grid alone, without the scheduler's own tables,
// so that a fault in those tables cannot hide itself. Meant for the grid after a scheduling
// request: a class's 指定排在 lessons are expected on the grid.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qinghe {
class OpenTimetable;
class StoreBatch;
}  // namespace qinghe

namespace qinghe::test {

// Labels that start the lines of a check, so tests can tell the kinds apart.
namespace check_label {
inline const QString kClash = QStringLiteral("教师冲突");
inline const QString kExcluded = QStringLiteral("排除位置有课");
inline const QString kExclusionLost = QStringLiteral("排除位置丢失");
inline const QString kUnassigned = QStringLiteral("无任课");
inline const QString kPartTime = QStringLiteral("兼职任课");
inline const QString kOverWeekly = QStringLiteral("超过周课时");
inline const QString kSubjectPerPeriod = QStringLiteral("科目一节课不超过");
inline const QString kSubjectPerDay = QStringLiteral("科目一天不超过");
inline const QString kSubjectOnceADay = QStringLiteral("科目不连排");
inline const QString kSubjectFirst = QStringLiteral("科目排在前");
inline const QString kSubjectLast = QStringLiteral("科目排在后");
inline const QString kSubjectApartInPeriod = QStringLiteral("科目同节课内错开");
inline const QString kSubjectApartInDay = QStringLiteral("科目同一班一天内错开");
inline const QString kSubjectRefused = QStringLiteral("科目不排在");
inline const QString kTeacherFirst = QStringLiteral("教师排在前");
inline const QString kTeacherLast = QStringLiteral("教师排在后");
inline const QString kTeacherPerDay = QStringLiteral("教师一天不超过");
inline const QString kTeacherApart = QStringLiteral("教师尽量错开");
inline const QString kTeacherRefused = QStringLiteral("教师不排在");
inline const QString kClassRefused = QStringLiteral("班级不排在");
inline const QString kClassFirst = QStringLiteral("班级排在前");
inline const QString kClassLast = QStringLiteral("班级排在后");
inline const QString kClassFixed = QStringLiteral("班级指定排在");
}  // namespace check_label

struct ScheduleCheck {
    // Broken rules in which at least one lesson the scheduler placed takes part (and the few
    // that involve no lesson at all, such as an excluded position that lost its mark).
    QStringList violations;
    // Condition breaks, clashes and surplus lessons among fixed lessons only: the scheduler
    // never moves a fixed lesson, so these are the timetable's own.
    QStringList fixed_only;
};

// Every break, one readable line each (a label of check_label, ": ", what and where).
ScheduleCheck check_schedule_in_detail(const OpenTimetable& tt, const StoreBatch& file);
// The lines that are the scheduler's fault.
QStringList check_schedule(const OpenTimetable& tt, const StoreBatch& file);

// One teaching assignment (stored entries of one teacher, class and subject together) and
// what became of its periods.
struct AssignmentTally {
    QString teacher;
    QString class_name;
    QString subject;
    int weekly = 0;          // stored weekly periods
    bool part_time = false;  // class 兼职 or a subject of 兼职科目: never placed
    int placed = 0;          // lessons on the grid without the fixed mark
    int fixed = 0;           // lessons on the grid with the fixed mark
    int unplaced = 0;        // periods the teacher's items of tt.lesson_list leave over

    int accounted() const { return placed + fixed + unplaced; }
    // "张伟 七(1)班 语文: weekly 5, placed 3, fixed 1, unplaced 1"
    QString text() const;
};

// Every assignment of the roster's teachers in stored order, then any teacher, class and
// subject that only the grid or the unplaced lessons know of (with weekly 0).
QList<AssignmentTally> tally_assignments(const OpenTimetable& tt, const StoreBatch& file);

}  // namespace qinghe::test
