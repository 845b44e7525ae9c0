// The main window behind start-up: the login window, the tray icon and showing the window.
#pragma once

#include <memory>

#include "app/startup.h"

namespace qinghe {

class MainWindow;

class QtProgramWindows final : public ProgramWindows {
  public:
    // The program's own: the main window is built only when start-up first needs it, after the
    // login and the interface style, so its widgets are dressed once, in the look they show,
    // instead of being dressed again as a whole when the style arrives.
    explicit QtProgramWindows(OpenTimetable& tt);
    // Start-up on a main window built beforehand.
    QtProgramWindows(MainWindow& window, OpenTimetable& tt);
    ~QtProgramWindows() override;

    // The main window, built on the first call when it is the windows' own.
    MainWindow& window();

    bool run_login() override;
    void apply_interface_style() override;
    // The timetable is opened into the main window, which is its shell: asking for it builds
    // the window.
    OpenTimetable& timetable() override;
    void show_tray_icon() override;
    bool save_program_icon(const QString& path) override;
    void show_main_window(bool maximized) override;

  private:
    OpenTimetable& tt_;
    std::unique_ptr<MainWindow> own_window_;
    MainWindow* window_ = nullptr;
};

}  // namespace qinghe
