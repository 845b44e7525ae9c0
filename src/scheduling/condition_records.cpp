/*
 * Formats condition records into the text lists the timetable file stores and writes them,
 * together with the priority sums and teacher counts derived from them. The formatting functions
 * build on one another, from kind and reference up to the whole list. save_conditions() fills a
 * batch that its caller commits, while clear_subject_teacher_conditions() opens and commits its
 * own.
 */
#include "scheduling/condition_records.h"

#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

using namespace condition_keys;

QString stored_kind_text(const ConditionRecord& record) {
    // A kind that was not recognised is written back with its own text, so saving does not lose
    // it.
    return record.kind == ConditionKind::Unknown ? record.unknown_kind
                                                 : condition_kind_text(record.kind);
}

QString stored_reference(const QString& reference) {
    return reference.isEmpty() ? kEmptyReference : reference;
}

// Commas separate the fields and format_condition_list() puts a bar between records. For example,
// 语文 with 一天不超过, 2 and no flag becomes 语文,一天不超过,2,否.
QString format_condition_record(const ConditionRecord& record) {
    const QString flag = record.binds_adjustment.isEmpty() ? kNo : record.binds_adjustment;
    return record.who + u',' + stored_kind_text(record) + u',' +
           stored_reference(record.reference) + u',' + flag;
}

QString format_condition_list(const QList<ConditionRecord>& records) {
    QStringList parts;
    parts.reserve(records.size());
    for (const ConditionRecord& r : records) parts.append(format_condition_record(r));
    return parts.join(u'|');
}

QString condition_priority_key(const ConditionRecord& record) {
    return record.who + stored_kind_text(record) + stored_reference(record.reference);
}

bool save_conditions(StoreBatch& file, const QList<SubjectConditionRow>& subject_rows,
                     const QList<ConditionRecord>& teacher_rows,
                     const QList<ConditionRecord>& class_rows) {
    using assignment_keys::kSubjectPriority;
    // Both derived sections are dropped first, because the loops below add to what they read back;
    // old values left in place would be counted again. Each write stands before && ok, so a
    // refused one does not stop those after it.
    bool ok = file.write(kTeacherConditionCount);
    ok = file.write(kSubjectPriority) && ok;

    // The sums go through the file item by item, as each row is saved, so a who that happens
    // to equal another row's priority key ends up exactly as the per-row writes leave it.
    QList<ConditionRecord> subjects;
    for (const SubjectConditionRow& row : subject_rows) {
        subjects.append(row.record);
        ok = file.write(kSubjectPriority, condition_priority_key(row.record), row.priority) && ok;
        // A write with an empty key would drop the whole section: a row without a subject
        // has no sum of its own.
        if (row.record.who.isEmpty()) continue;
        // Two rows of 语文 with priorities 3 and 2 leave a sum of 5 under 语文.
        const int sum =
            text_to_int(file.read(kSubjectPriority, row.record.who)) + text_to_int(row.priority);
        ok = file.write(kSubjectPriority, row.record.who, QString::number(sum)) && ok;
    }

    for (const ConditionRecord& row : teacher_rows) {
        // A row without a teacher is not counted, but it is still saved in the teacher list below.
        if (row.who.isEmpty()) continue;
        const int count = text_to_int(file.read(kTeacherConditionCount, row.who)) + 1;
        ok = file.write(kTeacherConditionCount, row.who, QString::number(count)) && ok;
    }

    ok = file.write(kConditions, kSubjectList, format_condition_list(subjects)) && ok;
    ok = file.write(kConditions, kTeacherList, format_condition_list(teacher_rows)) && ok;
    ok = file.write(kConditions, kClassList, format_condition_list(class_rows)) && ok;
    return ok;
}

bool clear_subject_teacher_conditions(OpenTimetable& tt) {
    // The lock is checked before a batch is opened. An early return after that leaves the batch
    // uncommitted.
    if (!pass_lock_guard(tt, LockMessage::Command)) return false;
    StoreBatch file = tt.document().batch();
    if (!file.write(kConditions, kSubjectList, QString())) return false;
    if (!file.write(kConditions, kTeacherList, QString())) return false;
    return file.commit();
}

}  // namespace qinghe
