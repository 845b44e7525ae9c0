#include "app/program_icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace qinghe {
namespace {

TEST(ProgramIcon, IsDrawnWholeAtEverySizeAskedFor) {
    const QIcon icon = program_icon();
    for (const int side : {16, 24, 32, 64, 128, 256}) {
        const QImage image = icon.pixmap(side).toImage();
        ASSERT_EQ(image.size(), QSize(side, side)) << side;
        // The green square fills the middle of the left edge; the white character the centre
        // column somewhere; the rounded corner stays clear.
        EXPECT_EQ(image.pixelColor(1, side / 2), QColor(0x2e, 0x8b, 0x57)) << side;
        EXPECT_LT(image.pixelColor(0, 0).alpha(), 64) << side;
        bool white = false;
        for (int y = 0; y < side && !white; ++y) {
            white = image.pixelColor(side / 2, y) == QColor(Qt::white);
        }
        EXPECT_TRUE(white) << side;
    }
    // Copies share what was drawn: the window, the tray and the application ask for the same.
    EXPECT_EQ(program_icon().pixmap(48).cacheKey(), icon.pixmap(48).cacheKey());
    EXPECT_FALSE(icon.availableSizes().isEmpty());
}

}  // namespace
}  // namespace qinghe
