#include "setup/teacher_assignment_list.h"

#include <QHash>

#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

struct RosterTeacher {
    QString name;
    QList<AssignmentEntry> entries;
};

// The roster's values read once; a name whose value does not hold exactly one "|" has none.
QList<RosterTeacher> read_assignments(const StoreBatch& file) {
    QList<RosterTeacher> teachers;
    for (const QString& name : read_roster(file)) {
        if (auto value = read_teacher_assignments(file, name)) {
            teachers.append({name, value->entries});
        }
    }
    return teachers;
}

const AssignmentEntry* find_entry(const QList<RosterTeacher>& teachers, const QString& teacher,
                                  const QString& subject, const QString& class_name) {
    for (const RosterTeacher& t : teachers) {
        if (t.name != teacher) continue;
        for (const AssignmentEntry& e : t.entries) {
            if (e.class_name == class_name && e.subject == subject) return &e;
        }
    }
    return nullptr;
}

// Names may hold any character, so the lengths keep two different kinds from one key.
QString kind_key(const QString& teacher, const QString& subject, const QString& class_name) {
    return QString::number(teacher.size()) + u',' + QString::number(subject.size()) + u',' +
           teacher + subject + class_name;
}

}  // namespace

void build_teacher_assignment_list(OpenTimetable& tt, const StoreBatch& file) {
    QList<LessonEntry>& list = tt.teacher_assignment_list;
    list.clear();
    const QList<RosterTeacher> teachers = read_assignments(file);
    // Where each kind's item sits; the list never holds two items of one kind.
    QHash<QString, qsizetype> index;
    const MasterGrid& grid = tt.grid;
    grid.for_each_data_cell([&](int row, int col) {
        if (!grid.is_fixed(row, col)) return;
        const std::optional<Lesson> lesson = split_lesson(grid.text(row, col));
        if (!lesson) return;
        const QString class_name = grid.class_of_column(col);
        const QString kind = kind_key(lesson->teacher, lesson->subject, class_name);
        if (auto it = index.constFind(kind); it != index.constEnd()) {
            --list[*it].number;
            return;
        }
        const AssignmentEntry* entry =
            find_entry(teachers, lesson->teacher, lesson->subject, class_name);
        if (!entry) return;
        LessonEntry item;
        item.teacher = lesson->teacher;
        item.subject = lesson->subject;
        item.class_name = class_name;
        item.number = entry->period_count() - 1;
        index.insert(kind, list.size());
        list.append(item);
    });
}

std::optional<AssignedLesson> find_assigned_lesson(const StoreBatch& file,
                                                   const QString& class_name,
                                                   const QString& subject) {
    for (const RosterTeacher& t : read_assignments(file)) {
        for (const AssignmentEntry& e : t.entries) {
            if (e.class_name == class_name && e.subject == subject) {
                return AssignedLesson{t.name, e.period_count()};
            }
        }
    }
    return std::nullopt;
}

std::optional<int> assigned_periods(const StoreBatch& file, const QString& teacher,
                                    const QString& subject, const QString& class_name) {
    const QList<RosterTeacher> teachers = read_assignments(file);
    if (const AssignmentEntry* e = find_entry(teachers, teacher, subject, class_name)) {
        return e->period_count();
    }
    return std::nullopt;
}

}  // namespace qinghe
