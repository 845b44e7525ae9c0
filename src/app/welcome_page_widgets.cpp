#include "app/welcome_page_widgets.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "timetable/program_name.h"

namespace qinghe {
namespace {

// Drawn rather than loaded, so the page scales with the window and needs no image file.
void paint_landscape(QPainter& p, const QRectF& r) {
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0xcf, 0xe8, 0xf6));
    sky.setColorAt(0.6, QColor(0xf4, 0xf8, 0xec));
    sky.setColorAt(1.0, QColor(0xe6, 0xf0, 0xd2));
    p.fillRect(r, sky);

    const qreal w = r.width();
    const qreal h = r.height();
    QRadialGradient sun(QPointF(r.left() + w * 0.82, r.top() + h * 0.18), h * 0.12);
    sun.setColorAt(0.0, QColor(0xff, 0xf4, 0xc2));
    sun.setColorAt(1.0, QColor(0xff, 0xf4, 0xc2, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(sun.center(), h * 0.12, h * 0.12);

    // Two rolling hills, the nearer one darker.
    auto hill = [&](qreal base, qreal height, qreal phase, const QColor& colour) {
        QPainterPath path(QPointF(r.left(), r.bottom()));
        for (int i = 0; i <= 40; ++i) {
            const qreal x = r.left() + w * i / 40.0;
            const qreal y =
                r.top() + h * base - h * height * std::sin(i / 40.0 * 3.14159 * 2 + phase);
            path.lineTo(x, y);
        }
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path);
    };
    hill(0.72, 0.05, 0.6, QColor(0xa8, 0xd0, 0x8d));
    hill(0.82, 0.04, 2.2, QColor(0x6f, 0xa8, 0x5a));

    // A row of young rice stalks along the bottom edge.
    p.setBrush(Qt::NoBrush);
    const int stalks = std::max(8, static_cast<int>(w / 28));
    for (int i = 0; i < stalks; ++i) {
        const qreal x = r.left() + (i + 0.5) * w / stalks;
        const qreal foot = r.bottom();
        const qreal tall = h * (0.10 + 0.04 * std::sin(i * 1.7));
        const qreal lean = (i % 2 ? 1 : -1) * tall * 0.35;
        QPen pen(QColor(0x3d, 0x7f, 0x3a), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        QPainterPath leaf(QPointF(x, foot));
        leaf.quadTo(QPointF(x, foot - tall * 0.6), QPointF(x + lean, foot - tall));
        p.drawPath(leaf);
        QPainterPath leaf2(QPointF(x, foot));
        leaf2.quadTo(QPointF(x + 2, foot - tall * 0.4), QPointF(x - lean * 0.6, foot - tall * 0.7));
        p.drawPath(leaf2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd8, 0xb8, 0x4a));
        p.drawEllipse(QPointF(x + lean, foot - tall), 3.0, 5.0);
        p.setBrush(Qt::NoBrush);
    }
}

}  // namespace

WelcomePage::WelcomePage(QWidget* parent)
    : QWidget(parent),
      title_(new QLabel(kProgramName, this)),
      line_(new QLabel(QStringLiteral("排课 · 调课 · 考勤,一张课表管全校"), this)) {
    setObjectName(QStringLiteral("画板1"));
    title_->setObjectName(QStringLiteral("透明标签1"));
    line_->setObjectName(QStringLiteral("透明标签2"));
    QFont title_font(QStringList{QStringLiteral("LiSu"), QStringLiteral("隶书"),
                                 QStringLiteral("AR PL UKai CN"), QStringLiteral("serif")});
    title_font.setPixelSize(56);
    title_->setFont(title_font);
    QFont line_font = font();
    line_font.setPixelSize(18);
    line_->setFont(line_font);
    for (QLabel* label : {title_, line_}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("background: transparent; color: #2f5d2a;"));
        label->adjustSize();
    }
    setMinimumSize(200, 160);
    // The landscape covers every pixel of the page, so nothing is painted beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WelcomePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_landscape(p, rect());
}

void WelcomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_labels();
}

void WelcomePage::place_labels() {
    title_->adjustSize();
    line_->adjustSize();
    title_->move((width() - title_->width()) / 2, height() / 4);
    line_->move((width() - line_->width()) / 2, height() - line_->height() - 60);
}

}  // namespace qinghe
