// The unplaced lessons of the open timetable: one entry a teacher, items "class subject N 节".
#pragma once

#include <QString>
#include <functional>

#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;

// One unplaced lesson more for the teacher: the item of the class and subject grows by one, or
// the teacher's entry gets a new item "class subject 1 节", or the list a new entry.
void return_to_lesson_list(OpenTimetable& tt, const QString& teacher, const QString& class_name,
                           const QString& subject);
// One unplaced lesson fewer; an item that reaches 0 goes, and so does an entry left without
// items. False, with nothing changed, when the list holds no such lesson.
bool take_from_lesson_list(OpenTimetable& tt, const QString& teacher, const QString& class_name,
                           const QString& subject);

// Takes every lesson for which `matches` holds off the default layout into the list, row by
// row, leaving its cell empty and white, and brings the counters in line with what moved.
using LessonCellMatch =
    std::function<bool(int row, int col, const QString& class_name, const Lesson& lesson)>;
int take_lessons_off(OpenTimetable& tt, const LessonCellMatch& matches);

}  // namespace qinghe
