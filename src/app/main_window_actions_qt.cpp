// The main window's commands: the menu table, the tool bar with its dispatcher, and the
// automatic scheduling request as the window runs it.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/main_window.h"
#include "app/options_window.h"
#include "app/timetable_lifecycle.h"
#include "app/timetable_protection.h"
#include "app/tool_bar_icons_qt.h"
#include "app/tutorial_download_window.h"
#include "app/tutorials.h"
#include "attendance/attendance_statistics_window.h"
#include "attendance/attendance_window.h"
#include "board/board_checks.h"
#include "board/hand_placement.h"
#include "board/lesson_filter_window.h"
#include "board/master_grid_click.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable.h"
#include "board/personal_timetable_window.h"
#include "board/preplace_window.h"
#include "output/master_print.h"
#include "output/timetable_export.h"
#include "platform/prompts.h"
#include "scheduling/condition_records.h"
#include "scheduling/conditions_window.h"
#include "scheduling/daily_limit_check.h"
#include "scheduling/engine.h"
#include "scheduling/excluded_positions.h"
#include "setup/assignment_window.h"
#include "setup/assignments.h"
#include "setup/class_head_window.h"
#include "setup/rename.h"
#include "setup/subject_settings.h"
#include "setup/subject_settings_window.h"
#include "setup/teacher_group_window.h"
#include "store/item_store.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

const QString kZoomCaption = QStringLiteral("缩放总表以全部显示");
const QString kZoomedCaption = QStringLiteral("总表恢复正常显示");

const QString kNotDeleted = QStringLiteral("课表文件无法写入,设置没有删除!");

// A deletion that failed for any reason but the lock (which has spoken already) is reported.
void report_failed_delete(const OpenTimetable& tt, bool done) {
    if (!done && !tt.locked) prompts().information(kNotDeleted, QString());
}

}  // namespace

const QStringList& MainWindow::toolbar_button_names() {
    static const QStringList names = {
        QStringLiteral("新建"),   QStringLiteral("打开"),   QStringLiteral("保存"),
        QStringLiteral("打印"),   QStringLiteral("学校"),   QStringLiteral("科目"),
        QStringLiteral("任课"),   QStringLiteral("条件"),   QStringLiteral("设不排"),
        QStringLiteral("人工排"), QStringLiteral("自动排"), QStringLiteral("换表头"),
        QStringLiteral("检查"),   QStringLiteral("班级表"), QStringLiteral("教师表"),
        QStringLiteral("总课表"), QStringLiteral("导出"),   QStringLiteral("考勤"),
        QStringLiteral("欢迎页"), QStringLiteral("缩放"),   QStringLiteral("帮助"),
    };
    return names;
}

QAction* MainWindow::toolbar_action(const QString& name) const {
    const int index = toolbar_button_names().indexOf(name);
    return index >= 0 && index < toolbar_actions_.size() ? toolbar_actions_[index] : nullptr;
}

QAction* MainWindow::add_item(QMenu* menu, const QString& path, std::function<void()> run,
                              bool safe_while_scheduling) {
    auto* item = new QAction(path.section(u'|', -1), this);
    item->setObjectName(path);
    menu->addAction(item);
    actions_.insert(path, item);
    action_order_.append(path);
    safe_while_scheduling_.insert(item, safe_while_scheduling);
    connect(item, &QAction::triggered, this, [this, item, run = std::move(run)] {
        if (scheduling_ && !safe_while_scheduling_.value(item)) return;
        run();
    });
    return item;
}

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("文件"));
    add_item(file, QStringLiteral("文件|新建"), [this] { new_timetable(tt_); });
    add_item(file, QStringLiteral("文件|打开"), [this] { open_timetable(tt_); });
    add_item(file, QStringLiteral("文件|保存"), [this] { save_timetable_menu(tt_); });
    add_item(file, QStringLiteral("文件|另存为"), [this] { save_timetable_as(tt_); });
    add_item(file, QStringLiteral("文件|设置密码"), [this] { set_open_password(tt_); });
    add_item(file, QStringLiteral("文件|清除密码"), [this] { clear_open_password(tt_); });
    add_item(file, QStringLiteral("文件|锁定课表"), [this] { toggle_timetable_lock(tt_); });
    add_item(file, QStringLiteral("文件|取消考勤密码"), [this] {
        change_attendance_password(attendance_, tt_.document());
    })->setVisible(false);
    file->addSeparator();
    add_item(file, QStringLiteral("文件|退出"), [this] { exit_program(); });

    QMenu* settings = bar->addMenu(QStringLiteral("设置"));
    add_item(settings, QStringLiteral("设置|学校信息"), [this] { open(ShellWindow::SchoolSetup); });
    add_item(settings, QStringLiteral("设置|科目信息"),
             [this] { open_subject_settings_window(tt_, this); });
    add_item(settings, QStringLiteral("设置|教师任课"), [this] { open_assignments(); });
    add_item(settings, QStringLiteral("设置|教师分组"),
             [this] { open_teacher_group_window(tt_, this); });
    add_item(settings, QStringLiteral("设置|班主任"),
             [this] { open_class_head_window(tt_, this); });
    add_item(settings, QStringLiteral("设置|限制条件"),
             [this] { open_conditions_window(tt_, this); });
    QAction* exclusion = add_item(settings, QStringLiteral("设置|设置不排的节次"), [this] {
        toggle_exclusion_edit_mode(tt_);
        // The lock may have refused the switch: the mark shows the mode, not the click.
        exclusion_mode_changed(tt_.exclusion_edit_mode);
    });
    exclusion->setCheckable(true);
    QMenu* remove = settings->addMenu(QStringLiteral("删除"));
    add_item(remove, QStringLiteral("设置|删除|科目设置信息"),
             [this] { delete_subject_settings(tt_); });
    add_item(remove, QStringLiteral("设置|删除|教师任课信息"),
             [this] { delete_assignment_settings(tt_); });
    add_item(remove, QStringLiteral("设置|删除|限制条件设置"),
             [this] { report_failed_delete(tt_, clear_subject_teacher_conditions(tt_)); });
    add_item(remove, QStringLiteral("设置|删除|不排节次设置"),
             [this] { report_failed_delete(tt_, delete_excluded_cells(tt_)); });
    add_item(settings, QStringLiteral("设置|系统选项"), [this] { open_options_window(this); });

    QMenu* timetable = bar->addMenu(QStringLiteral("课表"));
    add_item(timetable, QStringLiteral("课表|人工预排"), [this] { open_preplace_window(); });
    add_item(timetable, QStringLiteral("课表|自动排课"), [this] {
        run_schedule_request([this](const ScheduleProgressFn& progress) {
            start_auto_schedule_from_menu(tt_, schedule_seed_, progress);
        });
    });
    add_item(timetable, QStringLiteral("课表|检查冲撞"), [this] { check_teacher_clashes(tt_); });
    add_item(timetable, QStringLiteral("课表|打开班级课表"),
             [this] { open_personal_timetable_on_current(kClassViewMode); });
    add_item(timetable, QStringLiteral("课表|打开老师课表"),
             [this] { open_personal_timetable_on_current(kTeacherViewMode); });
    QMenu* clear = timetable->addMenu(QStringLiteral("临时清除"));
    add_item(clear, QStringLiteral("课表|临时清除|排课缓存"),
             [this] { clear_schedule_run_results(tt_); });
    add_item(clear, QStringLiteral("课表|临时清除|自动排的课"),
             [this] { clear_auto_placed_lessons(tt_); });
    add_item(clear, QStringLiteral("课表|临时清除|人工预排的课"),
             [this] { clear_hand_placed_lessons(tt_); });
    add_item(timetable, QStringLiteral("课表|永久删除排好的课"),
             [this] { delete_all_placed_lessons(tt_); });
    add_item(timetable, QStringLiteral("课表|删除调课记录"),
             [this] { delete_adjustment_logs(tt_); });
    QMenu* print = timetable->addMenu(QStringLiteral("打印"));
    add_item(print, QStringLiteral("课表|打印|打印总课表"), [this] { print_master_command(); });
    QMenu* exports = timetable->addMenu(QStringLiteral("导出"));
    add_item(exports, QStringLiteral("课表|导出|所有课表"),
             [this] { export_command(export_all_timetables); });
    add_item(exports, QStringLiteral("课表|导出|调整的课表"),
             [this] { export_command(export_adjusted_timetables); });

    QMenu* view = bar->addMenu(QStringLiteral("查看"));
    add_item(view, QStringLiteral("查看|排课节数信息"), [this] { show_period_counts(tt_); });
    add_item(view, QStringLiteral("查看|指定科目课程"), [this] { open_lesson_filter_window(); });

    // Not in the menu bar: popped up by the tool bar.
    check_menu_ = new QMenu(QStringLiteral("检查"), this);
    add_item(check_menu_, QStringLiteral("检查|冲撞的课程"),
             [this] { check_teacher_clashes(tt_); });
    add_item(check_menu_, QStringLiteral("检查|一天超过设置的课程"),
             [this] { run_daily_limit_check(); });

    QMenu* show = bar->addMenu(QStringLiteral("显示"));
    add_item(
        show, QStringLiteral("显示|欢迎页"), [this] { show_page(0); }, true);
    QAction* header = add_item(show, QStringLiteral("显示|表头换向"),
                               [this] { toggle_header_orientation_command(); });
    header->setCheckable(true);
    add_item(
        show, QStringLiteral("显示|总课表"), [this] { show_page(1); }, true);
    add_item(
        show, QStringLiteral("显示|") + kZoomCaption, [this] { toggle_master_zoom(); }, true);

    attendance_menu_ = bar->addMenu(QStringLiteral("考勤"));
    add_item(attendance_menu_, QStringLiteral("考勤|登记考勤"),
             [this] { open_attendance_command(); });
    add_item(attendance_menu_, QStringLiteral("考勤|查询统计考勤"),
             [this] { open_attendance_statistics_command(); });

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    add_item(
        help, QStringLiteral("帮助|关于"), [this] { open_about_window(); }, true);
    add_item(
        help, QStringLiteral("帮助|使用说明"), [this] { open_help_file(); }, true);
    QMenu* tutorials = help->addMenu(QStringLiteral("视频教程"));
    const std::pair<const char16_t*, TutorialVideo> topics[] = {
        {u"学校设置", TutorialVideo::School},
        {u"科目设置", TutorialVideo::Subjects},
        {u"任课设置", TutorialVideo::Assignments},
        {u"班主任设置", TutorialVideo::ClassHeads},
        {u"条件设置", TutorialVideo::Conditions},
        {u"不排与预排设置", TutorialVideo::Exclusions},
        {u"自动排课与调整", TutorialVideo::Scheduling},
        {u"日常考勤登记", TutorialVideo::Attendance},
    };
    for (const auto& [name, video] : topics) {
        add_item(tutorials, QStringLiteral("帮助|视频教程|") + QString::fromUtf16(name),
                 [this, video] { play_tutorial(video); });
    }

    tray_menu_ = new QMenu(QStringLiteral("托盘"), this);
    add_item(
        tray_menu_, QStringLiteral("托盘|关于软件"), [this] { open_about_window(); }, true);
    add_item(tray_menu_, QStringLiteral("托盘|退出程序"), [this] { tray_exit(); });
    tray_->setContextMenu(tray_menu_);
}

void MainWindow::play_tutorial(TutorialVideo video) {
    qinghe::play_tutorial(video, [this, video] {
        // Above the window whose tutorial button asked, when one is open.
        QWidget* modal = QApplication::activeModalWidget();
        open_tutorial_download_window(video, modal ? modal : this);
    });
}

QList<MainWindow::ToolButton> MainWindow::tool_buttons() {
    auto always = [](std::function<void()> f) -> std::function<bool()> {
        return [f = std::move(f)] {
            f();
            return true;
        };
    };
    return {
        {QStringLiteral("新建"), QStringLiteral("创建新的课表文件"), false,
         always([this] { new_timetable(tt_); })},
        {QStringLiteral("打开"), QStringLiteral("打开已有的课表文件"), false,
         always([this] { open_timetable(tt_); })},
        {QStringLiteral("保存"), QStringLiteral("保存课表"), false,
         [this] {
             if (!pass_lock_guard(tt_)) return false;
             save_timetable(tt_);
             return true;
         }},
        {QStringLiteral("打印"), QStringLiteral("打印总课表"), false,
         always([this] { print_master_command(); })},
        {QStringLiteral("学校"), QStringLiteral("设置学校、班级信息和上课节数等"), false,
         always([this] { open(ShellWindow::SchoolSetup); })},
        {QStringLiteral("科目"), QStringLiteral("设置科目和周课时数"), false,
         always([this] { open_subject_settings_window(tt_, this); })},
        {QStringLiteral("任课"), QStringLiteral("添加老师名单、安排老师的任课"), false,
         always([this] { open_assignments(); })},
        {QStringLiteral("条件"), QStringLiteral("设置排课的限制条件"), false,
         [this] {
             if (!pass_lock_guard(tt_)) return false;
             open_conditions_window(tt_, this);
             return true;
         }},
        {QStringLiteral("设不排"), QStringLiteral("在总课表上点击设置不排课的节次"), true,
         [this] { return toggle_exclusion_button(); }},
        {QStringLiteral("人工排"), QStringLiteral("人工预排部分指定的课程"), false,
         [this] { return open_preplace_window(); }},
        {QStringLiteral("自动排"), QStringLiteral("电脑自动排课,人工预排的课不受影响"), false,
         [this] { return auto_schedule_button(); }},
        {QStringLiteral("换表头"), QStringLiteral("切换总课表表头的方向"), true,
         always([this] { toggle_header_orientation_command(); })},
        {QStringLiteral("检查"), QStringLiteral("检查总表是否冲撞或是否符合设置的条件"), false,
         always([this] { pop_up_check_menu(); })},
        {QStringLiteral("班级表"), QStringLiteral("打开班级课表进行查看和调整"), false,
         always([this] { open_personal_timetable_on_current(kClassViewMode); })},
        {QStringLiteral("教师表"), QStringLiteral("打开教师课表"), false,
         always([this] { open_personal_timetable_on_current(kTeacherViewMode); })},
        {QStringLiteral("总课表"), QStringLiteral("查看总课表"), false,
         always([this] { show_page(1); })},
        {QStringLiteral("导出"), QStringLiteral("将总课表、班级课表、教师课表导出电子表格"), false,
         always([this] { export_command(export_all_timetables); })},
        {QStringLiteral("考勤"), QStringLiteral("登记请假和安排代课"), false,
         always([this] { pop_up_attendance_menu(); })},
        {QStringLiteral("欢迎页"), QStringLiteral("显示本软件欢迎页面"), false,
         always([this] { show_page(0); })},
        {QStringLiteral("缩放"), QStringLiteral("缩小或放大总课表"), true,
         always([this] { toggle_master_zoom(); })},
        {QStringLiteral("帮助"), QStringLiteral("打开帮助文件"), false,
         always([this] { open_help_file(); })},
    };
}

void MainWindow::build_tool_bar() {
    tool_bar_ = new QToolBar(QStringLiteral("工具条1"), this);
    tool_bar_->setObjectName(QStringLiteral("工具条1"));
    tool_bar_->setMovable(false);
    tool_bar_->setFloatable(false);
    tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tool_bar_->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, tool_bar_);

    const QList<ToolButton> buttons = tool_buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        const ToolButton& b = buttons[i];
        auto* button = new QAction(tool_bar_icon(i), b.name, this);
        button->setObjectName(QStringLiteral("工具条1|") + b.name);
        button->setToolTip(b.tip);
        button->setCheckable(b.checkable);
        button->setEnabled(static_cast<bool>(b.run));
        tool_bar_->addAction(button);
        toolbar_actions_.append(button);
        toolbar_runs_.append(b.run);
        connect(button, &QAction::triggered, this, [this, i] { dispatch_toolbar_button(i); });
    }
    // The tool bar's second event: a right click pops up the check menu.
    tool_bar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tool_bar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { check_menu_->popup(tool_bar_->mapToGlobal(at)); });
}

void MainWindow::set_toolbar_checked(int index, bool on) {
    if (index >= 0 && index < toolbar_actions_.size()) toolbar_actions_[index]->setChecked(on);
}

void MainWindow::dispatch_toolbar_button(int index) {
    if (index < 0 || index >= toolbar_runs_.size()) return;
    if (scheduling_ || !toolbar_runs_[index]) {
        // A click that ran nothing leaves every pressed look as the modes are.
        set_toolbar_checked(kExclusionButton, tt_.exclusion_edit_mode);
        set_toolbar_checked(kHeaderButton, tt_.grid.transposed());
        set_toolbar_checked(kZoomButton, grid_view_ && grid_view_->zoomed());
        return;
    }
    // Every click starts with 设不排 released; a branch that switches its mode on presses its
    // button again.
    set_toolbar_checked(kExclusionButton, false);
    const bool went_on = toolbar_runs_[index]();
    if (index != kExclusionButton && went_on && tt_.exclusion_edit_mode) {
        tt_.exclusion_edit_mode = false;
        exclusion_mode_changed(false);
    }
    // The buttons show the modes, also when a lock guard stopped the click: a swapped grid keeps
    // 换表头 pressed whatever button was clicked, since clicks on it mean another cell then.
    set_toolbar_checked(kExclusionButton, tt_.exclusion_edit_mode);
    set_toolbar_checked(kHeaderButton, tt_.grid.transposed());
}

// ---- Commands of the window ----

bool MainWindow::toggle_exclusion_button() {
    if (!pass_lock_guard(tt_)) return false;
    toggle_exclusion_edit_mode(tt_);
    return true;
}

bool MainWindow::auto_schedule_button() {
    if (!pass_lock_guard(tt_)) return false;
    tt_.schedule_run_count = 0;
    if (tt_.grid.transposed() || tt_.exclusion_edit_mode) {
        // Both modes end on the grid as it stands: its cells are the schedule, with every
        // "不排" just clicked, so nothing is rebuilt from a copy taken earlier.
        tt_.grid.set_layout(MasterGrid::Layout::Default);
        tt_.exclusion_edit_mode = false;
        exclusion_mode_changed(false);
    }
    run_schedule_request([this](const ScheduleProgressFn& progress) {
        run_auto_schedule(tt_, next_seed(), progress);
    });
    return true;
}

bool MainWindow::open_preplace_window() {
    if (preplace_window_) {
        preplace_window_->raise();
        return true;
    }
    if (!prepare_preplace_window(tt_)) return false;
    preplace_window_ = new PreplaceWindow(tt_, board_windows_, grid_view()->viewport(), this);
    preplace_window_->show();
    return true;
}

void MainWindow::open_lesson_filter_window() {
    if (filter_window_) {
        filter_window_->raise();
        return;
    }
    filter_window_ = new LessonFilterWindow(
        tt_, board_windows_,
        [this](const QString& group) {
            export_group_timetables(tt_, group);
            show_layout_marks();
        },
        this);
    filter_window_->show();
}

void MainWindow::toggle_header_orientation_command() {
    toggle_header_orientation(tt_);
    show_layout_marks();
}

void MainWindow::toggle_master_zoom() {
    if (current_page() != 1) show_page(1);
    const bool fitted = grid_view()->toggle_zoom();
    action(QStringLiteral("显示|") + kZoomCaption)->setText(fitted ? kZoomedCaption : kZoomCaption);
    set_toolbar_checked(kZoomButton, fitted);
}

void MainWindow::print_master_command() {
    // The print lays the grid out anew at its own sizes; a fitted display goes back to normal.
    if (grid_view_ && grid_view_->zoomed()) toggle_master_zoom();
    print_master_timetable(tt_);
    show_layout_marks();
}

void MainWindow::export_command(bool (*run)(OpenTimetable&)) {
    run(tt_);
    show_layout_marks();
}

void MainWindow::pop_up_check_menu() {
    show_page(1);
    QWidget* button = tool_bar_->widgetForAction(toolbar_actions_[kCheckButton]);
    const QPoint at =
        button ? button->mapToGlobal(button->rect().bottomLeft()) : mapToGlobal(QPoint(590, 94));
    check_menu_->popup(at);
}

void MainWindow::pop_up_attendance_menu() {
    QWidget* button = tool_bar_->widgetForAction(toolbar_actions_[kAttendanceButton]);
    const QPoint at =
        button ? button->mapToGlobal(button->rect().bottomLeft()) : mapToGlobal(QPoint(836, 94));
    attendance_menu_->popup(at);
}

void MainWindow::open_attendance_command() {
    if (scheduling_) return;
    open_personal_timetable(kTeacherViewMode, -1, -1);
    open_attendance(QString());
    // The database's questions hand the focus back to this window when they close: the teacher
    // window, and the attendance window on it, come to the front again.
    for (QWidget* w : {personal_window_.data(), attendance_window_.data()}) {
        if (!w) continue;
        w->raise();
        w->activateWindow();
    }
}

void MainWindow::open_attendance(const QString& teacher) {
    auto* personal = qobject_cast<PersonalTimetableWindow*>(personal_window_.data());
    if (!personal) return;
    if (attendance_window_) {
        attendance_window_->raise();
        attendance_window_->activateWindow();
        return;
    }
    auto* window =
        open_attendance_window(tt_, attendance_, &personal->timetable(), personal, teacher);
    attendance_window_ = window;
    if (window) window->set_statistics_command([this] { open_attendance_statistics_command(); });
}

void MainWindow::open_attendance_statistics_command() {
    if (scheduling_) return;
    // The statistics window shares the connection, so neither attendance window stays open.
    if (!close_attendance_windows()) return;
    open_attendance_statistics_window(tt_, attendance_, this);
}

bool MainWindow::close_attendance_windows() {
    if (attendance_window_ && !attendance_window_->close()) return false;
    return !personal_window_ || personal_window_->close();
}

void MainWindow::run_daily_limit_check() {
    StoreBatch file = tt_.document().batch();
    // The board already holds the names of renames not saved yet; so must the limits.
    read_with_pending_renames(file, tt_);
    check_daily_subject_limits(tt_, file);
}

// ---- Automatic scheduling ----

std::uint64_t MainWindow::next_seed() const {
    if (schedule_seed_) return *schedule_seed_;
    return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 0x9E3779B97F4A7C15ULL;
}

void MainWindow::set_scheduling(bool on) {
    scheduling_ = on;
    tool_bar_->setEnabled(!on);
    if (grid_view_) grid_view_->setEnabled(!on);
    // A move made in the class window while a run fills the grid would be overwritten by it.
    if (personal_window_) personal_window_->setEnabled(!on);
    for (auto it = safe_while_scheduling_.cbegin(); it != safe_while_scheduling_.cend(); ++it) {
        it.key()->setEnabled(!on || it.value());
    }
}

void MainWindow::run_schedule_request(
    const std::function<void(const ScheduleProgressFn&)>& request) {
    if (scheduling_) return;
    set_scheduling(true);
    // Pending events run between placements so the window repaints; every command that could
    // change the grid or start a second request is unavailable until the request ends.
    const ScheduleProgressFn progress = [this](const ScheduleProgress& p) {
        QCoreApplication::processEvents();
        if (schedule_observer_) schedule_observer_(p);
    };
    struct Done {
        MainWindow* w;
        ~Done() {
            w->set_busy(false);
            w->set_scheduling(false);
        }
    } done{this};
    request(progress);
}

}  // namespace qinghe
