/*
 * Lays out one class's or one teacher's week as a small grid of its own and writes a class's moves
 * back to the master grid. fill() rebuilds the cells from the grid and the lesson list, after
 * read_frame() has set the sizes they are indexed by. A click first picks a cell, which colours
 * possible targets on the master grid. A later click on such a target passes move_is_current() and
 * then move(), and the cell clicked becomes the next pick. Changes of the grid or the logs arrive
 * through subscriptions and are passed on by announce().
 */
#include "board/personal_timetable.h"

#include <algorithm>

#include "board/board_windows.h"
#include "board/lesson_swap.h"
#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

const QString kPeriodWord = QStringLiteral("节");

QString period_label(int period) {
    return u'第' + QString::number(period) + kPeriodWord;
}

// The master grid's pick belongs to the master grid: a blue cell this window leaves behind
// must never be taken for a target of a pick made before it opened.
void forget_master_pick(OpenTimetable& tt) {
    BoardClicks& k = tt.clicks;
    k.pick.reset();
    k.pick_text.clear();
    k.blocked.clear();
    k.last_clicked.reset();
    k.free_swap_at.reset();
    k.free_swap_text.clear();
    clear_master_highlights(tt);
}

}  // namespace

// Besides naming the default, this keeps a stored 0 from becoming a divisor: read_frame() divides
// the master grid's columns by the result.
int board_days(int days_per_week) {
    return days_per_week == 0 ? 5 : days_per_week;
}

// ---- The view ----

PersonalTimetable::PersonalTimetable(OpenTimetable& tt, BoardWindows& windows,
                                     std::optional<GridPos> master_current)
    : tt_(tt), windows_(windows) {
    // The layout comes first: fill_class() shows no week while the grid is transposed, and the
    // column arithmetic below counts classes within days.
    ensure_default_layout(tt_);
    forget_master_pick(tt_);
    windows_.personal_timetable = true;
    // Any stored mode other than the teacher one opens as a class's week.
    mode_ = tt_.class_view_mode == kTeacherViewMode ? Mode::Teacher : Mode::Class;
    const MasterGrid& grid = tt_.grid;
    // The choice below needs classes_per_day_ and teachers_, so the frame is read before it;
    // fill() reads it again.
    read_frame();

    const bool on_grid = master_current && master_current->col > 0;
    if (mode_ == Mode::Class) {
        if (on_grid) {
            name_ = grid.class_of_column(master_current->col);
            // index_ is the class's place within the first day. With 6 classes a day, current
            // column 14 is the second class of day 3, found again at column 2, so index_ becomes
            // 2.
            for (int i = 1; i <= classes_per_day_; ++i) {
                if (grid.class_of_column(i) == name_) {
                    index_ = i;
                    break;
                }
            }
        } else {
            index_ = 1;
            name_ = choices().value(0);
        }
    } else if (on_grid) {
        // An empty or unsplittable cell leaves no teacher chosen. A teacher missing from the
        // roster is still shown, with index_ at -1 + 1 = 0, from which the next step goes to the
        // first name and the previous step to the last.
        if (const auto lesson = split_lesson(grid.text(master_current->row, master_current->col))) {
            name_ = lesson->teacher;
            index_ = static_cast<int>(teachers_.indexOf(name_)) + 1;
        }
    } else if (!teachers_.isEmpty()) {
        name_ = teachers_.first();
        index_ = 1;
    }
    fill();
    // Subscribed after the first fill, once name_ is settled. The callback may refill freely,
    // since fill() reads the grid and never writes to it.
    board_watch_ = grid.changes().subscribe([this] {
        fill();
        announce();
    });
    // The logs are listed afresh by logs() whenever asked for, so a change there needs no refill,
    // just word to the views.
    log_watch_ = tt_.swap_logs.changes().subscribe([this] { announce(); });
}

PersonalTimetable::~PersonalTimetable() {
    // Dropped before the master highlights are cleared, so a change announced by that clearing
    // does not refill and announce from a window being destroyed.
    board_watch_.reset();
    windows_.personal_timetable = false;
    forget_master_pick(tt_);
}

QString PersonalTimetable::caption() const {
    return mode_ == Mode::Class ? kClassViewCaption : kTeacherViewCaption;
}
QString PersonalTimetable::previous_caption() const {
    return mode_ == Mode::Class ? QStringLiteral("上一班") : QStringLiteral("前一位");
}
QString PersonalTimetable::next_caption() const {
    return mode_ == Mode::Class ? QStringLiteral("下一班") : QStringLiteral("后一位");
}
QString PersonalTimetable::action_caption() const {
    return mode_ == Mode::Class ? QStringLiteral("排课统计") : QStringLiteral("安排代课");
}

QStringList PersonalTimetable::choices() const {
    // The names the master grid was laid out with, so a class chosen here is always found there.
    return mode_ == Mode::Class ? tt_.class_names() : teachers_;
}

QString PersonalTimetable::placed_label() const {
    return QStringLiteral("已排 ") + QString::number(placed_) + QStringLiteral(" 节");
}
QString PersonalTimetable::unplaced_label() const {
    return QStringLiteral("未排 ") + QString::number(unplaced_) + QStringLiteral(" 节");
}
QString PersonalTimetable::class_log_label() const {
    return QStringLiteral("共 ") + QString::number(logs().classes.size()) + QStringLiteral(" 班");
}
QString PersonalTimetable::teacher_log_label() const {
    return QStringLiteral("共 ") + QString::number(logs().teachers.size()) + QStringLiteral(" 人");
}

// Afternoon periods are shifted down one row to make room for noon. With 4 morning periods, period
// 4 is row 4, noon is row 5 and period 5 is row 6.
int PersonalTimetable::row_of_period(int period) const {
    return period <= morning_ ? period : period + 1;
}

// The inverse of row_of_period(), with 0 for any row that is no period. With 7 periods, 4 of them
// in the morning, row 8 gives 7, while rows 0, 5 and 9 give 0.
int PersonalTimetable::period_of_row(int row) const {
    if (row <= 0 || row == noon_row() || row > periods_ + 1) return 0;
    return row <= morning_ ? row : row - 1;
}

// The buffer column counts as data here, though it has no place on the master grid; master_of() is
// the test that leaves it out.
bool PersonalTimetable::is_data(int row, int col) const {
    return period_of_row(row) > 0 && col >= 1 && col <= buffer_column();
}

// Cells lie row after row in one vector, and the index is not checked. Callers must stay within
// the sizes of the last fill(); text() and background() check before they come here.
PersonalTimetable::Cell& PersonalTimetable::cell(int row, int col) {
    return cells_[static_cast<size_t>(row * column_count() + col)];
}

const PersonalTimetable::Cell& PersonalTimetable::cell(int row, int col) const {
    return cells_[static_cast<size_t>(row * column_count() + col)];
}

QString PersonalTimetable::text(int row, int col) const {
    if (row < 0 || col < 0 || row >= row_count() || col >= column_count()) return {};
    return cell(row, col).text;
}

Colorref PersonalTimetable::background(int row, int col) const {
    if (row < 0 || col < 0 || row >= row_count() || col >= column_count()) {
        return grid_colour::white;
    }
    return cell(row, col).background;
}

// The noon text starts in column 1 and runs across the days and the buffer column: 6 columns in a
// five-day week. Column 0 keeps its own noon label.
QList<CellSpan> PersonalTimetable::spans() const {
    return {{noon_row(), 1, 1, days_ + 1}};
}

// Searches just the columns of that day: with 6 classes a day, day 2 is columns 7 to 12. Returns
// 0, the header column, when the class is not among them, so callers must test for it.
int PersonalTimetable::master_column(int day) const {
    const int k = classes_per_day_;
    for (int c = (day - 1) * k + 1; c <= day * k; ++c) {
        if (tt_.grid.class_of_column(c) == name_) return c;
    }
    return 0;
}

std::optional<GridPos> PersonalTimetable::master_of(int row, int col) const {
    const int period = period_of_row(row);
    if (period == 0 || col < 1 || col > days_) return std::nullopt;
    const int c = master_column(col);
    if (c == 0) return std::nullopt;
    // The master grid has two header rows, so period 1 stands in its row 2. It has no noon row,
    // which is why the period is used here and not this window's row.
    return GridPos{period + 1, c};
}

void PersonalTimetable::read_frame() {
    const MasterGrid& grid = tt_.grid;
    days_ = board_days(tt_.days_per_week);
    periods_ = grid.periods();
    // Clamped so that the noon row stays inside the grid, between row 1 and row periods_ + 1,
    // whatever the stored number of morning periods.
    morning_ = std::clamp(tt_.periods_per_day.morning_periods, 0, periods_);
    // One column holds the row labels and the rest are split among the days: 31 columns over 5
    // days make 6 classes a day.
    classes_per_day_ = (grid.column_count() - 1) / days_;
    // Another timetable may have been opened or made under the window.
    if (roster_of_ != tt_.identity()) {
        roster_of_ = tt_.identity();
        teachers_ = tt_.is_open() ? read_roster(tt_.document().batch()) : QStringList();
    }
}

// Builds the whole window anew but tells nobody; callers announce once their own state is settled
// too.
void PersonalTimetable::fill() {
    read_frame();
    // Starting from empty white cells means that nothing of an earlier name, mode or size
    // survives, and the steps below write just what they show.
    cells_.assign(static_cast<size_t>(row_count() * column_count()), Cell{});
    cell(0, 0).text = kPersonalCorner;
    for (int d = 1; d <= days_; ++d) cell(0, d).text = weekday_name(d);
    cell(0, buffer_column()).text = kBufferHeader;
    for (int p = 1; p <= periods_; ++p) cell(row_of_period(p), 0).text = period_label(p);
    cell(noon_row(), 0).text = kNoonLabel;
    cell(noon_row(), 1).text = kNoonText;
    if (mode_ == Mode::Class) {
        fill_class();
    } else {
        fill_teacher();
    }
}

void PersonalTimetable::fill_class() {
    const MasterGrid& grid = tt_.grid;
    // The swapped layout is a view of the same cells, but adjusting there is refused, so the
    // week shows only once the default layout is back.
    if (grid.transposed()) return;
    placed_ = 0;
    unplaced_ = 0;
    QList<Lesson> buffered;
    for (const LessonEntry& entry : tt_.lesson_list) {
        for (const UnplacedItem& item : unplaced_items(entry)) {
            if (item.class_name != name_) continue;
            // The count takes in all waiting lessons, but the buffer column has just one cell per
            // period. With 7 periods and 9 lessons waiting, the label says 9 and 7 are listed.
            unplaced_ += item.count;
            for (int i = 0; i < item.count && buffered.size() < periods_; ++i) {
                buffered.append({item.subject, entry.teacher});
            }
        }
    }
    for (int p = 1; p <= periods_ && p <= buffered.size(); ++p) {
        const Lesson& l = buffered[p - 1];
        cell(row_of_period(p), buffer_column()).text = lesson_text(l.subject, l.teacher);
    }
    // The mark was set under an earlier frame, so its cell is checked against the present one
    // before it is indexed.
    if (buffer_mark_ && is_data(buffer_mark_->row, buffer_mark_->col)) {
        cell(buffer_mark_->row, buffer_mark_->col).background = grid_colour::picked;
    }
    for (int d = 1; d <= days_; ++d) {
        const int c = master_column(d);
        if (c == 0) continue;
        for (int p = 1; p <= periods_; ++p) {
            const QString t = grid.text(p + 1, c);
            Cell& shown = cell(row_of_period(p), d);
            // An excluded period shows as colour alone, without its text, and is not counted as a
            // placed lesson.
            if (t == kExcludedText) {
                shown.background = grid_colour::excluded;
                continue;
            }
            if (!t.isEmpty()) ++placed_;
            shown.text = t;
            shown.background = grid.background(p + 1, c);
        }
    }
}

// Finds the teacher's lessons by walking the data cells of all classes. Lessons in two classes at
// the same period share one cell here: the later one's text is seen, but both are counted.
void PersonalTimetable::fill_teacher() {
    const MasterGrid& grid = tt_.grid;
    placed_ = 0;
    unplaced_ = 0;
    const int k = classes_per_day_;
    if (k > 0 && !name_.isEmpty()) {
        grid.for_each_data_cell([&](int r, int c) {
            const auto lesson = split_lesson(grid.text(r, c));
            if (!lesson || lesson->teacher != name_) return;
            // With 6 classes a day, column 8 gives (8 - 1) / 6 + 1 = day 2.
            const int day = (c - 1) / k + 1;
            if (day > days_) return;
            // The class takes the teacher's place in the text, so split_lesson() later returns the
            // class in its teacher field; right_click() relies on that.
            cell(row_of_period(r - 1), day).text =
                lesson_text(lesson->subject, grid.class_of_column(c));
            ++placed_;
        });
    }
    if (teacher_mark_ && is_data(teacher_mark_->row, teacher_mark_->col)) {
        cell(teacher_mark_->row, teacher_mark_->col).background = grid_colour::picked;
    }
}

// Both marks belong to the week being left, so they go before the refill. The pick stays, but a
// move from it is refused under another class, because the judged class name no longer matches.
void PersonalTimetable::set_name(const QString& name) {
    name_ = name;
    buffer_mark_.reset();
    teacher_mark_.reset();
    fill();
}

void PersonalTimetable::choose(const QString& name) {
    if (mode_ == Mode::Class) {
        for (int c = 1; c < tt_.grid.column_count(); ++c) {
            if (tt_.grid.class_of_column(c) == name) {
                // The names repeat day after day, so the first match lies in the first day and
                // serves as the index for stepping. A name not found leaves index_ as it was.
                index_ = c;
                break;
            }
        }
    } else if (const qsizetype at = teachers_.indexOf(name); at >= 0) {
        index_ = static_cast<int>(at) + 1;
    }
    set_name(name);
    announce();
}

void PersonalTimetable::show_previous() {
    const int count = mode_ == Mode::Class ? classes_per_day_ : static_cast<int>(teachers_.size());
    if (count == 0) return;
    // Wraps from the first to the last: with 6 entries, 1 goes to 6. An index out of range, such
    // as 0 for a teacher not in the roster or one past a shortened list, also goes to the last.
    index_ = index_ > 1 && index_ <= count ? index_ - 1 : count;
    clear_highlights();
    set_name(mode_ == Mode::Class ? tt_.grid.class_of_column(index_) : teachers_[index_ - 1]);
    announce();
}

void PersonalTimetable::show_next() {
    const int count = mode_ == Mode::Class ? classes_per_day_ : static_cast<int>(teachers_.size());
    if (count == 0) return;
    // The counterpart of the step back: the last entry, or an index out of range, goes on to 1.
    index_ = index_ >= 1 && index_ < count ? index_ + 1 : 1;
    clear_highlights();
    set_name(mode_ == Mode::Class ? tt_.grid.class_of_column(index_) : teachers_[index_ - 1]);
    announce();
}

void PersonalTimetable::right_click(int row, int col) {
    clear_highlights();
    const auto lesson = split_lesson(text(row, col));
    if (!lesson || !is_data(row, col)) {
        fill();
        announce();
        return;
    }
    // The second part of a class's lesson is its teacher, of a teacher's lesson its class.
    const QString other = lesson->teacher;
    if (mode_ == Mode::Class) {
        mode_ = Mode::Teacher;
        // Stored with the timetable as well, because the constructor reads it to choose the mode
        // of the next window.
        tt_.class_view_mode = kTeacherViewMode;
        if (const qsizetype at = teachers_.indexOf(other); at >= 0) {
            index_ = static_cast<int>(at) + 1;
        }
    } else {
        mode_ = Mode::Class;
        tt_.class_view_mode = kClassViewMode;
        for (int c = 1; c <= classes_per_day_; ++c) {
            if (tt_.grid.class_of_column(c) == other) {
                index_ = c;
                break;
            }
        }
    }
    set_name(other);
    announce();
}

void PersonalTimetable::set_current(int row, int col) {
    if (mode_ != Mode::Teacher) return;
    // A click on a header or the noon row thus just removes the mark.
    teacher_mark_.reset();
    if (is_data(row, col)) teacher_mark_ = GridPos{row, col};
    fill();
    announce();
}

void PersonalTimetable::clear_highlights() {
    buffer_mark_.reset();
    teacher_mark_.reset();
    // The week shows the master grid's own colours, so they go there.
    if (mode_ == Mode::Class) clear_master_highlights(tt_);
    fill();
}

void PersonalTimetable::click(int row, int col) {
    if (mode_ != Mode::Class || !is_data(row, col) || tt_.grid.transposed()) return;
    // A move made while a run fills the grid would be overwritten by it.
    if (windows_.scheduling) return;
    const GridPos at{row, col};
    // A second click on the same cell takes the highlights away, and forgetting the cell lets a
    // third click pick it again. This stands before the lock test, so highlights can be cleared on
    // a locked timetable too.
    if (last_clicked_ == at) {
        clear_highlights();
        last_clicked_.reset();
        announce();
        return;
    }
    if (tt_.locked) return;
    // The colour alone is not enough, since the board may have changed after it was painted. When
    // the move is refused the click still counts as a fresh pick.
    if (pick_ && background(row, col) == grid_colour::swap_target && move_is_current(row, col)) {
        move(row, col);
    }
    // After a move this reads the cell's new text, so the lesson just placed becomes the pick and
    // its own targets are judged.
    pick(row, col);
    last_clicked_ = at;
    announce();
}

bool PersonalTimetable::move_is_current(int row, int col) const {
    if (!judged_ || !pick_) return false;
    const Judged& j = *judged_;
    // The board must be as the pick was judged on: the same class, no lesson moved anywhere
    // since, and the same lessons waiting.
    if (j.class_name != name_ || j.pick != *pick_ || j.pick_text != pick_text_ ||
        j.revision != tt_.grid.revision() || j.lesson_list != tt_.lesson_list) {
        return false;
    }
    if (text(pick_->row, pick_->col) != pick_text_) return false;
    // The target must be a period of the week, as the buffer column has no master cell, and must
    // hold on the master grid exactly what the window shows.
    const std::optional<GridPos> target = master_of(row, col);
    if (!target || tt_.grid.is_fixed(target->row, target->col) ||
        tt_.grid.text(target->row, target->col) == kExcludedText ||
        tt_.grid.text(target->row, target->col) != text(row, col)) {
        return false;
    }
    // A buffer pick has no master cell to compare; whether its lesson is still waiting is settled
    // by move() when it takes it from the list.
    if (pick_->col == buffer_column()) return split_lesson(pick_text_).has_value();
    const std::optional<GridPos> from = master_of(pick_->row, pick_->col);
    return from && !tt_.grid.is_fixed(from->row, from->col) &&
           tt_.grid.text(from->row, from->col) == pick_text_;
}

// From the week, the two cells exchange their texts, and an empty target simply empties the
// source. From the buffer, the picked lesson takes the target cell and a lesson found there goes
// to the unplaced list. Call it only after move_is_current() has agreed, since the pick and both
// master cells are dereferenced unchecked.
void PersonalTimetable::move(int row, int col) {
    MasterGrid& grid = tt_.grid;
    const QString x = text(row, col);
    const QString p = pick_text_;
    const GridPos from = *pick_;
    const bool from_buffer = from.col == buffer_column();
    const auto leaving = split_lesson(p);
    const auto entering = split_lesson(x);
    // Worked on as a copy, so giving up below leaves the timetable's own list untouched.
    QList<LessonEntry> list = tt_.lesson_list;
    if (from_buffer) {
        // A lesson the list no longer holds must not be placed: it would then exist twice.
        if (!leaving || !take_unplaced_lesson(list, leaving->teacher, name_, leaving->subject)) {
            return;
        }
        if (entering) add_unplaced_lesson(list, entering->teacher, name_, entering->subject);
    }
    {
        // Held over both cells, the list and the counters, so that listeners do not meet a lesson
        // that is on the board twice or missing.
        const auto hold = grid.hold_changes();
        if (!from_buffer) {
            const GridPos m = *master_of(from.row, from.col);
            grid.set_text(m.row, m.col, x);
            // An exchange is logged only when no period is left unplaced and the cell's text
            // really changes; swapping two identical lessons logs nothing.
            if (tt_.unplaced_period_count == 0 && entering && x != p) {
                log_adjustment(tt_, name_, entering->teacher);
            }
        }
        const GridPos m = *master_of(row, col);
        grid.set_text(m.row, m.col, p);
        // Tested before the counters move: placing the last waiting lesson, with the count still
        // at 1, is not logged as an adjustment.
        if (tt_.unplaced_period_count == 0 && leaving && p != x) {
            log_adjustment(tt_, name_, leaving->teacher);
        }
        if (from_buffer) {
            tt_.lesson_list = list;
            --tt_.unplaced_period_count;
            ++tt_.placed_period_count;
            // A displaced lesson cancels the step above: 3 unplaced goes to 2 and back to 3. On an
            // empty cell it stays at 2.
            if (entering) {
                ++tt_.unplaced_period_count;
                --tt_.placed_period_count;
            }
        }
    }
    fill();
    if (from_buffer) tt_.show_period_status();
}

void PersonalTimetable::pick(int row, int col) {
    pick_ = GridPos{row, col};
    pick_text_ = text(row, col);
    Shell& shell = tt_.shell();
    shell.set_busy(true);
    // Remembered before the mark is reset, as it decides below whether the colours on the master
    // grid came from this window.
    const bool after_buffer_pick = buffer_mark_.has_value();
    buffer_mark_.reset();
    if (col == buffer_column()) {
        judge_buffer_pick(row, col);
    } else {
        // The master grid explains a refused cell only when it coloured it itself.
        if (after_buffer_pick) clear_master_highlights(tt_);
        if (const std::optional<GridPos> m = master_of(row, col)) {
            pick_master_cell(tt_, windows_, *m);
        } else {
            clear_master_highlights(tt_);
        }
    }
    fill();
    // Recorded last, so the revision already includes whatever the colouring did to the grid.
    // Taken earlier, the pick's own colours could make it look out of date.
    judged_ = Judged{name_, *pick_, pick_text_, tt_.grid.revision(), tt_.lesson_list};
    shell.set_busy(false);
}

// Marks the cell and colours the class's week with where its lesson may go. An empty buffer cell
// is still marked, but the old targets are cleared and no new ones appear.
void PersonalTimetable::judge_buffer_pick(int row, int col) {
    MasterGrid& grid = tt_.grid;
    const auto hold = grid.hold_changes();
    clear_master_highlights(tt_);
    buffer_mark_ = GridPos{row, col};
    const auto lesson = split_lesson(text(row, col));
    if (!lesson) return;
    const SwapConditions conditions =
        read_swap_conditions(tt_.document(), week_frame_of(tt_.grid, tt_.periods_per_day));
    for (int d = 1; d <= days_; ++d) {
        const int c = master_column(d);
        if (c == 0) continue;
        for (int p = 1; p <= periods_; ++p) {
            // Excluded and fixed periods keep their own colours. Occupied ones are judged like
            // empty ones, because their lesson can go back to the unplaced list.
            if (grid.text(p + 1, c) == kExcludedText || grid.is_fixed(p + 1, c)) continue;
            grid.set_background(p + 1, c,
                                buffer_target_refused(conditions, *lesson, d, p)
                                    ? grid_colour::blocked_target
                                    : grid_colour::swap_target);
        }
    }
}

bool PersonalTimetable::buffer_target_refused(const SwapConditions& conditions,
                                              const Lesson& lesson, int day, int period) const {
    const MasterGrid& grid = tt_.grid;
    const int k = classes_per_day_;
    const int first = (day - 1) * k + 1;
    // 1. Someone's "不排" at that time, or the teacher already teaching then.
    for (int c = first; c < first + k; ++c) {
        const QString t = grid.text(period + 1, c);
        if (t == kExcludedText) return true;
        const auto other = split_lesson(t);
        if (other && other->teacher == lesson.teacher) return true;
    }
    // 2. Every flagged row that judges a lesson of an exchange judges this one too, in the
    // cell it would take; a lesson there goes to the 缓冲区.
    const QString placed = lesson_text(lesson.subject, lesson.teacher);
    // The move is tried on top of the grid, which is const here and stays as it is; the rules then
    // see the board with the lesson in place.
    BoardAfterMove after(grid);
    const GridPos cell{period + 1, master_column(day)};
    after.put(cell, placed);
    return first_broken_row(after, conditions.flagged, {lesson.subject, lesson.teacher, cell}) !=
           nullptr;
}

bool PersonalTimetable::delete_logs() {
    return delete_adjustment_logs(tt_);
}

// ---- Statistics ----

QList<SubjectPlacement> placement_statistics(const PersonalTimetable& view) {
    // Counts what the window shows, row by row from left to right, which sets the order of the
    // subjects. Waiting lessons beyond the buffer column's cells are therefore not in the totals.
    QList<SubjectPlacement> out;
    for (int r = 1; r < view.row_count(); ++r) {
        if (r == view.noon_row()) continue;
        for (int c = 1; c < view.column_count(); ++c) {
            const auto lesson = split_lesson(view.text(r, c));
            if (!lesson) continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const SubjectPlacement& s) {
                return s.subject == lesson->subject;
            });
            if (it == out.end()) {
                out.append({lesson->subject});
                // Appending may move the list's storage, so the iterator is taken anew before it
                // is used.
                it = out.end() - 1;
            }
            ++it->total;
            if (c == view.buffer_column()) {
                ++it->buffered;
            } else {
                ++it->placed;
            }
        }
    }
    return out;
}

QString placement_statistics_caption(const PersonalTimetable& view) {
    return view.shown_name() + QStringLiteral("排课情况统计");
}

}  // namespace qinghe
