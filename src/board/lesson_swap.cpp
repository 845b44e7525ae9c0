#include "board/lesson_swap.h"

#include "board/board_windows.h"
#include "board/swap_rules.h"
#include "platform/prompts.h"
#include "store/options_ini.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

QString class_of(const MasterGrid& grid, GridPos at) {
    return grid.class_of_column(at.col);
}

// The part before the first "\r\n\r\n", or the whole text without one.
QStringView first_part(const QString& text) {
    const qsizetype at = text.indexOf(kLessonSeparator);
    return at < 0 ? QStringView(text) : QStringView(text).left(at);
}

// Both cells of a lesson that moved: each lesson that left its cell, with the class it belongs
// to, goes into the logs.
void log_exchange(OpenTimetable& tt, GridPos pick, const QString& picked_text, GridPos target,
                  const QString& target_text) {
    if (target_text != picked_text) {
        if (const auto moved = split_lesson(target_text)) {
            log_adjustment(tt, class_of(tt.grid, pick), moved->teacher);
        }
        if (const auto moved = split_lesson(picked_text)) {
            log_adjustment(tt, class_of(tt.grid, target), moved->teacher);
        }
    }
}

// A stale pick (another window moved lessons, or the free exchange already moved this one)
// must never make a lesson appear twice or vanish: the exchange needs the picked cell to hold
// what was picked and to lie in the clicked cell's class.
bool pick_still_holds(const OpenTimetable& tt, GridPos at) {
    const BoardClicks& k = tt.clicks;
    return k.pick && tt.grid.is_data(k.pick->row, k.pick->col) &&
           tt.grid.text(k.pick->row, k.pick->col) == k.pick_text &&
           class_of(tt.grid, *k.pick) == class_of(tt.grid, at);
}

void exchange_with_pick(OpenTimetable& tt, GridPos at) {
    MasterGrid& grid = tt.grid;
    const GridPos pick = *tt.clicks.pick;
    const QString target_text = grid.text(at.row, at.col);
    grid.set_text(pick.row, pick.col, target_text);
    grid.set_text(at.row, at.col, tt.clicks.pick_text);
    log_exchange(tt, pick, tt.clicks.pick_text, at, target_text);
}

QString blocked_reason(const OpenTimetable& tt, GridPos at) {
    for (const BlockedCell& b : tt.clicks.blocked) {
        if (b.pos == at) return b.reason;
    }
    return {};
}

enum class Comma { None, BeforeTail };

void show_refusal(const OpenTimetable& tt, GridPos at, const QString& tail, Comma comma) {
    const QString reason = blocked_reason(tt, at);
    // A teacher clash speaks for itself; every other reason is a condition the user set.
    const QString prefix = reason.contains(QStringLiteral("的课会冲撞"))
                               ? QString()
                               : QStringLiteral("根据设置的条件,");
    // What ends in a comma of its own (an empty reason after the prefix too) takes no second.
    const QString said = prefix + reason;
    const bool ends_in_comma = said.endsWith(u',') || said.endsWith(u'，');
    const QString joint =
        comma == Comma::BeforeTail && !ends_in_comma ? QStringLiteral(",") : QString();
    prompts().information(said + joint + tail, QString());
}

const QString kRefusalTail = QStringLiteral("所以不能调换!");

// Every cell of the clicked cell's class, all week: blue where the lesson now in the clicked
// cell may go, yellow (with its reason kept) where it may not; the clicked cell green.
void colour_targets(OpenTimetable& tt, const BoardWindows& windows, GridPos at,
                    const SwapConditions& conditions) {
    MasterGrid& grid = tt.grid;
    const auto hold = grid.hold_changes();
    tt.clicks.blocked.clear();
    grid.clear_highlights();
    const SwapBoard board{grid, tt.periods_per_day, tt.days_per_week};
    const QString klass = class_of(grid, at);
    for (int c = MasterGrid::kFirstDataColumn; c < grid.column_count(); ++c) {
        if (grid.class_of_column(c) != klass) continue;
        for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
            const std::optional<QString> refusal = swap_refusal(board, conditions, at, {r, c});
            if (grid.text(r, c) == kExcludedText || grid.is_fixed(r, c)) continue;
            if (refusal) {
                grid.set_background(r, c, grid_colour::blocked_target);
                tt.clicks.blocked.append({{r, c}, *refusal});
            } else {
                grid.set_background(r, c, grid_colour::swap_target);
            }
        }
    }
    grid.set_background(at.row, at.col, grid_colour::picked);
    show_filter_period_hint(tt, windows, at);
}

}  // namespace

SecondClick pick_master_cell(OpenTimetable& tt, const BoardWindows& windows, GridPos at) {
    MasterGrid& grid = tt.grid;
    Shell& shell = tt.shell();
    const QString text = grid.text(at.row, at.col);
    if (windows.lesson_filter) {
        const auto hold = grid.hold_changes();
        clear_master_highlights(tt);
        show_filter_period_hint(tt, windows, at);
        // A hand-placed cell keeps its own colour: a save made meanwhile reads it.
        if (text != kExcludedText && !grid.is_fixed(at.row, at.col)) {
            grid.set_background(at.row, at.col, grid_colour::picked);
        }
        return SecondClick::None;
    }
    if (grid.is_fixed(at.row, at.col) || text == kExcludedText) {
        clear_master_highlights(tt);
        return SecondClick::None;
    }
    if (tt.exclusion_edit_mode || windows.preplace) return SecondClick::None;
    if (tt.locked) {
        shell.set_status(3, kLockedSwapHint);
        shell.set_status(4, kRightClickHint);
        return SecondClick::None;
    }
    const SecondClick second =
        grid.transposed() ? SecondClick::None : evaluate_and_swap_lesson(tt, windows, at);
    shell.set_status(3, kSwapHint);
    shell.set_status(4, kRightClickHint);
    return second;
}

SecondClick evaluate_and_swap_lesson(OpenTimetable& tt, const BoardWindows& windows, GridPos at) {
    MasterGrid& grid = tt.grid;
    const SwapConditions conditions =
        read_swap_conditions(tt.document(), week_frame_of(tt.grid, tt.periods_per_day));
    const Colorref background = grid.background(at.row, at.col);
    SecondClick second = SecondClick::None;
    if (windows.personal_timetable) {
        // The class window adjusts the week then: nothing moves here and the pick stays.
        if (background == grid_colour::blocked_target) {
            show_refusal(tt, at, kRefusalTail, Comma::BeforeTail);
            second = SecondClick::Refused;
        }
        colour_targets(tt, windows, at, conditions);
        return second;
    }
    const auto hold = grid.hold_changes();
    BoardClicks& k = tt.clicks;
    if (k.pick && !grid.is_fixed(at.row, at.col) && !grid.is_fixed(k.pick->row, k.pick->col)) {
        if (background == grid_colour::swap_target) {
            if (pick_still_holds(tt, at)) {
                exchange_with_pick(tt, at);
                second = SecondClick::Exchanged;
            }
        } else if (background == grid_colour::blocked_target) {
            if (!OptionsIni().swap_refusals_silent())
                show_refusal(tt, at, kRefusalTail, Comma::None);
            second = SecondClick::Refused;
        }
    }
    k.pick = at;
    k.pick_text = grid.text(at.row, at.col);
    colour_targets(tt, windows, at, conditions);
    return second;
}

void show_filter_period_hint(OpenTimetable& tt, const BoardWindows& windows, GridPos at) {
    const MasterGrid& grid = tt.grid;
    // What the cells show: with the lesson filter open, a hidden lesson is not counted.
    const QString text = grid.shown_text(at.row, at.col);
    QString subject;
    if (!text.isEmpty()) {
        subject = first_part(text).toString();
    } else if (windows.lesson_filter) {
        subject = windows.filter_subject;
    }
    int count = 0;
    if (!subject.isEmpty()) {
        // The classes of the clicked weekday, at the clicked period: the same cells whichever
        // layout shows them.
        const int classes = grid.class_count();
        const int first = (grid.day_of_column(at.col) - 1) * classes + MasterGrid::kFirstDataColumn;
        for (int c = first; c < first + classes; ++c) {
            if (first_part(grid.shown_text(at.row, c)) == subject) ++count;
        }
    }
    tt.shell().set_status(
        0, QStringLiteral("本节课有 ") + QString::number(count) + QStringLiteral(" 节") + subject);
}

void free_exchange(OpenTimetable& tt, const BoardWindows& windows, GridPos at, SecondClick after) {
    MasterGrid& grid = tt.grid;
    BoardClicks& k = tt.clicks;
    const QString current = grid.text(at.row, at.col);
    const std::optional<GridPos> before = k.free_swap_at;
    k.free_swap_at = at;
    if (after == SecondClick::Refused || k.free_swap_text.isEmpty() || !before || *before == at ||
        grid.background(before->row, before->col) != grid_colour::swap_target ||
        grid.text(before->row, before->col) != k.free_swap_text ||
        class_of(grid, *before) != class_of(grid, at)) {
        k.free_swap_text = current;
        return;
    }
    // The colour is only the last pick's word: the exchange itself must keep every condition,
    // for the lesson that comes and for the one that goes.
    const SwapConditions conditions =
        read_swap_conditions(tt.document(), week_frame_of(tt.grid, tt.periods_per_day));
    const SwapBoard board{grid, tt.periods_per_day, tt.days_per_week};
    if (swap_refusal(board, conditions, at, *before)) {
        k.free_swap_text = current;
        return;
    }
    const auto hold = grid.hold_changes();
    grid.set_text(at.row, at.col, k.free_swap_text);
    grid.set_text(before->row, before->col, current);
    log_exchange(tt, *before, k.free_swap_text, at, current);
    // The pick follows the lessons: the clicked cell now holds the lesson that came from the
    // cell before, and the colours are worked out for it, not for what was there.
    k.pick = at;
    k.pick_text = grid.text(at.row, at.col);
    colour_targets(tt, windows, at, conditions);
}

}  // namespace qinghe
