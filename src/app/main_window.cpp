#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/help_page.h"
#include "app/program_icon.h"
#include "app/timetable_lifecycle.h"
#include "app/welcome_page_widgets.h"
#include "board/lesson_swap.h"
#include "board/master_grid_click.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable_window.h"
#include "output/notice_print_window.h"
#include "output/personal_print.h"
#include "output/word_template.h"
#include "platform/prompts.h"
#include "platform/window_place_qt.h"
#include "scheduling/conditions_window.h"
#include "setup/assignment_window.h"
#include "setup/class_head_window.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "setup/teacher_group_window.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/program_name.h"

namespace qinghe {
namespace {

const QString kExitQuestion = QStringLiteral("确认要退出程序吗?");
const QString kExitCaption = QStringLiteral("退出提示");

// The size of the window in its normal state; it cannot be resized there.
constexpr int kNormalWidth = 762;
constexpr int kNormalHeight = 700;
// The least a maximised window is laid out for, however small the screen.
constexpr int kLeastWidth = 800;
constexpr int kLeastHeight = 600;

bool is_normal_state(Qt::WindowStates state) {
    return !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

}  // namespace

MainWindow::MainWindow(OpenTimetable& tt, QWidget* parent) : QMainWindow(parent), tt_(tt) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(program_icon());
    // The caption before a timetable is open; loading one sets "青禾排课系统 - " + its path.
    setWindowTitle(kProgramName + u'-');
    build_pages();
    build_status_bar();
    build_tray();
    commands_ = std::make_unique<CommandBar>(
        *this, [this](const MenuItemRow& row) { run_command(row.command, row.topic); },
        [this](ToolButton button) { dispatch_toolbar_button(button); });
    tray_->setContextMenu(commands_->menu(kTrayMenu));
    tt_.set_shell(this);
    if (tt_.is_open()) set_caption(timetable_caption(tt_.current_timetable_path()));
    lock_changed(tt_.locked);
    exclusion_mode_changed(tt_.exclusion_edit_mode);
    grid_watch_ = tt_.grid.changes().subscribe([this] {
        show_layout_marks();
        show_slot_count();
    });
    show_layout_marks();
    show_slot_count();
    resize(kNormalWidth, kNormalHeight);
    // The attendance window and the board's tool windows are kept on top: every window opened
    // meanwhile, from the menus or from them, comes above them instead of under.
    lift_windows_shown_above_kept_on_top(this);
}

MainWindow::~MainWindow() {
    // The board windows write into board_windows_ as they go, which the window's members take
    // with them before Qt deletes the children: they go first.
    delete personal_window_;
    delete preplace_window_;
    delete filter_window_;
    if (QApplication::overrideCursor() && busy_) QApplication::restoreOverrideCursor();
    // Another window may have become the timetable's shell meanwhile; that one stays.
    if (&tt_.shell() == static_cast<Shell*>(this)) tt_.set_shell(nullptr);
}

void MainWindow::build_pages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("选择夹1"));
    welcome_ = new WelcomePage(pages_);
    pages_->addTab(welcome_, QStringLiteral("欢迎页"));
    grid_page_ = new QWidget(pages_);
    auto* grid_layout = new QVBoxLayout(grid_page_);
    grid_layout->setContentsMargins(0, 0, 0, 0);
    grid_page_->installEventFilter(this);
    pages_->addTab(grid_page_, QStringLiteral("总课表"));
    setCentralWidget(pages_);
}

MasterGridView* MainWindow::grid_view() const {
    return grid_view_ ? grid_view_ : const_cast<MainWindow*>(this)->build_grid_view();
}

MasterGridView* MainWindow::build_grid_view() {
    grid_view_ = new MasterGridView(tt_.grid, grid_page_);
    grid_page_->layout()->addWidget(grid_view_);
    if (grid_page_->isVisible()) {
        // Laid out at once, not when the layout's turn comes: the page is being shown.
        grid_view_->show();
        grid_page_->layout()->activate();
    }
    connect(grid_view_, &MasterGridView::cell_clicked, this, [this](int row, int col) {
        if (scheduling_) return;
        master_grid_click(tt_, board_windows_, row, col);
    });
    connect(grid_view_, &MasterGridView::cell_right_clicked, this, [this](int row, int col) {
        if (scheduling_ || board_windows_.preplace) return;
        open_personal_timetable(kClassViewMode, row, col, PersonalOpening::Anew);
    });
    // The modes set meanwhile.
    if (tt_.exclusion_edit_mode) grid_view_->viewport()->setCursor(Qt::PointingHandCursor);
    grid_view_->setEnabled(!scheduling_);
    return grid_view_;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_page_ && event->type() == QEvent::Show && !grid_view_) build_grid_view();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::open_personal_timetable(const QString& mode, int row, int col,
                                         PersonalOpening opening) {
    if (scheduling_) return;
    auto* open = qobject_cast<PersonalTimetableWindow*>(personal_window_.data());
    const PersonalTimetable::Mode wanted = mode == kTeacherViewMode
                                               ? PersonalTimetable::Mode::Teacher
                                               : PersonalTimetable::Mode::Class;
    if (open && opening == PersonalOpening::BringOpen && open->timetable().mode() == wanted) {
        // The one open comes forward as the user left it: the class shown, the picks, its place;
        // the grid goes back to the layout the window reads, as for a window opened anew.
        ensure_default_layout(tt_);
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    std::optional<GridPos> at = tt_.grid.to_default(row, col);
    // A header of the default layout still names its class by its column.
    if (!at && !tt_.grid.transposed() && row >= 0 && col > 0) at = GridPos{row, col};
    QRect place;
    if (personal_window_) {
        // The new window takes the place the user gave the one it replaces.
        if (!personal_window_->isMinimized()) place = personal_window_->geometry();
        // Closed before the new one reads the board.
        if (!close_personal_window_now()) return;
    }
    // Beside the grid, where the tab pages are: the menu and the tool bar stay in sight.
    const QRect grid_area(pages_->mapToGlobal(QPoint(0, 0)), pages_->size());
    PersonalTimetableWindow* window = open_personal_timetable_window(
        tt_, board_windows_, mode, at, this, isVisible() ? grid_area : QRect(), place);
    personal_window_ = window;
    personal_opened_on_ = tt_.identity();
    if (!window) return;
    window->set_substitution([this](const QString& teacher) { open_attendance(teacher); });
    window->print_button()->setEnabled(true);
    connect(window->print_button(), &QPushButton::clicked, window,
            [this, window] { print_personal_timetable(tt_, window->timetable()); });
}

bool MainWindow::close_personal_window_now() {
    if (!personal_window_) return true;
    personal_window_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!personal_window_->close()) {
        // The attendance window it opened keeps unsaved records: both stay as they are.
        personal_window_->setAttribute(Qt::WA_DeleteOnClose, true);
        return false;
    }
    delete personal_window_;
    return true;
}

void MainWindow::open_personal_timetable_on_current(const QString& mode) {
    const QModelIndex at = grid_view()->currentIndex();
    open_personal_timetable(mode, at.row(), at.column(), PersonalOpening::BringOpen);
}

void MainWindow::build_status_bar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("状态条1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setMinimumWidth(0);
        bar->addWidget(pane);
        panes_.append(pane);
    }
}

void MainWindow::build_tray() {
    tray_ = new QSystemTrayIcon(this);
    tray_->setIcon(program_icon());
    tray_->setToolTip(kProgramName);
}

void MainWindow::show_tray_icon() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

QLabel* MainWindow::status_pane(int pane) const {
    return pane >= 0 && pane < panes_.size() ? panes_[pane] : nullptr;
}

// ---- Layout ----

void MainWindow::layout_main_window() {
    // Pane widths follow the window's width, the division truncating; a maximised window on
    // a small screen is laid out for the least width all the same.
    const int w = is_normal_state(windowState()) ? width() : std::max(width(), kLeastWidth);
    const int widths[5] = {w / 8, w / 9, w / 6, w / 4 - 30, w / 6};
    for (int i = 0; i < panes_.size(); ++i) fit_status_pane(i, widths[i]);
}

void MainWindow::fit_status_pane(int pane, int width) {
    QLabel* label = panes_[pane];
    label->setProperty("share", width);
    // A pane is never narrower than its text: "应排节数:417 节" in a pane cut to a ninth of the
    // window would lose the count itself.
    const int text = label->fontMetrics().horizontalAdvance(label->text()) +
                     2 * label->frameWidth() + label->margin() * 2 + 6;
    label->setFixedWidth(std::max({0, width, label->text().isEmpty() ? 0 : text}));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const bool answered = snapping_;
    snapping_ = false;
    // The normal state has one size; an edge dragged snaps back to it.
    if (!answered && isVisible() && is_normal_state(windowState())) snap_to_normal_size();
    layout_main_window();
    keep_menus_in_reach();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    keep_menus_in_reach();
}

void MainWindow::keep_menus_in_reach() {
    if (!isVisible() || isMinimized()) return;
    const QRect menus(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
    const QToolBar* tools = commands_ ? commands_->tool_bar() : nullptr;
    const QRect bars =
        tools ? menus.united(QRect(tools->mapToGlobal(QPoint(0, 0)), tools->size())) : menus;
    const QRect grid_area(pages_->mapToGlobal(QPoint(0, 0)), pages_->size());
    // The windows opened beside the grid stay in front of this window, the attendance window
    // in front of every window: the user's place for them is kept unless it now hides the
    // menus or the tool bar, which this window can then never show above them.
    const std::pair<QWidget*, Qt::Alignment> beside[] = {{attendance_window_.data(), Qt::AlignLeft},
                                                         {personal_window_.data(), Qt::AlignRight}};
    for (const auto& [window, side] : beside) {
        if (!window || !window->isVisible() || window->isMinimized()) continue;
        if (window->frameGeometry().intersects(bars)) place_in_area(window, grid_area, side);
    }
}

void MainWindow::snap_to_normal_size() {
    if (size() == QSize(kNormalWidth, kNormalHeight)) return;
    snapping_ = true;
    resize(kNormalWidth, kNormalHeight);
    if (size() == QSize(kNormalWidth, kNormalHeight)) snapping_ = false;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (is_normal_state(windowState())) {
        setMinimumSize(0, 0);
        snap_to_normal_size();
    } else if (!(windowState() & Qt::WindowMinimized)) {
        setMinimumSize(kLeastWidth, kLeastHeight);
    }
}

// ---- Shell ----

void MainWindow::set_status(int pane, const QString& text) {
    QLabel* label = status_pane(pane);
    if (!label) return;
    label->setText(text);
    fit_status_pane(pane, label->property("share").toInt());
}

void MainWindow::set_caption(const QString& caption) {
    setWindowTitle(caption);
    // Another timetable is shown: a new one opens its school setup at once, which the settled
    // attendance window of the one left, kept on top, must not cover, also when the new one
    // took the old one's name.
    if (attendance_settled_) close_settled_attendance(true);
    // A class or teacher window of the timetable replaced would go on naming its classes or
    // teachers over a board that holds none of them. 另存为 keeps the board, and the window.
    if (std::exchange(board_replaced_, false) && personal_window_ &&
        personal_opened_on_ != tt_.identity()) {
        close_personal_window_now();
    }
}

void MainWindow::set_busy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::show_page(int page) {
    pages_->setCurrentIndex(page);
}

int MainWindow::current_page() const {
    return pages_->currentIndex();
}

void MainWindow::lock_changed(bool locked) {
    commands_->item(Command::ToggleLock)
        ->setText(locked ? kLockCaptionLocked : kLockCaptionUnlocked);
    // A hint that no longer holds would keep telling the user the board cannot be adjusted.
    if (!locked && status_pane(3) && status_pane(3)->text() == kLockedSwapHint) {
        set_status(3, QString());
    }
}

void MainWindow::view_modes_reset() {
    board_replaced_ = true;
    commands_->set_checked(ToolButton::Exclusions, false);
    commands_->set_checked(ToolButton::Header, false);
    commands_->item(Command::ToggleHeader)->setChecked(tt_.grid.transposed());
    commands_->item(Command::ToggleExclusions)->setChecked(false);
    if (grid_view_) grid_view_->viewport()->unsetCursor();
}

void MainWindow::exclusion_mode_changed(bool on) {
    commands_->set_checked(ToolButton::Exclusions, on);
    commands_->item(Command::ToggleExclusions)->setChecked(on);
    if (!grid_view_) return;
    if (on) {
        grid_view_->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        grid_view_->viewport()->unsetCursor();
    }
}

void MainWindow::show_layout_marks() {
    // The check mark and the button always tell the layout shown, whichever command changed it.
    commands_->item(Command::ToggleHeader)->setChecked(tt_.grid.transposed());
    commands_->set_checked(ToolButton::Header, tt_.grid.transposed());
}

void MainWindow::show_slot_count() {
    // The board of the open timetable as it is now: a class added, another timetable opened or
    // a new one made, and the count is that board's, not the last run's.
    const int slots = count_slots(tt_.grid);
    set_status(1, slots > 0 ? slot_count_status(slots) : QString());
}

void MainWindow::open(ShellWindow window) {
    switch (window) {
        case ShellWindow::SchoolSetup: {
            SchoolSetupWindow setup(tt_, reload_timetable, settle_unsaved_changes, this);
            setup.exec();
            return;
        }
        case ShellWindow::SubjectSettings:
            open_next_step([this] { open_subject_settings_window(tt_, this); });
            return;
        case ShellWindow::Assignments:
            open_next_step([this] { open_assignments(); });
            return;
        case ShellWindow::TeacherGroups:
            open_next_step([this] { open_teacher_group_window(tt_, this); });
            return;
        case ShellWindow::ClassHeads:
            // The guided step shows the class heads even while locked; only storing one is
            // refused.
            open_next_step([this] { show_class_head_window(tt_, this); });
            return;
        case ShellWindow::Conditions:
            open_next_step([this] { open_conditions_window(tt_, this); });
            return;
    }
}

void MainWindow::open_assignments() {
    AssignmentWindowHooks hooks;
    hooks.open_notices = [this](AssignmentWindow& window) { open_notice_window(tt_, window); };
    hooks.closing = [] { restore_word_template_if_backed_up(); };
    open_assignment_window(tt_, this, std::move(hooks));
}

void MainWindow::open_next_step(std::function<void()> open) {
    QMetaObject::invokeMethod(this, std::move(open), Qt::QueuedConnection);
}

void MainWindow::end_program(int code) {
    finish_program(code);
    close();
}

void MainWindow::finish_program(int code) {
    exit_code_ = code;
    ending_ = true;
    tray_->hide();
    if (program_end_) {
        program_end_(code);
    } else {
        QCoreApplication::exit(code);
    }
}

// ---- Ways out ----

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    // A request cannot be stopped halfway; the window stays until it ends.
    if (scheduling_ || !may_quit(true)) {
        event->ignore();
        return;
    }
    event->accept();
    restore_word_template_if_backed_up();
    finish_program(0);
}

bool MainWindow::may_quit(bool confirm) {
    // Every question comes before any window closes: an answer that keeps the program keeps
    // its windows as they were. Attendance records are asked about first, as their window does.
    if (!settle_attendance()) return false;
    // Unsaved work is asked about instead of the exit: its three answers already hold "stay".
    const bool quits = tt_.is_open() && tt_.changed_since_saved()
                           ? settle_unsaved_changes(tt_)
                           : !confirm || prompts().question(kExitQuestion, kExitCaption);
    if (!quits) return false;
    close_settled_attendance(false);
    return close_attendance_windows();
}

// ---- Help ----

void MainWindow::open_help_file() {
    const QString path = write_help_page();
    if (path.isEmpty()) {
        prompts().information(QStringLiteral("帮助文件无法写入程序文件夹:\r\n") + help_page_path(),
                              QString());
        return;
    }
    if (!prompts().open_document(path)) {
        prompts().information(QStringLiteral("无法打开帮助文件:\r\n") + path, QString());
    }
}

}  // namespace qinghe
