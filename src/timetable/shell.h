// What the timetable logic asks of the application: status texts, caption, pages, the busy
// pointer, the windows to open next, the end of the program.
#pragma once

#include <QString>

namespace qinghe {

// The windows the logic may ask for, in the order the guided setup opens them.
enum class ShellWindow {
    SchoolSetup,
    SubjectSettings,
    Assignments,
    TeacherGroups,
    ClassHeads,
    Conditions,
};

// The tutorial videos of the help, one per topic.
enum class TutorialVideo {
    School,
    Subjects,
    Assignments,
    ClassHeads,
    Conditions,
    Exclusions,
    Scheduling,
    Attendance,
};

class Shell {
  public:
    virtual ~Shell() = default;

    // Panes 0..4 of the status bar.
    virtual void set_status(int pane, const QString& text) = 0;
    virtual void set_caption(const QString& caption) = 0;
    virtual void set_busy(bool busy) = 0;

    // Tab pages of the main window: 0 the welcome page, 1 the master grid.
    virtual void show_page(int page) = 0;
    virtual int current_page() const = 0;

    // The lock state, shown as the caption of 文件 | 锁定课表.
    virtual void lock_changed(bool locked) = 0;
    // The view modes were reset with the timetable: check marks and pressed buttons go.
    virtual void view_modes_reset() = 0;
    // The excluded-position editing mode was switched (check mark, pressed button, pointer).
    virtual void exclusion_mode_changed(bool on) = 0;

    virtual void open(ShellWindow window) = 0;
    // Plays the tutorial on a topic, or offers to fetch the tutorials when there are none.
    virtual void play_tutorial(TutorialVideo video) = 0;

    // Asks the program to end with this exit code; ending() tells it was asked.
    virtual void end_program(int code) = 0;
    virtual bool ending() const = 0;
};

// Where no window shows the timetable (benchmarks, command-line runs): the page and the end
// are kept because the logic reads them back; what only a screen would show is dropped.
class HeadlessShell : public Shell {
  public:
    void set_status(int, const QString&) override {}
    void set_caption(const QString&) override {}
    void set_busy(bool) override {}
    void show_page(int page) override { page_ = page; }
    int current_page() const override { return page_; }
    void lock_changed(bool) override {}
    void view_modes_reset() override {}
    void exclusion_mode_changed(bool) override {}
    void open(ShellWindow) override {}
    void play_tutorial(TutorialVideo) override {}
    void end_program(int) override { ending_ = true; }
    bool ending() const override { return ending_; }

  private:
    int page_ = 0;
    bool ending_ = false;
};

}  // namespace qinghe
