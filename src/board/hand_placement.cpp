#include "board/hand_placement.h"

#include <algorithm>

#include "board/board_checks.h"
#include "board/board_windows.h"
#include "board/swap_rules.h"
#include "platform/prompts.h"
#include "setup/rename.h"
#include "setup/teacher_assignment_list.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/board_restore.h"
#include "timetable/lesson_list.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

LessonEntry* tally_item(OpenTimetable& tt, const QString& teacher, const QString& subject,
                        const QString& class_name) {
    for (LessonEntry& item : tt.teacher_assignment_list) {
        if (item.teacher == teacher && item.subject == subject && item.class_name == class_name) {
            return &item;
        }
    }
    return nullptr;
}

// The lessons of this kind on the grid that are not hand-placed: a board already scheduled
// holds the assignment's other periods there, and hand placement must not add to them.
int ordinary_lessons_of(const OpenTimetable& tt, const LessonEntry& kind) {
    const QString text = lesson_text(kind.subject, kind.teacher);
    int count = 0;
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (!tt.grid.is_fixed(r, c) && tt.grid.text(r, c) == text &&
            tt.grid.class_of_column(c) == kind.class_name) {
            ++count;
        }
    });
    return count;
}

// The periods a click can still place: the tally's remaining, less the ordinary lessons of the
// same kind already on the grid.
int placeable_periods(const OpenTimetable& tt, const LessonEntry& kind) {
    return std::max(0, kind.number - ordinary_lessons_of(tt, kind));
}

// Before any run the unplaced lessons hold nothing of the week: a lesson taken out then is as
// unplaced as every other period not yet on the board, and is no more listed than they are. A
// board a run has filled (an ordinary lesson on it, or lessons it left over) lists every
// lesson it lacks.
bool unplaced_lessons_listed(const OpenTimetable& tt) {
    if (!tt.lesson_list.isEmpty()) return true;
    bool ordinary = false;
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (!ordinary && !tt.grid.is_fixed(r, c) && split_lesson(tt.grid.text(r, c))) {
            ordinary = true;
        }
    });
    return ordinary;
}

// A pin is a hand placement like any other: the rows the user flagged to bind hand adjustment
// judge it as they judge a lesson put back from the 缓冲区, or 自动排 would keep a pin that breaks
// a row the program says it keeps. Empty when no flagged row refuses the lesson at `at`.
QString flagged_row_refusing(const OpenTimetable& tt, const LessonEntry& lesson, GridPos at,
                             const QString& text) {
    const SwapConditions conditions = read_swap_conditions(tt);
    if (conditions.flagged.empty()) return {};
    BoardAfterMove after(tt.grid);
    after.put(at, text);
    const ConditionMeaning* row =
        first_broken_row(after, conditions.flagged, {lesson.subject, lesson.teacher, at});
    return row ? condition_row_text(*row) : QString();
}

// How a refusal names the clicked cell's time, as "星期一第1节".
QString time_of(const MasterGrid& grid, GridPos at) {
    return weekday_name(grid.day_of_column(at.col)) + u'第' + QString::number(at.row - 1) + u'节';
}

void show_placed_count(OpenTimetable& tt) {
    tt.shell().set_status(2, QStringLiteral("已排节数:") + QString::number(tt.placed_period_count));
}

}  // namespace

bool prepare_preplace_window(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    ensure_default_layout(tt);
    clear_master_highlights(tt);
    return true;
}

PreplaceInfo show_preplace_lesson_info(OpenTimetable& tt, const StoreBatch& file,
                                       const QString& class_name, const QString& subject) {
    PreplaceInfo info;
    if (const auto assigned = find_assigned_lesson(file, class_name, subject)) {
        info.teacher = assigned->teacher;
        info.total = assigned->periods;
    }
    QList<LessonEntry>& list = tt.teacher_assignment_list;
    const auto found = std::find_if(list.begin(), list.end(), [&](const LessonEntry& item) {
        return item.teacher == info.teacher && item.class_name == class_name &&
               item.subject == subject;
    });
    LessonEntry item;
    if (found != list.end()) {
        item = *found;
        list.erase(found);
    } else {
        item.teacher = info.teacher;
        item.subject = subject;
        item.class_name = class_name;
        item.number = info.total;
    }
    info.remaining = placeable_periods(tt, item);
    list.append(item);
    return info;
}

void fix_hand_lesson(OpenTimetable& tt, GridPos at) {
    MasterGrid& grid = tt.grid;
    const auto lesson = split_lesson(grid.text(at.row, at.col));
    if (!lesson || grid.is_fixed(at.row, at.col)) return;
    grid.set_background(at.row, at.col, grid_colour::fixed_lesson);
    const QString class_name = grid.class_of_column(at.col);
    if (LessonEntry* item = tally_item(tt, lesson->teacher, lesson->subject, class_name)) {
        --item->number;
        return;
    }
    // The lesson carries the name the board shows, which the file takes only at the next save.
    const StoreBatch file = read_with_pending_renames(tt);
    if (const auto periods = assigned_periods(file, lesson->teacher, lesson->subject, class_name)) {
        LessonEntry item;
        item.teacher = lesson->teacher;
        item.subject = lesson->subject;
        item.class_name = class_name;
        item.number = *periods - 1;
        tt.teacher_assignment_list.append(item);
    }
}

void release_hand_lesson(OpenTimetable& tt, GridPos at) {
    MasterGrid& grid = tt.grid;
    if (!grid.is_fixed(at.row, at.col)) return;
    grid.set_background(at.row, at.col, grid_colour::white);
    if (const auto lesson = split_lesson(grid.text(at.row, at.col))) {
        const QString class_name = grid.class_of_column(at.col);
        if (LessonEntry* item = tally_item(tt, lesson->teacher, lesson->subject, class_name)) {
            ++item->number;
        }
    }
}

void place_hand_lesson(OpenTimetable& tt, PreplacePanel* panel, GridPos at) {
    QList<LessonEntry>& list = tt.teacher_assignment_list;
    if (list.isEmpty()) return;
    MasterGrid& grid = tt.grid;
    const QString class_name = grid.class_of_column(at.col);
    if (panel && class_name != list.last().class_name) panel->follow_class(class_name);
    if (list.isEmpty()) return;
    LessonEntry& chosen = list.last();
    const QString chosen_text = lesson_text(chosen.subject, chosen.teacher);
    const QString text = grid.text(at.row, at.col);
    if (!text.isEmpty()) {
        // Only a hand-placed lesson comes out: an ordinary one taken out here would belong to
        // neither the grid nor the unplaced lessons.
        if (text == chosen_text && grid.is_fixed(at.row, at.col)) {
            const auto hold = grid.hold_changes();
            const bool listed = unplaced_lessons_listed(tt);
            grid.set_text(at.row, at.col, QString());
            grid.set_background(at.row, at.col, grid_colour::white);
            if (listed) {
                add_unplaced_lesson(tt.lesson_list, chosen.teacher, class_name, chosen.subject);
                ++tt.unplaced_period_count;
            }
            ++chosen.number;
            ++tt.manual_period_count;
            --tt.placed_period_count;
            show_placed_count(tt);
        }
    } else if (chosen.number > 0 && placeable_periods(tt, chosen) == 0) {
        // Silence here would look like a click that went astray.
        prompts().information(chosen.class_name + QStringLiteral("的") + chosen.subject +
                                  QStringLiteral("已经全部排在总课表里,不能再预排!"),
                              QString());
    } else if (const QString busy = class_of_teacher_at(grid, at, chosen.teacher);
               chosen.number > 0 && !busy.isEmpty()) {
        // A teacher booked twice would show only in the clash check, long after the click.
        prompts().information(time_of(grid, at) + chosen.teacher + QStringLiteral("老师在") + busy +
                                  QStringLiteral("有课,会冲撞,不能预排!"),
                              QString());
    } else if (const QString row = chosen.number > 0
                                       ? flagged_row_refusing(tt, chosen, at, chosen_text)
                                       : QString();
               !row.isEmpty()) {
        prompts().information(time_of(grid, at) + u'排' + class_name + QStringLiteral("的") +
                                  chosen.subject + QStringLiteral("会违反设置的条件:") + row +
                                  QStringLiteral(",不能预排!"),
                              QString());
    } else if (chosen.number > 0) {
        const auto hold = grid.hold_changes();
        grid.set_text(at.row, at.col, chosen_text);
        grid.set_background(at.row, at.col, grid_colour::fixed_lesson);
        if (take_unplaced_lesson(tt.lesson_list, chosen.teacher, class_name, chosen.subject)) {
            --tt.unplaced_period_count;
        }
        --chosen.number;
        --tt.manual_period_count;
        ++tt.placed_period_count;
        show_placed_count(tt);
    }
    if (panel) panel->show_remaining(placeable_periods(tt, chosen));
}

int remove_all_hand_placed_lessons(OpenTimetable& tt) {
    const auto hold = tt.grid.hold_changes();
    const int moved = take_lessons_off(
        tt, [&](int r, int c, const QString&, const Lesson&) { return tt.grid.is_fixed(r, c); });
    // A hand-placed cell without a lesson holds its place for nothing.
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (tt.grid.is_fixed(r, c)) tt.grid.set_background(r, c, grid_colour::white);
    });
    tt.teacher_assignment_list.clear();
    tt.show_period_status();
    return moved;
}

void release_all_hand_placed_lessons(OpenTimetable& tt) {
    const auto hold = tt.grid.hold_changes();
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (tt.grid.is_fixed(r, c)) tt.grid.set_background(r, c, grid_colour::white);
    });
    tt.teacher_assignment_list.clear();
}

bool clear_hand_placed_lessons(OpenTimetable& tt) {
    if (!pass_lock_guard(tt)) return false;
    remove_all_hand_placed_lessons(tt);
    return true;
}

bool save_hand_placed_lessons(const OpenTimetable& tt) {
    // The placed lessons reach the file only with 保存: a lesson placed by hand since then has
    // no cell in the file yet, and its mark alone would mark an empty cell or another lesson.
    // It is written with its lesson at the next save.
    const StoreBatch file = tt.document().batch();
    StoreBatch renamed = file;
    read_with_pending_renames(renamed, tt);
    const QString marks =
        marks_of_placed_lessons(schedule_records(tt.grid).hand_placed, read_placed_records(renamed),
                                read_placed_records(file));
    if (tt.document().write(schedule_keys::kSchedule, schedule_keys::kHandPlaced, marks)) {
        return true;
    }
    prompts().information(
        QStringLiteral("预排的课未能保存,课表文件无法写入!\r\n") + tt.current_timetable_path(),
        QString());
    return false;
}

}  // namespace qinghe
