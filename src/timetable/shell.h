// What the timetable logic asks of the main window: status texts, caption, pages, the busy
// pointer, the next window to open. The base keeps what it is told, so logic runs and is tested
// without a window; the main window overrides it to show the same.
#pragma once

#include <QString>
#include <array>

namespace qinghe {

class Shell {
public:
    virtual ~Shell() = default;

    virtual void set_status(int pane, const QString& text);
    QString status(int pane) const;

    virtual void set_caption(const QString& caption) { caption_ = caption; }
    const QString& caption() const { return caption_; }

    virtual void set_busy(bool busy) { busy_ = busy; }
    bool busy() const { return busy_; }

    // Tab pages of the main window: 0 the welcome page, 1 the master grid.
    virtual void show_page(int page) { page_ = page; }
    virtual int current_page() const { return page_; }

    // The lock state, shown as the caption of 文件 | 锁定课表.
    virtual void lock_changed(bool /*locked*/) {}
    // The view modes were reset with the timetable: check marks and pressed buttons go.
    virtual void view_modes_reset() {}
    // The excluded-position editing mode was switched (check mark, pressed button, pointer).
    virtual void exclusion_mode_changed(bool /*on*/) {}
    // The master grid's cells changed and should be shown again.
    virtual void grid_changed() {}

    // The guided setup begins with the school profile; a new timetable opens it.
    virtual void open_school_setup() { ++school_setup_requests_; }
    int school_setup_requests() const { return school_setup_requests_; }

    // The next steps of the setup, opened when the scheduler finds them missing.
    virtual void open_subject_settings() { ++subject_settings_requests_; }
    int subject_settings_requests() const { return subject_settings_requests_; }
    virtual void open_assignments() { ++assignments_requests_; }
    int assignments_requests() const { return assignments_requests_; }
    virtual void open_teacher_groups() { ++teacher_groups_requests_; }
    int teacher_groups_requests() const { return teacher_groups_requests_; }
    virtual void open_class_heads() { ++class_heads_requests_; }
    int class_heads_requests() const { return class_heads_requests_; }
    virtual void open_conditions() { ++conditions_requests_; }
    int conditions_requests() const { return conditions_requests_; }

    // Asks the program to end with this exit code.
    virtual void end_program(int code) { exit_code_ = code; }
    int exit_code() const { return exit_code_; }  // -1 while the program goes on

private:
    std::array<QString, 5> status_;
    QString caption_;
    bool busy_ = false;
    int page_ = 0;
    int school_setup_requests_ = 0;
    int subject_settings_requests_ = 0;
    int assignments_requests_ = 0;
    int teacher_groups_requests_ = 0;
    int class_heads_requests_ = 0;
    int conditions_requests_ = 0;
    int exit_code_ = -1;
};

}  // namespace qinghe
