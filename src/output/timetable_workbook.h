// The timetable workbook: a sheet per class, a sheet per listed teacher and the master sheet.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/workbook.h"

namespace qinghe {

class OpenTimetable;
class OptionsIni;
class StoreBatch;

namespace export_texts {
inline const QString kDialogCaption = QStringLiteral("导出Excel");
inline const QString kFilter = QStringLiteral("*.xlsx|*.xlsx");
inline const QString kExporting = QStringLiteral("正在导出课表,请耐心等待几分钟...");
inline const QString kExportingMaster = QStringLiteral("正在导出总课表...");
inline const QString kExportDone = QStringLiteral("课表导出完成!");
inline const QString kFinished = QStringLiteral("导出完毕,设置好电子表格页面便可以打印了.");
inline const QString kMasterSheetName = QStringLiteral("总课表");
}  // namespace export_texts

// The teacher on a class or master sheet: blanks removed, and a name of exactly four GBK bytes
// (two Chinese characters, four letters) spread as its two halves with two spaces between.
QString spaced_teacher_name(const QString& teacher);

// A weekly load is the stored value before its first "|"; a value without one gives nothing.
QString weekly_load_text(const QString& assignment_value);

// Sheet rows of a period: the subject row and the row below it, 1-based. The morning periods
// start on row 5; the noon row (2m + 5) follows them, then the later periods.
std::pair<int, int> period_block_rows(int period, int morning);

// What one export writes, besides the grid and the timetable file.
struct TimetableExportRequest {
    QStringList teachers;        // one sheet each, in this order
    bool adjusted_only = false;  // only the classes of the class log get sheets
    QDate today;                 // the footer date
};

// Builds the whole workbook from the open timetable: class sheets and teacher sheets from the
// default layout, then the master sheet from the swapped layout, in which the grid is left.
// Every sheet holds the lessons the grid shows: while the lesson filter hides some, they are
// left out.
// Progress goes to status panes 3 and 4. Names the workbook refuses as sheet names are made
// valid and unique, so every sheet is there.
Workbook build_timetable_workbook(OpenTimetable& tt, const StoreBatch& file,
                                  const OptionsIni& options, const TimetableExportRequest& request);

}  // namespace qinghe
