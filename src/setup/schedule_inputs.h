// What a scheduling request is made from, read once as the request reads it, and its digest.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "timetable/stored_conditions.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// One entry of a teacher's stored value, "七(1)班 语文 5 节", as the scheduler reads it: read by
// AssignmentEntry::parse, the one reading every reader of an entry shares.
struct ScheduledEntry {
    QString class_name;
    QString stored_subject;  // as read: the tally of fixed lessons compares this one
    QString subject;         // without "(兼)": the lessons placed carry this one
    int periods = 0;
    bool part_time = false;  // class 兼职 or a subject of 兼职科目: never placed
    bool operator==(const ScheduledEntry&) const = default;
};

// Everything of the timetable file a request reads, parsed. The board (frame, exclusions,
// fixed lessons) is read from the open timetable's grid beside it.
struct ScheduleInputs {
    bool subjects_set = false;  // 科目数 is not 0
    QStringList roster;         // 教师名单 in stored order
    int teacher_count = 0;      // 教师数: a run takes no more teachers of the roster
    QSet<QString> part_time_subjects;
    // By roster teacher whose value holds exactly one "|", the entries in stored order.
    QHash<QString, QList<ScheduledEntry>> assignments;
    StoredConditions conditions;     // subject records with or without their flag
    QHash<QString, int> complexity;  // teacher_base_complexity of each roster teacher

    // The teachers of the roster a run places, in stored order.
    int teachers_taken() const;
};

ScheduleInputs read_schedule_inputs(const StoreBatch& file);

// How constrained a teacher is, as the first run orders the teachers: 老师条件复杂度 plus
// 老师课程复杂度, a missing value counting 0.
int teacher_base_complexity(const StoreBatch& file, const QString& teacher);

// A digest of everything a request reads to place lessons, as it reads it: the roster with the
// teachers it takes and their order of complexity, the entries, the part-time subjects and the
// conditions, the school's frame as the board lays it out, and the board's excluded cells and
// fixed lessons. What no request reads (the totals, class heads, subject periods, the layout of
// a stored text) is not part of it, nor are the ordinary lessons on the board: every run clears
// them. A teacher's entries are taken in the order the runs place them, and those no run
// places in that order (a part-time subject, which only a fixed lesson can hold) as a set; a
// duty of the pseudo-class 兼职, which nothing places or fixes, is not part of it. So a save that
// writes the same meaning in another form or order leaves it as it was.
QByteArray schedule_inputs_digest(const ScheduleInputs& inputs, const OpenTimetable& tt);
// The same for the open timetable as it stands, its file read as a request reads it.
QByteArray schedule_inputs_digest(const OpenTimetable& tt);

// Whether every run kept from an earlier request was made from the inputs of `digest`.
bool kept_runs_stand_for(const OpenTimetable& tt, const QByteArray& digest);

}  // namespace qinghe
