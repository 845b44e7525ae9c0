// Putting a saved schedule back on the master grid: lessons, unplaced lessons, hand-placed marks.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "timetable/master_grid.h"

namespace qinghe {

// Where the timetable file keeps the schedule and the lessons still to place.
namespace schedule_keys {
inline const QString kSchedule = QStringLiteral("课程表");
inline const QString kPlaced = QStringLiteral("已排课表");
inline const QString kHandPlaced = QStringLiteral("手工排课");
inline const QString kPlacedCount = QStringLiteral("已排节数");
inline const QString kUnplaced = QStringLiteral("未排课程");
inline const QString kUnplacedTotal = QStringLiteral("未排总节数");
}  // namespace schedule_keys

class OpenTimetable;
class StoreBatch;

// A "|"-joined list of "row,col,subject,teacher" records cut up once: the opening checks where
// its lessons go and then restores them from the same records, so a large board's thousands
// of records are parsed once. The records' lesson texts point into the text kept here.
class LessonRecords {
  public:
    LessonRecords() = default;
    explicit LessonRecords(QString text);

    // The records that have four fields and a whole-number position, in text order.
    const std::vector<LessonRecordView>& records() const { return records_; }
    // How many records have another number of fields or a position that is no number.
    int malformed() const { return malformed_; }

  private:
    QString text_;
    std::vector<LessonRecordView> records_;
    int malformed_ = 0;
};

// 课程表 / 已排课表 of the file.
LessonRecords read_placed_records(const StoreBatch& file);

// Clears every lesson (not "不排"), writes the "row,col,subject,teacher" records that fit the
// grid, counts them and reloads the adjustment logs that belong to this timetable.
void restore_master_grid(OpenTimetable& tt, const LessonRecords& records);
void restore_master_grid(OpenTimetable& tt, const QString& records);

// Rebuilds lesson_list from 未排课程 for the given teachers and the unplaced total.
void load_unplaced_lessons(OpenTimetable& tt, const StoreBatch& file, const QStringList& names);
// The same for the teachers of 教师任课设置 / 教师名单, in its order; the lessons of teachers
// the roster no longer names are let go, and leave the unplaced total too.
void load_roster_unplaced_lessons(OpenTimetable& tt, const StoreBatch& file);
// The keys of 未排课程 other than its total whose teacher 教师任课设置 / 教师名单 does not
// name, in file order: the opening loads no lessons of theirs, so a save would drop them.
QStringList unplaced_teachers_off_roster(const StoreBatch& file);
// The save's side of the same reading, on the file as the save leaves it (names renamed): the
// unplaced lessons of teachers its roster does not name (it changed since they were listed) are
// nobody's to place, and leave the file and its unplaced total. Says which went, for the open
// timetable to let go of once the file is written.
struct UnplacedOffRoster {
    QStringList teachers;
    int periods = 0;
    bool written = true;
};
UnplacedOffRoster drop_unplaced_lessons_off_roster(StoreBatch& file);
// The same reading without the writes: what the opening lets go of, and the save drops.
UnplacedOffRoster unplaced_lessons_off_roster(const StoreBatch& file);
void let_go_of_unplaced_lessons(OpenTimetable& tt, const UnplacedOffRoster& gone);
// Whether the roster of `file` names the teacher.
bool on_roster(const StoreBatch& file, const QString& teacher);

// The lessons of the board as 课程表 stores them, row by row, records joined by "|": every
// placed lesson, and the hand-placed ones again on their own.
struct ScheduleRecords {
    QString placed;
    QString hand_placed;
    int placed_count = 0;
};
ScheduleRecords schedule_records(const MasterGrid& grid);

// The marks of a hand-placed list whose cell `compared` fills with the same lesson, in their
// order, each written with the lesson `written` holds in that cell: the marks the file may keep
// beside its placed lessons. The two differ while renames wait for the save: the board's marks
// carry the new names, the file's lessons the old ones until the save renames both alike.
QString marks_of_placed_lessons(const QString& hand_placed, const LessonRecords& compared,
                                const LessonRecords& written);

// Marks the cells of 课程表 / 手工排课 that hold a lesson as hand-placed, whatever lesson the
// mark names; a mark of a cell without one is let go. The tally of lessons still to place is
// rebuilt after it by build_teacher_assignment_list, which reads the assignments.
void load_hand_placed_lessons(OpenTimetable& tt, const StoreBatch& file);

}  // namespace qinghe
