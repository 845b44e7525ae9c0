// Hand placement before an automatic run: fixing, releasing, placing and saving lessons by hand.
#pragma once

#include <QString>
#include <QStringList>

#include "timetable/master_grid.h"

namespace qinghe {

class PreplacePanel;

class OpenTimetable;
class StoreBatch;

// What the pre-placement window shows of the chosen class and subject.
struct PreplaceInfo {
    QString teacher;
    int total = 0;  // weekly periods of the assignment
    // Periods a click can still place: not yet placed by hand, and not already on the grid as
    // ordinary lessons.
    int remaining = 0;
};

// 人工预排 and 人工排: refused while locked; otherwise the grid page in its default layout, so
// that every position the window stores is a default-layout one, without highlights.
bool prepare_preplace_window(OpenTimetable& tt);

// Makes the chosen lesson's tally item the last one of teacher_assignment_list (a new item
// starts from the weekly periods) and tells its teacher and periods. A subject nobody teaches
// in the class gives an item without a teacher and 0 periods, on which nothing can be placed.
PreplaceInfo show_preplace_lesson_info(OpenTimetable& tt, const StoreBatch& file,
                                       const QString& class_name, const QString& subject);

// Fix mode: an ordinary lesson becomes hand-placed and its tally item one period lower (an item
// is made from the assignment when there is none). Release mode: a hand-placed cell becomes
// ordinary and a lesson's item one period higher. Other cells stay as they are.
void fix_hand_lesson(OpenTimetable& tt, GridPos at);
void release_hand_lesson(OpenTimetable& tt, GridPos at);

// A click while the pre-placement window is open: the window follows the clicked column's
// class; an empty cell takes the chosen lesson while periods remain, and a hand-placed cell
// holding it gives it back. Counts and the unplaced lessons follow, so none is lost or doubled.
// When every period of the lesson is on the grid already, the click says so and places nothing.
// Nor is a lesson placed where its teacher teaches another class, or where it would break a row
// flagged to bind hand adjustment: the click names the clash or the row.
void place_hand_lesson(OpenTimetable& tt, PreplacePanel* panel, GridPos at);

// 删除所有预排课: every hand-placed lesson goes back to the unplaced lessons; every hand-placed
// cell becomes empty and white. Returns the lessons moved.
int remove_all_hand_placed_lessons(OpenTimetable& tt);
// 取消所有预排课: every hand-placed lesson becomes an ordinary one where it stands.
void release_all_hand_placed_lessons(OpenTimetable& tt);
// 课表 | 临时清除 | 人工预排的课: as 删除所有预排课, refused while locked.
bool clear_hand_placed_lessons(OpenTimetable& tt);

// Writes 课程表 / 手工排课 from the board; a write that fails is reported.
bool save_hand_placed_lessons(const OpenTimetable& tt);

inline const QString kPreplaceCloseQuestion =
    QStringLiteral("关闭此窗口后将退出人工预排,确定要退出人工预排吗?");

}  // namespace qinghe
