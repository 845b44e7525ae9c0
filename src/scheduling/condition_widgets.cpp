/*
 * Builds the boxes and the check list, and reads or changes what a box shows. An index of -1
 * stands for nothing chosen, so a new or refilled box starts there and the readers turn it into an
 * empty text.
 */
#include "scheduling/condition_widgets.h"

#include <QComboBox>

#include "platform/drop_down_check_list_qt.h"

namespace qinghe {

QComboBox* make_condition_box(QWidget* parent, const QString& name, const QStringList& items,
                              bool editable, const QRect& where) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // Typing a text never adds it to the list the box offers.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setGeometry(where);
    return box;
}

void show_box_text(QComboBox* box, const QString& text) {
    // Blocks the box's signals until the function returns, so both the index change and the edit
    // text below stay silent.
    const QSignalBlocker quiet(box);
    // findText gives -1 for a text that is not in the list, which clears the choice; an editable
    // box still shows the text through the next line.
    box->setCurrentIndex(box->findText(text));
    if (box->isEditable()) box->setEditText(text);
}

QString box_text(const QComboBox* box) {
    if (box->isEditable()) return box->currentText();
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

ConditionKind box_kind(const QComboBox* box) {
    return parse_condition_kind(box_text(box));
}

QStringList items_after_first(const QComboBox* box) {
    QStringList out;
    for (int i = 1; i < box->count(); ++i) out.append(box->itemText(i));
    return out;
}

void refill_box(QComboBox* box, const QStringList& items) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    // Clearing the items alone is not relied on to empty the typed text.
    if (box->isEditable()) box->clearEditText();
}

DropDownCheckList* make_class_check_list(QWidget* parent, QPoint at, int width) {
    auto* box = new DropDownCheckList(parent);
    box->setObjectName(QStringLiteral("选择列表框1"));
    box->setGeometry(at.x(), at.y(), width, 24);
    return box;
}

}  // namespace qinghe
