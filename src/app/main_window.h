// The program's main window: tab pages, status bar and tray around the open timetable, with the
// menus and tool bar of the command table, and the dispatcher that turns their commands into
// calls of the logic.
#pragma once

#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_bar_qt.h"
#include "attendance/attendance_database.h"
#include "board/board_windows.h"
#include "platform/model_changes.h"
#include "scheduling/engine.h"
#include "timetable/open_timetable.h"
#include "timetable/shell.h"

class QLabel;
class QSystemTrayIcon;
class QTabWidget;

namespace qinghe {

class MasterGridView;
class OpenTimetable;
class WelcomePage;

class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
  public:
    // Shows `tt` and becomes its shell until destroyed.
    explicit MainWindow(OpenTimetable& tt, QWidget* parent = nullptr);
    ~MainWindow() override;

    QSystemTrayIcon* tray() const { return tray_; }
    // The menus, their items and the tool bar.
    const CommandBar& commands() const { return *commands_; }
    QTabWidget* pages() const { return pages_; }
    // The master grid is built when its page is first shown or the grid is first asked for:
    // a start on the welcome page does not build and lay out a week it does not show.
    MasterGridView* grid_view() const;
    WelcomePage* welcome_page() const { return welcome_; }
    const BoardWindows& board_windows() const { return board_windows_; }
    QLabel* status_pane(int pane) const;

    // Runs a tool-bar button as a click would.
    void dispatch_toolbar_button(ToolButton button);

    // Puts the tray icon in place (when the desktop has a tray).
    void show_tray_icon();

    // What ends the event loop with an exit code once the program is to end; by default
    // QCoreApplication::exit. Tests give one that only records it.
    void set_program_end(std::function<void(int)> end) { program_end_ = std::move(end); }

    // True while an automatic scheduling request runs.
    bool scheduling() const { return scheduling_; }
    // Seeds the next requests instead of the clock, so a request can be repeated.
    void set_schedule_seed(std::optional<std::uint64_t> seed) { schedule_seed_ = seed; }
    // Called at every progress report of a request, after pending events ran.
    void set_schedule_observer(ScheduleProgressFn fn) { schedule_observer_ = std::move(fn); }

    // Shell
    void set_status(int pane, const QString& text) override;
    void set_caption(const QString& caption) override;
    void set_busy(bool busy) override;
    void show_page(int page) override;
    int current_page() const override;
    void lock_changed(bool locked) override;
    void view_modes_reset() override;
    void exclusion_mode_changed(bool on) override;
    void open(ShellWindow window) override;
    void play_tutorial(TutorialVideo video) override;
    void end_program(int code) override;
    bool ending() const override { return ending_; }
    // The code the program was asked to end with; -1 while it goes on.
    int exit_code() const { return exit_code_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Builds the master grid as its page is about to be shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void build_pages();
    MasterGridView* build_grid_view();
    void build_status_bar();
    void build_tray();

    void layout_main_window();
    // Gives a status pane its share of the window's width, or its text's width when wider.
    void fit_status_pane(int pane, int width);
    // Asks for the normal state's one size when the window has another.
    void snap_to_normal_size();
    // Moved or resized, the window keeps its menus and tool bar clear of the windows it
    // opened beside its grid.
    void keep_menus_in_reach();

    // Runs what a menu item or a tool-bar button asks for (`topic` for Command::PlayTutorial);
    // false when a lock guard stopped it.
    bool run_command(Command command, TutorialVideo topic = TutorialVideo::School);
    bool auto_schedule_button();
    void toggle_master_zoom();
    void print_master_command();
    // The guided setup's next window opens once the window that asked for it has closed, so the
    // steps never nest one modal loop inside another.
    void open_next_step(std::function<void()> open);
    // The assignment window with its way to the teaching notices.
    void open_assignments();
    // 人工预排 / 人工排 and 查看 | 指定科目课程: one window each, brought forward when open.
    bool open_preplace_window();
    void open_lesson_filter_window();
    // The check mark and the pressed button of 表头换向 tell the layout shown.
    void show_layout_marks();
    // Status pane 1 tells the cells the board of the open timetable holds to fill.
    void show_slot_count();
    // The class or teacher window: the one open in that mode brought forward as it is, or a
    // window anew on the cell at (row, col) of the layout shown (or on none with -1), which an
    // open one gives way to, leaving it its place.
    enum class PersonalOpening { BringOpen, Anew };
    void open_personal_timetable(const QString& mode, int row, int col, PersonalOpening opening);
    void open_personal_timetable_on_current(const QString& mode);
    // Closes the class or teacher window at once, so its clean-up runs before anything reads
    // the board; false when it stays (the attendance window on it keeps unsaved records).
    bool close_personal_window_now();
    void open_help_file();
    // 考勤 | 登记考勤: the teacher window, then the attendance window beside it.
    void open_attendance_command();
    // The attendance window on the open teacher window, brought forward when open; `teacher`
    // is chosen as the absent teacher.
    void open_attendance(const QString& teacher);
    // 考勤 | 查询统计考勤 and 统计\查找: both attendance windows close, then the statistics window
    // opens modal.
    void open_attendance_statistics_command();
    // Closes the attendance window and the teacher window it sits on; false when the user goes
    // back to unsaved attendance records in either.
    bool close_attendance_windows();
    // Asks about the attendance window's unsaved records as its closing would; false when the
    // user goes back to them.
    bool settle_attendance();
    // Closes the attendance window without asking again, its records settled; with
    // `when_left_behind`, only once the timetable it keeps them for is no longer the open one.
    void close_settled_attendance(bool when_left_behind);
    // 新建, 打开 and 另存为: `command` runs once the attendance records were asked about, and
    // the attendance window of the timetable left goes; `command` is true when a timetable
    // was opened or written, after which rows declined never stay, whichever file it was.
    void leave_attendance_for(const std::function<bool()>& command);
    // Whether the program may end now: unsaved work is asked about (saved, dropped or kept
    // with the window); otherwise the exit question is asked when `confirm` is set.
    bool may_quit(bool confirm);
    // Ends the program without asking; the window closes without the exit question.
    void finish_program(int code);
    void run_daily_limit_check();

    // One automatic scheduling request, with everything that could change the grid or start
    // another request unavailable until it ends.
    void run_schedule_request(const std::function<void(const ScheduleProgressFn&)>& request);
    void set_scheduling(bool on);
    std::uint64_t next_seed() const;

    OpenTimetable& tt_;
    // Which board windows are open, for what a click on the grid does meanwhile.
    BoardWindows board_windows_;
    QTabWidget* pages_ = nullptr;
    WelcomePage* welcome_ = nullptr;
    QWidget* grid_page_ = nullptr;
    MasterGridView* grid_view_ = nullptr;
    QPointer<QWidget> personal_window_;
    // The timetable the class or teacher window was opened on: when another one takes the
    // board's place, the window goes, as the attendance window on it does.
    TimetableIdentity personal_opened_on_;
    // Set when the board was reset for another timetable, until its caption is shown.
    bool board_replaced_ = false;
    // The attendance database stays open while its timetable does; the window lives as a
    // child of the teacher window, so it never stays open without it.
    AttendanceConnection attendance_;
    QPointer<QWidget> attendance_window_;
    // The layout marks and the count of cells to fill follow the grid, whichever command
    // changed it.
    ModelChanges::Subscription grid_watch_;
    QPointer<QDialog> preplace_window_;
    QPointer<QDialog> filter_window_;
    bool busy_ = false;
    int exit_code_ = -1;
    QList<QLabel*> panes_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<CommandBar> commands_;

    bool scheduling_ = false;
    bool ending_ = false;
    // Set while a command runs whose attendance records were asked about already.
    bool attendance_settled_ = false;
    // Set while the window asked for its normal size; the size it then gets is kept, so a
    // window manager that cannot give that size is not asked again and again.
    bool snapping_ = false;
    std::function<void(int)> program_end_;
    std::optional<std::uint64_t> schedule_seed_;
    ScheduleProgressFn schedule_observer_;
};

}  // namespace qinghe
