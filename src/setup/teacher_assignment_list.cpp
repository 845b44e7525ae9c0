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

// The periods of roster teachers' entries: a teacher's value is read and parsed when a lesson
// of his asks first, and the roster when the first lesson asks, so a board without fixed
// lessons reads neither, and a large roster costs no string per name.
class RosterEntries {
  public:
    explicit RosterEntries(const StoreBatch& file) : file_(file) {}

    // The periods of the teacher's first entry for the class and subject, read by
    // TeacherAssignmentValue::parse as every reader of an entry reads it; nothing when the
    // teacher is not on the roster or has no such entry.
    std::optional<int> periods(const QString& teacher, const QString& subject,
                               const QString& class_name) {
        if (!roster_) {
            roster_text_ = file_.read(assignment_keys::kAssignments, assignment_keys::kRoster);
            roster_.emplace();
            for (const QStringView name : QStringView(roster_text_).tokenize(u',')) {
                if (!name.isEmpty()) roster_->insert(name);
            }
        }
        if (!roster_->contains(QStringView(teacher))) return std::nullopt;
        auto value = values_.constFind(teacher);
        if (value == values_.cend()) {
            value = values_.insert(teacher, read_teacher_assignments(file_, teacher));
        }
        if (!*value) return std::nullopt;
        for (const AssignmentEntry& e : (*value)->entries) {
            if (e.class_name == class_name && e.subject == subject) return e.period_count();
        }
        return std::nullopt;
    }

  private:
    const StoreBatch& file_;
    QString roster_text_;  // the roster's names are views into it
    std::optional<QSet<QStringView>> roster_;
    QHash<QString, std::optional<TeacherAssignmentValue>> values_;
};

}  // namespace

void build_teacher_assignment_list(OpenTimetable& tt, const StoreBatch& file) {
    QList<LessonEntry>& list = tt.teacher_assignment_list;
    list.clear();
    RosterEntries teachers(file);
    // Where each kind's item sits, by the cell's text and class, both read in place: the list
    // never holds two items of one kind, and a cell's text stands for its subject and teacher.
    QHash<std::pair<QStringView, QStringView>, qsizetype> index;
    const MasterGrid& grid = tt.grid;
    grid.for_each_data_cell([&](int row, int col) {
        if (!grid.is_fixed(row, col)) return;
        const QString& class_name = grid.class_of_column(col);
        const std::pair<QStringView, QStringView> kind{grid.text_view(row, col), class_name};
        if (auto it = index.constFind(kind); it != index.constEnd()) {
            --list[*it].number;
            return;
        }
        const std::optional<Lesson> lesson = split_lesson(grid.text(row, col));
        if (!lesson) return;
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

QList<PinsOverCount> pins_over_weekly_count(const OpenTimetable& tt) {
    QList<PinsOverCount> over;
    const MasterGrid& grid = tt.grid;
    for (const LessonEntry& item : tt.teacher_assignment_list) {
        if (item.number >= 0) continue;
        const QString text = lesson_text(item.subject, item.teacher);
        int fixed = 0;
        grid.for_each_data_cell([&](int r, int c) {
            if (grid.is_fixed(r, c) && grid.text_view(r, c) == text &&
                grid.class_of_column(c) == item.class_name) {
                ++fixed;
            }
        });
        over.append({item.class_name, item.subject, fixed + item.number, fixed});
    }
    return over;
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
