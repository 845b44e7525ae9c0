#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "app/drawn_icon_qt.h"
#include "app/program_icon.h"

namespace qinghe {
namespace {

// The icon is drawn at the size it is asked for, when it is first asked for: a start on a
// platform that never shows a window icon draws none, and no size is drawn that nothing shows.
class ProgramIconEngine final : public DrawnIconEngine {
  public:
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("qinghe-program-icon"); }

  protected:
    // The same in every mode: a window's icon is never shown disabled.
    void draw(QPainter& p, int size, bool) const override {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x8b, 0x57));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
        QFont font;
        font.setPixelSize(std::max(1, size * 3 / 4));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("禾"));
    }
};

}  // namespace

QIcon program_icon() {
    // One icon for the application, its main window and the tray alike; let go with the
    // application, before the pixmaps could outlive it.
    static QIcon* icon = nullptr;
    if (icon == nullptr) {
        icon = new QIcon(new ProgramIconEngine);
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

}  // namespace qinghe
