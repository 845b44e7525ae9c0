// The assignment grid by classes built from the stored assignments, and the assignment grid's
// ways to and from workbooks: the empty template, the export of the grid, the import by classes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "setup/assignments.h"
#include "setup/setup_workbooks.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

namespace assignment_workbook_texts {
inline const QString kSubjectHeader = QStringLiteral("科目");
inline const QString kTemplateFileName = QStringLiteral("老师任课模板.xlsx");
inline const QString kWorkbookFilter = QStringLiteral("*.xlsx|*.xlsx");
inline const QString kImportFilter = QStringLiteral("*.xlsx;*.xls|*.xlsx;*.xls");
using workbook_texts::kExported;
using workbook_texts::kImported;
using workbook_texts::kNoFileName;
using workbook_texts::kWorkbookSuffix;
inline const QString kHeaderMismatch = QStringLiteral(
    "选择的电子表格表头行与当前课表文件的表头行不吻合,请导出空表模板重新填写再导入!");
}  // namespace assignment_workbook_texts

// The grid by classes as the stored assignments fill it: the subjects of 科目设置 (科目1 to
// 科目数) top to bottom; "兼职", then every class of the school's profile left to right; each cell
// the teacher with an entry for that class and subject, the one later in the roster where two
// claim the same cell. Entries naming a class or subject the grid lacks are not shown.
AssignmentClassLayout build_assignment_class_layout(const StoreBatch& file);
// The same, read from the open timetable's file.
AssignmentClassLayout build_assignment_class_layout(const OpenTimetable& tt);
// Before the grid by classes replaces the stored assignments in `file`: the teacher renames
// waiting for a save reach the file first, so the renamed teachers' entries are those the grid
// replaces, and the stored entries the grid cannot hold (a class or subject it has no place
// for, a second teacher of one class and subject) go only with the user's word. False when he
// keeps them; the window's save and the import both ask here.
bool class_layout_may_replace(StoreBatch& file, QStringList& pending_teacher_renames);
inline const QString kClassLayoutDrops =
    QStringLiteral("以下任课在班级课程表格里无法显示,保存后将不再保留:");

// Row 0 of the grid by classes as shown: "科目", then "兼职" and the class names.
QStringList class_layout_header(const AssignmentClassLayout& grid);
// Every row of the grid by classes as shown, the header row first.
QList<QStringList> class_layout_texts(const AssignmentClassLayout& grid);

// What an import did to the grid the window shows.
enum class AssignmentImportOutcome {
    // Cancelled or refused (lock, unreadable file, header, names): grid and file as before.
    unchanged,
    // The grid holds the workbook's teachers, but the file could not be written.
    copied_not_saved,
    // The grid holds the workbook's teachers and they are saved.
    imported,
};

// The menu item 导入任课设置, called once the window shows the grid by classes (`grid`). Refused
// with the save buttons' lock message while the timetable is locked. Asks for a workbook
// (.xlsx or .xls); its first sheet's row 1 must repeat the grid's header row cell by cell; the
// teachers of sheet row i + 1 then fill grid row i, matched to subjects by position, each sheet
// column to the grid column of the same place (column A is not read below row 1). Every name
// loses its blanks as a typed one does and passes the teacher-name check, or nothing is imported
// and the offending cells are listed. Then the assignments are saved from the grid and "导入完毕!"
// is shown. `show`, when given, is called once the grid holds the workbook's teachers and before
// any message about them, so the message stands over the new grid.
AssignmentImportOutcome import_assignments_from_excel(OpenTimetable& tt,
                                                      AssignmentClassLayout& grid,
                                                      const std::function<void()>& show = {});

// The menu item 导出教课模板空表: writes the grid's header row as shown (either layout) into row 1
// of the first sheet of a new workbook saved as 老师任课模板.xlsx in the program folder, shows
// "导出完成" and reveals the file. A failed write is reported and returns false.
bool export_assignment_template(const QStringList& header_row);

// The button 导出表格: asks for a file name (".xlsx" added when the file's own name holds none,
// letter case counting), writes every
// cell of the grid as shown (either layout, header row first) into the first sheet, shows
// "导出完成" and reveals the file. False when cancelled (after "请填入保存的文件名！") or when the
// file could not be written (reported).
bool export_assignment_grid(const OpenTimetable& tt, const QList<QStringList>& rows);

}  // namespace qinghe
