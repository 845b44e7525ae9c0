#include "setup/rename.h"

#include <algorithm>
#include <utility>

#include "setup/assignments.h"
#include "setup/name_check.h"
#include "setup/schedule_inputs.h"
#include "setup/subject_settings.h"
#include "setup/teacher_groups.h"
#include "store/item_store.h"
#include "timetable/board_restore.h"
#include "timetable/condition_kind.h"
#include "timetable/lesson_list.h"
#include "timetable/master_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace assignment_keys;

using namespace schedule_keys;
const QString kClassEnding = QStringLiteral(")班");
// Whose name a kind's reference is. 尽量同时与 is never offered by the window but the engine
// reads it, and its reference is a teacher as that of 尽量错开.
enum class PartnerName { None, Subject, Teacher };

PartnerName partner_name(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
            return PartnerName::Subject;
        case ConditionKind::TeachersApart:
        case ConditionKind::TeachersTogether:
            return PartnerName::Teacher;
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::MaxPerDay:
        case ConditionKind::Before:
        case ConditionKind::After:
        case ConditionKind::NotConsecutive:
        case ConditionKind::RefusedAt:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return PartnerName::None;
}

struct Names {
    const QString& from;
    const QString& to;
};

QString renamed(const QString& field, const Names& n) {
    return field == n.from ? n.to : field;
}

// A subject field of an assignment entry may carry the part-time mark the grid by teachers
// shows; the mark stays behind the new name.
QString renamed_subject(const QString& field, const Names& n) {
    if (field.endsWith(kPartTimeMark) && field.chopped(kPartTimeMark.size()) == n.from) {
        return n.to + kPartTimeMark;
    }
    return renamed(field, n);
}

// Every element of the text split at `separator` passes through `fn`; empty elements are kept,
// so a list keeps its exact form (a final ",", two separators in a row).
template <typename Fn>
QString map_split(const QString& text, QChar separator, Fn fn) {
    QStringList parts = text.split(separator);
    for (QString& p : parts) p = fn(p);
    return parts.join(separator);
}

// Names each followed by "," (or joined by ","): whole elements only. 兼职科目 lists a
// subject once per part-time cell, so a name may stand in such a list many times.
QString renamed_name_list(const QString& text, const Names& n) {
    return map_split(text, u',', [&](const QString& e) { return renamed(e, n); });
}

// A list that is a set of people (the roster, a group's members, the swap log): where the new
// name is listed already, the old one just leaves the list.
QString renamed_name_set(const QString& text, const Names& n) {
    QStringList parts = text.split(u',');
    if (!parts.contains(n.to)) return renamed_name_list(text, n);
    parts.removeAll(n.from);
    return parts.join(u',');
}

// A lesson cell: the subject or the teacher half, compared whole.
QString renamed_cell(const QString& text, RenameKind kind, const Names& n) {
    std::optional<Lesson> lesson = split_lesson(text);
    if (!lesson) return text;
    QString& part = kind == RenameKind::Subject ? lesson->subject : lesson->teacher;
    if (part != n.from) return text;
    part = n.to;
    return lesson_text(lesson->subject, lesson->teacher);
}

// "row,col,subject,teacher" records joined by "|".
QString renamed_schedule(const QString& text, RenameKind kind, const Names& n) {
    return map_split(text, u'|', [&](const QString& record) {
        QStringList f = record.split(u',');
        if (f.size() != 4) return record;
        QString& part = kind == RenameKind::Subject ? f[2] : f[3];
        part = renamed(part, n);
        return f.join(u',');
    });
}

// Entries of four blank-separated fields (class, subject, periods, "节") joined by ","; the
// unplaced items of a teacher and the entry list of an assignment value share the form.
// The subject is read as every reader of an entry reads it (AssignmentEntry::parse), so the
// full-width blank an input method left in an earlier version's entry does not hide it.
QString renamed_entries(const QString& text, const Names& n) {
    return map_split(text, u',', [&](const QString& entry) {
        QStringList f = entry.split(u' ');
        if (f.size() != 4) return entry;
        const QString subject = entered_name(NameKind::Subject, f[1]);
        const QString next = renamed_subject(subject, n);
        if (next != subject) f[1] = next;
        return f.join(u' ');
    });
}

// The weekly total, "|", the entries.
QString renamed_assignment_value(const QString& text, const Names& n) {
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0 || text.indexOf(u'|', bar + 1) >= 0) return text;
    return text.left(bar + 1) + renamed_entries(text.mid(bar + 1), n);
}

enum class ConditionFamily { Subject, Teacher, Klass };

// Records who "," kind "," reference "," flag joined by "|". A class record's who is the class,
// a blank and the subject; subjects and teachers also stand as the partner of some kinds.
QString renamed_conditions(const QString& text, ConditionFamily family, const Names& n) {
    return map_split(text, u'|', [&](const QString& record) {
        QStringList f = record.split(u',');
        if (f.size() < condition_keys::kTeacherRecordFields) return record;
        switch (family) {
            case ConditionFamily::Subject:
                f[0] = renamed(f[0], n);
                if (partner_name(parse_condition_kind(f[1])) == PartnerName::Subject) {
                    f[2] = renamed(f[2], n);
                }
                break;
            case ConditionFamily::Teacher:
                f[0] = renamed(f[0], n);
                if (partner_name(parse_condition_kind(f[1])) == PartnerName::Teacher) {
                    f[2] = renamed(f[2], n);
                }
                break;
            case ConditionFamily::Klass: {
                QStringList who = f[0].split(u' ');
                if (who.size() != 2) return record;
                who[1] = renamed(who[1], n);
                f[0] = who.join(u' ');
                break;
            }
        }
        return f.join(u',');
    });
}

// 科目条件优先级 keys: the subject alone, or subject, kind and reference run together, where the
// reference of the partner kinds is a subject too. The kind words mark where the names end.
QString renamed_priority_key(const QString& key, const Names& n) {
    if (key == n.from) return n.to;
    QString out = key;
    for (const QString& kind : subject_condition_kinds()) {
        if (out.startsWith(n.from + kind)) {
            out = n.to + out.mid(n.from.size());
            break;
        }
    }
    for (const ConditionKind kind : known_condition_kinds()) {
        if (partner_name(kind) != PartnerName::Subject) continue;
        const QString tail = condition_kind_text(kind) + n.from;
        if (out.size() > tail.size() && out.endsWith(tail)) {
            out = out.chopped(n.from.size()) + n.to;
            break;
        }
    }
    return out;
}

// A class text as the class-subject keys begin: a class name or the part-time pseudo-class.
bool is_class_text(const QString& text) {
    return text == kPartTimeClass ||
           (text.size() > kClassEnding.size() && text.endsWith(kClassEnding));
}

// Class text immediately followed by the subject (七(1)班语文, 兼职音乐).
QString renamed_class_subject(const QString& key, const Names& n) {
    if (!key.endsWith(n.from)) return key;
    const QString class_text = key.chopped(n.from.size());
    return is_class_text(class_text) ? class_text + n.to : key;
}

// 班级任课: class text, subject, "教师"; the class-head keys name no subject.
QString renamed_class_teacher_key(const QString& key, const Names& n) {
    if (key.endsWith(kClassHeadSuffix) || !key.endsWith(kTeacherSuffix)) return key;
    return renamed_class_subject(key.chopped(kTeacherSuffix.size()), n) + kTeacherSuffix;
}

// 各科周课时设置: "兼职" or a grade label and "年级", then the subject and "节数".
QString renamed_periods_key(const QString& key, const Names& n) {
    using subject_keys::kGradeSuffix;
    using subject_keys::kPeriodsSuffix;
    if (!key.endsWith(kPeriodsSuffix)) return key;
    const QString stem = key.chopped(kPeriodsSuffix.size());
    if (!stem.endsWith(n.from)) return key;
    const QString prefix = stem.chopped(n.from.size());
    const bool grade = prefix.size() > kGradeSuffix.size() && prefix.endsWith(kGradeSuffix);
    if (prefix != subject_keys::kPartTimeColumn && !grade) return key;
    return prefix + n.to + kPeriodsSuffix;
}

// "科目" followed by the row number (科目数 is the count); 0 for any other key.
int subject_row_number(const QString& key) {
    using subject_keys::kSubjectPrefix;
    if (!key.startsWith(kSubjectPrefix) || key.size() == kSubjectPrefix.size()) return 0;
    for (qsizetype i = kSubjectPrefix.size(); i < key.size(); ++i) {
        if (!key[i].isDigit()) return 0;
    }
    return key.mid(kSubjectPrefix.size()).toInt();
}

// ---------------------------------------------------------------------------------------------
// When the new name is in use already, the two names' items meet under one key. Each section
// joins them as what its value means, so nothing either name had is dropped.

// Lists whose elements are joined by "," (an element list may also end in ",").
QString joined_lists(const QString& kept, const QString& renamed) {
    if (kept.isEmpty()) return renamed;
    if (renamed.isEmpty()) return kept;
    return kept.endsWith(u',') ? kept + renamed : kept + u',' + renamed;
}

// Counts and sums: the 老师条件复杂度 rows, a course complexity, a subject's priority sum,
// weekly periods (the class keeps every period both subjects had).
QString summed(const QString& kept, const QString& renamed) {
    if (kept.isEmpty()) return renamed;
    if (renamed.isEmpty()) return kept;
    return QString::number(text_to_int(kept) + text_to_int(renamed));
}

// Two assignment values: the totals added, the entries of both.
QString joined_assignment_values(const QString& kept, const QString& renamed) {
    const QStringList a = kept.split(u'|');
    const QStringList b = renamed.split(u'|');
    if (a.size() != 2 || b.size() != 2) return joined_lists(kept, renamed);
    return summed(a[0], b[0]) + u'|' + joined_lists(a[1], b[1]);
}

// Values that can only be one (a class-subject's teacher, "已分配"): the one already there.
QString kept_value(const QString& kept, const QString&) {
    return kept;
}

template <typename Fn>
bool rewrite_values(StoreBatch& file, const QString& section, Fn fn) {
    bool written = true;
    for (const QString& key : file.keys(section)) {
        const QString value = file.read(section, key);
        const QString next = fn(key, value);
        if (next != value) written &= file.write(section, key, next);
    }
    return written;
}

// `merge` (new key, kept value, renamed value) joins two items that come to share a key.
template <typename KeyFn, typename MergeFn>
bool rewrite_keys(StoreBatch& file, const QString& section, KeyFn fn, MergeFn merge) {
    bool written = true;
    for (const QString& key : file.keys(section)) {
        const QString next = fn(key);
        if (next == key) continue;
        written &=
            file.rename_key(section, key, next, [&](const QString& kept, const QString& renamed) {
                return merge(next, kept, renamed);
            });
    }
    return written;
}

template <typename KeyFn>
bool rewrite_keys(StoreBatch& file, const QString& section, KeyFn fn,
                  QString (*merge)(const QString&, const QString&)) {
    return rewrite_keys(file, section, fn,
                        [merge](const QString&, const QString& kept, const QString& renamed) {
                            return merge(kept, renamed);
                        });
}

// 科目设置: a subject that takes the name of another row is that subject now, so its row goes
// and the rows below move up; otherwise the row's value takes the new name.
bool rename_subject_rows(StoreBatch& file, const Names& n) {
    using subject_keys::kSubjectCount;
    using subject_keys::kSubjectsSection;
    QList<std::pair<int, QString>> rows;  // row number, key
    for (const QString& key : file.keys(kSubjectsSection)) {
        if (const int number = subject_row_number(key)) rows.append({number, key});
    }
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (const auto& row : rows) names.append(file.read(kSubjectsSection, row.second));
    if (!names.contains(n.to)) {
        return rewrite_values(file, kSubjectsSection, [&](const QString& key, const QString& v) {
            return subject_row_number(key) ? renamed(v, n) : v;
        });
    }
    const qsizetype dropped = names.removeAll(n.from);
    if (dropped == 0) return true;
    bool written = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& key = rows[i].second;
        if (i < names.size()) {
            if (file.read(kSubjectsSection, key) != names[i])
                written &= file.write(kSubjectsSection, key, names[i]);
        } else {
            written &= file.remove_key(kSubjectsSection, key);
        }
    }
    const QString count = file.read(kSubjectsSection, kSubjectCount);
    if (!count.isEmpty()) {
        written &= file.write(kSubjectsSection, kSubjectCount,
                              QString::number(std::max(0, text_to_int(count) - int(dropped))));
    }
    return written;
}

bool rename_subject_in_file(StoreBatch& file, const Names& n) {
    using namespace condition_keys;
    bool w = true;
    w &= rewrite_values(file, kSchedule, [&](const QString& key, const QString& value) {
        if (key != kPlaced && key != kHandPlaced) return value;
        return renamed_schedule(value, RenameKind::Subject, n);
    });
    w &= rewrite_values(file, kUnplaced, [&](const QString& key, const QString& value) {
        return key == kUnplacedTotal ? value : renamed_entries(value, n);
    });
    w &= rewrite_values(file, kConditions, [&](const QString& key, const QString& value) {
        if (key == kSubjectList) return renamed_conditions(value, ConditionFamily::Subject, n);
        if (key == kClassList) return renamed_conditions(value, ConditionFamily::Klass, n);
        return value;
    });
    // The subject's own key sums its priorities; two conditions that became one keep the
    // higher priority of the two.
    w &= rewrite_keys(
        file, kSubjectPriority, [&](const QString& key) { return renamed_priority_key(key, n); },
        [&](const QString& key, const QString& kept, const QString& renamed) {
            if (key == n.to) return summed(kept, renamed);
            return text_to_int(renamed) > text_to_int(kept) ? renamed : kept;
        });
    w &= rewrite_values(file, kAssignments, [&](const QString& key, const QString& value) {
        if (key == kRoster || key == kTeacherCount) return value;
        return renamed_assignment_value(value, n);
    });
    // Nothing reads the class-subject teachers back; the assignment saves rebuild them from the
    // entries, which keep both teachers.
    w &= rewrite_keys(
        file, kClassTeachers, [&](const QString& key) { return renamed_class_teacher_key(key, n); },
        kept_value);
    w &= rewrite_keys(
        file, kAllocation, [&](const QString& key) { return renamed_class_subject(key, n); },
        kept_value);
    w &= rename_subject_rows(file, n);
    w &= rewrite_keys(
        file, kSubjectPeriods, [&](const QString& key) { return renamed_periods_key(key, n); },
        summed);
    w &= rewrite_values(
        file, subject_keys::kPartTimeSection, [&](const QString& key, const QString& value) {
            return key == subject_keys::kPartTimeKey ? renamed_name_list(value, n) : value;
        });
    return w;
}

// 教师任课设置: the roster, its count when two names became one, and the teachers' keys.
bool rename_teacher_assignments(StoreBatch& file, const Names& n) {
    bool w = true;
    const QString roster = file.read(kAssignments, kRoster);
    const QString next = renamed_name_set(roster, n);
    if (next != roster) {
        w &= file.write(kAssignments, kRoster, next);
        const QString count = file.read(kAssignments, kTeacherCount);
        const qsizetype listed = parse_name_list(next).size();
        if (listed < parse_name_list(roster).size() && !count.isEmpty()) {
            w &= file.write(kAssignments, kTeacherCount, QString::number(listed));
        }
    }
    w &= rewrite_keys(
        file, kAssignments,
        [&](const QString& key) {
            return key == kRoster || key == kTeacherCount ? key : renamed(key, n);
        },
        joined_assignment_values);
    return w;
}

bool rename_teacher_in_file(StoreBatch& file, const Names& n) {
    using namespace condition_keys;
    bool w = true;
    w &= rewrite_values(file, kSchedule, [&](const QString& key, const QString& value) {
        if (key != kPlaced && key != kHandPlaced) return value;
        return renamed_schedule(value, RenameKind::Teacher, n);
    });
    w &= rewrite_keys(
        file, kUnplaced,
        [&](const QString& key) { return key == kUnplacedTotal ? key : renamed(key, n); },
        joined_lists);
    w &= rewrite_values(file, kConditions, [&](const QString& key, const QString& value) {
        return key == kTeacherList ? renamed_conditions(value, ConditionFamily::Teacher, n) : value;
    });
    w &= rewrite_keys(
        file, kTeacherConditionCount, [&](const QString& key) { return renamed(key, n); }, summed);
    w &= rename_teacher_assignments(file, n);
    w &= rewrite_values(file, kClassTeachers,
                        [&](const QString&, const QString& value) { return renamed(value, n); });
    w &= rewrite_keys(
        file, kComplexity, [&](const QString& key) { return renamed(key, n); }, summed);
    w &= rewrite_values(
        file, group_keys::kMembersSection,
        [&](const QString&, const QString& value) { return renamed_name_set(value, n); });
    return w;
}

// The unplaced lessons: a teacher who takes the name of one with an entry of his own joins
// that entry, as the file's keys do.
void rename_lesson_entries(QList<LessonEntry>& entries, RenameKind kind, const Names& n) {
    if (kind == RenameKind::Subject) {
        for (LessonEntry& e : entries) e.subject = renamed_entries(e.subject, n);
        return;
    }
    LessonEntry* kept = nullptr;
    for (LessonEntry& e : entries) {
        if (e.teacher == n.to) {
            kept = &e;
            break;
        }
    }
    for (qsizetype i = 0; i < entries.size();) {
        LessonEntry& e = entries[i];
        if (e.teacher != n.from) {
            ++i;
        } else if (!kept) {
            e.teacher = n.to;
            kept = &e;
            ++i;
        } else {
            kept->subject = joined_lists(kept->subject, e.subject);
            entries.removeAt(i);
        }
    }
}

bool new_name_allowed(RenameKind kind, const QString& new_name) {
    if (kind == RenameKind::Subject) {
        // The subject grid's totals row is no subject; its word must not travel as one.
        return !check_name(NameKind::Subject, new_name) && new_name != subject_keys::kTotalsLabel;
    }
    // The check also refuses the names that are keys beside the teachers' own.
    return !check_name(NameKind::Teacher, new_name);
}

}  // namespace

QString rename_entry(const QString& old_name, const QString& new_name) {
    return old_name + u'@' + new_name;
}

void rename_on_board(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                     const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return;
    const Names n{old_name, new_name};
    MasterGrid& grid = tt.grid;
    const auto hold = grid.hold_changes();
    grid.for_each_data_cell([&](int r, int c) {
        const QString text = grid.text(r, c);
        const QString next = renamed_cell(text, kind, n);
        if (next != text) grid.set_text(r, c, next);
    });
    // The copies of the board that are put back later must not bring the old name back: the
    // lesson filter's snapshot, the stored runs and the tally of lessons still to place.
    for (QString& text : tt.master_grid_snapshot) text = renamed_cell(text, kind, n);
    for (RunResult& run : tt.schedule_run_results) {
        run.cells = renamed_schedule(run.cells, kind, n);
        rename_lesson_entries(run.unplaced_lessons, kind, n);
    }
    rename_lesson_entries(tt.lesson_list, kind, n);
    for (LessonEntry& item : tt.teacher_assignment_list) {
        QString& name = kind == RenameKind::Subject ? item.subject : item.teacher;
        name = renamed(name, n);
    }
    if (kind == RenameKind::Teacher)
        tt.swap_logs.set_teachers(renamed_name_set(tt.swap_logs.teachers(), n));
    // The board on screen is painted once and kept: without being told it would go on showing
    // the old name until something else happens to repaint it.
}

void rename_in_timetable(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                         const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return;
    // A name the stored forms cannot hold would be split apart in the file; the windows refuse
    // it before it gets here, and it is never queued.
    if (!new_name_allowed(kind, new_name)) return;
    // Nor does the totals row's word pass for a subject being renamed.
    if (kind == RenameKind::Subject && old_name == subject_keys::kTotalsLabel) return;
    // A run kept for the next request is renamed with the board, and stands for the school as
    // it did, unless the new name is one the timetable holds already: two names made one may
    // put one teacher in two classes at once in the kept cells.
    const bool runs_carried = !tt.schedule_run_results.isEmpty() &&
                              kept_runs_stand_for(tt, schedule_inputs_digest(tt)) &&
                              !name_still_held(tt, kind, new_name);
    // Queued before the board changes: the views that follow the board read the names beside
    // it from the file with the queue applied, and must find the new one there.
    QStringList& pending =
        kind == RenameKind::Subject ? tt.pending_subject_renames : tt.pending_teacher_renames;
    pending.append(rename_entry(old_name, new_name));
    rename_on_board(tt, kind, old_name, new_name);
    if (runs_carried) {
        const QByteArray now = schedule_inputs_digest(tt);
        for (RunResult& run : tt.schedule_run_results) run.made_from = now;
    }
    // The file takes the new name with the next save.
    tt.mark_changed();
}

bool rename_in_file(StoreBatch& file, RenameKind kind, const QString& old_name,
                    const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return true;
    if (file.state() != StoreState::Readable) return false;
    if (!new_name_allowed(kind, new_name)) return false;
    const Names n{old_name, new_name};
    return kind == RenameKind::Subject ? rename_subject_in_file(file, n)
                                       : rename_teacher_in_file(file, n);
}

bool apply_pending_renames(StoreBatch& file, RenameKind kind, QStringList& pending) {
    bool written = true;
    for (const QString& entry : pending) {
        const QStringList parts = entry.split(u'@');
        if (parts.size() == 2) written &= rename_in_file(file, kind, parts[0], parts[1]);
    }
    pending.clear();
    return written;
}

bool name_still_held(const OpenTimetable& tt, RenameKind kind, const QString& name) {
    if (name.isEmpty()) return false;
    auto names_it = [&](const QString& subject, const QString& teacher) {
        return (kind == RenameKind::Subject ? subject : teacher) == name;
    };
    bool on_board = false;
    tt.grid.for_each_data_cell([&](int r, int c) {
        const auto lesson = split_lesson(tt.grid.text(r, c));
        on_board = on_board || (lesson && names_it(lesson->subject, lesson->teacher));
    });
    if (on_board) return true;
    for (const LessonEntry& entry : tt.lesson_list) {
        for (const UnplacedItem& item : unplaced_items(entry)) {
            if (names_it(item.subject, entry.teacher)) return true;
        }
    }
    StoreBatch file = tt.document().batch();
    if (file.state() != StoreState::Readable) return false;
    read_with_pending_renames(file, tt);
    // Nor do the unplaced lessons of a teacher off the roster, which an earlier version left in
    // the file: the next save lets them go with nothing else of his.
    drop_unplaced_lessons_off_roster(file);
    // The rename itself tells where the name stands: whatever it would rewrite holds the name.
    const QString before = file.plain_text();
    const QString probe = name + QStringLiteral("甲");
    return rename_in_file(file, kind, name, probe) && file.plain_text() != before;
}

void read_with_pending_renames(StoreBatch& file, const OpenTimetable& tt) {
    QStringList subjects = tt.pending_subject_renames;
    QStringList teachers = tt.pending_teacher_renames;
    apply_pending_renames(file, RenameKind::Subject, subjects);
    apply_pending_renames(file, RenameKind::Teacher, teachers);
}

StoreBatch read_with_pending_renames(const OpenTimetable& tt) {
    StoreBatch file = tt.document().batch();
    read_with_pending_renames(file, tt);
    return file;
}

StoreBatch read_with_pending_renames(const OpenTimetable& tt, RenameKind kind) {
    StoreBatch file = tt.document().batch();
    QStringList pending =
        kind == RenameKind::Subject ? tt.pending_subject_renames : tt.pending_teacher_renames;
    apply_pending_renames(file, kind, pending);
    return file;
}

}  // namespace qinghe
