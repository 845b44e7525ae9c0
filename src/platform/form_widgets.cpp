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

QLabel* add_label(QWidget* parent, QStringView text, const QRect& where) {
    auto* label = new QLabel(text.toString(), parent);
    label->setGeometry(where);
    return label;
}

}  // namespace qinghe
