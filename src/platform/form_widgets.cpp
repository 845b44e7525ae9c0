/*
 * Builds buttons and labels at fixed positions, each a child of the given parent, which deletes
 * it, and ties a button's click to a callback.
 */
#include "platform/form_widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace qinghe {

QPushButton* make_button(QWidget* parent, QStringView name, QStringView caption,
                         const QRect& where) {
    auto* button = new QPushButton(caption.toString(), parent);
    button->setObjectName(name.toString());
    // Qt makes push buttons inside a QDialog auto-default unless told otherwise.
    button->setAutoDefault(false);
    button->setGeometry(where);
    return button;
}

QLabel* make_label(QWidget* parent, QStringView text, const QRect& where, QStringView name) {
    auto* label = new QLabel(text.toString(), parent);
    if (!name.isEmpty()) label->setObjectName(name.toString());
    label->setGeometry(where);
    return label;
}

void connect_tutorial_button(QAbstractButton* button, std::function<void()> play) {
    // With the button as context the connection ends when it is destroyed, so the captured pointer
    // stays valid whenever the lambda starts.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, play = std::move(play)] {
        // Disabled first: the tutorial may open a modal window of its own.
        button->setEnabled(false);
        play();
    });
}

}  // namespace qinghe
