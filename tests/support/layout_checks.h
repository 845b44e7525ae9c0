// Checks of where a window's controls stand, as relations that hold at any size of the window.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace qinghe::test {

inline std::string widget_name(const QWidget* w) {
    return w->objectName().toStdString();
}

// Every widget lies whole inside the window's own area.
inline void expect_inside_window(const QWidget* window,
                                 const std::vector<const QWidget*>& widgets) {
    for (const QWidget* w : widgets) {
        EXPECT_TRUE(window->rect().contains(w->geometry())) << widget_name(w);
    }
}

// No two of the widgets share a pixel.
inline void expect_apart(const std::vector<const QWidget*>& widgets) {
    for (auto a = widgets.begin(); a != widgets.end(); ++a) {
        for (auto b = a + 1; b != widgets.end(); ++b) {
            EXPECT_FALSE((*a)->geometry().intersects((*b)->geometry()))
                << widget_name(*a) << " and " << widget_name(*b);
        }
    }
}

// The group box is wide enough for its title beside the frame's corners.
inline void expect_title_fits(const QGroupBox* box) {
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->title()), box->width())
        << widget_name(box);
}

}  // namespace qinghe::test
