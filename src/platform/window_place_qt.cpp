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

// Set on a window made one kept on top only so that it comes above another: it is kept on top
// while that one is shown, and no longer.
constexpr char kLifted[] = "qinghe_lifted_above_kept_on_top";

bool kept_on_top(const QWidget* w) {
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Kept on top by its own nature (the attendance window, the board's tool windows), not lifted.
bool kept_on_top_of_its_own(const QWidget* w) {
    return kept_on_top(w) && !w->property(kLifted).toBool();
}

// Whether `window` has `other` among its own windows, at any depth.
bool owns(const QWidget* window, const QWidget* other) {
    for (const QWidget* up = other->parentWidget(); up; up = up->parentWidget()) {
        if (up == window) return true;
    }
    return false;
}

// A window kept on top of its own is shown that `window` would lie under; `going`, which is
// being hidden, and its own windows, which go with it, do not count.
bool shown_above(const QWidget* window, const QWidget* going = nullptr) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window, going](const QWidget* w) {
        if (going && (w == going || owns(going, w))) return false;
        return w != window && w->isVisible() && kept_on_top_of_its_own(w) && !owns(window, w);
    });
}

// Made already, a window must not be made again while it is shown or in the middle of its
// showing: the flag goes to the widget and to its window as it is.
void set_lifted(QWidget* window, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
    window->setProperty(kLifted, on);
}

// Watches every window being shown and hidden; the show event comes before the window system
// shows it.
class ShownWindowLift : public QObject {
  public:
    explicit ShownWindowLift(QObject* owner) : QObject(owner) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) {
            return false;
        }
        // A window minimized is hidden by the window system only: it is still there, to come
        // back over the windows lifted above it.
        if (type == QEvent::Hide && event->spontaneous()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        if (type == QEvent::Show) {
            lift(widget);
        } else {
            settle_lifts(widget);
        }
        return false;
    }

  private:
    static void lift(QWidget* window) {
        if (window->property(kLifted).toBool()) {
            // Shown again after what it cleared has gone.
            if (!shown_above(window)) set_lifted(window, false);
            return;
        }
        if (kept_on_top(window)) return;
        // Pop-ups, menus and tips come above every window already.
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return;
        if (shown_above(window)) set_lifted(window, true);
    }

    // Once no window kept on top of its own is left for a lifted window to clear, it is an
    // ordinary window again: kept on top for good, it would float above every other program.
    static void settle_lifts(const QWidget* going) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == going || !w->property(kLifted).toBool()) continue;
            if (!shown_above(w, going)) set_lifted(w, false);
        }
    }
};

}  // namespace

void keep_above_windows_on_top(QWidget* dialog) {
    if (!shown_above(dialog)) return;
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setProperty(kLifted, true);
}

void lift_windows_shown_above_kept_on_top(QObject* owner) {
    qApp->installEventFilter(new ShownWindowLift(owner));
}

}  // namespace qinghe
