// A shell for tests: keeps every status text, caption, page and window asked for.
#pragma once

#include <QString>
#include <array>
#include <map>
#include <vector>

#include "timetable/open_timetable.h"
#include "timetable/shell.h"

namespace qinghe {

class RecordingShell : public Shell {
  public:
    void set_status(int pane, const QString& text) override {
        if (pane >= 0 && pane < static_cast<int>(status_.size())) status_[pane] = text;
    }
    QString status(int pane) const {
        return pane >= 0 && pane < static_cast<int>(status_.size()) ? status_[pane] : QString();
    }
    void set_caption(const QString& caption) override { caption_ = caption; }
    const QString& caption() const { return caption_; }
    void set_busy(bool busy) override { busy_ = busy; }
    bool busy() const { return busy_; }
    void show_page(int page) override { page_ = page; }
    int current_page() const override { return page_; }
    void lock_changed(bool) override {}
    void view_modes_reset() override {}
    void exclusion_mode_changed(bool) override {}
    void open(ShellWindow window) override { ++opened_[window]; }
    // How often the window was asked for.
    int opened(ShellWindow window) const {
        const auto it = opened_.find(window);
        return it == opened_.end() ? 0 : it->second;
    }
    void play_tutorial(TutorialVideo video) override { tutorials_.push_back(video); }
    // Every tutorial asked for, in order.
    const std::vector<TutorialVideo>& tutorials() const { return tutorials_; }
    void end_program(int code) override { exit_code_ = code; }
    bool ending() const override { return exit_code_ >= 0; }
    int exit_code() const { return exit_code_; }  // -1 while the program goes on

  private:
    std::array<QString, 5> status_;
    QString caption_;
    bool busy_ = false;
    int page_ = 0;
    std::map<ShellWindow, int> opened_;
    std::vector<TutorialVideo> tutorials_;
    int exit_code_ = -1;
};

// An open timetable whose shell records: tt.shell() reads back what the logic showed.
class RecordedTimetable : public OpenTimetable {
  public:
    RecordedTimetable() { set_shell(&recorder_); }
    RecordingShell& shell() { return recorder_; }
    const RecordingShell& shell() const { return recorder_; }

  private:
    RecordingShell recorder_;
};

}  // namespace qinghe
