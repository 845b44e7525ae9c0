/*
 * Builds the attendance summary from the statistics grid and its date range and prints it as one
 * document, handing back the printing outcome.
 */
#include "attendance/attendance_summary_qt.h"

#include <QTextDocument>

#include "attendance/attendance_statistics.h"
#include "output/notice_document_qt.h"

namespace qinghe {

PrintOutcome print_attendance_summary(const QList<QStringList>& grid, const QString& first_day,
                                      const QString& last_day) {
    const auto document =
        build_notice_document(attendance_summary_steps(grid, first_day, last_day));
    // Printing gets a raw pointer; document must stay alive until the call returns.
    return printing().print_documents({{document.get(), QStringLiteral("考勤汇总")}},
                                      DocumentPaper::printer_default);
}

}  // namespace qinghe
