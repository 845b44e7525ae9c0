/*
 * Parses what a scheduling request needs from the timetable file into one plain value, then hashes
 * that value together with the open board's frame, excluded cells and fixed lessons into a SHA-256
 * digest. The digest that takes only the open timetable runs the whole path: it applies the queued
 * renames to a batch in memory, reads the inputs from it and hashes them. Each kept run carries
 * the digest it was made from, so comparing digests shows whether the runs still match the present
 * inputs. The order of the hashed parts is itself part of the digest, so reordering them makes
 * earlier digests stop matching.
 */
#include "setup/schedule_inputs.h"

#include <QCryptographicHash>
#include <algorithm>

#include "setup/assignments.h"
#include "setup/rename.h"
#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

namespace {

// Each part is closed by a character no stored text holds, so no two inputs digest alike by
// running into each other.
void add(QCryptographicHash& hash, const QString& text) {
    hash.addData(text.toUtf8());
    // "ab" then "c" hashes as ab, 1F, c, 1F, while "a" then "bc" puts the first 1F one letter
    // earlier.
    hash.addData(QByteArrayView("\x1f", 1));
}

void add(QCryptographicHash& hash, int number) {
    add(hash, QString::number(number));
}

void add(QCryptographicHash& hash, const QList<ConditionRecord>& records) {
    // The count comes first so that a record moving from the end of one condition list to the
    // start of the next still changes the digest.
    add(hash, static_cast<int>(records.size()));
    // The flag only binds hand adjustment; the request never reads it.
    for (const ConditionRecord& r : records) {
        add(hash, r.who);
        add(hash, static_cast<int>(r.kind));
        add(hash, r.unknown_kind);
        add(hash, r.reference);
    }
}

}  // namespace

int ScheduleInputs::teachers_taken() const {
    // A count of 12 with 10 names in the roster gives 10; a negative count gives 0.
    return std::max(0, std::min(teacher_count, static_cast<int>(roster.size())));
}

int teacher_base_complexity(const StoreBatch& file, const QString& teacher) {
    return text_to_int(file.read(condition_keys::kTeacherConditionCount, teacher)) +
           text_to_int(file.read(assignment_keys::kComplexity, teacher));
}

ScheduleInputs read_schedule_inputs(const StoreBatch& file) {
    using namespace assignment_keys;
    ScheduleInputs in;
    in.subjects_set =
        text_to_int(file.read(subject_keys::kSubjectsSection, subject_keys::kSubjectCount)) != 0;
    in.roster = read_roster(file);
    in.teacher_count = text_to_int(file.read(kAssignments, kTeacherCount));
    // Filled before the roster loop, which looks each subject up here to set part_time.
    for (const QString& s :
         parse_name_list(file.read(subject_keys::kPartTimeSection, subject_keys::kPartTimeKey))) {
        in.part_time_subjects.insert(s);
    }
    for (const QString& teacher : in.roster) {
        // A name listed twice is read once. Complexity serves as the mark because every teacher
        // gets one, even without a readable value.
        if (in.complexity.contains(teacher)) continue;
        in.complexity.insert(teacher, teacher_base_complexity(file, teacher));
        const std::optional<TeacherAssignmentValue> value = read_teacher_assignments(file, teacher);
        if (!value) continue;
        // Creates the list even when there are no entries, which the digest keeps apart from a
        // teacher with no list at all.
        QList<ScheduledEntry>& entries = in.assignments[teacher];
        for (const AssignmentEntry& stored : value->entries) {
            ScheduledEntry e;
            e.class_name = stored.class_name;
            e.stored_subject = stored.subject;
            e.subject = stored.subject;
            // Stripped before the lookup below, so a marked subject still matches its plain name
            // in the part-time set.
            e.subject.remove(kPartTimeMark);
            e.periods = stored.period_count();
            e.part_time =
                e.class_name == kPartTimeClass || in.part_time_subjects.contains(e.subject);
            entries.append(e);
        }
    }
    in.conditions = read_stored_conditions(file, condition_keys::kRuleRecordFields);
    return in;
}

QByteArray schedule_inputs_digest(const ScheduleInputs& in, const OpenTimetable& tt) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    add(hash, QStringLiteral("[inputs]"));
    add(hash, in.subjects_set ? 1 : 0);
    add(hash, in.roster.join(u','));
    add(hash, in.teachers_taken());
    // A QSet has no stable iteration order, so the names are sorted to give equal sets equal
    // digests.
    QStringList part_time(in.part_time_subjects.cbegin(), in.part_time_subjects.cend());
    part_time.sort();
    add(hash, part_time.join(u','));
    QSet<QString> seen;
    for (const QString& teacher : in.roster) {
        if (seen.contains(teacher)) continue;
        seen.insert(teacher);
        add(hash, teacher);
        add(hash, in.complexity.value(teacher));
        const auto it = in.assignments.constFind(teacher);
        // A teacher without a readable value places nothing, as one with no entries.
        if (it == in.assignments.cend()) {
            // No list size is -1, so this differs from an empty list, which adds 0 and 0.
            add(hash, -1);
            continue;
        }
        // Runs place the full-time entries one after another, drawing cells as they go, so their
        // order is part of what a run makes; a part-time entry places nothing and draws nothing,
        // wherever it stands, but a fixed lesson of its subject in a class is its to keep.
        QStringList placed;
        QStringList part_time;
        for (const ScheduledEntry& e : *it) {
            if (e.class_name == assignment_keys::kPartTimeClass) continue;
            // Uses the subject as stored, so gaining or losing the part-time mark changes the
            // digest.
            const QString entry =
                e.class_name + u'\x1e' + e.stored_subject + u'\x1e' + QString::number(e.periods);
            (e.part_time ? part_time : placed).append(entry);
        }
        part_time.sort();
        // The two sizes show where one list ends, so an entry that turns part-time changes the
        // digest even if the texts follow in the same order.
        add(hash, static_cast<int>(placed.size()));
        for (const QString& entry : placed) add(hash, entry);
        add(hash, static_cast<int>(part_time.size()));
        for (const QString& entry : part_time) add(hash, entry);
    }
    add(hash, in.conditions.subject);
    add(hash, in.conditions.teacher);
    add(hash, in.conditions.klass);

    add(hash, QStringLiteral("[frame]"));
    add(hash, tt.periods_per_day.morning_periods);
    add(hash, tt.periods_per_day.afternoon_periods);
    add(hash, tt.periods_per_day.day_periods);
    const MasterGrid& grid = tt.grid;
    const GridShape& shape = grid.shape();
    add(hash, shape.morning);
    add(hash, shape.afternoon);
    add(hash, shape.evening);
    add(hash, shape.days);
    add(hash, shape.classes.join(u','));

    // Positions are the default layout's, whichever layout is shown.
    add(hash, QStringLiteral("[board]"));
    grid.for_each_data_cell([&](int r, int c) {
        const QString text = grid.text(r, c);
        const bool excluded = text == kExcludedText;
        // Ordinary lessons and empty fixed cells are skipped; an excluded cell counts whether
        // fixed or not.
        if (!excluded && !(grid.is_fixed(r, c) && !text.isEmpty())) return;
        add(hash, r);
        add(hash, c);
        add(hash, excluded ? QStringLiteral("x") : QStringLiteral("f"));
        add(hash, text);
    });
    return hash.result();
}

QByteArray schedule_inputs_digest(const OpenTimetable& tt) {
    StoreBatch file = tt.document().batch();
    // Must come before the read: the board already shows the new names, and the entries have to
    // agree with its fixed lessons.
    read_with_pending_renames(file, tt);
    return schedule_inputs_digest(read_schedule_inputs(file), tt);
}

// With no kept runs the answer is true; a single run with another digest makes it false.
bool kept_runs_stand_for(const OpenTimetable& tt, const QByteArray& digest) {
    for (const RunResult& run : tt.schedule_run_results) {
        if (run.made_from != digest) return false;
    }
    return true;
}

}  // namespace qinghe
