/*
 * Turns teaching assignments into the texts a timetable file stores and back, and saves them from
 * either of two grids. The readers split a teacher's value into a total and entries, and both
 * saves rebuild the assignment sections of a StoreBatch from a grid without committing it.
 * Committing is a later step: it writes the batch, takes over the rename queue and then removes
 * from the open timetable the unplaced lessons whose assignment is gone. That order matters,
 * because the comparison reads the batch together with the renames still waiting. Deleting the
 * settings ends in the same removal, with an empty roster to compare against.
 */
#include "setup/assignments.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "platform/prompts.h"
#include "setup/name_check.h"
#include "setup/rename.h"
#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/board_restore.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

using namespace assignment_keys;

namespace {

const QChar kSpace = u' ';

// The store has no single-item delete, so the section is dropped and its class heads, which
// the class-head window owns, are written back before the saves add their own keys.
void rebuild_class_teachers_keeping_heads(StoreBatch& file) {
    QList<std::pair<QString, QString>> heads;
    // "七(1)班班主任教师" ends in the class-head suffix and is carried over; "七(1)班语文教师" does not and
    // goes with the section, so a subject whose teacher was taken away leaves no stale key.
    for (const QString& key : file.keys(kClassTeachers)) {
        if (key.endsWith(kClassHeadSuffix)) heads.append({key, file.read(kClassTeachers, key)});
    }
    file.write(kClassTeachers);
    for (const auto& [key, value] : heads) file.write(kClassTeachers, key, value);
}

// Class and subject run together without a separator: 七(1)班 and 语文 give the key "七(1)班语文" in the
// allocation section and "七(1)班语文教师" in the class-teacher section. Both saves go through here, so
// the two sections stay in step.
void write_class_subject_keys(StoreBatch& file, const QString& class_text, const QString& subject,
                              const QString& teacher) {
    file.write(kAllocation, class_text + subject, kAllocated);
    file.write(kClassTeachers, class_text + subject + kTeacherSuffix, teacher);
}

}  // namespace

int AssignmentEntry::period_count() const {
    return text_to_int(periods);
}

// Empty periods still leave their place, as in "七(1)班 语文  节" with two blanks in a row. The text
// keeps its three blanks, so parse takes it back.
QString AssignmentEntry::text() const {
    return class_name + kSpace + subject + kSpace + periods + QStringLiteral(" 节");
}

std::optional<AssignmentEntry> AssignmentEntry::parse(const QString& text) {
    // Counts blanks, not filled fields, so an entry with empty periods passes. The fourth field is
    // not compared with "节".
    if (text.count(kSpace) != 3) return std::nullopt;
    return fields_of(text);
}

AssignmentEntry AssignmentEntry::fields_of(const QString& text) {
    // Empty parts are kept in the split, so periods stay at index 2 even when a field before them
    // is empty. For "七(1)班 语文" the periods come out empty.
    const QStringList f = text.split(kSpace);
    return AssignmentEntry{entered_class_name(f.value(0)),
                           entered_name(NameKind::Subject, f.value(1)), f.value(2)};
}

QString TeacherAssignmentValue::text() const {
    QStringList parts;
    parts.reserve(entries.size());
    for (const AssignmentEntry& e : entries) parts.append(e.text());
    return total + u'|' + parts.join(u',');
}

std::optional<TeacherAssignmentValue> TeacherAssignmentValue::parse(const QString& text) {
    const QStringList halves = text.split(u'|');
    // An empty text splits into one empty half and is refused here, so a blank value gives
    // nothing, while "12|" gives a total with no entries.
    if (halves.size() != 2) return std::nullopt;
    TeacherAssignmentValue v;
    v.total = halves[0];
    // The save by teachers ends its list with ",", which yields an empty last element; it has no
    // blanks, so parse drops it.
    for (const QString& element : halves[1].split(u',')) {
        if (auto e = AssignmentEntry::parse(element)) v.entries.append(*e);
    }
    return v;
}

QStringList parse_name_list(const QString& text) {
    return text.split(u',', Qt::SkipEmptyParts);
}

QStringList read_subject_names(const StoreBatch& file) {
    using namespace subject_keys;
    QStringList names;
    const int count = text_to_int(file.read(kSubjectsSection, kSubjectCount));
    for (int i = 1; i <= count; ++i) {
        names.append(file.read(kSubjectsSection, kSubjectPrefix + QString::number(i)));
    }
    return names;
}

QStringList read_roster(const StoreBatch& file) {
    return parse_name_list(file.read(kAssignments, kRoster));
}

std::optional<TeacherAssignmentValue> read_teacher_assignments(const StoreBatch& file,
                                                               const QString& teacher) {
    if (teacher.isEmpty()) return std::nullopt;
    return TeacherAssignmentValue::parse(file.read(kAssignments, teacher));
}

QString class_subject_periods_key(const QString& class_text, const QString& subject) {
    if (class_text == kPartTimeClass) return kPartTimeClass + subject + QStringLiteral("节数");
    // 七(1)班 is cut at index 1 to "七", giving "七年级语文节数", so all classes of a grade share one number
    // of periods. A text without "(" is used whole.
    const qsizetype paren = class_text.indexOf(u'(');
    const QString grade = paren < 0 ? class_text : class_text.left(paren);
    return grade + QStringLiteral("年级") + subject + QStringLiteral("节数");
}

QString stored_subject_periods(const StoreBatch& file, const QString& class_text,
                               const QString& subject) {
    return file.read(kSubjectPeriods, class_subject_periods_key(class_text, subject));
}

QString AssignmentClassLayout::teacher(int row, int column) const {
    if (row < 0 || row >= teachers.size()) return {};
    return teachers[row].value(column);
}

void save_assignments_from_class_layout(StoreBatch& file, const AssignmentClassLayout& grid) {
    // The sections holding weekly periods are not dropped, as the loop below still reads them. The
    // roster is built from the filled cells alone, so a teacher who stands in no cell is gone from
    // the file after this save.
    file.write(kAssignments);
    file.write(kAssignments, kRoster, QString());
    rebuild_class_teachers_keeping_heads(file);
    file.write(kAllocation);

    struct Value {
        QString total;
        QStringList entries;
    };
    // The hash has no order of its own, so this list keeps the teachers in the order they first
    // appear, row by row and left to right.
    QStringList roster;
    QHash<QString, Value> values;

    for (int r = 0; r < grid.subjects.size(); ++r) {
        const QString& subject = grid.subjects[r];
        for (int c = 0; c < grid.columns.size(); ++c) {
            const QString teacher = grid.teacher(r, c);
            if (teacher.isEmpty()) continue;
            const QString& class_text = grid.columns[c];
            write_class_subject_keys(file, class_text, subject, teacher);

            const QString periods = stored_subject_periods(file, class_text, subject);
            const QString entry = AssignmentEntry{class_text, subject, periods}.text();
            auto it = values.find(teacher);
            if (it == values.end()) {
                roster.append(teacher);
                // The first entry's periods stand as the total just as stored, empty or not.
                it = values.insert(teacher, Value{periods, {entry}});
            } else {
                // With a first entry of "5" and a second of "4" the total goes from "5" to "9". A
                // teacher with a single entry never gets here and keeps the stored text
                // unconverted.
                it->total = QString::number(text_to_int(it->total) + text_to_int(periods));
                it->entries.append(entry);
            }
        }
    }

    // Each teacher's key first appears in roster order, after the emptied roster key.
    qsizetype most_entries = 0;
    // Two teachers 甲 and 乙 give "甲,乙,"; read_roster skips the empty piece after the last comma.
    QString roster_text;
    for (const QString& name : roster) {
        const Value& v = values[name];
        file.write(kAssignments, name, v.total + u'|' + v.entries.join(u','));
        most_entries = std::max(most_entries, v.entries.size());
        roster_text += name + u',';
    }
    file.write(kAssignments, kTeacherCount, QString::number(roster.size()));
    file.write(kAssignments, kRoster, roster_text);
    file.write(kMaxSubjects, kMaxSubjectsKey, QString::number(most_entries));
}

void save_assignments_from_class_layout(StoreBatch& file, QStringList& pending_teacher_renames,
                                        const AssignmentClassLayout& grid) {
    // The list is emptied here, so a caller that may yet fail to commit passes a copy of the queue
    // and hands that copy to commit_assignment_save.
    apply_pending_renames(file, RenameKind::Teacher, pending_teacher_renames);
    save_assignments_from_class_layout(file, grid);
}

void save_assignments_from_teacher_layout(StoreBatch& file, QStringList& pending_teacher_renames,
                                          const AssignmentTeacherLayout& grid) {
    apply_pending_renames(file, RenameKind::Teacher, pending_teacher_renames);

    file.write(kAssignments);
    file.write(kAllocation);
    file.write(kAssignments, kRoster, QString());
    rebuild_class_teachers_keeping_heads(file);
    file.write(kComplexity);

    QStringList roster;
    for (const AssignmentTeacherRow& row : grid.rows) {
        // A row without a name is skipped together with its cells. A named row with no entries
        // stays in the roster with just its total and "|", unlike in the save by classes.
        if (row.name.isEmpty()) continue;
        roster.append(row.name);
        QString entries;
        int complexity = 0;
        for (const QString& cell : row.cells) {
            QString entry = cell;
            // "兼职 音乐(兼) 2 节" is stored as "兼职 音乐 2 节". The cell itself stays untouched, because
            // the test for part-time work below looks for the mark there.
            entry.remove(kPartTimeMark);
            if (entry.isEmpty()) continue;
            // A cell that is not quite an entry still keeps its class and subject.
            const AssignmentEntry f = AssignmentEntry::fields_of(entry);
            write_class_subject_keys(file, f.class_name, f.subject, row.name);
            entries += entry + u',';
            // Part-time work weighs nothing in the scheduler's ordering of the teachers.
            if (!cell.contains(kPartTimeMark)) {
                // An entry of 5 periods in a subject with priority 3 adds 8. The priority section
                // is not among those dropped above, so it can still be read.
                complexity +=
                    text_to_int(f.periods) + text_to_int(file.read(kSubjectPriority, f.subject));
            }
        }
        // The total is taken from the row as it stands and not added up from the entries.
        file.write(kAssignments, row.name, row.total + u'|' + entries);
        file.write(kComplexity, row.name, QString::number(complexity));
    }

    file.write(kAssignments, kTeacherCount, QString::number(roster.size()));
    file.write(kAssignments, kRoster, roster.join(u','));
    // Here the width of the grid is stored, empty columns included, where the save by classes
    // stores the largest number of entries a teacher has.
    file.write(kMaxSubjects, kMaxSubjectsKey, QString::number(grid.entry_columns));
}

void drop_unplaced_lessons_of_gone_assignments(OpenTimetable& tt, const StoreBatch& saved) {
    // The renames are applied to a copy for the comparison alone; nothing from it is committed.
    StoreBatch file = saved;
    read_with_pending_renames(file, tt);
    QSet<QString> assigned;
    for (const QString& teacher : read_roster(file)) {
        const std::optional<TeacherAssignmentValue> value = read_teacher_assignments(file, teacher);
        if (!value) continue;
        for (const AssignmentEntry& e : value->entries) {
            // Periods are left out of the key, so an assignment whose number of periods changed
            // still counts as held. The line break keeps the three names from running into one
            // another.
            assigned.insert(teacher + u'\n' + e.class_name + u'\n' + e.subject);
        }
    }
    bool dropped = false;
    // Runs from the end because removeAt shifts the later entries down; the indexes still to visit
    // are not affected.
    for (qsizetype i = tt.lesson_list.size() - 1; i >= 0; --i) {
        LessonEntry& entry = tt.lesson_list[i];
        QStringList kept;
        for (const QString& item : entry.subject.split(u',', Qt::SkipEmptyParts)) {
            const std::optional<AssignmentEntry> e = AssignmentEntry::parse(item);
            // An item that does not parse names no assignment to compare, so it is kept.
            if (e &&
                !assigned.contains(entry.teacher + u'\n' + e->class_name + u'\n' + e->subject)) {
                // With 12 unplaced periods, dropping a 5-period lesson leaves 7; with 3 it stops
                // at 0.
                tt.unplaced_period_count =
                    std::max(0, tt.unplaced_period_count - e->period_count());
                dropped = true;
                continue;
            }
            kept.append(item);
        }
        if (kept.isEmpty()) {
            tt.lesson_list.removeAt(i);
        } else {
            entry.subject = kept.join(u',');
        }
    }
    // The file keeps the old unplaced list until the timetable is saved, and would bring the
    // lessons back at the next opening: leaving unsaved asks first.
    if (dropped) tt.mark_changed();
    tt.show_period_status();
}

bool commit_assignment_save(OpenTimetable& tt, StoreBatch& file,
                            const QStringList& pending_teacher_renames) {
    // The roster is written now, not at the timetable's save: the unplaced lessons of a teacher
    // it no longer names go with it, for nothing could place them. Their
    // lessons leave the open timetable below, with every other gone assignment's.
    if (!drop_unplaced_lessons_off_roster(file).written || !file.commit()) {
        // Up to here only the batch has been changed, so returning leaves the rename queue and the
        // lesson list of the open timetable as they were.
        prompts().information(kAssignmentsNotSaved + tt.current_timetable_path(), QString());
        return false;
    }
    // The queue is settled before the comparison, which reads the file with what still waits.
    tt.pending_teacher_renames = pending_teacher_renames;
    drop_unplaced_lessons_of_gone_assignments(tt, file);
    return true;
}

bool delete_assignment_settings(OpenTimetable& tt) {
    if (!pass_lock_guard(tt, LockMessage::Command)) return false;
    if (!tt.is_open()) return false;
    // The steps below work on a batch of their own and stop at the first failure with commit last,
    // so a failed step means the commit is not attempted.
    StoreBatch file = tt.document().batch();
    // The user is told nothing on success, so a file that kept the assignments must say so.
    const bool deleted = file.write(kAssignments) && file.write(kAllocation) &&
                         drop_unplaced_lessons_off_roster(file).written && file.commit();
    if (!deleted) {
        prompts().information(kAssignmentsNotDeleted, QString());
        return false;
    }
    // With no assignment left, no unplaced lesson is anyone's to place.
    drop_unplaced_lessons_of_gone_assignments(tt, file);
    return true;
}

}  // namespace qinghe
