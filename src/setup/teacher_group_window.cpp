/*
 * Builds the modal window for sorting teachers into groups and wires its buttons and menu to the
 * stored groups. The teacher list is filled once, while the group names and members are read again
 * from the document whenever they are shown. Adding and clearing go through save_group_members and
 * clear_group_members, which decide whether a change is allowed; the window then only updates the
 * member list to match. The two step buttons close the window before opening a neighbouring one
 * through the shell.
 */
#include "setup/teacher_group_window.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "platform/form_widgets.h"
#include "platform/window_width_qt.h"
#include "setup/assignments.h"
#include "setup/group_names_window.h"
#include "setup/teacher_groups.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The text doubles as the object name, so an item can be found by the words it shows.
QAction* add_menu_item(QMenu* menu, const char16_t* text) {
    QAction* action = menu->addAction(QString::fromUtf16(text));
    action->setObjectName(QString::fromUtf16(text));
    return action;
}

}  // namespace

TeacherGroupWindow::TeacherGroupWindow(OpenTimetable& tt, QWidget* parent)
    : QDialog(parent), tt_(tt) {
    setWindowTitle(QStringLiteral("老师分组"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(440, 380);
    // This batch serves the roster only. Later reads take a new one, because the group-name window
    // and the save buttons can change the document meanwhile.
    const StoreBatch file = tt_.document().batch();

    make_label(this, u"所有老师名单：", QRect(14, 10, 140, 20));
    teacher_list_ = new QListWidget(this);
    teacher_list_->setObjectName(QStringLiteral("选择列表框1"));
    teacher_list_->setGeometry(14, 32, 150, 290);
    for (const QString& name : read_roster(file)) {
        // Passing the list as parent appends the item and hands over its ownership. The check
        // state set below is also what makes the box appear: an item without one shows no check
        // box.
        auto* item = new QListWidgetItem(name, teacher_list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    make_label(this, u"组别：", QRect(178, 10, 44, 24));
    group_box_ = new QComboBox(this);
    group_box_->setObjectName(QStringLiteral("组合框1"));
    // Groups are made in the group-name window, whose check every name passes; the box only
    // chooses among them.
    group_box_->setEditable(false);
    group_box_->setGeometry(222, 10, 110, 24);
    auto* names = make_button(this, u"按钮4", u"设置分组", QRect(340, 8, 86, 28));

    make_label(this, u"本组老师名单：", QRect(178, 44, 140, 20));
    member_list_ = new QListWidget(this);
    member_list_->setObjectName(QStringLiteral("列表框1"));
    member_list_->setGeometry(178, 66, 150, 256);
    // Both the combo box and the member list must exist by now, since this call also clears the
    // member list when no group is chosen, as on opening.
    show_group_names();
    auto* add = make_button(this, u"按钮1", u"添加", QRect(340, 66, 86, 28));
    auto* clear = make_button(this, u"按钮2", u"清空", QRect(340, 102, 86, 28));
    auto* back = make_button(this, u"按钮5", u"上一步", QRect(250, 340, 84, 28));
    auto* next = make_button(this, u"按钮6", u"下一步", QRect(342, 340, 84, 28));

    check_menu_ = new QMenu(QStringLiteral("分组编辑"), this);
    check_menu_->setObjectName(QStringLiteral("分组编辑"));
    QAction* all = add_menu_item(check_menu_, u"全选");
    QAction* invert = add_menu_item(check_menu_, u"反选");
    QAction* none = add_menu_item(check_menu_, u"全部取消");
    // With this policy a right click emits the signal below instead of opening a menu by itself.
    // The position arrives in viewport coordinates, hence the mapping through viewport().
    teacher_list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(teacher_list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        check_menu_->popup(teacher_list_->viewport()->mapToGlobal(at));
    });
    connect(all, &QAction::triggered, this, [this] { set_all_checks(Qt::Checked); });
    connect(invert, &QAction::triggered, this, [this] { invert_teacher_checks(); });
    connect(none, &QAction::triggered, this, [this] { set_all_checks(Qt::Unchecked); });

    // activated fires only when the user picks an entry, so refilling the box in show_group_names
    // does not reload the members.
    connect(group_box_, &QComboBox::activated, this, [this] { show_group_members(); });
    connect(names, &QPushButton::clicked, this, [this] {
        open_group_names_window(tt_, this);
        // A group just added there is chosen here next.
        show_group_names();
    });
    connect(add, &QPushButton::clicked, this, [this] { save_group_members_button(); });
    connect(clear, &QPushButton::clicked, this, [this] { clear_group_members_button(); });
    connect(back, &QPushButton::clicked, this, [this] { back_to_assignments(); });
    connect(next, &QPushButton::clicked, this, [this] { next_to_class_heads(); });
    fit_width_to_title(this);
}

// Walks the list from top to bottom, so the names come out in roster order whatever order they
// were checked in.
QStringList TeacherGroupWindow::checked_teachers() const {
    QStringList checked;
    for (int i = 0; i < teacher_list_->count(); ++i) {
        const QListWidgetItem* item = teacher_list_->item(i);
        if (item->checkState() == Qt::Checked) checked.append(item->text());
    }
    return checked;
}

void TeacherGroupWindow::set_all_checks(Qt::CheckState state) {
    for (int i = 0; i < teacher_list_->count(); ++i) teacher_list_->item(i)->setCheckState(state);
}

void TeacherGroupWindow::invert_teacher_checks() {
    for (int i = 0; i < teacher_list_->count(); ++i) {
        QListWidgetItem* item = teacher_list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TeacherGroupWindow::show_members(const QStringList& members) {
    member_list_->clear();
    member_list_->addItems(members);
}

// With no group chosen the current text is empty, read_group_members returns nothing and the list
// ends up empty.
void TeacherGroupWindow::show_group_members() {
    show_members(read_group_members(tt_.document().batch(), group_box_->currentText()));
}

void TeacherGroupWindow::show_group_names() {
    // Must be taken before clear(), which empties the current text.
    const QString chosen = group_box_->currentText();
    const QStringList names = read_group_names(tt_.document().batch());
    group_box_->clear();
    group_box_->addItems(names);
    const int at = chosen.isEmpty() ? -1 : static_cast<int>(names.indexOf(chosen));
    // Filling an empty combo box selects its first entry, so the index is set explicitly even when
    // it is -1. With "B" chosen and the names now "A", "B", "C" it becomes 1; with "B" gone it
    // becomes -1 and no group is chosen.
    group_box_->setCurrentIndex(at);
    // The members of a group no longer listed are no group's members.
    if (at < 0) member_list_->clear();
}

void TeacherGroupWindow::save_group_members_button() {
    const QStringList checked = checked_teachers();
    // With no teacher checked the list empties although the stored members stay.
    if (save_group_members(tt_, group_box_->currentText(), checked) != MemberSave::Refused) {
        // Shows the checked names without reading the store again. Choosing the group anew reads
        // what is really stored.
        show_members(checked);
    }
}

// After a refusal the list stays as it was, still showing the members.
void TeacherGroupWindow::clear_group_members_button() {
    if (clear_group_members(tt_, group_box_->currentText())) member_list_->clear();
}

// accept() comes first so that this modal window is hidden before the next one opens.
void TeacherGroupWindow::back_to_assignments() {
    accept();
    tt_.shell().open(ShellWindow::Assignments);
}

void TeacherGroupWindow::next_to_class_heads() {
    accept();
    tt_.shell().open(ShellWindow::ClassHeads);
}

// The result of exec() is not needed: each button stores its change at once, so closing the window
// loses nothing but the check marks.
void open_teacher_group_window(OpenTimetable& tt, QWidget* parent) {
    TeacherGroupWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
