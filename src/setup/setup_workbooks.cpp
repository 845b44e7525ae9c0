#include "setup/setup_workbooks.h"

#include <QFileInfo>

#include "platform/prompts.h"
#include "platform/workbook.h"

namespace qinghe {

QString workbook_cell_name(int row, int column) {
    return sheet_column_name(column + 1).toUpper() + QString::number(row + 1);
}

QString with_workbook_suffix(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.contains(workbook_texts::kWorkbookSuffix)) return path;
    // A name ending in the old format's suffix asked for a workbook; it is written as .xlsx.
    if (name.endsWith(QStringLiteral(".xls"))) return path + u'x';
    return path + workbook_texts::kWorkbookSuffix;
}

QString workbook_read_failure(const QString& path, WorkbookReadError error) {
    switch (error) {
        case WorkbookReadError::missing:
            return QStringLiteral("无法打开文件:\r\n") + path;
        case WorkbookReadError::not_a_workbook:
            return QStringLiteral("选择的文件不是电子表格:\r\n") + path;
        case WorkbookReadError::too_large:
            // Said apart from damage: the file may be sound, only larger than an import reads.
            return QStringLiteral("电子表格太大(其中一部分解压后超过 ") +
                   QString::number(max_workbook_part_size / (1024 * 1024)) +
                   QStringLiteral(" MB),无法读取:\r\n") + path;
        case WorkbookReadError::damaged:
        case WorkbookReadError::none:
            break;
    }
    return QStringLiteral("电子表格已损坏,无法读取:\r\n") + path;
}

QString capped_list_message(const QString& heading, const QStringList& items, int most) {
    QString text = heading;
    for (int i = 0; i < items.size() && i < most; ++i) text += QStringLiteral("\r\n") + items[i];
    if (items.size() > most) {
        text += QStringLiteral("\r\n……共 ") + QString::number(items.size()) + QStringLiteral(" 处");
    }
    return text;
}

void report_workbook_not_written(const QString& path) {
    prompts().information(QStringLiteral("导出失败,无法写入文件:\r\n") + path, QString());
}

void report_workbook_written(const QString& path) {
    prompts().information(workbook_texts::kExported, QString());
    // A workbook the file manager cannot show would be lost to the user: a template goes to the
    // program folder, which nobody chose.
    if (!prompts().reveal_file(path))
        prompts().information(workbook_texts::kNoFileManager + path, QString());
}

}  // namespace qinghe
