// Where a window opened beside the main window goes: in the area below its menus and tool bar,
// so that neither is covered, and within the screen.
#pragma once

#include <Qt>

class QRect;
class QWidget;

namespace qinghe {

// Puts `window` at the top corner of `area` (global coordinates) that `side` names
// (Qt::AlignLeft or Qt::AlignRight), its title bar included, narrowed to the screen's room; a
// window that may shrink gives up size rather than place. An empty area leaves it where it is.
void place_in_area(QWidget* window, const QRect& area, Qt::Alignment side);

}  // namespace qinghe
