// Whether a timetable file opens whole: readable school settings that hold every stored lesson.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class LessonRecords;
class StoreBatch;
struct SchoolFrame;

// The school types the setup offers, and 小学, which it stores for an empty type box.
bool known_school_type(const QString& type);

// One line for each thing that keeps the file from opening with every stored lesson in its
// place; empty when it opens whole. A key that shapes the board (type, grade count, classes,
// periods, school days) must, where it is stored, be a known type or a plain decimal number
// in its range, and the class and period keys must be grades of that type and count: any
// other reading would give grades or classes other names or places than the file's lessons
// have. A missing key takes its default. The placed lessons of 课程表 must each have a cell of
// their own on the board these settings shape, never an excluded one, and each hand-placed
// mark a cell of that board. What earlier versions left behind on everyday roads is no damage:
// the loader reads it as meant (a mark marks whatever lesson its cell holds, or nothing; the
// unplaced lessons of a teacher the roster no longer names are let go). A section that holds
// lessons, settings or the roster must be there once, each of its keys on one line and each
// name once in the roster: only one could be shown, and the next save would lose the other
// (or save a teacher's unplaced lessons twice). No line may hold a carriage return before its
// line end: it would stay in the name read, which no save could write back.
QStringList opening_damage(const StoreBatch& file);
// The same with the frame already read and 课程表 / 已排课表 already cut into records, which
// the opening then lays out and restores.
QStringList opening_damage(const StoreBatch& file, const SchoolFrame& frame,
                           const LessonRecords& placed);

// The report of opening_damage's lines for the file at `path`.
QString opening_damage_text(const QString& path, const QStringList& lines);

}  // namespace qinghe
