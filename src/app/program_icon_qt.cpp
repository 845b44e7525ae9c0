#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "app/program_icon.h"

namespace qinghe {
namespace {

QIcon drawn_icon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x8b, 0x57));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
        QFont font;
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("禾"));
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon program_icon() {
    // Drawn once for the application, its main window and the tray alike; let go with the
    // application, before the pixmaps could outlive it.
    static QIcon* icon = nullptr;
    if (icon == nullptr) {
        icon = new QIcon(drawn_icon());
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

}  // namespace qinghe
