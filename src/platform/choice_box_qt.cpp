#include "platform/choice_box_qt.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <utility>

namespace qinghe {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Typing a text never adds it to the list the box offers.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
        if (!leaving_ && !entered_) Q_EMIT chosen();
    });
    QLineEdit* edit = lineEdit();
    connect(edit, &QLineEdit::returnPressed, this, [this] { entered_ = true; });
    // Connected after the box's own handler, so the text is the box's choice when it is taken.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (std::exchange(entered_, false)) Q_EMIT chosen();
    });
}

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
    const QScopedValueRollback leaving(leaving_, true);
    QComboBox::focusOutEvent(event);
}

}  // namespace qinghe
