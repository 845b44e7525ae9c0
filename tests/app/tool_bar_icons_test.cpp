#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>

#include "app/tool_bar_icons_qt.h"

namespace qinghe {
namespace {

QImage image_of(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage drawn(int index, int side, qreal ratio = 1.0, QIcon::Mode mode = QIcon::Normal) {
    return image_of(tool_bar_icon(index).pixmap(QSize(side, side), ratio, mode));
}

// A colour that reads as a colour, not a tinted grey, where the picture is solid enough to see.
bool coloured(QRgb pixel) {
    const QColor c = QColor::fromRgba(pixel);
    return c.alpha() > 128 && c.hsvSaturation() > 80 && c.value() > 60;
}

int count_pixels(const QImage& image, auto&& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) n += test(row[x]) ? 1 : 0;
    }
    return n;
}

// Pixels whose colour or opacity differ by more than antialiasing noise.
int differing_pixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            n += d > 24 ? 1 : 0;
        }
    }
    return n;
}

TEST(ToolBarIcons, EveryPictureFillsTheSizeAndRatioAskedFor) {
    struct Ask {
        int side;
        qreal ratio;
        int pixels;  // the side of the drawing in device pixels
    };
    const Ask asks[] = {{24, 1.0, 24}, {48, 1.0, 48}, {24, 2.0, 48}, {16, 1.5, 24}};
    for (int i = 0; i < kToolBarIconCount; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = tool_bar_icon(i);
        ASSERT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.availableSizes().isEmpty());
        for (const Ask& ask : asks) {
            SCOPED_TRACE(ask.side * ask.ratio);
            const QPixmap pixmap = icon.pixmap(QSize(ask.side, ask.side), ask.ratio);
            ASSERT_EQ(pixmap.size(), QSize(ask.pixels, ask.pixels));
            EXPECT_EQ(pixmap.devicePixelRatio(), ask.ratio);
            // A picture spread over the square, drawn on a clear ground: not a speck in a
            // corner, not a filled square.
            const QImage image = image_of(pixmap);
            QRect seen;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) > 0) seen |= QRect(x, y, 1, 1);
                }
            }
            EXPECT_GE(seen.width(), ask.pixels * 6 / 10);
            EXPECT_GE(seen.height(), ask.pixels * 6 / 10);
            const int area = ask.pixels * ask.pixels;
            EXPECT_GT(count_pixels(image, [](QRgb p) { return qAlpha(p) > 128; }), area / 8);
            EXPECT_GT(count_pixels(image, [](QRgb p) { return qAlpha(p) == 0; }), area / 10);
            // A repaint shows what was drawn the first time.
            EXPECT_EQ(icon.pixmap(QSize(ask.side, ask.side), ask.ratio).cacheKey(),
                      pixmap.cacheKey());
        }
        // The larger drawing is the same picture, drawn again rather than blown up.
        const QImage small = drawn(i, 24);
        const QImage large = drawn(i, 48);
        EXPECT_LT(differing_pixels(
                      small, large.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  24 * 24 / 6);
    }
    EXPECT_TRUE(tool_bar_icon(-1).isNull());
    EXPECT_TRUE(tool_bar_icon(kToolBarIconCount).isNull());
}

TEST(ToolBarIcons, NoTwoButtonsShareAPicture) {
    QImage pictures[kToolBarIconCount];
    for (int i = 0; i < kToolBarIconCount; ++i) pictures[i] = drawn(i, 24);
    for (int i = 0; i < kToolBarIconCount; ++i) {
        for (int j = i + 1; j < kToolBarIconCount; ++j) {
            EXPECT_GT(differing_pixels(pictures[i], pictures[j]), 24 * 24 / 10) << i << " " << j;
        }
    }
}

TEST(ToolBarIcons, DisabledPicturesAreTheSameShapesInGrey) {
    struct Ask {
        int side;
        qreal ratio;
    };
    for (int i = 0; i < kToolBarIconCount; ++i) {
        SCOPED_TRACE(i);
        for (const Ask ask : {Ask{24, 1.0}, Ask{24, 2.0}, Ask{48, 1.0}}) {
            SCOPED_TRACE(ask.side * ask.ratio);
            const QImage normal = drawn(i, ask.side, ask.ratio);
            const QImage disabled = drawn(i, ask.side, ask.ratio, QIcon::Disabled);
            ASSERT_EQ(disabled.size(), normal.size());
            EXPECT_GT(count_pixels(normal, coloured), 10);
            EXPECT_EQ(count_pixels(disabled,
                                   [](QRgb p) {
                                       return qAlpha(p) > 0 &&
                                              (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p));
                                   }),
                      0);
            // The same outline, so the button keeps its picture while it cannot be used.
            EXPECT_TRUE(normal.convertToFormat(QImage::Format_Alpha8) ==
                        disabled.convertToFormat(QImage::Format_Alpha8));
            // Lighter than the picture: a grey button beside coloured ones reads as off.
            auto darkness = [](const QImage& image) {
                long sum = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb p = image.pixel(x, y);
                        sum += static_cast<long>(255 - qGray(p)) * qAlpha(p);
                    }
                }
                return sum;
            };
            EXPECT_LT(darkness(disabled), darkness(normal));
        }
        // Selected and active buttons show the picture itself.
        EXPECT_EQ(drawn(i, 24, 1.0, QIcon::Active), drawn(i, 24));
        EXPECT_EQ(drawn(i, 24, 1.0, QIcon::Selected), drawn(i, 24));
    }
}

// Drawn straight onto a painter, as a menu or a printed page may ask, a picture is the one its
// pixmaps show, in every mode.
TEST(ToolBarIcons, PaintedOntoAPainterAsItsPixmap) {
    for (int i = 0; i < kToolBarIconCount; ++i) {
        SCOPED_TRACE(i);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter p(&canvas);
            tool_bar_icon(i).paint(&p, QRect(5, 3, 32, 32), Qt::AlignCenter, mode);
            p.end();
            const QImage painted = canvas.copy(5, 3, 32, 32).convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(differing_pixels(painted, drawn(i, 32, 1.0, mode)), 0) << mode;
            // Nothing beyond the square it was given.
            EXPECT_EQ(count_pixels(canvas.copy(0, 0, 5, 40), [](QRgb p) { return qAlpha(p) > 0; }),
                      0);
        }
    }
}

}  // namespace
}  // namespace qinghe
