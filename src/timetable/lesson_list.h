// The unplaced lessons of the open timetable: one entry a teacher, items "class subject N 节".
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "timetable/lesson_entry.h"
#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;

// An item of a teacher's unplaced lessons, "class subject n 节", read whole.
struct UnplacedItem {
    QString class_name;
    QString subject;
    int count = 0;
};
// The items of one lesson_list entry that have the four fields; others are skipped.
QList<UnplacedItem> unplaced_items(const LessonEntry& entry);
// One lesson of the class leaves the teacher's unplaced lessons: the first item of that class
// and subject (names compared whole) loses one, and goes, with its entry when it was the last.
// False, and nothing changed, when there is no such item.
bool take_unplaced_lesson(QList<LessonEntry>& list, const QString& teacher,
                          const QString& class_name, const QString& subject);
// One lesson more for the teacher: the item of the class and subject grows by one, or the
// teacher's first entry gets the item "class subject 1 节", or the list a new entry.
void add_unplaced_lesson(QList<LessonEntry>& list, const QString& teacher,
                         const QString& class_name, const QString& subject);
// Every unplaced lesson the list holds.
int count_unplaced_lessons(const QList<LessonEntry>& list);

// Takes every lesson for which `matches` holds off the default layout into the list, row by
// row, leaving its cell empty and white, and brings the counters in line with what moved.
using LessonCellMatch =
    std::function<bool(int row, int col, const QString& class_name, const Lesson& lesson)>;
int take_lessons_off(OpenTimetable& tt, const LessonCellMatch& matches);

}  // namespace qinghe
