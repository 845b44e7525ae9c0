// Scheduling conditions as stored: records of who, kind, reference and the adjustment flag.
#pragma once

#include <QList>
#include <QString>

#include "timetable/condition_kind.h"
#include "timetable/stored_conditions.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// The kind's text as the record stores it.
QString stored_kind_text(const ConditionRecord& record);

// who "," kind "," reference "," flag, with "0" for an empty reference and "否" for an empty flag.
QString format_condition_record(const ConditionRecord& record);
QString format_condition_list(const QList<ConditionRecord>& records);

// The reference as a saved record holds it: "0" for an empty one.
QString stored_reference(const QString& reference);
// The 科目条件优先级 key of one subject condition: who, kind and stored reference run together.
QString condition_priority_key(const ConditionRecord& record);

// A row of the subject-condition grid: the record and its priority text ("0".."5" or "").
struct SubjectConditionRow {
    ConditionRecord record;
    QString priority;
};

// Rewrites 条件设置 and rebuilds 科目条件优先级 and 老师条件复杂度 from the three grids.
// False when a write was refused (nothing is committed by this function; the caller commits).
bool save_conditions(StoreBatch& file, const QList<SubjectConditionRow>& subject_rows,
                     const QList<ConditionRecord>& teacher_rows,
                     const QList<ConditionRecord>& class_rows);

// 设置 | 删除 | 限制条件设置: empties the subject and teacher lists (class conditions and the
// derived sections stay) and commits at once. False when locked (after the lock message) or
// when the file could not be written.
bool clear_subject_teacher_conditions(OpenTimetable& tt);

}  // namespace qinghe
