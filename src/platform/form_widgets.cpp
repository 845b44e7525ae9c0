#include "platform/form_widgets.h"

#include <QLabel>
#include <QPushButton>

namespace qinghe {

QPushButton* make_button(QWidget* parent, QStringView name, QStringView caption,
                         const QRect& where) {
    auto* button = new QPushButton(caption.toString(), parent);
    button->setObjectName(name.toString());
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

}  // namespace qinghe
