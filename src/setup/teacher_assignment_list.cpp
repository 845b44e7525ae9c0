#include "setup/teacher_assignment_list.h"

#include <QHash>
#include <QSet>
#include <optional>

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

// The roster teachers' entries, each value read and parsed only when a lesson of that teacher
// asks, and once: a board's fixed lessons name few of a large roster's teachers.
class RosterEntries {
  public:
    explicit RosterEntries(const StoreBatch& file) : file_(file) {
        for (const QString& name : read_roster(file)) roster_.insert(name);
    }

    // The periods of the teacher's entry for the class and subject; nothing when the teacher
    // is not on the roster or has no such entry.
    std::optional<int> periods(const QString& teacher, const QString& subject,
                               const QString& class_name) {
        if (!roster_.contains(teacher)) return std::nullopt;
        auto it = entries_.constFind(teacher);
        if (it == entries_.cend()) {
            const auto value = read_teacher_assignments(file_, teacher);
            it = entries_.insert(teacher, value ? value->entries : QList<AssignmentEntry>());
        }
        for (const AssignmentEntry& e : *it) {
            if (e.class_name == class_name && e.subject == subject) return e.period_count();
        }
        return std::nullopt;
    }

  private:
    const StoreBatch& file_;
    QSet<QString> roster_;
    QHash<QString, QList<AssignmentEntry>> entries_;
};

// Names may hold any character, so the lengths keep two different kinds from one key.
QString kind_key(const QString& teacher, const QString& subject, const QString& class_name) {
    return QString::number(teacher.size()) + u',' + QString::number(subject.size()) + u',' +
           teacher + subject + class_name;
}

}  // namespace

void build_teacher_assignment_list(OpenTimetable& tt, const StoreBatch& file) {
    QList<LessonEntry>& list = tt.teacher_assignment_list;
    list.clear();
    RosterEntries teachers(file);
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
        const std::optional<int> periods =
            teachers.periods(lesson->teacher, lesson->subject, class_name);
        if (!periods) return;
        LessonEntry item;
        item.teacher = lesson->teacher;
        item.subject = lesson->subject;
        item.class_name = class_name;
        item.number = *periods - 1;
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
    return RosterEntries(file).periods(teacher, subject, class_name);
}

}  // namespace qinghe
