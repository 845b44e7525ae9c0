// Starting the program: one instance per program folder, the login, the program folder's
// first files, the launcher entry, the last timetable, the tray and the start options.
#pragma once

#include <QString>
#include <memory>

#include "platform/prompts.h"

class QLockFile;

namespace qinghe {

class OpenTimetable;

inline const QString kAlreadyRunning = QStringLiteral("本程序已经打开,不能重复运行本程序!");
inline const QString kOptionsNotWritable =
    QStringLiteral("配置文件不能写入,本次所做的设置和打开的课表都不会被记住:\r\n");

// What start-up asks of the program's windows. The program's own is QtProgramWindows
// (startup_qt.h); tests put a recorder in its place. The ways out (closing the main window,
// the tray's 退出程序, 文件 | 退出) are the main window's own.
class ProgramWindows {
  public:
    virtual ~ProgramWindows() = default;

    // Shows the login window modally; true when the login succeeded.
    virtual bool run_login() = 0;
    // Applies the interface style chosen in the options file.
    virtual void apply_interface_style() = 0;
    // The timetable the main window shows; its shell is the main window.
    virtual OpenTimetable& timetable() = 0;
    virtual void show_tray_icon() = 0;
    // Writes the program's icon as an image file at `path`; false when it cannot.
    virtual bool save_program_icon(const QString& path) = 0;
    // The main window appears only here, once start-up has got through: a start that ends
    // early leaves nothing half shown.
    virtual void show_main_window(bool maximized) = 0;
};

// One running program per program folder, through a lock file there that is held while the
// object lives. The lock of a program that died is taken over.
class InstanceLock {
  public:
    enum class State {
        Held,         // this program holds the lock
        Taken,        // another running program holds it
        Unavailable,  // no lock file can be made (read-only folder): nothing is enforced
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State acquire();

    // "青禾排课系统.lock" in the program folder.
    static QString path();

  private:
    std::unique_ptr<QLockFile> file_;
};

// Runs start-up in its order. True when the main window is up and the event loop is to run;
// false when the program is to end at once with exit code 0 (a second start, no login, no
// first timetable named), before any window of it was shown.
bool start_main_window(ProgramWindows& windows, InstanceLock& lock);

// The last step of start-up: the start options 启动最大化 and 启动显示主页 of "配置.ini" show
// the window maximised unless the first reads "假", on the master grid page when the second
// reads "假" and on the welcome page otherwise.
void show_main_window_with_start_options(ProgramWindows& windows);

// The launcher entry that stands for the desktop shortcut: "qinghe.desktop" in the desktop's
// applications folder ($XDG_DATA_HOME/applications).
QString desktop_entry_path();
// The program's icon beside it: "qinghe.png" in the desktop's icon theme folder.
QString desktop_icon_path();
// The entry's text for `program`, with the image `icon` unless that is empty; empty when a
// path cannot be written into an entry (a line break or another control character in it).
QString desktop_entry_text(const QString& program, const QString& icon = {});
// Writes the entry when there is none. False when there is none afterwards.
bool ensure_desktop_entry(const QString& program, const QString& icon = {});

// A test hook for runs without a person. When the environment variable QINGHE_PROMPTS_LOG
// names a file, prompts_from_environment() gives prompts that append every message, question
// and input prompt to that file (UTF-8, one line each: its caption, a tab, its text with line
// breaks as "\n"; a file choice logs its caption alone), answer every question with No and
// cancel every input and file choice. Without the variable it gives nothing and the program
// shows its prompts to the user.
class LoggedPrompts final : public Prompts {
  public:
    explicit LoggedPrompts(QString log_path) : path_(std::move(log_path)) {}

    void information(const QString& text, const QString& caption) override;
    bool question(const QString& text, const QString& caption) override;
    std::optional<QString> input_text(const QString& text, const QString& caption,
                                      const QString& initial, bool masked) override;
    QString open_file(const QString& caption, const QString& filter,
                      const QString& folder) override;
    QString save_file(const QString& caption, const QString& filter,
                      const QString& initial_path) override;
    QString choose_folder(const QString& caption, const QString& folder) override;
    bool open_document(const QString& path) override;
    bool reveal_file(const QString& path) override;

  private:
    void log(const QString& caption, const QString& text) const;
    QString path_;
};

std::unique_ptr<Prompts> prompts_from_environment();

}  // namespace qinghe
