// The tally of lessons still to place for every kind of lesson fixed on the master grid.
#pragma once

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
