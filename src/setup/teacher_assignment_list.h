// The tally of lessons still to place for every kind of lesson fixed on the master grid.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// Replaces tt.teacher_assignment_list: one item (teacher, subject, class, periods still to
// place) per kind of fixed lesson on the grid, in order of first discovery, counted from the
// stored assignment's weekly periods. A fixed lesson without a matching assignment adds
// nothing. The grid must be in its default layout.
void build_teacher_assignment_list(OpenTimetable& tt, const StoreBatch& file);

// A kind of lesson fixed on the grid more often than its assignment has periods a week: the
// weekly count was lowered after the lessons were fixed.
struct PinsOverCount {
    QString class_name;
    QString subject;
    int weekly = 0;
    int fixed = 0;
};
// From the tally build_teacher_assignment_list made, in its order: every kind whose periods still
// to place fell below 0.
QList<PinsOverCount> pins_over_weekly_count(const OpenTimetable& tt);

// The first teacher, in roster order, who teaches the subject in the class, with the weekly
// periods of that assignment; nothing when nobody does.
struct AssignedLesson {
    QString teacher;
    int periods = 0;
};
std::optional<AssignedLesson> find_assigned_lesson(const StoreBatch& file,
                                                   const QString& class_name,
                                                   const QString& subject);
// The weekly periods of this teacher's assignment of the subject in the class.
std::optional<int> assigned_periods(const StoreBatch& file, const QString& teacher,
                                    const QString& subject, const QString& class_name);

}  // namespace qinghe
