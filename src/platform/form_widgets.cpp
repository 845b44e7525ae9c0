#include "platform/form_widgets.h"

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

}  // namespace qinghe
