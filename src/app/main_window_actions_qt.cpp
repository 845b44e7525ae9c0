// The main window's commands: what each menu item and tool-bar button runs, the tool bar's
// dispatcher, and the automatic scheduling request as the window runs it.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QScopedValueRollback>

#include "app/about_window.h"
#include "app/main_window.h"
#include "app/options_window.h"
#include "app/timetable_lifecycle.h"
#include "app/timetable_protection.h"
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

const QString kZoomedCaption = QStringLiteral("总表恢复正常显示");

const QString kNotDeleted = QStringLiteral("课表文件无法写入,设置没有删除!");

// A deletion that failed for any reason but the lock (which has spoken already) is reported.
void report_failed_delete(const OpenTimetable& tt, bool done) {
    if (!done && !tt.locked) prompts().information(kNotDeleted, QString());
}

}  // namespace

bool MainWindow::run_command(Command command, TutorialVideo topic) {
    switch (command) {
        case Command::New:
            leave_attendance_for([this] { return new_timetable(tt_); });
            return true;
        case Command::Open:
            leave_attendance_for([this] { return open_timetable(tt_); });
            return true;
        case Command::Save:
            save_timetable_menu(tt_);
            return true;
        case Command::SaveAs:
            leave_attendance_for([this] { return save_timetable_as(tt_); });
            return true;
        case Command::SetPassword:
            set_open_password(tt_);
            return true;
        case Command::ClearPassword:
            clear_open_password(tt_);
            return true;
        case Command::ToggleLock:
            toggle_timetable_lock(tt_);
            return true;
        case Command::ChangeAttendancePassword:
            change_attendance_password(attendance_, tt_.document());
            return true;
        case Command::Exit:
            if (may_quit(false)) end_program(0);
            return true;
        case Command::SchoolSetup:
            open(ShellWindow::SchoolSetup);
            return true;
        case Command::SubjectSettings:
            open_subject_settings_window(tt_, this);
            return true;
        case Command::Assignments:
            open_assignments();
            return true;
        case Command::TeacherGroups:
            open_teacher_group_window(tt_, this);
            return true;
        case Command::ClassHeads:
            open_class_head_window(tt_, this);
            return true;
        case Command::Conditions:
            open_conditions_window(tt_, this);
            return true;
        case Command::ToggleExclusions:
            toggle_exclusion_edit_mode(tt_);
            // The lock may have refused the switch: the mark shows the mode, not the click.
            exclusion_mode_changed(tt_.exclusion_edit_mode);
            return true;
        case Command::DeleteSubjectSettings:
            delete_subject_settings(tt_);
            return true;
        case Command::DeleteAssignments:
            delete_assignment_settings(tt_);
            return true;
        case Command::DeleteConditions:
            report_failed_delete(tt_, clear_subject_teacher_conditions(tt_));
            return true;
        case Command::DeleteExclusions:
            report_failed_delete(tt_, delete_excluded_cells(tt_));
            return true;
        case Command::Options:
            open_options_window(this);
            return true;
        case Command::HandPlacement:
            return open_preplace_window();
        case Command::AutoSchedule:
            run_schedule_request([this](const ScheduleProgressFn& progress) {
                start_auto_schedule_from_menu(tt_, schedule_seed_, progress);
            });
            return true;
        case Command::CheckClashes:
            check_teacher_clashes(tt_);
            return true;
        case Command::ClassTimetable:
            open_personal_timetable_on_current(kClassViewMode);
            return true;
        case Command::TeacherTimetable:
            open_personal_timetable_on_current(kTeacherViewMode);
            return true;
        case Command::ClearRunResults:
            clear_schedule_run_results(tt_);
            return true;
        case Command::ClearAutoPlaced:
            clear_auto_placed_lessons(tt_);
            return true;
        case Command::ClearHandPlaced:
            clear_hand_placed_lessons(tt_);
            return true;
        case Command::DeletePlacedLessons:
            delete_all_placed_lessons(tt_);
            return true;
        case Command::DeleteAdjustmentLogs:
            delete_adjustment_logs(tt_);
            return true;
        case Command::PrintMaster:
            print_master_command();
            return true;
        // An export leaves the grid swapped; the marks of 表头换向 follow.
        case Command::ExportAll:
            export_all_timetables(tt_);
            show_layout_marks();
            return true;
        case Command::ExportAdjusted:
            export_adjusted_timetables(tt_);
            show_layout_marks();
            return true;
        case Command::PeriodCounts:
            show_period_counts(tt_);
            return true;
        case Command::LessonFilter:
            open_lesson_filter_window();
            return true;
        case Command::DailyLimitCheck:
            run_daily_limit_check();
            return true;
        case Command::WelcomePage:
            show_page(0);
            return true;
        case Command::MasterPage:
            show_page(1);
            return true;
        case Command::ToggleHeader:
            toggle_header_orientation(tt_);
            show_layout_marks();
            return true;
        case Command::ToggleZoom:
            toggle_master_zoom();
            return true;
        case Command::Attendance:
            open_attendance_command();
            return true;
        case Command::AttendanceStatistics:
            open_attendance_statistics_command();
            return true;
        case Command::About: {
            AboutWindow window(this);
            window.exec();
            return true;
        }
        case Command::HelpFile:
            open_help_file();
            return true;
        case Command::PlayTutorial:
            play_tutorial(topic);
            return true;
        case Command::TrayExit:
            if (may_quit(true)) end_program(0);
            return true;
        case Command::SaveIfUnlocked:
            if (!pass_lock_guard(tt_)) return false;
            save_timetable(tt_);
            return true;
        case Command::ConditionsIfUnlocked:
            if (!pass_lock_guard(tt_)) return false;
            open_conditions_window(tt_, this);
            return true;
        case Command::ToggleExclusionsIfUnlocked:
            if (!pass_lock_guard(tt_)) return false;
            toggle_exclusion_edit_mode(tt_);
            return true;
        case Command::AutoScheduleAnew:
            return auto_schedule_button();
        case Command::PopUpCheckMenu:
            show_page(1);
            commands_->pop_up_under(ToolButton::Check, commands_->menu(kCheckMenu),
                                    QPoint(590, 94));
            return true;
        case Command::PopUpAttendanceMenu:
            commands_->pop_up_under(ToolButton::Attendance, commands_->menu(kAttendanceMenu),
                                    QPoint(836, 94));
            return true;
    }
    return false;
}

void MainWindow::play_tutorial(TutorialVideo video) {
    qinghe::play_tutorial(video, [this, video] {
        // Above the window whose tutorial button asked, when one is open.
        QWidget* modal = QApplication::activeModalWidget();
        open_tutorial_download_window(video, modal ? modal : this);
    });
}

void MainWindow::dispatch_toolbar_button(ToolButton button) {
    if (scheduling_) {
        // A click that ran nothing leaves every pressed look as the modes are.
        commands_->set_checked(ToolButton::Exclusions, tt_.exclusion_edit_mode);
        commands_->set_checked(ToolButton::Header, tt_.grid.transposed());
        commands_->set_checked(ToolButton::Zoom, grid_view_ && grid_view_->zoomed());
        return;
    }
    // Every click starts with 设不排 released; a branch that switches its mode on presses its
    // button again.
    commands_->set_checked(ToolButton::Exclusions, false);
    const bool went_on = run_command(tool_button_row(button).command);
    if (button != ToolButton::Exclusions && went_on && tt_.exclusion_edit_mode) {
        tt_.exclusion_edit_mode = false;
        exclusion_mode_changed(false);
    }
    // The buttons show the modes, also when a lock guard stopped the click: a swapped grid keeps
    // 换表头 pressed whatever button was clicked, since clicks on it mean another cell then.
    commands_->set_checked(ToolButton::Exclusions, tt_.exclusion_edit_mode);
    commands_->set_checked(ToolButton::Header, tt_.grid.transposed());
}

// ---- Commands of the window ----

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
    if (scheduling_) return false;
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
    if (scheduling_) return;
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

void MainWindow::toggle_master_zoom() {
    if (current_page() != 1) show_page(1);
    const bool fitted = grid_view()->toggle_zoom();
    QAction* item = commands_->item(Command::ToggleZoom);
    // The item's path keeps the caption for the normal display.
    item->setText(fitted ? kZoomedCaption : item->objectName().section(u'|', -1));
    commands_->set_checked(ToolButton::Zoom, fitted);
}

void MainWindow::print_master_command() {
    // The print lays the grid out anew at its own sizes; a fitted display goes back to normal.
    if (grid_view_ && grid_view_->zoomed()) toggle_master_zoom();
    print_master_timetable(tt_);
    show_layout_marks();
}

void MainWindow::open_attendance_command() {
    if (scheduling_) return;
    open_personal_timetable(kTeacherViewMode, -1, -1, PersonalOpening::BringOpen);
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
    // Below the menus and the tool bar, where the tab pages are, as the teacher window is.
    const QRect grid_area(pages_->mapToGlobal(QPoint(0, 0)), pages_->size());
    auto* window = open_attendance_window(tt_, attendance_, &personal->timetable(), personal,
                                          teacher, isVisible() ? grid_area : QRect());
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

bool MainWindow::settle_attendance() {
    auto* window = qobject_cast<AttendanceWindow*>(attendance_window_.data());
    return !window || window->settle_unsaved_rows();
}

void MainWindow::close_settled_attendance(bool when_left_behind) {
    auto* window = qobject_cast<AttendanceWindow*>(attendance_window_.data());
    if (!window) return;
    if (when_left_behind && window->timetable() == tt_.identity()) return;
    window->close_settled();
    // Gone, though deleted later: closing it once more would ask about its rows again.
    attendance_window_ = nullptr;
}

void MainWindow::leave_attendance_for(const std::function<bool()>& command) {
    auto* window = qobject_cast<AttendanceWindow*>(attendance_window_.data());
    using RowsAnswer = AttendanceWindow::RowsAnswer;
    const RowsAnswer answer = window ? window->ask_about_unsaved_rows() : RowsAnswer::Settled;
    if (answer == RowsAnswer::Kept) return;
    bool done = false;
    {
        const QScopedValueRollback settled(attendance_settled_, true);
        done = command();
    }
    // A command called off keeps the window and whatever rows it holds.
    close_settled_attendance(true);
    // The timetable opened or written is the one the window keeps records for: it stays, but
    // the rows the user declined to store go, as they would with the window of another one.
    window = qobject_cast<AttendanceWindow*>(attendance_window_.data());
    if (done && answer == RowsAnswer::Declined && window) window->drop_unsaved_rows();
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
    board_windows_.scheduling = on;
    commands_->set_scheduling(on);
    if (grid_view_) grid_view_->setEnabled(!on);
    // The run reads the grid once and trusts that nothing else changes it until it ends: every
    // open board window is off meanwhile, the class window as much as the pre-placement window
    // and the lesson filter, whose choices and export would tell of a half-filled grid.
    for (QWidget* w : {personal_window_.data(), static_cast<QWidget*>(preplace_window_.data()),
                       static_cast<QWidget*>(filter_window_.data())}) {
        if (w) w->setEnabled(!on);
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
