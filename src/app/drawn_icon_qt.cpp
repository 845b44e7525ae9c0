#include "app/drawn_icon_qt.h"

#include <QPainter>
#include <algorithm>

namespace qinghe {

void DrawnIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    painter->save();
    painter->translate(rect.x() + (rect.width() - side) / 2.0,
                       rect.y() + (rect.height() - side) / 2.0);
    draw(*painter, side, mode == QIcon::Disabled);
    painter->restore();
}

QPixmap DrawnIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// The ratio is set on the drawing kept, so QIcon, setting it again, copies nothing.
QPixmap DrawnIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                      qreal scale) {
    const int side = std::max(1, std::min(size.width(), size.height()));
    const bool grey = mode == QIcon::Disabled;
    // The side, the mode and the ratio in hundredths, each in bits of its own.
    const quint64 key = quint64(side) | quint64(grey) << 32 | quint64(qRound(scale * 100)) << 33;
    auto it = drawn_.constFind(key);
    if (it == drawn_.cend()) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        draw(p, side, grey);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        it = drawn_.insert(key, pixmap);
    }
    return *it;
}

QSize DrawnIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return {side, side};
}

}  // namespace qinghe
