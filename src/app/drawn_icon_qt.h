// Icons the program draws itself, at the size they are shown, when they are first shown.
#pragma once

#include <QHash>
#include <QIconEngine>
#include <QPixmap>

namespace qinghe {

// Loading an icon decodes every size it comes in; a drawn one costs nothing until a size is
// asked for, and each drawing is kept for the repaints that follow.
class DrawnIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override;

  protected:
    // Draws the picture into the square of `side` pixels at the painter's origin; `grey` for a
    // disabled control.
    virtual void draw(QPainter& painter, int side, bool grey) const = 0;

  private:
    QHash<quint64, QPixmap> drawn_;
};

}  // namespace qinghe
