// The rules of the add-assignment window: which classes and subjects it offers, the entry it
// builds and where that entry goes in the grid by teachers.
#pragma once

#include <QString>
#include <QStringList>

#include "setup/assignment_removal.h"
#include "setup/assignments.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// "兼职" first, then every class of the school as loaded, grade by grade.
QStringList add_assignment_class_items(const OpenTimetable& tt);

// The subjects of 科目设置 that have weekly periods for the class and are still free for it:
// freed since the window opened, or neither assigned since then nor stored as "已分配".
QStringList free_subjects_for_class(const StoreBatch& file, const AssignmentWindowState& state,
                                    const QString& class_text);

// True when the subject is listed in 兼职科目 / 兼职.
bool is_part_time_subject(const StoreBatch& file, const QString& subject);
// The subjects of 科目设置 in order, without the part-time ones and the empty names.
QStringList full_time_subjects(const StoreBatch& file);

// Weekly periods as the window accepts them: one or more decimal digits, nothing else.
bool valid_periods_text(const QString& text);

// What was typed into the periods box, read as every other count box reads it ("４", " 4 ",
// "+4" are 4): the periods as the entry holds them, or the message that refuses the text.
struct TypedPeriods {
    QString periods;
    QString refusal;
};
TypedPeriods read_typed_periods(const QString& typed);
inline const QString kNoPeriods = QStringLiteral("请填入每周节数!");
inline const QString kPeriodsNoCount = QStringLiteral("每周节数只能填入整数阿拉伯数字!");

// "七(1)班 语文 5 节", or "七(1)班 体育(兼) 2 节" for a part-time subject.
QString new_assignment_entry(const QString& class_text, const QString& subject, bool part_time,
                             const QString& periods);

struct AddedAssignment {
    bool added = false;
    int column = 0;             // grid column the entry went to
    bool column_added = false;  // the row was full and the grid got another entry column
};

// Puts the entry into the first empty entry cell of the teacher at grid row `row`, appending an
// entry column when the row is full, adds the periods to that row's 总节数 and records the key
// as assigned. Nothing is written for a row outside the teacher rows, an empty class or subject
// or periods that are not digits. Afterwards the state's add position is that row's next free
// cell.
AddedAssignment add_assignment(AssignmentTeacherLayout& layout, AssignmentWindowState& state,
                               int row, const QString& class_text, const QString& subject,
                               bool part_time, const QString& periods);

// The grid columns of the row's non-empty entry cells, left to right.
QList<int> teacher_entry_columns(const AssignmentTeacherLayout& layout, int row);

// Exchanges the entry cells (row, column) and (row, other); false when either is not an entry
// column of a teacher row.
bool swap_entry_cells(AssignmentTeacherLayout& layout, int row, int column, int other);

}  // namespace qinghe
