#include "scheduling/condition_widgets.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

#include "platform/form_widgets.h"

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
    const QSignalBlocker quiet(box);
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

QStringList ticked_items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked) out.append(list->item(i)->text());
    }
    return out;
}

DropDownCheckList::DropDownCheckList(QListWidget* list, QPushButton* button)
    : QObject(list), list_(list), button_(button) {
    list_->installEventFilter(this);
    button_->installEventFilter(this);
    set_height(kClosedHeight);
    QObject::connect(button_, &QPushButton::clicked, this, [this] {
        set_height(list_->height() == kOpenHeight ? kClosedHeight : kOpenHeight);
    });
}

bool DropDownCheckList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == list_) set_height(kOpenHeight);
    if (event->type() == QEvent::FocusOut) set_height(kClosedHeight);
    return QObject::eventFilter(watched, event);
}

void DropDownCheckList::set_height(int height) {
    list_->resize(list_->width(), height);
    if (height == kOpenHeight) list_->raise();
}

QListWidget* make_class_check_list(QWidget* parent, QPoint at, int width) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("选择列表框1"));
    list->setGeometry(at.x(), at.y(), width, DropDownCheckList::kClosedHeight);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* drop = make_button(parent, u"按钮16", u"▼", QRect(at.x() + width, at.y(), 22, 22));
    new DropDownCheckList(list, drop);
    return list;
}

}  // namespace qinghe
