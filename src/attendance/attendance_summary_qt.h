// The attendance summary document printed from the statistics grid.
#pragma once

#include <QList>
#include <QStringList>

#include "platform/printing.h"

namespace qinghe {

// 打印清单: the title, the range of the statistics the grid shows and one line per row with a
// value, printed as one document.
PrintOutcome print_attendance_summary(const QList<QStringList>& grid, const QString& first_day,
                                      const QString& last_day);

}  // namespace qinghe
