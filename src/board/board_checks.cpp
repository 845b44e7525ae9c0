/*
 * Checks, counts and empties the master grid as a whole. Clashes are searched within one row of
 * one weekday's block of columns, either for a single teacher, without touching the grid, or for
 * the whole board, colouring the cells found. The counts are taken afresh from the cells and
 * stored in the open timetable before its status display is refreshed. Deleting passes guard,
 * question and file in that order, and a stop at one of them returns before the grid is blanked.
 */
#include "board/board_checks.h"

#include <QHash>

#include "platform/prompts.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/board_restore.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The columns of one weekday's block: every class's lesson at one period of that day.
int first_column_of_day(const MasterGrid& grid, int day) {
    // With 6 classes, day 3 starts at column 13 and its block runs to 18.
    return (day - 1) * grid.class_count() + 1;
}

}  // namespace

QString class_of_teacher_at(const MasterGrid& grid, GridPos at, const QString& teacher) {
    const int day = grid.day_of_column(at.col);
    if (day == 0 || teacher.isEmpty()) return QString();
    const int first = first_column_of_day(grid, day);
    for (int c = first; c < first + grid.class_count(); ++c) {
        // The cell asked about cannot clash with itself, so the question works for an empty cell
        // about to be filled as well as for a lesson already there.
        if (c == at.col) continue;
        const auto lesson = split_lesson(grid.text(at.row, c));
        if (lesson && lesson->teacher == teacher) return grid.class_of_column(c);
    }
    return QString();
}

bool check_teacher_clashes(OpenTimetable& tt) {
    tt.shell().set_busy(true);
    clear_master_highlights(tt);
    ensure_default_layout(tt);
    MasterGrid& grid = tt.grid;
    const int classes = grid.class_count();
    bool found = false;
    {
        // The clashes show at once, before the message over them.
        const auto hold = grid.hold_changes();
        for (int d = 1; d <= grid.days(); ++d) {
            const int first = first_column_of_day(grid, d);
            for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
                // The whole block is counted before a cell is coloured, since the first of two
                // clashing lessons cannot be told until the second is met: teachers A, B, A give A
                // a count of 2, and the first and third cells are marked.
                QHash<QString, int> seen;
                for (int c = first; c < first + classes; ++c) {
                    if (auto lesson = split_lesson(grid.text(r, c))) ++seen[lesson->teacher];
                }
                for (int c = first; c < first + classes; ++c) {
                    auto lesson = split_lesson(grid.text(r, c));
                    if (lesson && seen.value(lesson->teacher) > 1) {
                        grid.set_background(r, c, grid_colour::clash);
                        found = true;
                    }
                }
            }
        }
    }
    tt.shell().set_busy(false);
    prompts().information(
        found ? QStringLiteral("已经检查完毕,总课表里红色背景的课程,表示相互冲撞,请手工调整一下。")
              : QStringLiteral("已经检查完毕,课程没有冲撞。"),
        QString());
    return found;
}

void show_period_counts(OpenTimetable& tt) {
    const MasterGrid& grid = tt.grid;
    int slot_count = 0;
    tt.placed_period_count = 0;
    tt.unplaced_period_count = 0;
    tt.manual_period_count = 0;
    grid.for_each_data_cell([&](int r, int c) {
        const QString text = grid.text(r, c);
        // Excluded cells enter none of the counts. Of 30 cells with 2 excluded, 20 filled and 5 of
        // those fixed, the message shows 28 slots, 20 placed, 5 by hand and 8 unplaced.
        if (text == kExcludedText) return;
        ++slot_count;
        if (text.isEmpty()) {
            ++tt.unplaced_period_count;
        } else {
            ++tt.placed_period_count;
            if (grid.is_fixed(r, c)) ++tt.manual_period_count;
        }
    });
    tt.show_period_status();
    prompts().information(
        QStringLiteral("应排总节数(不算兼职折课):") + QString::number(slot_count) +
            QStringLiteral(";已排节数:") + QString::number(tt.placed_period_count) +
            QStringLiteral(", 其中 人工排课 ") + QString::number(tt.manual_period_count) +
            QStringLiteral(" 节;未排节数:") + QString::number(tt.unplaced_period_count),
        QString());
}

bool delete_all_placed_lessons(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    if (!prompts().question(QStringLiteral("删除后所排的课不能找回,确定要删除吗?"), QString())) {
        return false;
    }
    // The grid is blanked only once the file has let go of the lessons, so the two never
    // disagree about whether they still exist.
    if (!tt.document().write(schedule_keys::kSchedule)) {
        prompts().information(QStringLiteral("课表文件无法写入,排好的课没有删除!"), QString());
        return false;
    }
    blank_lessons(tt.grid);
    tt.shell().set_status(2, QStringLiteral("已排:0"));
    tt.lesson_list.clear();
    // Hand placements had lowered the numbers in this tally; once it is empty,
    // show_preplace_lesson_info starts a new entry from the full assigned periods.
    tt.teacher_assignment_list.clear();
    tt.master_grid_snapshot.clear();
    tt.unplaced_period_count = 0;
    tt.placed_period_count = 0;
    tt.manual_period_count = 0;
    return true;
}

}  // namespace qinghe
