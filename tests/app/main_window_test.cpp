#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

namespace qinghe {
namespace {

TEST(MainWindow, ShowsTheProgramNameAndIcon) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("青禾排课系统"));
    EXPECT_FALSE(window.windowIcon().isNull());
    ASSERT_NE(window.tray(), nullptr);
    EXPECT_EQ(window.tray()->toolTip(), QStringLiteral("青禾排课系统"));
    EXPECT_FALSE(window.tray()->icon().isNull());
}

}  // namespace
}  // namespace qinghe
