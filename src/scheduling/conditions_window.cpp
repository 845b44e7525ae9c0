/*
 * Runs the modal dialog for scheduling conditions: it loads one model from the open timetable,
 * shows it on three tabs and writes it back on request. The pages edit the grids of that model
 * directly, so saving needs nothing from them. The shared menu only emits actions, which are
 * routed here to a page. Both saving buttons pass the lock guard and then save_grids; closing the
 * dialog any other way drops the edits with the model.
 */
#include "scheduling/conditions_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "scheduling/class_conditions_page_widgets.h"
#include "scheduling/subject_conditions_page_widgets.h"
#include "scheduling/teacher_conditions_page_widgets.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

const QString kSavedMessage = QStringLiteral("已经保存设置的条件!");
const QString kSaveFailedMessage = QStringLiteral("课表文件无法写入,条件没有保存!");
const QString kFinishedMessage = QStringLiteral(
    R"(如果在一周的课表里有不安排课的节次，现在就可以在主窗口工具栏点击"设不排"后，在不排课的节次里点击鼠标；如果有某些课是固定的，可以在主窗口工具栏点击"人工排"手动预排部分特定的课。然后再点击"自动排"进行电脑排课。如果两种情况都没有，现在就可以进行自动排课。)");

}  // namespace

ConditionsWindow::ConditionsWindow(OpenTimetable& tt, QWidget* parent)
    : QDialog(parent), tt_(tt), menu_(this) {
    setWindowTitle(QStringLiteral("排课条件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(780, 560);

    // Held by unique_ptr although it has a parent: the member goes before the QDialog base does,
    // and a deleted child leaves its parent's list, so it is not deleted twice.
    tabs_ = std::make_unique<QTabWidget>(this);
    tabs_->setObjectName(QStringLiteral("高级选择夹1"));
    tabs_->setGeometry(10, 10, 760, 494);
    // The pages are made without a parent and need the tab widget already, as they keep a
    // reference to it. addTab below hands them over to it, so these pointers are never deleted
    // here.
    subject_page_ = new SubjectConditionsPage(tt_, model_, menu_, *tabs_);
    teacher_page_ = new TeacherConditionsPage(tt_, model_, menu_, *tabs_);
    class_page_ = new ClassConditionsPage(tt_, model_, menu_, *tabs_);
    tabs_->addTab(subject_page_, QStringLiteral("课程条件"));
    tabs_->addTab(teacher_page_, QStringLiteral("教师条件"));
    tabs_->addTab(class_page_, QStringLiteral("班级条件"));
    route_menu();

    auto* tutorial = new QToolButton(this);
    tutorial->setObjectName(QStringLiteral("图形按钮1"));
    tutorial->setGeometry(14, 520, 24, 24);
    tutorial->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tutorial->setToolTip(QStringLiteral("打开视频教程"));
    connect_tutorial_button(tutorial,
                            [this] { tt_.shell().play_tutorial(TutorialVideo::Conditions); });
    auto* save =
        make_button(this, QStringLiteral("按钮2"), QStringLiteral("保存"), QRect(486, 518, 84, 28));
    auto* cancel =
        make_button(this, QStringLiteral("按钮1"), QStringLiteral("取消"), QRect(582, 518, 84, 28));
    auto* next = make_button(this, QStringLiteral("按钮11"), QStringLiteral("下一步"),
                             QRect(678, 518, 84, 28));
    connect(save, &QPushButton::clicked, this, [this] { save_conditions_button(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(next, &QPushButton::clicked, this, [this] { finish_conditions_window(); });

    // Comes after the pages are built, since it fills their boxes.
    load();
    fit_width_to_title(this);
}

ConditionsWindow::~ConditionsWindow() = default;

// The lambdas look up the pages when a command fires. Recommending always goes to the teacher page
// and ticking to the class page, whichever tab is shown; only filling has to look at the current
// tab.
void ConditionsWindow::route_menu() {
    // Filling is offered on the subject and the teacher grid only; it fills the one shown.
    auto fill = [this](bool down) {
        ConditionsPage* page = subject_page_;
        // Every tab but the subject one falls to the teacher page, so offering filling on a
        // further page needs a case here.
        if (tabs_->currentWidget() != subject_page_) page = teacher_page_;
        page->fill_grid(down);
    };
    connect(menu_.fill_down, &QAction::triggered, this, [fill] { fill(true); });
    connect(menu_.fill_up, &QAction::triggered, this, [fill] { fill(false); });
    connect(menu_.recommend, &QAction::triggered, this,
            [this] { teacher_page_->set_recommended_daily_limit(); });
    connect(menu_.recommend_all, &QAction::triggered, this,
            [this] { teacher_page_->set_all_recommended_daily_limits(); });
    connect(menu_.tick_all, &QAction::triggered, this,
            [this] { class_page_->set_all_ticks(Qt::Checked); });
    connect(menu_.untick_all, &QAction::triggered, this,
            [this] { class_page_->set_all_ticks(Qt::Unchecked); });
    connect(menu_.invert, &QAction::triggered, this, [this] { class_page_->invert_ticks(); });
}

// The model is loaded first because show_choices reads from it. The window then always starts on
// the subject tab.
void ConditionsWindow::load() {
    model_.load(tt_.document().batch(), tt_.grade_class_counts);
    tabs_->setCurrentWidget(subject_page_);
    subject_page_->show_choices();
    teacher_page_->show_choices();
    class_page_->show_choices();
}

// True only when the conditions were committed. A timetable that is not open counts as a failure
// too, and the failure message is shown here, so callers only add their own message of success.
bool ConditionsWindow::save_grids() {
    bool saved = false;
    if (tt_.is_open()) {
        StoreBatch file = tt_.document().batch();
        // The order matters: a file that is not readable is not written to, and commit is reached
        // only when the whole model was saved into the batch.
        saved = file.state() == StoreState::Readable && model_.save(file) && file.commit();
    }
    if (!saved) prompts().information(kSaveFailedMessage, QString());
    return saved;
}

void ConditionsWindow::save_conditions_button() {
    // Asked again at each save, though the lock was already checked when the window was opened.
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    if (save_grids()) prompts().information(kSavedMessage, QString());
}

// A refused lock or a failed save returns before accept(), so the window stays open with the edits
// still in it.
void ConditionsWindow::finish_conditions_window() {
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    if (!save_grids()) return;
    prompts().information(kFinishedMessage, QString());
    accept();
}

void open_conditions_window(OpenTimetable& tt, QWidget* parent) {
    if (!pass_lock_guard(tt, LockMessage::Command)) return;
    // The window lives on the stack for the length of exec(), so its model and unsaved edits end
    // with this call, and tt has to outlive it only that long.
    ConditionsWindow window(tt, parent);
    window.exec();
}

}  // namespace qinghe
