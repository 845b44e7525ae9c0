// The program's name and icon as every window, the tray and the desktop entry show them.
#pragma once

#include <QIcon>
#include <QString>

namespace qinghe {

inline const QString kProgramName = QStringLiteral("青禾排课系统");

// Drawn rather than loaded, so the program needs no image files beside it.
QIcon program_icon();

}  // namespace qinghe
