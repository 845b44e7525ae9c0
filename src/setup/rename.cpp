#include "setup/rename.h"

#include "app/open_timetable.h"
#include "board/master_grid.h"
#include "scheduling/condition_records.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "store/item_store.h"

namespace qinghe {
namespace {

using namespace assignment_keys;

// Sections and keys the file builds from names, beside those the assignment and condition
// modules already name.
const QString kSchedule = QStringLiteral("课程表");
const QString kPlacedKey = QStringLiteral("已排课表");
const QString kHandPlacedKey = QStringLiteral("手工排课");
const QString kUnplaced = QStringLiteral("未排课程");
const QString kUnplacedTotalKey = QStringLiteral("未排总节数");
const QString kSubjects = QStringLiteral("科目设置");
const QString kSubjectKeyPrefix = QStringLiteral("科目");
const QString kPartTimeSubjects = QStringLiteral("兼职科目");
const QString kPartTimeKey = QStringLiteral("兼职");
const QString kGroupMembers = QStringLiteral("老师分组");
const QString kPeriodsSuffix = QStringLiteral("节数");
const QString kGradeSuffix = QStringLiteral("年级");
const QString kClassEnding = QStringLiteral(")班");
const QString kTotalsRow = QStringLiteral("总节数");

// Subject condition kinds, as the priority keys run them together with who and reference.
const QStringList kSubjectKinds = {
    QStringLiteral("一节课不超过"),     QStringLiteral("一天不超过"),  QStringLiteral("排在前"),
    QStringLiteral("排在后"),           QStringLiteral("不连排"),      QStringLiteral("不排在"),
    QStringLiteral("同一班一天内错开"), QStringLiteral("同节课内错开")};
// Kinds whose reference is another subject or another teacher.
const QStringList kSubjectPartnerKinds = {QStringLiteral("同一班一天内错开"),
                                          QStringLiteral("同节课内错开")};
const QStringList kTeacherPartnerKinds = {QStringLiteral("尽量错开"), QStringLiteral("尽量同时与")};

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

// Names each followed by "," (or joined by ","): whole elements only.
QString renamed_name_list(const QString& text, const Names& n) {
    return map_split(text, u',', [&](const QString& e) { return renamed(e, n); });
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
QString renamed_entries(const QString& text, const Names& n) {
    return map_split(text, u',', [&](const QString& entry) {
        QStringList f = entry.split(u' ');
        if (f.size() != 4) return entry;
        f[1] = renamed_subject(f[1], n);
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
                if (kSubjectPartnerKinds.contains(f[1])) f[2] = renamed(f[2], n);
                break;
            case ConditionFamily::Teacher:
                f[0] = renamed(f[0], n);
                if (kTeacherPartnerKinds.contains(f[1])) f[2] = renamed(f[2], n);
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
    for (const QString& kind : kSubjectKinds) {
        if (out.startsWith(n.from + kind)) {
            out = n.to + out.mid(n.from.size());
            break;
        }
    }
    for (const QString& kind : kSubjectPartnerKinds) {
        const QString tail = kind + n.from;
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
    if (!key.endsWith(kPeriodsSuffix)) return key;
    const QString stem = key.chopped(kPeriodsSuffix.size());
    if (!stem.endsWith(n.from)) return key;
    const QString prefix = stem.chopped(n.from.size());
    const bool grade = prefix.size() > kGradeSuffix.size() && prefix.endsWith(kGradeSuffix);
    if (prefix != kPartTimeClass && !grade) return key;
    return prefix + n.to + kPeriodsSuffix;
}

// "科目" followed by the row number; 科目数 is a count.
bool is_subject_row_key(const QString& key) {
    if (!key.startsWith(kSubjectKeyPrefix) || key.size() == kSubjectKeyPrefix.size()) return false;
    for (qsizetype i = kSubjectKeyPrefix.size(); i < key.size(); ++i) {
        if (!key[i].isDigit()) return false;
    }
    return true;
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

template <typename Fn>
bool rewrite_keys(StoreBatch& file, const QString& section, Fn fn) {
    bool written = true;
    for (const QString& key : file.keys(section)) {
        const QString next = fn(key);
        if (next != key) written &= file.rename_key(section, key, next);
    }
    return written;
}

bool rename_subject_in_file(StoreBatch& file, const Names& n) {
    using namespace condition_keys;
    bool w = true;
    w &= rewrite_values(file, kSchedule, [&](const QString& key, const QString& value) {
        if (key != kPlacedKey && key != kHandPlacedKey) return value;
        return renamed_schedule(value, RenameKind::Subject, n);
    });
    w &= rewrite_values(file, kUnplaced, [&](const QString& key, const QString& value) {
        return key == kUnplacedTotalKey ? value : renamed_entries(value, n);
    });
    w &= rewrite_values(file, kConditions, [&](const QString& key, const QString& value) {
        if (key == kSubjectList) return renamed_conditions(value, ConditionFamily::Subject, n);
        if (key == kClassList) return renamed_conditions(value, ConditionFamily::Klass, n);
        return value;
    });
    w &= rewrite_keys(file, kSubjectPriority,
                      [&](const QString& key) { return renamed_priority_key(key, n); });
    w &= rewrite_values(file, kAssignments, [&](const QString& key, const QString& value) {
        if (key == kRoster || key == kTeacherCount) return value;
        return renamed_assignment_value(value, n);
    });
    w &= rewrite_keys(file, kClassTeachers,
                      [&](const QString& key) { return renamed_class_teacher_key(key, n); });
    w &= rewrite_keys(file, kAllocation,
                      [&](const QString& key) { return renamed_class_subject(key, n); });
    w &= rewrite_values(file, kSubjects, [&](const QString& key, const QString& value) {
        return is_subject_row_key(key) ? renamed(value, n) : value;
    });
    w &= rewrite_keys(file, kSubjectPeriods,
                      [&](const QString& key) { return renamed_periods_key(key, n); });
    w &= rewrite_values(file, kPartTimeSubjects, [&](const QString& key, const QString& value) {
        return key == kPartTimeKey ? renamed_name_list(value, n) : value;
    });
    return w;
}

bool rename_teacher_in_file(StoreBatch& file, const Names& n) {
    using namespace condition_keys;
    bool w = true;
    w &= rewrite_values(file, kSchedule, [&](const QString& key, const QString& value) {
        if (key != kPlacedKey && key != kHandPlacedKey) return value;
        return renamed_schedule(value, RenameKind::Teacher, n);
    });
    w &= rewrite_keys(file, kUnplaced, [&](const QString& key) {
        return key == kUnplacedTotalKey ? key : renamed(key, n);
    });
    w &= rewrite_values(file, kConditions, [&](const QString& key, const QString& value) {
        return key == kTeacherList ? renamed_conditions(value, ConditionFamily::Teacher, n) : value;
    });
    w &= rewrite_keys(file, kTeacherConditionCount,
                      [&](const QString& key) { return renamed(key, n); });
    w &= rewrite_values(file, kAssignments, [&](const QString& key, const QString& value) {
        return key == kRoster ? renamed_name_list(value, n) : value;
    });
    w &= rewrite_keys(file, kAssignments, [&](const QString& key) {
        return key == kRoster || key == kTeacherCount ? key : renamed(key, n);
    });
    w &= rewrite_values(file, kClassTeachers,
                        [&](const QString&, const QString& value) { return renamed(value, n); });
    w &= rewrite_keys(file, kComplexity, [&](const QString& key) { return renamed(key, n); });
    w &= rewrite_values(file, kGroupMembers, [&](const QString&, const QString& value) {
        return renamed_name_list(value, n);
    });
    return w;
}

void rename_lesson_entries(QList<LessonEntry>& entries, RenameKind kind, const Names& n) {
    for (LessonEntry& e : entries) {
        if (kind == RenameKind::Teacher) {
            e.teacher = renamed(e.teacher, n);
        } else {
            e.subject = renamed_entries(e.subject, n);
        }
    }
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
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) {
            const QString text = grid.text(r, c);
            const QString next = renamed_cell(text, kind, n);
            if (next != text) grid.set_text(r, c, next);
        }
    }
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
        tt.teacher_swap_log = renamed_name_list(tt.teacher_swap_log, n);
}

void rename_in_timetable(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                         const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return;
    // A name the stored forms cannot hold would be split apart in the file; the windows refuse
    // it before it gets here, and it is never queued.
    const NameKind name_kind = kind == RenameKind::Subject ? NameKind::Subject : NameKind::Teacher;
    if (check_name(name_kind, new_name)) return;
    // The subject grid's totals row is no subject; its word must not travel as one.
    if (kind == RenameKind::Subject && (old_name == kTotalsRow || new_name == kTotalsRow)) return;
    rename_on_board(tt, kind, old_name, new_name);
    QStringList& pending =
        kind == RenameKind::Subject ? tt.pending_subject_renames : tt.pending_teacher_renames;
    pending.append(rename_entry(old_name, new_name));
}

bool rename_in_file(StoreBatch& file, RenameKind kind, const QString& old_name,
                    const QString& new_name) {
    if (old_name.isEmpty() || new_name.isEmpty() || old_name == new_name) return true;
    if (file.state() != StoreState::Readable) return false;
    const NameKind name_kind = kind == RenameKind::Subject ? NameKind::Subject : NameKind::Teacher;
    if (check_name(name_kind, new_name)) return false;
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

}  // namespace qinghe
