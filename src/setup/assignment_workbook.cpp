#include "setup/assignment_workbook.h"

#include "platform/prompts.h"
#include "platform/workbook.h"
#include "platform/workbook_reader.h"
#include "setup/name_check.h"
#include "setup/rename.h"
#include "setup/setup_workbooks.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {

using namespace assignment_workbook_texts;

namespace {

// Writes the rows into the first sheet, row r and column c of the texts at sheet cell (r, c),
// and saves the workbook under the path.
bool write_texts_to_workbook(const QList<QStringList>& rows, const QString& path) {
    Workbook book;
    bool written = book.select_sheet(1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QString cell = sheet_column_name(c + 1) + QString::number(r + 1);
            written &= book.set_range(cell) && book.write_value(row[c]);
        }
    }
    return written && book.save_as(path);
}

// A sheet full of bad names would give a message box taller than the screen.
constexpr int kBadCellsListed = 20;

void report_bad_names(const QStringList& bad) {
    prompts().information(
        capped_list_message(QStringLiteral("电子表格里有以下教师姓名不能导入,任课设置没有改动:"),
                            bad, kBadCellsListed),
        QString());
}

}  // namespace

AssignmentClassLayout build_assignment_class_layout(const StoreBatch& file) {
    AssignmentClassLayout grid;
    const SchoolFrame school = load_school_structure(file);
    grid.columns.append(assignment_keys::kPartTimeClass);
    grid.columns.append(all_class_names(school.school_type, school.grades));

    grid.subjects = read_subject_names(file);
    grid.teachers = QList<QStringList>(grid.subjects.size(), QStringList(grid.columns.size()));

    for (const QString& teacher : read_roster(file)) {
        const QStringList halves = file.read(assignment_keys::kAssignments, teacher).split(u'|');
        if (halves.size() != 2) continue;
        // Only class and subject matter here, so an entry typed into the grid by teachers with
        // a malformed periods part still shows; dropping it would lose it at the next save. The
        // two are read by the name rule, as every reader of an entry reads them.
        for (const QString& element : halves[1].split(u',', Qt::SkipEmptyParts)) {
            if (!element.contains(u' ')) continue;
            const AssignmentEntry fields = AssignmentEntry::fields_of(element);
            const qsizetype column = grid.columns.indexOf(fields.class_name);
            const qsizetype row = grid.subjects.indexOf(fields.subject);
            // A later teacher in the roster takes the cell over, as the grid is filled in order.
            if (column >= 0 && row >= 0) grid.teachers[row][column] = teacher;
        }
    }
    return grid;
}

namespace {

// The stored entries the grid by classes cannot hold, so its save would drop them whatever the
// user did: a class or subject it has no place for, or a second teacher of one class and
// subject, whose cell shows the other teacher.
QStringList entries_lost_by_class_layout(const StoreBatch& file) {
    const AssignmentClassLayout shown = build_assignment_class_layout(file);
    QStringList lost;
    for (const QString& teacher : read_roster(file)) {
        const std::optional<TeacherAssignmentValue> value = read_teacher_assignments(file, teacher);
        if (!value) continue;
        for (const AssignmentEntry& e : value->entries) {
            const qsizetype row = shown.subjects.indexOf(e.subject);
            const qsizetype column = shown.columns.indexOf(e.class_name);
            if (row < 0 || column < 0 || shown.teacher(row, column) != teacher) {
                lost.append(teacher + QStringLiteral(": ") + e.text());
            }
        }
    }
    return lost;
}

}  // namespace

bool class_layout_may_replace(StoreBatch& file, QStringList& pending_teacher_renames) {
    apply_pending_renames(file, RenameKind::Teacher, pending_teacher_renames);
    const QStringList lost = entries_lost_by_class_layout(file);
    return lost.isEmpty() || prompts().question(kClassLayoutDrops + QStringLiteral("\r\n") +
                                                    lost.join(QStringLiteral("\r\n")) +
                                                    QStringLiteral("\r\n是否仍然保存?"),
                                                QString());
}

AssignmentClassLayout build_assignment_class_layout(const OpenTimetable& tt) {
    return build_assignment_class_layout(tt.document().batch());
}

QStringList class_layout_header(const AssignmentClassLayout& grid) {
    return QStringList{kSubjectHeader} + grid.columns;
}

QList<QStringList> class_layout_texts(const AssignmentClassLayout& grid) {
    QList<QStringList> rows{class_layout_header(grid)};
    for (int r = 0; r < grid.subjects.size(); ++r) {
        QStringList row{grid.subjects[r]};
        for (int c = 0; c < grid.columns.size(); ++c) row.append(grid.teacher(r, c));
        rows.append(row);
    }
    return rows;
}

AssignmentImportOutcome import_assignments_from_excel(OpenTimetable& tt,
                                                      AssignmentClassLayout& grid,
                                                      const std::function<void()>& show) {
    using Outcome = AssignmentImportOutcome;
    // The import saves the assignments, so it is held back by the lock as the save button is.
    if (!pass_lock_guard(tt, LockMessage::SaveSettings)) return Outcome::unchanged;

    const QString path =
        prompts().open_file(QStringLiteral("导入任课设置"), kImportFilter, QString());
    if (path.isEmpty()) return Outcome::unchanged;

    WorkbookReadError error = WorkbookReadError::none;
    const std::optional<SheetTexts> sheet = read_first_sheet(path, &error);
    if (!sheet) {
        prompts().information(workbook_read_failure(path, error), QString());
        return Outcome::unchanged;
    }

    const QStringList header = class_layout_header(grid);
    for (int c = 0; c < header.size(); ++c) {
        if (sheet->cell_text(0, c) != header[c]) {
            prompts().information(kHeaderMismatch, QString());
            return Outcome::unchanged;
        }
    }

    // Grid column c + 1 (after the subject column) is sheet column c + 1 as well; sheet rows
    // past the last subject and columns past the last class are not looked at.
    AssignmentClassLayout imported = grid;
    imported.teachers.clear();
    QStringList refused;
    for (int r = 0; r < grid.subjects.size(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.columns.size(); ++c) {
            // Blanks go as they do from a typed name: "戊　" is the teacher 戊, not another one.
            const QString name = entered_name(NameKind::Teacher, sheet->cell_text(r + 1, c + 1));
            if (auto why = check_name(NameKind::Teacher, name)) {
                refused.append(workbook_cell_name(r + 1, c + 1) + QStringLiteral(": ") + *why);
            }
            row.append(name);
        }
        imported.teachers.append(row);
    }
    if (!refused.isEmpty()) {
        report_bad_names(refused);
        return Outcome::unchanged;
    }

    StoreBatch file = tt.document().batch();
    // The grid shows the teachers under their new names and the sheet names them so: the
    // renames waiting for a save reach the file before the sheet's names, or the next save
    // would rename a teacher the sheet kept under the old name.
    QStringList pending = tt.pending_teacher_renames;
    if (!class_layout_may_replace(file, pending)) return Outcome::unchanged;
    grid = imported;
    if (show) show();
    save_assignments_from_class_layout(file, pending, grid);
    if (!commit_assignment_save(tt, file, pending)) return Outcome::copied_not_saved;
    prompts().information(kImported, QString());
    return Outcome::imported;
}

bool export_assignment_template(const QStringList& header_row) {
    const QString path = program_folder() + u'/' + kTemplateFileName;
    if (!write_texts_to_workbook({header_row}, path)) {
        report_workbook_not_written(path);
        return false;
    }
    report_workbook_written(path);
    return true;
}

bool export_assignment_grid(const OpenTimetable& tt, const QList<QStringList>& rows) {
    const QString offered = offered_save_name(
        {timetable_display_name(tt.current_timetable_path()), QStringLiteral("教师任课")},
        kWorkbookSuffix);
    const QString path = choose_save_path(QStringLiteral("导出任课表格"), kWorkbookFilter, offered,
                                          with_workbook_suffix);
    if (path.isEmpty()) {
        prompts().question_notice(kNoFileName, QString());
        return false;
    }

    tt.shell().set_busy(true);
    const bool written = write_texts_to_workbook(rows, path);
    tt.shell().set_busy(false);
    if (!written) {
        report_workbook_not_written(path);
        return false;
    }
    report_workbook_written(path);
    return true;
}

}  // namespace qinghe
