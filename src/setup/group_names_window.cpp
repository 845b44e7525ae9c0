/*
 * Edits the list of teacher-group names in a modal dialog. The list widget itself is the working
 * copy: it is filled from the file once, adding, deleting and clearing change only its rows, and a
 * save hands over all rows in their order. Closing the window without a save therefore drops the
 * edits.
 */
#include "setup/group_names_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/form_widgets.h"
#include "platform/window_width_qt.h"
#include "setup/teacher_groups.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

GroupNamesWindow::GroupNamesWindow(OpenTimetable& tt, QWidget* parent) : QDialog(parent), tt_(tt) {
    setWindowTitle(QStringLiteral("分组设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(300, 300);

    auto* label = new QLabel(QStringLiteral("组别名:"), this);
    label->setGeometry(14, 14, 56, 24);
    name_box_ = new QLineEdit(this);
    name_box_->setObjectName(QStringLiteral("编辑框1"));
    name_box_->setGeometry(72, 14, 120, 24);
    name_list_ = new QListWidget(this);
    name_list_->setObjectName(QStringLiteral("列表框1"));
    name_list_->setGeometry(14, 48, 178, 238);
    name_list_->addItems(read_group_names(tt_.document().batch()));

    auto* add = make_button(this, u"按钮1", u"添加", QRect(204, 12, 80, 28));
    auto* remove = make_button(this, u"按钮2", u"删除", QRect(204, 48, 80, 28));
    auto* clear = make_button(this, u"按钮3", u"清空", QRect(204, 84, 80, 28));
    // Ends level with the list: 258 + 28 and 48 + 238 both give 286.
    auto* save = make_button(this, u"按钮4", u"保存", QRect(204, 258, 80, 28));

    connect(add, &QPushButton::clicked, this, [this] { add_group_name_button(); });
    // A name typed into the box is added with Enter as with 添加; the buttons are never default.
    connect(name_box_, &QLineEdit::returnPressed, this, [this] { add_group_name_button(); });
    connect(remove, &QPushButton::clicked, this, [this] { delete_group_name(); });
    // Empties the rows at once without asking; the stored names stay until a save.
    connect(clear, &QPushButton::clicked, name_list_, &QListWidget::clear);
    connect(save, &QPushButton::clicked, this, [this] { save_group_names_button(); });
    fit_width_to_title(this);
}

QStringList GroupNamesWindow::listed_names() const {
    QStringList names;
    for (int i = 0; i < name_list_->count(); ++i) names.append(name_list_->item(i)->text());
    return names;
}

// `names` is a temporary copy of the rows that add_group_name checks against and extends. The row
// added is its last element, not the box's text, so the list shows the name as add_group_name kept
// it. When it returns false the list stays as it was.
void GroupNamesWindow::add_group_name_button() {
    QStringList names = listed_names();
    if (add_group_name(names, name_box_->text())) name_list_->addItem(names.last());
}

void GroupNamesWindow::delete_group_name() {
    // Only a chosen name goes, not one that merely carries the focus marker.
    const QList<QListWidgetItem*> chosen = name_list_->selectedItems();
    // Deleting a QListWidgetItem also takes it out of its list, so no takeItem call is needed.
    if (!chosen.isEmpty()) delete chosen.first();
}

// Passes the whole list, not the changes, so after a clear it passes an empty one. The window
// stays open afterwards.
void GroupNamesWindow::save_group_names_button() {
    save_group_names(tt_, listed_names());
}

// The lock is tested before the window is built, so a refusal reads no group names.
void open_group_names_window(OpenTimetable& tt, QWidget* parent) {
    if (!pass_lock_guard(tt, LockMessage::SetGroups)) return;
    GroupNamesWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
