#include "platform/window_place_qt.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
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

namespace {

bool kept_on_top(const QWidget* w) {
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Whether `window` has `other` among its own windows, at any depth.
bool owns(const QWidget* window, const QWidget* other) {
    for (const QWidget* up = other->parentWidget(); up; up = up->parentWidget()) {
        if (up == window) return true;
    }
    return false;
}

// A window kept on top is shown that `window` would lie under.
bool shown_above(const QWidget* window) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* w) {
        return w != window && w->isVisible() && kept_on_top(w) && !owns(window, w);
    });
}

// Watches every window being shown; the show event comes before the window system shows it.
class ShownWindowLift : public QObject {
  public:
    explicit ShownWindowLift(QObject* owner) : QObject(owner) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            lift(static_cast<QWidget*>(watched));
        }
        return false;
    }

  private:
    static void lift(QWidget* window) {
        if (!window->isWindow() || kept_on_top(window)) return;
        // Pop-ups, menus and tips come above every window already.
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return;
        if (!shown_above(window)) return;
        // Made already, the window must not be made again in the middle of its showing: the
        // flag goes to the widget and to its window as it is, before the window system shows it.
        const Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
        window->overrideWindowFlags(flags);
        if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
    }
};

}  // namespace

void keep_above_windows_on_top(QWidget* dialog) {
    if (shown_above(dialog)) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void lift_windows_shown_above_kept_on_top(QObject* owner) {
    qApp->installEventFilter(new ShownWindowLift(owner));
}

}  // namespace qinghe
