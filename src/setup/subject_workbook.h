// Workbooks of the subject grid: importing subject rows, exporting the grid and its empty template.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/workbook.h"

namespace qinghe {

// The subject grid as texts, row by row; row 0 is the header row as the grid shows it
// ("科目\节数", "兼职", then one header per grade) and fixes the grid's column count.
using SubjectGridRows = QList<QStringList>;

inline const QString kSubjectTemplateFileName = QStringLiteral("科目设置模板.xlsx");

// Where the template export writes its workbook: the program folder.
QString subject_template_path();

// What reading a subject workbook gave: the rows to show, or the refusal to show.
struct SubjectWorkbookRead {
    // The header row, then one row per subject, each as wide as the header; no totals row.
    std::optional<SubjectGridRows> rows;
    QString message;  // the refusal when there are no rows
};

// Reads the subject rows of the first sheet of an .xlsx or .xls workbook for a grid whose header
// row is `header`. Row 1 of the sheet must repeat the header cell for cell; the subject rows
// follow from row 2 and end at the first row without a name or at the totals row "总节数"; columns
// beyond the header are ignored. Names lose their blanks, as typed ones do, and then must pass the
// name check and name no subject an earlier row names; period cells must be empty or decimal
// digits. Refused as a whole, naming every bad cell, when any cell fails: nothing half-imported
// reaches the grid.
SubjectWorkbookRead read_subject_workbook(const QString& path, const QStringList& header);

// The command 导入科目设置: asks for the workbook, reads it for the header of `grid`, and shows
// "导入完毕!" or the refusal. The new rows (header and subject rows, no totals row: recount the
// totals and colour the 兼职 column as after loading), or nothing when cancelled or refused, in
// which case the grid keeps its rows. Works on the grid only; nothing is stored. `show`, when
// given, gets the new rows before "导入完毕!" appears, so the message stands over the new grid.
std::optional<SubjectGridRows> import_subject_settings(
    const SubjectGridRows& grid, const std::function<void(const SubjectGridRows&)>& show = {});

// The first sheet of a new workbook holding `rows` cell by cell from a1.
Workbook subject_grid_workbook(const SubjectGridRows& rows);

// The command 导出 / 导出科目设置: asks for a file name, writes every row of the grid, header and
// totals row included, reports "导出完成" and reveals the file. False when cancelled or the file
// could not be written (both reported). The dialog offers `timetable_name` and what it writes.
bool export_subject_settings(const SubjectGridRows& grid, const QString& timetable_name);

// The command 导出科目模板表: writes the header row of the grid as the only row of
// subject_template_path(), reports "导出完成" and reveals the file. False when it could not be
// written (reported).
bool export_subject_template(const SubjectGridRows& grid);

}  // namespace qinghe
