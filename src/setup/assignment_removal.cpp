/*
 * Takes teachers and their entries out of the grid by teachers and, through the open timetable,
 * takes the lessons that go with them off the board. A removal of entries first changes the layout
 * row, then moves the class-subject key of the entry from the assigned to the freed list of the
 * window state, and then picks the lessons to take off with a predicate. The state also holds the
 * row and column where the next entry is to be added, which the removals of single rows and
 * entries keep pointing at an existing row.
 */
#include "setup/assignment_removal.h"

#include <algorithm>
#include <functional>

#include "timetable/board_grid.h"
#include "timetable/lesson_list.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

using namespace assignment_keys;

namespace {

const QChar kSpace = u' ';
const QString kPeriodWord = QStringLiteral("节");

// Grid rows count from 1 for teachers, grid columns from 2 for entries.
AssignmentTeacherRow* teacher_row(AssignmentTeacherLayout& layout, int row) {
    if (row < 1 || row > layout.rows.size()) return nullptr;
    return &layout.rows[row - 1];
}

// Rows may be shorter than the grid; every row the removals touch is made as wide as the grid
// so that the column arithmetic below never runs past a list.
void fit_row(AssignmentTeacherLayout& layout, AssignmentTeacherRow& r) {
    while (r.cells.size() < layout.entry_columns) r.cells.append(QString());
}

// A cell of one field is no entry and frees nothing.
void free_entry_key(AssignmentWindowState& state, const QString& cell) {
    state.free_key(entry_class_subject_key(cell));
}

// The total is set to "0" outright instead of being counted down entry by entry, so cells that do
// not parse cannot leave a remainder. The name stays.
void empty_entries(AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                   AssignmentTeacherRow& r) {
    fit_row(layout, r);
    r.total = QStringLiteral("0");
    for (QString& cell : r.cells) {
        free_entry_key(state, cell);
        cell.clear();
    }
}

void point_add_position_at(const AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                           int row) {
    // Column 0 means the row is full or does not exist; the add position then stays as it was.
    if (const int column = first_free_entry_column(layout, row)) {
        state.assign_free_column = column;
        state.assign_teacher_row = row;
    }
}

}  // namespace

void AssignmentWindowState::free_key(const QString& key) {
    // An empty key stands for a cell that is no entry, so callers may pass one on unchecked.
    if (key.isEmpty()) return;
    assigned_class_subjects.removeAll(key);
    if (!freed_class_subjects.contains(key)) freed_class_subjects.append(key);
}

void AssignmentWindowState::assign_key(const QString& key) {
    if (key.isEmpty()) return;
    assigned_class_subjects.append(key);
    freed_class_subjects.removeAll(key);
}

// Later entries move one place left and an empty cell is added at the end, so the row keeps its
// length. With total "12" and cells A, B, C, taking index 1 with 4 periods leaves "8" and A, C,
// empty. An index outside the row or a text that does not parse leaves row and state untouched.
std::optional<AssignmentEntry> take_entry_from_row(AssignmentTeacherRow& row, int entry_index,
                                                   AssignmentWindowState& state) {
    if (entry_index < 0 || entry_index >= row.cells.size()) return std::nullopt;
    QString text = row.cells[entry_index];
    text.remove(kPartTimeMark);
    std::optional<AssignmentEntry> entry = AssignmentEntry::parse(text);
    if (!entry) return std::nullopt;
    row.total = QString::number(text_to_int(row.total) - entry->period_count());
    row.cells.removeAt(entry_index);
    row.cells.append(QString());
    state.free_key(entry->class_name + entry->subject);
    return entry;
}

QString entry_class_subject_key(const QString& entry_text) {
    QString text = entry_text;
    text.remove(kPartTimeMark);
    if (!text.contains(kSpace)) return {};
    // Read as the save writes the key, or a removal frees a key nothing holds.
    const AssignmentEntry f = AssignmentEntry::fields_of(text);
    return f.class_name + f.subject;
}

// Gives a grid column, not an index into the cells: with three entry columns and cells "x" and
// empty, k is 1 and the result is 3. Cells missing from a short row count as free. 0 cannot be
// mistaken for an entry column, since those start at 2.
int first_free_entry_column(const AssignmentTeacherLayout& layout, int row) {
    if (row < 1 || row > layout.rows.size()) return 0;
    const AssignmentTeacherRow& r = layout.rows[row - 1];
    for (int k = 0; k < layout.entry_columns; ++k) {
        if (r.cells.value(k).isEmpty()) return k + 2;
    }
    return 0;
}

QString teacher_layout_cell(const AssignmentTeacherLayout& layout, int row, int column) {
    if (row < 1 || row > layout.rows.size()) return {};
    const AssignmentTeacherRow& r = layout.rows[row - 1];
    if (column == 0) return r.name;
    if (column == 1) return r.total;
    // With 13 entry columns the last one shown is 14; cells a row holds beyond that are not given
    // out.
    if (column >= layout.entry_columns + 2) return {};
    return r.cells.value(column - 2);
}

int remove_teacher_lessons(OpenTimetable& tt, const QString& teacher) {
    // An empty name would otherwise match every lesson that has no teacher.
    if (teacher.isEmpty()) return 0;
    return take_lessons_off(tt, [&](int, int, const QString&, const Lesson& lesson) {
        return lesson.teacher == teacher;
    });
}

int remove_assignment_lessons(OpenTimetable& tt, const QString& class_name, const QString& subject,
                              const QString& teacher) {
    return take_lessons_off(tt, [&](int, int, const QString& lesson_class, const Lesson& lesson) {
        return lesson_class == class_name && lesson.subject == subject && lesson.teacher == teacher;
    });
}

void delete_all_assignments(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                            AssignmentWindowState& state) {
    for (AssignmentTeacherRow& r : layout.rows) empty_entries(layout, state, r);
    // Hidden entries are put back into the rows on saving, so they have to go too or they would
    // return.
    state.hidden_entries.clear();

    // The assignments are gone from the file only when the grid is saved, which then lets their
    // unplaced lessons go; until then the lessons wait unplaced, as with every other removal.
    take_lessons_off(tt, [](int, int, const QString&, const Lesson&) { return true; });
}

// Returns the row the cursor belongs on afterwards: the one above, or 1 when the first was
// deleted, and 0 when no teacher is left. A row outside the grid comes back unchanged.
int delete_teacher(OpenTimetable& tt, AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                   int row) {
    AssignmentTeacherRow* r = teacher_row(layout, row);
    if (!r) return row;
    // Copied because removing the row below invalidates the pointer, while the name is still
    // needed for the lessons.
    const QString name = r->name;
    // The row's class-subject pairs are free again, as with every other removal.
    for (const QString& cell : r->cells) free_entry_key(state, cell);
    state.hidden_entries.remove(name);
    layout.rows.removeAt(row - 1);
    if (!name.isEmpty()) remove_teacher_lessons(tt, name);

    if (layout.rows.isEmpty()) return 0;
    const int cursor = std::min<int>(row > 1 ? row - 1 : 1, layout.rows.size());
    if (state.assign_teacher_row == row) {
        state.assign_teacher_row = cursor;
        // Column 2 is the fallback that remains when the row under the cursor has no free cell.
        state.assign_free_column = 2;
        point_add_position_at(layout, state, cursor);
    } else if (state.assign_teacher_row > row) {
        // Rows below the deleted one move up, so the add position moves along to stay with its
        // teacher.
        --state.assign_teacher_row;
    }
    return cursor;
}

void delete_teacher_assignments(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                                AssignmentWindowState& state, int row) {
    AssignmentTeacherRow* r = teacher_row(layout, row);
    if (!r) return;
    empty_entries(layout, state, *r);
    state.hidden_entries.remove(r->name);
    state.assign_teacher_row = row;
    state.assign_free_column = 2;
    if (!r->name.isEmpty()) remove_teacher_lessons(tt, r->name);
}

// On the name column only the name is cleared; entries, keys and lessons stay. The total column
// and a cell without a valid entry give false.
bool delete_selected_assignment(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                                AssignmentWindowState& state, int row, int column) {
    AssignmentTeacherRow* r = teacher_row(layout, row);
    if (!r) return false;
    if (column == 0) {
        r->name.clear();
        return true;
    }
    if (column < 2 || column >= layout.entry_columns + 2) return false;
    const std::optional<AssignmentEntry> entry = take_entry_from_row(*r, column - 2, state);
    if (!entry) return false;
    fit_row(layout, *r);
    point_add_position_at(layout, state, row);

    // Entry columns that no teacher uses any more go, from the right.
    while (layout.entry_columns > 0) {
        const int last = layout.entry_columns - 1;
        bool used = false;
        for (const AssignmentTeacherRow& other : layout.rows) {
            if (!other.cells.value(last).isEmpty()) used = true;
        }
        // The first column from the right that still holds a text ends the trimming, so empty
        // columns further left stay.
        if (used) break;
        --layout.entry_columns;
        for (AssignmentTeacherRow& other : layout.rows) {
            if (other.cells.size() > layout.entry_columns) other.cells.resize(layout.entry_columns);
        }
    }

    // Only cells were resized, no row was added or removed, so the pointer still leads to the same
    // teacher.
    if (!r->name.isEmpty())
        remove_assignment_lessons(tt, entry->class_name, entry->subject, r->name);
    return true;
}

}  // namespace qinghe
