#include "timetable/lesson_list.h"

#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

const QChar kSpace = u' ';
const QString kPeriodWord = QStringLiteral("节");

// The fields of an item of this class and subject, or nothing.
std::optional<QStringList> item_fields(const QString& item, const QString& class_name,
                                       const QString& subject) {
    QStringList f = item.split(kSpace);
    if (f.size() == 4 && f[0] == class_name && f[1] == subject && f[3] == kPeriodWord) return f;
    return std::nullopt;
}

}  // namespace

void return_to_lesson_list(OpenTimetable& tt, const QString& teacher, const QString& class_name,
                           const QString& subject) {
    for (LessonEntry& entry : tt.lesson_list) {
        if (entry.teacher != teacher) continue;
        QStringList items = entry.subject.split(u',', Qt::SkipEmptyParts);
        bool counted = false;
        for (QString& item : items) {
            if (auto f = item_fields(item, class_name, subject)) {
                (*f)[2] = QString::number(text_to_int((*f)[2]) + 1);
                item = f->join(kSpace);
                counted = true;
                break;
            }
        }
        if (!counted) items.append(class_name + kSpace + subject + QStringLiteral(" 1 节"));
        entry.subject = items.join(u',');
        return;
    }
    LessonEntry entry;
    entry.teacher = teacher;
    entry.subject = class_name + kSpace + subject + QStringLiteral(" 1 节");
    tt.lesson_list.append(entry);
}

bool take_from_lesson_list(OpenTimetable& tt, const QString& teacher, const QString& class_name,
                           const QString& subject) {
    for (qsizetype e = 0; e < tt.lesson_list.size(); ++e) {
        LessonEntry& entry = tt.lesson_list[e];
        if (entry.teacher != teacher) continue;
        QStringList items = entry.subject.split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto f = item_fields(items[i], class_name, subject);
            if (!f) continue;
            const int left = text_to_int((*f)[2]) - 1;
            if (left < 0) return false;
            if (left == 0) {
                items.removeAt(i);
            } else {
                (*f)[2] = QString::number(left);
                items[i] = f->join(kSpace);
            }
            if (items.isEmpty()) {
                tt.lesson_list.removeAt(e);
            } else {
                entry.subject = items.join(u',');
            }
            return true;
        }
        return false;
    }
    return false;
}

int take_lessons_off(OpenTimetable& tt, const LessonCellMatch& matches) {
    ensure_default_layout(tt);
    MasterGrid& grid = tt.grid;
    const auto hold = grid.hold_changes();
    int moved = 0;
    grid.for_each_data_cell([&](int r, int c) {
        const auto lesson = split_lesson(grid.text(r, c));
        if (!lesson) return;
        const QString class_name = grid.class_of_column(c);
        if (!matches(r, c, class_name, *lesson)) return;
        return_to_lesson_list(tt, lesson->teacher, class_name, lesson->subject);
        grid.set_text(r, c, QString());
        // An empty cell must not stay marked as hand-placed: the next save would record it.
        grid.set_background(r, c, grid_colour::white);
        ++moved;
    });
    tt.placed_period_count = count_lessons(grid);
    tt.unplaced_period_count += moved;
    return moved;
}

}  // namespace qinghe
