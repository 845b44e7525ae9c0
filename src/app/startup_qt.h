// The main window behind start-up: the login window, the tray icon and showing the window.
#pragma once

#include "app/startup.h"

namespace qinghe {

class MainWindow;

class QtProgramWindows final : public ProgramWindows {
  public:
    QtProgramWindows(MainWindow& window, OpenTimetable& tt) : window_(window), tt_(tt) {}

    bool run_login() override;
    void apply_interface_style() override;
    OpenTimetable& timetable() override { return tt_; }
    void show_tray_icon() override;
    bool save_program_icon(const QString& path) override;
    void show_main_window(bool maximized) override;

  private:
    MainWindow& window_;
    OpenTimetable& tt_;
};

}  // namespace qinghe
