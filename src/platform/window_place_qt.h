// Where a window opened beside the main window goes (in the area below its menus and tool bar,
// so that neither is covered, and within the screen), and how windows come above one kept on top.
#pragma once

#include <Qt>

class QObject;
class QRect;
class QWidget;

namespace qinghe {

// Puts `window` at the top corner of `area` (global coordinates) that `side` names
// (Qt::AlignLeft or Qt::AlignRight), its title bar included, narrowed to the screen's room; a
// window that may shrink gives up size rather than place. An empty area leaves it where it is.
void place_in_area(QWidget* window, const QRect& area, Qt::Alignment side);

// A window the program keeps on top (the attendance window, the board's tool windows) would
// cover a modal dialog of another window, the main window's file dialogs among them. Call it on
// a modal dialog before it is shown: while such a window is shown, the dialog is kept on top too
// and so comes above it. The window on top keeps its state, so nothing about it changes under
// the user, and nothing else of the program can be used while the dialog is open.
void keep_above_windows_on_top(QWidget* dialog);

// The same for every window the program shows, from the time of the call for as long as `owner`
// lives: a window (a dialog, a setup window, a tool window) shown while another window kept on
// top is shown comes above it, so that nothing the user opens lies under the window kept on
// top. It is kept on top only while such a window is shown: once the last one is hidden, it is
// an ordinary window again and lets other programs come above it. A window's own windows stay
// above it anyway: the main window shown again under the windows it opened is not made one kept
// on top.
void lift_windows_shown_above_kept_on_top(QObject* owner);

}  // namespace qinghe
