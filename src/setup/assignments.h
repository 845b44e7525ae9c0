// The teaching assignments as the timetable file keeps them, and the two ways they are saved:
// from the grid by classes (a teacher per class and subject) and from the grid by teachers (a
// row per teacher, an entry per cell).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qinghe {

class OpenTimetable;
class StoreBatch;

namespace assignment_keys {
inline const QString kAssignments = QStringLiteral("教师任课设置");
inline const QString kRoster = QStringLiteral("教师名单");
inline const QString kTeacherCount = QStringLiteral("教师数");
inline const QString kClassTeachers = QStringLiteral("班级任课");
inline const QString kClassHeadSuffix = QStringLiteral("班主任教师");
inline const QString kTeacherSuffix = QStringLiteral("教师");
inline const QString kAllocation = QStringLiteral("课程分配设置");
inline const QString kAllocated = QStringLiteral("已分配");
inline const QString kMaxSubjects = QStringLiteral("老师最多任教科目数");
inline const QString kMaxSubjectsKey = QStringLiteral("最多任教科目数");
inline const QString kComplexity = QStringLiteral("老师课程复杂度");
inline const QString kSubjectPeriods = QStringLiteral("各科周课时设置");
inline const QString kSubjectPriority = QStringLiteral("科目条件优先级");
// The pseudo-class of a part-time duty that belongs to no class.
inline const QString kPartTimeClass = QStringLiteral("兼职");
// Shown after a part-time subject in the grid by teachers; never stored.
inline const QString kPartTimeMark = QStringLiteral("(兼)");
}  // namespace assignment_keys

// One teaching duty: "七(1)班 语文 5 节", or "兼职 音乐 2 节" for a part-time duty.
struct AssignmentEntry {
    QString class_name;
    QString subject;
    QString periods;  // as stored; may be empty when the subject has no periods for the grade

    int period_count() const;
    QString text() const;
    // The one reading of an entry, for every reader of a stored one and for a typed one: only a
    // text of exactly four fields separated by single spaces is an entry; its class and subject
    // are read by the one name rule (entered_class_name, entered_name), so an entry an input
    // method typed full-width blanks or brackets into names the class and subject it means.
    static std::optional<AssignmentEntry> parse(const QString& text);
    // The same reading of a text that may not be a whole entry (a cell the saves and removals
    // take as it is): its first three blank-separated fields, whatever follows, with class and
    // subject read by the name rule; fields the text lacks are empty.
    static AssignmentEntry fields_of(const QString& text);
    bool operator==(const AssignmentEntry&) const = default;
};

// A teacher's stored value: the weekly total, "|", the entries joined by ",".
struct TeacherAssignmentValue {
    QString total;
    QList<AssignmentEntry> entries;

    // The form the save by classes writes: entries joined by ",", no final ",".
    QString text() const;
    // Nothing unless the value holds exactly one "|"; elements of the entry list that are
    // empty or not four fields are left out.
    static std::optional<TeacherAssignmentValue> parse(const QString& text);
    bool operator==(const TeacherAssignmentValue&) const = default;
};

// A stored list of names: split at ",", empty elements are no names.
QStringList parse_name_list(const QString& text);
// 科目设置 科目1 to 科目数 in order; a missing name is an empty one, so positions hold.
QStringList read_subject_names(const StoreBatch& file);
// The roster of 教师任课设置 in stored order.
QStringList read_roster(const StoreBatch& file);
// The teacher's stored value, nothing when it is missing or malformed.
std::optional<TeacherAssignmentValue> read_teacher_assignments(const StoreBatch& file,
                                                               const QString& teacher);
// The 各科周课时设置 key of a class (or of the pseudo-class) and a subject: "兼职音乐节数", or
// the class text up to its first "(" followed by "年级", the subject and "节数".
QString class_subject_periods_key(const QString& class_text, const QString& subject);
// The stored weekly periods of the subject for the class ("" when there are none).
QString stored_subject_periods(const StoreBatch& file, const QString& class_text,
                               const QString& subject);

// The assignment grid laid out by classes: a row per subject, a column per class after the
// part-time column; each cell names the teacher, "" for none.
struct AssignmentClassLayout {
    QStringList subjects;         // top to bottom
    QStringList columns;          // "兼职", then the class names left to right
    QList<QStringList> teachers;  // teachers[row][column]; short rows read as empty cells

    QString teacher(int row, int column) const;
};

// The assignment grid laid out by teachers: a row per teacher with the 总节数 cell and one
// entry text per cell, where a part-time subject may carry the mark "(兼)".
struct AssignmentTeacherRow {
    QString name;
    QString total;
    QStringList cells;  // the grid's columns from 2 on
};

struct AssignmentTeacherLayout {
    QList<AssignmentTeacherRow> rows;
    int entry_columns = 0;  // the grid's column count minus 2
};

// Both saves rebuild 教师任课设置, 课程分配设置 and the subject-teacher keys of 班级任课 from
// the grid; the class heads of 班级任课 stay. They neither commit nor report: the caller
// commits the batch.
void save_assignments_from_class_layout(StoreBatch& file, const AssignmentClassLayout& grid);
// The same, with the pending teacher renames applied and emptied first, as the save by teachers
// does: the grid shows the renamed teachers, and a name it or an imported sheet gives means the
// teacher it names now, so no rename left waiting turns him into another at a later save.
void save_assignments_from_class_layout(StoreBatch& file, QStringList& pending_teacher_renames,
                                        const AssignmentClassLayout& grid);
// Applies and empties the pending teacher renames first, and also rebuilds 老师课程复杂度.
void save_assignments_from_teacher_layout(StoreBatch& file, QStringList& pending_teacher_renames,
                                          const AssignmentTeacherLayout& grid);

// After a save of the assignments has been committed: the unplaced lessons of every assignment
// the saved file no longer holds are nobody's to place, so they leave the unplaced list and its
// total. The file is read as the next request reads it, every pending rename applied, since the
// unplaced lessons carry the renames at once: a subject renamed and not yet saved is no
// assignment gone. Every save that replaces assignments calls it with the batch it committed.
void drop_unplaced_lessons_of_gone_assignments(OpenTimetable& tt, const StoreBatch& file);

// What a save of the assignments shows, followed by the file's path, when it could not write.
inline const QString kAssignmentsNotSaved =
    QStringLiteral("任课设置未能保存,课表文件无法写入!\r\n");

// Commits a save of the assignments built in `file`. Written, the teacher renames the save left
// waiting (`pending_teacher_renames`, the copy of the queue the save worked on) become the queue
// and the unplaced lessons of the assignments gone go; not written, kAssignmentsNotSaved is shown
// and the queue and the lessons stay as they were. True when written.
bool commit_assignment_save(OpenTimetable& tt, StoreBatch& file,
                            const QStringList& pending_teacher_renames);

// The menu command that deletes 教师任课设置 and 课程分配设置 of the open timetable; refused
// with the lock message while the timetable is locked. A file that could not be changed is
// reported with kAssignmentsNotDeleted. True when the sections are gone.
inline const QString kAssignmentsNotDeleted = QStringLiteral("课表文件无法写入,设置没有删除!");
bool delete_assignment_settings(OpenTimetable& tt);

}  // namespace qinghe
