// The program's name as every window, the tray and the desktop entry show it.
#pragma once

#include <QString>

namespace qinghe {

inline const QString kProgramName = QStringLiteral("青禾排课系统");

}  // namespace qinghe
