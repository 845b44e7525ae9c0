// Scheduling conditions as the timetable file stores them: the records and their one reading.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "timetable/condition_kind.h"

namespace qinghe {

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

// Fields split at ","; nothing when the record has fewer than `min_fields` fields. A missing
// fourth field is left empty; fields after the fourth are ignored.
std::optional<ConditionRecord> parse_condition_record(const QString& text, int min_fields = 3);
// Records joined by "|"; malformed and empty records are skipped.
QList<ConditionRecord> parse_condition_list(const QString& text, int min_fields = 3);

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

}  // namespace qinghe
