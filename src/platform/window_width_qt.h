// Windows wide enough for their title: the title bar shows the whole caption beside its icon
// and buttons, at whatever font size the system gives the program.
#pragma once

class QString;
class QWidget;

namespace qinghe {

// What a title bar takes besides the caption: its icon, its buttons and its frame, which grow
// with the font as the bar does.
int title_bar_margin();
// The width a window needs to show `title` whole: the caption at the application's font as a
// title bar draws it (bold), and the margin.
int title_bar_width(const QString& title);

// Widens `window` to the width its title needs where it is narrower. A window of fixed size
// keeps its height and takes the new width as its fixed width; any other window takes it as its
// least width, never below what its layout needs. A window whose layout sets its size itself (a
// message box, a dialog of Qt's own) has its layout made to need that width. Call it once the
// window has its title, size and layout, and again when the title changes; a window never
// narrows again, so the widest title so far counts.
void fit_width_to_title(QWidget* window);

}  // namespace qinghe
