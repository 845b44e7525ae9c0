// The scheduler's record: also a teacher's unplaced lessons and an item of the fixed-lesson tally.
#pragma once

#include <QString>

namespace qinghe {

// For lesson_list: teacher and the unplaced items text in `subject`. For the tally of lessons
// still to place: teacher, subject, class_name and the periods in `number`.
struct LessonEntry {
    QString teacher;
    QString subject;
    QString reference;
    QString class_name;
    QString kind;
    int number = 0;
    int extra = 0;
    bool operator==(const LessonEntry&) const = default;
};

}  // namespace qinghe
