// Scheduling conditions as stored: records of who, kind, reference and the adjustment flag.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "timetable/condition_kind.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// One condition: who (a subject, a teacher, or a class, a blank and a subject), the kind, the
// reference value and whether hand adjustment obeys it too ("是"/"否").
struct ConditionRecord {
    QString who;
    ConditionKind kind = ConditionKind::Unknown;
    QString reference;
    QString binds_adjustment;
    // The text of an Unknown kind, so that saving writes such a record back as it was read;
    // empty for every known kind.
    QString unknown_kind;
    bool operator==(const ConditionRecord&) const = default;
};

// A record from the texts of its fields; the kind's text is parsed here and nowhere else.
ConditionRecord make_condition_record(const QString& who, const QString& kind,
                                      const QString& reference, const QString& binds_adjustment);
// The kind's text as the record stores it.
QString stored_kind_text(const ConditionRecord& record);

// Fields split at ","; nothing when the record has fewer than `min_fields` fields. A missing
// fourth field is left empty; fields after the fourth are ignored.
std::optional<ConditionRecord> parse_condition_record(const QString& text, int min_fields = 3);
// who "," kind "," reference "," flag, with "0" for an empty reference and "否" for an empty flag.
QString format_condition_record(const ConditionRecord& record);
// Records joined by "|"; malformed and empty records are skipped.
QList<ConditionRecord> parse_condition_list(const QString& text, int min_fields = 3);
QString format_condition_list(const QList<ConditionRecord>& records);

// The reference as a saved record holds it: "0" for an empty one.
QString stored_reference(const QString& reference);
// The 科目条件优先级 key of one subject condition: who, kind and stored reference run together.
QString condition_priority_key(const ConditionRecord& record);

// The three lists of 条件设置 as stored.
struct StoredConditions {
    QList<ConditionRecord> subject;  // 科目条件
    QList<ConditionRecord> teacher;  // 教师条件
    QList<ConditionRecord> klass;    // 班级条件
};
// Subject records of fewer than `subject_fields` fields (four for the conditions window, which
// shows the flag) and teacher or class records of fewer than three are skipped, as are empty
// records. The scheduler and the daily check read a subject record without its flag too: the
// flag only says whether hand adjustment obeys the condition.
StoredConditions read_stored_conditions(const StoreBatch& file,
                                        int subject_fields = condition_keys::kSubjectRecordFields);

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
