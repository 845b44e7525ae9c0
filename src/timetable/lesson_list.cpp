/*
 * Moves lessons between the board and the list of lessons still to place. The list holds them as
 * text, so a change splits an entry at commas into items and an item at spaces into four fields,
 * edits one count and joins the text again. take_lessons_off hands each matching cell of the board
 * to add_unplaced_lesson; take_unplaced_lesson is the opposite step for one lesson. Names must
 * therefore hold no comma or space.
 */
#include "timetable/lesson_list.h"

#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

const QString kPeriodWord = QStringLiteral("节");

}  // namespace

QList<UnplacedItem> unplaced_items(const LessonEntry& entry) {
    QList<UnplacedItem> out;
    // "一班 数学 2 节,二班 数学 1 节" gives two items with counts 2 and 1; "一班 数学" has only two fields and
    // gives none.
    for (const QString& item : entry.subject.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u' ');
        if (f.size() != 4 || f[3] != kPeriodWord) continue;
        out.append({f[0], f[1], text_to_int(f[2])});
    }
    return out;
}

bool take_unplaced_lesson(QList<LessonEntry>& list, const QString& teacher,
                          const QString& class_name, const QString& subject) {
    for (qsizetype e = 0; e < list.size(); ++e) {
        // A teacher may have several entries; one without the item passes the search on to the
        // next.
        if (list[e].teacher != teacher) continue;
        QStringList items = list[e].subject.split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QStringList f = items[i].split(u' ');
            if (f.size() != 4 || f[0] != class_name || f[1] != subject || f[3] != kPeriodWord) {
                continue;
            }
            // A count of 3 is rewritten as 2; an item with a count of 1 goes, so none is left at
            // zero.
            const int n = text_to_int(f[2]);
            // Only the item found gives up a lesson; an equal item elsewhere keeps its own.
            if (n > 1) {
                f[2] = QString::number(n - 1);
                items[i] = f.join(u' ');
            } else {
                items.removeAt(i);
            }
            // A removal shifts the later positions, so the method must return before the loops use
            // their indexes again.
            if (items.isEmpty()) {
                list.removeAt(e);
            } else {
                list[e].subject = items.join(u',');
            }
            return true;
        }
    }
    return false;
}

void add_unplaced_lesson(QList<LessonEntry>& list, const QString& teacher,
                         const QString& class_name, const QString& subject) {
    const QString fresh = class_name + u' ' + subject + QStringLiteral(" 1 节");
    for (LessonEntry& entry : list) {
        if (entry.teacher != teacher) continue;
        // Skipping empty parts lets an entry with an empty subject take the new item without a
        // leading comma.
        QStringList items = entry.subject.split(u',', Qt::SkipEmptyParts);
        for (QString& item : items) {
            QStringList f = item.split(u' ');
            if (f.size() == 4 && f[0] == class_name && f[1] == subject && f[3] == kPeriodWord) {
                f[2] = QString::number(text_to_int(f[2]) + 1);
                item = f.join(u' ');
                entry.subject = items.join(u',');
                return;
            }
        }
        items.append(fresh);
        entry.subject = items.join(u',');
        return;
    }
    LessonEntry entry;
    entry.teacher = teacher;
    entry.subject = fresh;
    entry.number = 1;
    list.append(entry);
}

int count_unplaced_lessons(const QList<LessonEntry>& list) {
    int total = 0;
    for (const LessonEntry& e : list) {
        for (const UnplacedItem& item : unplaced_items(e)) total += item.count;
    }
    return total;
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
        add_unplaced_lesson(tt.lesson_list, lesson->teacher, class_name, lesson->subject);
        grid.set_text(r, c, QString());
        // An empty cell must not stay marked as hand-placed: the next save would record it.
        grid.set_background(r, c, grid_colour::white);
        ++moved;
    });
    // The placed count is taken afresh from the board; the unplaced one grows by the lessons
    // moved.
    tt.placed_period_count = count_lessons(grid);
    tt.unplaced_period_count += moved;
    return moved;
}

}  // namespace qinghe
