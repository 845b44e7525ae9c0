// Controls laid out at fixed places in the program's setup windows.
#pragma once

#include <QRect>
#include <QStringView>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QWidget;

namespace qinghe {

// A button named as the window names its controls. It is never a default button: Enter in a
// grid or a box of the window must not press it.
QPushButton* make_button(QWidget* parent, QStringView name, QStringView caption,
                         const QRect& where);

// A caption at a fixed place; named as the window names its controls when the window reads or
// changes it later, unnamed when it never changes.
QLabel* make_label(QWidget* parent, QStringView text, const QRect& where, QStringView name = {});

// A window's ▶ tutorial button: a click runs `play` and leaves the button disabled until the
// window is opened again.
void connect_tutorial_button(QAbstractButton* button, std::function<void()> play);

}  // namespace qinghe
