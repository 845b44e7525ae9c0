// The main window's tool-bar pictures, drawn by the program at the size shown, when first shown.
#pragma once

#include <QIcon>

namespace qinghe {

// One picture for each tool-bar button, in the order of the buttons.
inline constexpr int kToolBarIconCount = 21;

// The picture of button `index` (0 … kToolBarIconCount - 1); a null icon for any other index.
// Nothing is drawn until a size is asked for, and the disabled look is the picture in greys.
QIcon tool_bar_icon(int index);

}  // namespace qinghe
