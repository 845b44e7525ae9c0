// Taking teaching assignments out of the grid by teachers, and their lessons off the master grid.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "setup/assignments.h"

namespace qinghe {

class OpenTimetable;

// What the assignment window remembers while it is open, shared with the add-assignment window.
// Rows and columns are those of the grid by teachers: row 0 the header, row r the teacher
// layout.rows[r - 1]; column 0 the name, 1 总节数, column k >= 2 the entry cell cells[k - 2].
struct AssignmentWindowState {
    // The current entry cell's text with every "(兼)" removed.
    QString selected_assignment_entry;
    // Where the next entry of the add-assignment window goes.
    int assign_free_column = 2;
    int assign_teacher_row = 1;
    // Class-subject keys ("七(1)班语文", "兼职音乐") assigned and freed since the window opened;
    // kept as whole keys so that one key never matches inside another.
    QStringList assigned_class_subjects;
    QStringList freed_class_subjects;
    // Stored entries whose subject the grid cannot show, by teacher: a save puts them back, so
    // every removal that takes a teacher's entries takes these too.
    QHash<QString, QStringList> hidden_entries;
    int assign_column_width = 0;

    // A removed assignment's key: no longer assigned here, offered again by the add window.
    void free_key(const QString& key);
    // An added assignment's key: assigned here, no longer counted as freed.
    void assign_key(const QString& key);
};

// The class-subject key of an entry text as the grid shows it ("七(1)班 体育(兼) 2 节" gives
// "七(1)班体育"); empty when the text has fewer than two fields.
QString entry_class_subject_key(const QString& entry_text);

// Takes the entry at cells[entry_index] out of the row: later entries move left, an empty cell
// closes the row, 总节数 drops by its periods and its key is freed. Nothing happens and nothing
// is returned when that cell holds no entry.
std::optional<AssignmentEntry> take_entry_from_row(AssignmentTeacherRow& row, int entry_index,
                                                   AssignmentWindowState& state);

// The grid column of the row's first empty entry cell; 0 when the row is full or no teacher row.
int first_free_entry_column(const AssignmentTeacherLayout& layout, int row);

// The text of grid cell (row, column) of the layout; "" outside it.
QString teacher_layout_cell(const AssignmentTeacherLayout& layout, int row, int column);

// The removals below work on the default layout of the master grid (a swapped grid is switched
// back first), move every lesson they take off into `lesson_list` in its own form (one entry per
// teacher, items "class subject n 节" joined by ","), leave emptied cells white (a hand-placed
// mark never stays on an empty cell) and keep the counters true to the grid: placed_period_count
// is the lessons left on it, unplaced_period_count grows by the lessons handed to lesson_list.
// Names are compared whole. They write nothing to the timetable file, leave the status bar to
// the board's next refresh and report the lessons taken off.

// Every lesson of the teacher.
int remove_teacher_lessons(OpenTimetable& tt, const QString& teacher);
// Every lesson of the subject in the class taught by the teacher; another teacher's lessons of
// the same class and subject stay.
int remove_assignment_lessons(OpenTimetable& tt, const QString& class_name, const QString& subject,
                              const QString& teacher);

// 删除所有教师任课: every entry of every row goes, hidden ones too (总节数 "0", keys freed) and
// every lesson leaves the master grid for the unplaced ones, hand-placed ones too.
void delete_all_assignments(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                            AssignmentWindowState& state);

// 删除教师: the teacher row goes with its keys freed, its hidden entries forgotten and its
// lessons off the board. Returns the grid row the cursor should stand on afterwards (a teacher
// row, or 0 when none is left); a row outside the teacher rows changes nothing and returns it
// unchanged.
int delete_teacher(OpenTimetable& tt, AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                   int row);

// 删除此教师任课: the row keeps its name, its entries go, hidden ones too (总节数 "0"), its
// lessons leave the board.
void delete_teacher_assignments(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                                AssignmentWindowState& state, int row);

// 删除所选任课 at grid cell (row, column): in the name column the name is emptied; in an entry
// column the entry goes, later entries move left, 总节数 drops by its periods, trailing entry
// columns no row uses any more are dropped, and the entry's lessons by this teacher leave the
// board. False when nothing applied (总节数 column, an empty cell, a text that is no entry).
bool delete_selected_assignment(OpenTimetable& tt, AssignmentTeacherLayout& layout,
                                AssignmentWindowState& state, int row, int column);

}  // namespace qinghe
