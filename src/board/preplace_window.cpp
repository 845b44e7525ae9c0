#include "board/preplace_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "board/hand_placement.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "setup/add_assignment.h"
#include "setup/rename.h"
#include "store/item_store.h"

namespace qinghe {
namespace {

QComboBox* make_list_box(QWidget* parent, const char16_t* name, const QStringList& items,
                         const QRect& where) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setGeometry(where);
    return box;
}

QLineEdit* make_number_box(QWidget* parent, const char16_t* name, const QRect& where) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->setReadOnly(true);
    box->setGeometry(where);
    return box;
}

}  // namespace

PreplaceWindow::PreplaceWindow(OpenTimetable& tt, BoardWindows& windows, QWidget* grid_viewport,
                               QWidget* parent)
    : QDialog(parent), tt_(tt), windows_(windows), grid_viewport_(grid_viewport) {
    setWindowTitle(QStringLiteral("选择手动预排的课"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(369, 208);
    // At the top right of the main window, clear of its tool bar.
    if (parent) {
        const QRect main = parent->frameGeometry();
        move(main.left() + main.width() - width() - 4, main.top() + 40);
    }

    // The board shows a rename at once, the file only after the next save: the window offers
    // and counts the lessons under the names the board shows.
    const StoreBatch file = read_with_pending_renames(tt_);
    make_label(this, u"请选择要排的课程后在总课表里点击鼠标:", QRect(10, 8, 350, 20), u"标签1");
    class_box_ = make_list_box(this, u"班级组合框", tt_.class_names(), QRect(10, 34, 170, 26));
    subject_box_ =
        make_list_box(this, u"科目组合框", full_time_subjects(file), QRect(190, 34, 169, 26));
    make_label(this, u"总节数", QRect(10, 70, 44, 24));
    total_box_ = make_number_box(this, u"总节数框", QRect(56, 70, 50, 24));
    make_label(this, u"剩下节数", QRect(116, 70, 58, 24));
    remaining_box_ = make_number_box(this, u"剩下节数框", QRect(176, 70, 50, 24));
    make_label(this, u"任课老师", QRect(236, 70, 58, 24));
    teacher_box_ = make_number_box(this, u"任课老师框", QRect(296, 70, 63, 24));
    auto* release_all = make_button(this, u"按钮3", u"取消所有预排课", QRect(10, 106, 170, 28));
    auto* remove_all = make_button(this, u"按钮2", u"删除所有预排课", QRect(190, 106, 169, 28));
    release_button_ = make_button(this, u"按钮4", u"逐一转为可调课", QRect(10, 140, 170, 28));
    fix_button_ = make_button(this, u"按钮5", u"逐一转为预排课", QRect(190, 140, 169, 28));
    // A mode changes what every click on the grid does: its button stays pressed while it lasts,
    // and a second press ends it.
    release_button_->setCheckable(true);
    fix_button_->setCheckable(true);
    auto* close_button = make_button(this, u"按钮1", u"关闭", QRect(279, 174, 80, 28));

    // The chosen lesson's tally item is what a run reads to know what it still has to place,
    // so choosing one changes the board as much as the buttons do: none of them acts during a run.
    connect(class_box_, &QComboBox::activated, this, [this] {
        if (!windows_.scheduling && !subject_box_->currentText().isEmpty()) show_lesson_info();
    });
    connect(subject_box_, &QComboBox::activated, this, [this] {
        if (!windows_.scheduling) show_lesson_info();
    });
    connect(fix_button_, &QPushButton::clicked, this, [this](bool on) {
        set_hand_mode(on && !windows_.scheduling ? HandMode::Fix : HandMode::None);
    });
    connect(release_button_, &QPushButton::clicked, this, [this](bool on) {
        set_hand_mode(on && !windows_.scheduling ? HandMode::Release : HandMode::None);
    });
    connect(remove_all, &QPushButton::clicked, this, [this] {
        if (!windows_.scheduling) remove_all_hand_placed_lessons(tt_);
    });
    connect(release_all, &QPushButton::clicked, this, [this] {
        if (!windows_.scheduling) release_all_hand_placed_lessons(tt_);
    });
    connect(close_button, &QPushButton::clicked, this, [this] {
        if (!windows_.scheduling) close_asking();
    });

    windows_.preplace = this;
    setEnabled(!windows_.scheduling);
    tt_.grid.keep_default_layout(true);
    set_hand_mode(HandMode::None);
    if (grid_viewport_) grid_viewport_->setCursor(Qt::PointingHandCursor);
    fit_width_to_title(this);
}

PreplaceWindow::~PreplaceWindow() {
    end_modes();
    if (windows_.preplace == this) {
        windows_.preplace = nullptr;
        tt_.grid.keep_default_layout(false);
    }
}

void PreplaceWindow::follow_class(const QString& class_name) {
    class_box_->setCurrentIndex(class_box_->findText(class_name));
    show_lesson_info();
}

void PreplaceWindow::show_remaining(int remaining) {
    remaining_box_->setText(QString::number(remaining));
}

void PreplaceWindow::show_lesson_info() {
    const StoreBatch file = read_with_pending_renames(tt_);
    const PreplaceInfo info = show_preplace_lesson_info(tt_, file, class_box_->currentText(),
                                                        subject_box_->currentText());
    teacher_box_->setText(info.teacher);
    total_box_->setText(QString::number(info.total));
    remaining_box_->setText(QString::number(info.remaining));
}

void PreplaceWindow::set_hand_mode(HandMode mode) {
    windows_.hand_mode = mode;
    fix_button_->setChecked(mode == HandMode::Fix);
    release_button_->setChecked(mode == HandMode::Release);
}

void PreplaceWindow::end_modes() {
    windows_.hand_mode = HandMode::None;
    if (grid_viewport_) grid_viewport_->unsetCursor();
}

void PreplaceWindow::close_asking() {
    // The window keeps its place on top: the question is its own dialog, which the desktop keeps
    // above it, while a window whose flags change is hidden until it is shown again.
    set_hand_mode(HandMode::None);
    if (!prompts().question(kPreplaceCloseQuestion, QString())) return;
    save_hand_placed_lessons(tt_);
    close();
}

void PreplaceWindow::closeEvent(QCloseEvent* event) {
    // The title bar's close is a control like the others: it ends the hand modes and the kept
    // layout the run was started with, so it waits for the run.
    if (windows_.scheduling) {
        event->ignore();
        return;
    }
    end_modes();
    windows_.preplace = nullptr;
    tt_.grid.keep_default_layout(false);
    event->accept();
}

}  // namespace qinghe
