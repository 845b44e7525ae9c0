#include "platform/drop_down_check_list_qt.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace qinghe {

DropDownCheckList::DropDownCheckList(QWidget* parent)
    : QComboBox(parent), list_(new QListWidget(this)) {
    // The box shows the list's own items, so the list keeps its model.
    setModel(list_->model());
    setView(list_);
    // Check boxes drawn as in any list, not as a menu's marks.
    list_->setItemDelegate(new QStyledItemDelegate(list_));
    // A click picks nothing and would close the pop-up: this filter, installed after the
    // pop-up's own, sees the click first and ticks the item instead.
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Q_EMIT menu_requested(list_->viewport()->mapToGlobal(at));
    });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Q_EMIT menu_requested(mapToGlobal(at)); });
    connect(this, &QObject::objectNameChanged, list_,
            [this](const QString& name) { list_->setObjectName(name); });
    connect(list_, &QListWidget::itemChanged, this, [this] { ticks_changed(); });
    connect(list_->model(), &QAbstractItemModel::rowsInserted, this, [this] { ticks_changed(); });
    connect(list_->model(), &QAbstractItemModel::rowsRemoved, this, [this] { ticks_changed(); });
    connect(list_->model(), &QAbstractItemModel::modelReset, this, [this] { ticks_changed(); });
}

// The list is a child that the combo box's own destructor deletes, after this part of the object
// is gone; emptying the list announces its rows and releases its viewport, and neither may reach
// this object any more.
DropDownCheckList::~DropDownCheckList() {
    list_->viewport()->removeEventFilter(this);
    disconnect(list_, nullptr, this, nullptr);
    disconnect(list_->model(), nullptr, this, nullptr);
}

void DropDownCheckList::add_item(const QString& text, bool ticked) {
    auto* item = new QListWidgetItem(text, list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList DropDownCheckList::ticked() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() == Qt::Checked) out.append(list_->item(i)->text());
    }
    return out;
}

QString DropDownCheckList::ticked_text() const {
    return ticked().join(u',');
}

QString DropDownCheckList::shown_text() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(ticked_text(), Qt::ElideRight, field.width());
}

bool DropDownCheckList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed_in_list_ = true;
            break;
        case QEvent::MouseButtonRelease: {
            // The release of the click that opened the pop-up lands in it too: only a click
            // made in the list ticks.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressed_in_list_ && mouse->button() == Qt::LeftButton) {
                if (QListWidgetItem* item = list_->itemAt(mouse->position().toPoint())) {
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
                }
            }
            pressed_in_list_ = false;
            // The pop-up stays open, and no click chooses an item as a combo box would.
            return true;
        }
        default:
            break;
    }
    return QComboBox::eventFilter(watched, event);
}

void DropDownCheckList::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shown_text();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void DropDownCheckList::ticks_changed() {
    setToolTip(ticked_text());
    update();
}

}  // namespace qinghe
