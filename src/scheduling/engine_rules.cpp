/*
 * Turns stored condition rows into tables the scheduler can index by subject and teacher id, with
 * class rules kept by name. build_condition_tables gives out ids first, sizes the arrays, applies
 * the rows written for one name and then those that bind every name. The latter are also kept, so
 * cover can apply them to names that get ids later. Repeated rows combine: a limit only goes down,
 * a flag only goes on and partner lists only grow. The ids are array positions, so the tables must
 * be used with the NameIds they were built with.
 */
#include "scheduling/engine_rules.h"

#include <algorithm>

#include "platform/text_codec.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

// Keeps the smaller number, so rows may come in either order: 5 then 3 gives 3, and so does 3 then
// 5. A limit starts at kNoLimit, the largest int, which gives way to a smaller number.
void tighten(int& limit, int value) {
    limit = std::min(limit, value);
}

}  // namespace

// Splits at the first 第: in "星期二第3节" the left part, 星期二, goes to weekday_number and the right
// part, 3节, loses its 节 and is read as 3. Only a missing 第 or an unreadable number gives nothing;
// neither the day nor the period is checked against the week here.
std::optional<WeekPosition> parse_fixed_position(const QString& reference) {
    const qsizetype at = reference.indexOf(u'第');
    if (at < 0) return std::nullopt;
    QString number = reference.mid(at + 1);
    number.remove(u'节');
    bool ok = false;
    const int period = number.toInt(&ok);
    if (!ok) return std::nullopt;
    return WeekPosition{weekday_number(reference.left(at)), period};
}

// Combines two sets of rules so that both hold. Limits still at kNoLimit in the other set change
// nothing.
void ClassRules::add(const ClassRules& other) {
    tighten(first_periods, other.first_periods);
    tighten(last_periods, other.last_periods);
    refused.add(other.refused);
}

// A new name takes the current count as its id, so ids run 0, 1, 2 without gaps and an id is also
// the name's place in names_. A known name gets its old id back, and no id is ever withdrawn.
int NameIds::id(const QString& name) {
    auto it = ids_.constFind(name);
    if (it != ids_.cend()) return it.value();
    const int id = static_cast<int>(names_.size());
    ids_.insert(name, id);
    names_.append(name);
    return id;
}

// Works on a copy and looks up with value(), so asking about a class or subject without rules adds
// no entry and gives the unlimited defaults. If the subject's own row allows the first 4 periods
// and the row for all subjects the first 3, the result is 3.
ClassRules ConditionTables::class_rules(const QString& class_name, const QString& subject) const {
    ClassRules rules;
    const auto it = classes.constFind(class_name);
    if (it == classes.cend()) return rules;
    rules.add(it->value(subject));
    const QString& all = condition_keys::kAllSubjects;
    if (subject != all) rules.add(it->value(all));
    return rules;
}

namespace {

// What one row asks of subject `a`: a pair row binds `a` and its partner against each other.
void apply_subject_row(ConditionTables& t, const ConditionMeaning& r, int a,
                       const NameIds& subjects) {
    // A reference into the vector, so the table must already have a slot for this id and must not
    // be resized while a row is applied.
    SubjectRules& rules = t.subjects[static_cast<size_t>(a)];
    // The member pointer chooses which list is filled, so both pair kinds share the same linking
    // steps.
    auto add_partner = [&](QList<int> SubjectRules::*partners) {
        // The partner needs an id and a slot beforehand: find gives -1 for an unknown name, which
        // would index outside the vector.
        const int b = subjects.find(r.partner);
        QList<int>& mine = rules.*partners;
        QList<int>& theirs = t.subjects[static_cast<size_t>(b)].*partners;
        // The link is written on both sides, so the pair is found whichever subject is looked up.
        // The contains tests keep a pair that is stored twice, or once from each side, from being
        // listed twice.
        if (!mine.contains(b)) mine.append(b);
        if (!theirs.contains(a)) theirs.append(a);
    };
    switch (r.kind) {
        case ConditionKind::MaxPerPeriod:
            tighten(rules.max_per_period, r.number);
            break;
        case ConditionKind::MaxPerDay:
            tighten(rules.max_per_day, r.number);
            break;
        case ConditionKind::Before:
            tighten(rules.first_periods, r.number);
            break;
        case ConditionKind::After:
            tighten(rules.last_periods, r.number);
            break;
        case ConditionKind::NotConsecutive:
            rules.once_a_day = true;
            break;
        case ConditionKind::RefusedAt:
            rules.refused.add(r.refused);
            break;
        case ConditionKind::ApartOnSameDay:
            add_partner(&SubjectRules::day_partners);
            break;
        case ConditionKind::ApartInPeriod:
            add_partner(&SubjectRules::period_partners);
            break;
        // Teacher and class kinds in a subject record ask nothing of placement.
        case ConditionKind::TeachersApart:
        // Listing the kinds instead of using default lets a compiler that checks enum switches
        // point here when a kind is added.
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
}

void apply_teacher_row(ConditionTables& t, const ConditionMeaning& r, int a,
                       const NameIds& teachers) {
    TeacherRules& rules = t.teachers[static_cast<size_t>(a)];
    switch (r.kind) {
        case ConditionKind::Before:
            tighten(rules.first_periods, r.number);
            break;
        case ConditionKind::After:
            tighten(rules.last_periods, r.number);
            break;
        case ConditionKind::MaxPerDay:
            tighten(rules.max_per_day, r.number);
            break;
        case ConditionKind::RefusedAt:
            rules.refused.add(r.refused);
            break;
        // Linked on both sides like a subject pair, and under the same condition: the partner must
        // already have an id and a slot in the table.
        case ConditionKind::TeachersApart: {
            const int b = teachers.find(r.partner);
            TeacherRules& other = t.teachers[static_cast<size_t>(b)];
            if (!rules.partners.contains(b)) rules.partners.append(b);
            if (!other.partners.contains(a)) other.partners.append(a);
            break;
        }
        // 尽量同时与 is kept by the conditions window but asks nothing of placement; the
        // subject and class kinds mean nothing for a teacher.
        case ConditionKind::TeachersTogether:
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::NotConsecutive:
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
}

// The rows of every name, for the ids from `first` on.
void apply_every_rows(ConditionTables& t, const NameIds& subjects, const NameIds& teachers,
                      int first_subject, int first_teacher) {
    // Starting at the first new id keeps older names from taking the same rows again. With 5
    // subjects covered and 7 known, only ids 5 and 6 are visited. A pair row may still write into
    // the list of an older partner.
    for (const ConditionMeaning& r : t.every_subject_rows) {
        for (int a = first_subject; a < subjects.size(); ++a) {
            if (r.binds_name(subjects.name(a))) apply_subject_row(t, r, a, subjects);
        }
    }
    for (const ConditionMeaning& r : t.every_teacher_rows) {
        for (int a = first_teacher; a < teachers.size(); ++a) {
            if (r.binds_name(teachers.name(a))) apply_teacher_row(t, r, a, teachers);
        }
    }
}

}  // namespace

// To be called after new names got ids and before those ids index the tables. Rows written for a
// single name need no second pass, because such names got their ids during the build. Resizing can
// move the arrays, so references into them must not be kept across this call.
void ConditionTables::cover(const NameIds& subject_ids, const NameIds& teacher_ids) {
    // The old sizes are taken before resizing, since they mark where the new names begin.
    const int old_subjects = static_cast<int>(subjects.size());
    const int old_teachers = static_cast<int>(teachers.size());
    if (subject_ids.size() <= old_subjects && teacher_ids.size() <= old_teachers) return;
    subjects.resize(static_cast<size_t>(std::max(old_subjects, subject_ids.size())));
    teachers.resize(static_cast<size_t>(std::max(old_teachers, teacher_ids.size())));
    apply_every_rows(*this, subject_ids, teacher_ids, old_subjects, old_teachers);
}

// The caller's NameIds may already hold names; these keep their ids and get slots too, and names
// met in the rows are added behind them.
ConditionTables build_condition_tables(const StoredConditions& conditions, const WeekFrame& frame,
                                       NameIds& subjects, NameIds& teachers) {
    const ConditionMeanings meanings = read_condition_meanings(conditions, frame, WhichRows::All);
    // Ids first, so the tables can be sized once.
    for (const ConditionMeaning& r : meanings.rows) {
        // Class rows get no ids, since their rules are looked up by class and subject name.
        NameIds* names = r.family == ConditionFamily::Subject   ? &subjects
                         : r.family == ConditionFamily::Teacher ? &teachers
                                                                : nullptr;
        if (!names) continue;
        if (!r.every) names->id(r.who);
        const bool names_another = r.family == ConditionFamily::Subject
                                       ? keeps_subjects_apart(r.kind)
                                       : names_a_teacher(r.kind);
        // A partner needs a slot even if it has no row of its own, because a pair is written on
        // both sides.
        if (names_another) names->id(r.record.reference);
    }
    ConditionTables t;
    t.subjects.assign(static_cast<size_t>(subjects.size()), SubjectRules{});
    t.teachers.assign(static_cast<size_t>(teachers.size()), TeacherRules{});

    // Rows for one name are applied now; rows that bind every name are set aside until the tables
    // are otherwise filled.
    for (const ConditionMeaning& r : meanings.rows) {
        switch (r.family) {
            case ConditionFamily::Subject:
                if (r.every) {
                    t.every_subject_rows.append(r);
                } else {
                    apply_subject_row(t, r, subjects.find(r.who), subjects);
                }
                break;
            case ConditionFamily::Teacher:
                if (r.every) {
                    t.every_teacher_rows.append(r);
                } else {
                    apply_teacher_row(t, r, teachers.find(r.who), teachers);
                }
                break;
            case ConditionFamily::Class: {
                // In a class row, who is the subject. A row for every subject is filed under
                // kAllSubjects, where class_rules finds it for whichever subject is asked.
                const QString subject = r.every ? condition_keys::kAllSubjects : r.who;
                // Tested before the kind, so a fixed position without a subject is dropped as
                // well.
                if (subject.isEmpty()) break;
                if (r.kind == ConditionKind::FixedAt) {
                    // The record is kept whole, with its reference still as text; it sets no limit
                    // and no refused cell in the class rules.
                    t.fixed_positions.append(r.record);
                    break;
                }
                ClassRules& rules = t.classes[r.class_name][subject];
                switch (r.kind) {
                    case ConditionKind::RefusedAt:
                        rules.refused.add(r.refused);
                        break;
                    case ConditionKind::Before:
                        tighten(rules.first_periods, r.number);
                        break;
                    case ConditionKind::After:
                        tighten(rules.last_periods, r.number);
                        break;
                    case ConditionKind::FixedAt:  // taken above
                    case ConditionKind::MaxPerPeriod:
                    case ConditionKind::MaxPerDay:
                    case ConditionKind::NotConsecutive:
                    case ConditionKind::ApartOnSameDay:
                    case ConditionKind::ApartInPeriod:
                    case ConditionKind::TeachersApart:
                    case ConditionKind::TeachersTogether:
                    case ConditionKind::Unknown:
                        break;
                }
                break;
            }
        }
    }
    // Starts from 0 so every known name takes part. If all subjects are limited to 2 a day and one
    // has its own limit of 1, that one keeps 1 and the rest get 2.
    apply_every_rows(t, subjects, teachers, 0, 0);
    return t;
}

}  // namespace qinghe
