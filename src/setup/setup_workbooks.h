// What the setup windows' workbook imports and exports share: file endings, cell names and the
// messages that report them.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/workbook_reader.h"

namespace qinghe {

namespace workbook_texts {
inline const QString kWorkbookSuffix = QStringLiteral(".xlsx");
inline const QString kExported = QStringLiteral("导出完成");
inline const QString kNoFileManager =
    QStringLiteral("没有可以显示它的文件管理器,导出的文件保存在:\r\n");
inline const QString kNoFileName = QStringLiteral("请填入保存的文件名！");
inline const QString kImported = QStringLiteral("导入完毕!");
}  // namespace workbook_texts

// The cell name the spreadsheet shows for a 0-based row and column ("B3"), as users read it.
QString workbook_cell_name(int row, int column);

// The path with ".xlsx" added unless the file's own name holds it already: a folder named like
// a workbook does not leave the file without its ending.
QString with_workbook_suffix(const QString& path);

// Why a workbook could not be read, with its path.
QString workbook_read_failure(const QString& path, WorkbookReadError error);

// The heading and the first `most` items one per line, then the count when there were more: a
// long list would give a message box taller than the screen.
QString capped_list_message(const QString& heading, const QStringList& items, int most);

// Tells that the workbook could not be written at `path`.
void report_workbook_not_written(const QString& path);

// Says "导出完成" and shows the written workbook in the file manager; where none can show it,
// says where the workbook was written.
void report_workbook_written(const QString& path);

}  // namespace qinghe
