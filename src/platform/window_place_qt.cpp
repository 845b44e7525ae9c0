#include "platform/window_place_qt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace qinghe {

void place_in_area(QWidget* window, const QRect& area, Qt::Alignment side) {
    if (area.isEmpty()) return;
    QRect room = area;
    if (const QScreen* screen = QGuiApplication::screenAt(area.center())) {
        const QRect screen_room = screen->availableGeometry();
        room.setLeft(std::max(room.left(), screen_room.left()));
        room.setRight(std::min(room.right(), screen_room.right()));
        room.setBottom(screen_room.bottom());
        // A window to the right may take room up to the screen's left edge.
        if (side & Qt::AlignRight) room.setLeft(screen_room.left());
    }
    // The title bar is not there until the window is shown; its height is counted in advance.
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const QSize size(std::min(window->width(), room.width()),
                     std::min(window->height(), room.height() - title));
    window->resize(size);
    // move() places the frame, title bar included; a window that cannot shrink keeps its size.
    const int width = window->width();
    const int left =
        side & Qt::AlignRight ? std::max(room.left(), room.right() + 1 - width) : room.left();
    window->move(left, room.top());
}

void keep_above_windows_on_top(QWidget* dialog) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool kept = std::any_of(windows.cbegin(), windows.cend(), [dialog](const QWidget* w) {
        return w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    if (kept) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace qinghe
