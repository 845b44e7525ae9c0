/*
 * Turns the stored condition texts into records in two steps, splitting a list at "|" and each
 * record at ",". Records too short for the caller's minimum drop out without a report. All of them
 * are built by make_condition_record, which settles the kind.
 */
#include "timetable/stored_conditions.h"

#include <QStringList>

#include "store/item_store.h"

namespace qinghe {

using namespace condition_keys;

ConditionRecord make_condition_record(const QString& who, const QString& kind,
                                      const QString& reference, const QString& binds_adjustment) {
    const ConditionKind parsed = parse_condition_kind(kind);
    // The values follow the field order of ConditionRecord, so reordering its fields breaks this.
    return {who, parsed, reference, binds_adjustment,
            parsed == ConditionKind::Unknown ? kind : QString()};
}

std::optional<ConditionRecord> parse_condition_record(const QString& text, int min_fields) {
    // Splitting an empty text still yields one empty field, which a minimum of one would accept.
    if (text.isEmpty()) return std::nullopt;
    const QStringList f = text.split(u',');
    if (f.size() < min_fields) return std::nullopt;
    // value() gives an empty text past the end, so a three-field record gets an empty flag.
    return make_condition_record(f.value(0), f.value(1), f.value(2), f.value(3));
}

QList<ConditionRecord> parse_condition_list(const QString& text, int min_fields) {
    QList<ConditionRecord> out;
    for (const QString& part : text.split(u'|')) {
        if (auto record = parse_condition_record(part, min_fields)) out.append(*record);
    }
    return out;
}

StoredConditions read_stored_conditions(const StoreBatch& file, int subject_fields) {
    StoredConditions out;
    out.subject = parse_condition_list(file.read(kConditions, kSubjectList), subject_fields);
    out.teacher = parse_condition_list(file.read(kConditions, kTeacherList), kTeacherRecordFields);
    out.klass = parse_condition_list(file.read(kConditions, kClassList), kClassRecordFields);
    return out;
}

}  // namespace qinghe
