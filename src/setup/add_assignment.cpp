/*
 * Works out what may be offered for a new assignment and writes the accepted entry into the
 * teacher layout. read_typed_periods turns typed text into the form that add_assignment accepts.
 * Rows count from 1 and entries start at grid column 2, so the entry in column c is cell c - 2 of
 * its row.
 */
#include "setup/add_assignment.h"

#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

using namespace assignment_keys;
using subject_keys::kPartTimeKey;
using subject_keys::kPartTimeSection;

QStringList add_assignment_class_items(const OpenTimetable& tt) {
    // The grades as loaded, never a count read apart from them: a class list that ran past
    // the last grade would offer classes the school does not have.
    QStringList items{kPartTimeClass};
    items.append(tt.class_names());
    return items;
}

QStringList free_subjects_for_class(const StoreBatch& file, const AssignmentWindowState& state,
                                    const QString& class_text) {
    QStringList subjects;
    if (class_text.isEmpty()) return subjects;
    for (const QString& subject : read_subject_names(file)) {
        if (subject.isEmpty()) continue;
        if (stored_subject_periods(file, class_text, subject).isEmpty()) continue;
        const QString key = class_text + subject;
        // The window's own changes outrank the store: a freed subject is offered even while the
        // store still says 已分配, and one assigned since is withheld before the store says so.
        const bool free = state.freed_class_subjects.contains(key) ||
                          (!state.assigned_class_subjects.contains(key) &&
                           file.read(kAllocation, key) != kAllocated);
        if (free) subjects.append(subject);
    }
    return subjects;
}

bool is_part_time_subject(const StoreBatch& file, const QString& subject) {
    return is_listed_part_time(file.read(kPartTimeSection, kPartTimeKey), subject);
}

QStringList full_time_subjects(const StoreBatch& file) {
    const QString part_time = file.read(kPartTimeSection, kPartTimeKey);
    QStringList out;
    for (const QString& name : read_subject_names(file)) {
        if (!name.isEmpty() && !is_listed_part_time(part_time, name)) out.append(name);
    }
    return out;
}

bool valid_periods_text(const QString& text) {
    // Only text already in its normal form passes: " 4 " reads as "4", which differs, so it is
    // refused here. Text that is no count gives an empty optional, which equals no string.
    return !text.isEmpty() && period_cell_text(text) == text;
}

TypedPeriods read_typed_periods(const QString& typed) {
    const std::optional<QString> periods = period_cell_text(typed);
    if (!periods) return {QString(), kPeriodsNoCount};
    if (periods->isEmpty()) return {QString(), kNoPeriods};
    return {*periods, QString()};
}

QString new_assignment_entry(const QString& class_text, const QString& subject, bool part_time,
                             const QString& periods) {
    return class_text + u' ' + subject + (part_time ? kPartTimeMark : QString()) + u' ' + periods +
           QStringLiteral(" 节");
}

AddedAssignment add_assignment(AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                               int row, const QString& class_text, const QString& subject,
                               bool part_time, const QString& periods) {
    AddedAssignment result;
    // Both checks come before any write, so a refused call leaves layout and state as they were.
    if (row < 1 || row > layout.rows.size()) return result;
    if (class_text.isEmpty() || subject.isEmpty() || !valid_periods_text(periods)) return result;

    // The entry always lands in the chosen teacher's own row, whatever an earlier cursor left
    // behind as the add position.
    int column = first_free_entry_column(layout, row);
    if (column == 0) {
        // A full row widens the whole grid: 3 entry columns are grid columns 2 to 4, so the fourth
        // becomes column 5.
        ++layout.entry_columns;
        column = layout.entry_columns + 1;
        result.column_added = true;
    }
    // A row may hold fewer cells than the grid has entry columns, so it is padded before the
    // write: column 5 needs 4 cells.
    AssignmentTeacherRow& r = layout.rows[row - 1];
    while (r.cells.size() < column - 1) r.cells.append(QString());
    r.cells[column - 2] = new_assignment_entry(class_text, subject, part_time, periods);
    r.total = QString::number(text_to_int(r.total) + text_to_int(periods));
    // The key must be built exactly as in free_subjects_for_class(), which looks it up.
    state.assign_key(class_text + subject);

    state.assign_teacher_row = row;
    const int next = first_free_entry_column(layout, row);
    // When the row is full again this points one past the last column: 4 entry columns end at grid
    // column 5 and give 6.
    state.assign_free_column = next > 0 ? next : layout.entry_columns + 2;
    result.added = true;
    result.column = column;
    return result;
}

QList<int> teacher_entry_columns(const AssignmentTeacherLayout& layout, int row) {
    QList<int> columns;
    if (row < 1 || row > layout.rows.size()) return columns;
    const AssignmentTeacherRow& r = layout.rows[row - 1];
    for (int k = 0; k < layout.entry_columns; ++k) {
        // value() gives an empty string past the end of a short row, so no padding is needed here.
        if (!r.cells.value(k).isEmpty()) columns.append(k + 2);
    }
    return columns;
}

bool swap_entry_cells(AssignmentTeacherLayout& layout, int row, int column, int other) {
    if (row < 1 || row > layout.rows.size()) return false;
    const int last = layout.entry_columns + 1;
    if (column < 2 || other < 2 || column > last || other > last) return false;
    AssignmentTeacherRow& r = layout.rows[row - 1];
    while (r.cells.size() < layout.entry_columns) r.cells.append(QString());
    // Either cell may be empty, which simply moves the entry. The row keeps the same entries, so
    // its total needs no update.
    r.cells.swapItemsAt(column - 2, other - 2);
    return true;
}

}  // namespace qinghe
