/*
 * Runs a modal dialog that gives one class at a time its head teacher. Choosing a class reads its
 * stored head into the text box, and choosing a teacher copies that name there. A save takes the
 * chosen class and the box's text, so the box, not the teacher list, decides what is stored.
 */
#include "setup/class_head_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/form_widgets.h"
#include "platform/window_width_qt.h"
#include "setup/assignments.h"
#include "setup/class_heads.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The parent owns the list, so no caller deletes it. `name` must end in a zero character, since
// fromUtf16 gets no length.
QListWidget* make_list(QWidget* parent, const char16_t* name, const QStringList& items,
                       const QRect& where) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf16(name));
    list->addItems(items);
    list->setGeometry(where);
    return list;
}

// The chosen item's text. A list that only has the focus marker on an item has chosen nothing.
QString chosen_text(const QListWidget* list) {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

}  // namespace

ClassHeadWindow::ClassHeadWindow(OpenTimetable& tt, QWidget* parent) : QDialog(parent), tt_(tt) {
    setWindowTitle(QStringLiteral("班主任"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(420, 340);

    const StoreBatch file = tt_.document().batch();
    auto* classes_label = new QLabel(QStringLiteral("班级:"), this);
    classes_label->setGeometry(14, 10, 120, 20);
    class_list_ = make_list(this, u"列表框1", class_head_classes(file, tt_.grade_class_counts),
                            QRect(14, 32, 130, 250));
    auto* teachers_label = new QLabel(QStringLiteral("可选教师:"), this);
    teachers_label->setGeometry(156, 10, 120, 20);
    teacher_list_ = make_list(this, u"列表框2", read_roster(file), QRect(156, 32, 120, 250));
    auto* head_label = new QLabel(QStringLiteral("班主任:"), this);
    head_label->setGeometry(288, 10, 120, 20);
    head_box_ = new QLineEdit(this);
    head_box_->setObjectName(QStringLiteral("编辑框1"));
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(16);
    head_box_->setFont(font);
    head_box_->setGeometry(288, 32, 118, 28);
    auto* save = make_button(this, u"按钮1", u"设置班主任", QRect(288, 72, 118, 30));
    auto* next = make_button(this, u"按钮2", u"下一步", QRect(322, 300, 84, 28));

    connect(class_list_, &QListWidget::itemSelectionChanged, this, [this] { show_class_head(); });
    // Arrow keys change the selection without a click, so this signal is needed beside
    // itemClicked. A click on an unchosen teacher fires both, and the second call just sets the
    // same text.
    connect(teacher_list_, &QListWidget::itemSelectionChanged, this, [this] { pick_class_head(); });
    // A class without a head leaves the former teacher chosen; clicking that teacher again
    // must still put the name into the box.
    connect(teacher_list_, &QListWidget::itemClicked, this, [this] { pick_class_head(); });
    connect(save, &QPushButton::clicked, this, [this] { save_class_head_button(); });
    // A name typed into the box is stored with Enter as with 设置班主任; the buttons are never
    // default.
    connect(head_box_, &QLineEdit::returnPressed, this, [this] { save_class_head_button(); });
    connect(next, &QPushButton::clicked, this, [this] { finish_class_heads(); });
    fit_width_to_title(this);
}

void ClassHeadWindow::show_class_head() {
    const QString chosen = chosen_text(class_list_);
    if (chosen.isEmpty()) return;
    const QString head = read_class_head(tt_.document().batch(), chosen);
    // Set before the early return below: a class without a head must empty the box, or a save
    // would store the former class's head for it.
    head_box_->setText(head);
    // A class head who is no teacher of the list (or none) leaves the teacher choice alone.
    const QList<QListWidgetItem*> found = teacher_list_->findItems(head, Qt::MatchExactly);
    if (head.isEmpty() || found.isEmpty()) return;
    // Without the blocker, choosing the item would run pick_class_head and write the same name
    // into the box again.
    const QSignalBlocker quiet(teacher_list_);
    teacher_list_->setCurrentItem(found.first());
}

void ClassHeadWindow::pick_class_head() {
    const QString chosen = chosen_text(teacher_list_);
    if (!chosen.isEmpty()) head_box_->setText(chosen);
}

// With no class chosen the name passed is empty, which save_class_head turns away silently. The
// window stays open whatever the result.
void ClassHeadWindow::save_class_head_button() {
    save_class_head(tt_, chosen_text(class_list_), head_box_->text());
}

// Stores nothing, so a name not yet saved is dropped. accept() hides the dialog first, but exec()
// returns only after this slot ends, so `tt_` is still valid for the call that follows.
void ClassHeadWindow::finish_class_heads() {
    accept();
    tt_.shell().open(ShellWindow::Conditions);
}

void open_class_head_window(OpenTimetable& tt, QWidget* parent) {
    if (!pass_lock_guard(tt, LockMessage::Command)) return;
    show_class_head_window(tt, parent);
}

// Needs no lock check of its own: save_class_head makes one before each write, so a locked
// timetable can be browsed here but not changed.
void show_class_head_window(OpenTimetable& tt, QWidget* parent) {
    ClassHeadWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
