#include "board/lesson_filter_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "board/board_windows.h"
#include "board/lesson_filter.h"
#include "platform/form_widgets.h"
#include "platform/window_width_qt.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

QComboBox* make_choice_box(QWidget* parent, const char16_t* name, const QRect& where) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->setGeometry(where);
    return box;
}

QRadioButton* make_radio(QWidget* parent, const char16_t* name, const char16_t* caption,
                         const QRect& where) {
    auto* radio = new QRadioButton(QString::fromUtf16(caption), parent);
    radio->setObjectName(QString::fromUtf16(name));
    radio->setGeometry(where);
    return radio;
}

FilterMode mode_of(const QComboBox* box) {
    return box->currentText() == kGroupMode ? FilterMode::Group : FilterMode::Subject;
}

}  // namespace

LessonFilterWindow::LessonFilterWindow(OpenTimetable& tt, BoardWindows& windows,
                                       GroupExport export_group, QWidget* parent)
    : QDialog(parent), tt_(tt), windows_(windows), export_group_(std::move(export_group)) {
    setWindowTitle(QStringLiteral("过滤课程"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(300, 176);

    make_label(this, u"过滤的方式:", QRect(10, 10, 80, 24));
    mode_box_ = make_choice_box(this, u"组合框3", QRect(92, 10, 120, 24));
    mode_box_->addItems({kSubjectMode, kGroupMode});
    show_radio_ = make_radio(this, u"单选框1", u"只显示", QRect(10, 44, 80, 24));
    show_box_ = make_choice_box(this, u"组合框1", QRect(92, 44, 150, 24));
    make_label(this, u"课", QRect(248, 44, 30, 24));
    hide_radio_ = make_radio(this, u"单选框2", u"不显示", QRect(10, 76, 80, 24));
    hide_box_ = make_choice_box(this, u"组合框2", QRect(92, 76, 150, 24));
    make_label(this, u"课", QRect(248, 76, 30, 24));
    count_label_ = make_label(this, u"", QRect(10, 108, 280, 24), u"标签4");
    export_button_ = make_button(this, u"按钮1", u"导出", QRect(210, 140, 80, 28));
    show_radio_->setChecked(true);

    // During a run the grid is half filled: a count or an export taken then would tell of a
    // timetable that never exists, so none of the window's choices acts until the run ends.
    connect(mode_box_, &QComboBox::activated, this, [this] {
        if (!windows_.scheduling) fill_choices();
    });
    connect(show_box_, &QComboBox::activated, this, [this] {
        if (!windows_.scheduling) filter(true);
    });
    connect(hide_box_, &QComboBox::activated, this, [this] {
        if (!windows_.scheduling) filter(false);
    });
    connect(export_button_, &QPushButton::clicked, this, [this] {
        if (export_group_ && !windows_.scheduling) export_group_(show_box_->currentText());
    });

    setEnabled(!windows_.scheduling);
    open_lesson_filter(tt_, windows_);
    fill_choices();
    fit_width_to_title(this);
}

LessonFilterWindow::~LessonFilterWindow() {
    if (windows_.lesson_filter) close_lesson_filter(tt_, windows_);
}

void LessonFilterWindow::dock() {
    if (const QWidget* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        move(frame.left() + frame.width() - width() - 4, frame.top() + 40);
    }
}

void LessonFilterWindow::fill_choices() {
    show_box_->clear();
    hide_box_->clear();
    // Another way of filtering starts with nothing filtered: neither the grid nor the count may
    // still tell of a choice the boxes no longer hold.
    count_label_->clear();
    if (tt_.grid.filtered()) tt_.grid.clear_filter();
    windows_.filter_subject.clear();
    // The board shows a rename at once: the choices and a group's members are its names.
    const StoreBatch file = read_with_pending_renames(tt_);
    const FilterMode mode = mode_of(mode_box_);
    const QStringList choices = filter_choices(file, mode);
    show_box_->addItems(choices);
    hide_box_->addItems(choices);
    show_box_->setCurrentIndex(-1);
    hide_box_->setCurrentIndex(-1);
    if (mode == FilterMode::Subject) dock();
    export_button_->setEnabled(mode == FilterMode::Group && export_group_ != nullptr);
}

void LessonFilterWindow::filter(bool show_only) {
    show_radio_->setChecked(show_only);
    hide_radio_->setChecked(!show_only);
    const QString name = (show_only ? show_box_ : hide_box_)->currentText();
    const StoreBatch file = read_with_pending_renames(tt_);
    count_label_->setText(apply_lesson_filter(tt_, file, mode_of(mode_box_), show_only, name));
    windows_.filter_subject = name;
}

void LessonFilterWindow::closeEvent(QCloseEvent* event) {
    // The title bar's close is a control like the others: clearing the filter under a run
    // would change the views of the half-filled grid, so the window waits for the run.
    if (windows_.scheduling) {
        event->ignore();
        return;
    }
    close_lesson_filter(tt_, windows_);
    event->accept();
}

}  // namespace qinghe
