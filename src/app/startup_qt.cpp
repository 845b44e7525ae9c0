/*
 * Answers start-up's requests with real Qt windows; whatever needs the main window goes through
 * window(), so the login and the style can run before one is built.
 */
#include "app/startup_qt.h"

#include <QBuffer>
#include <QPixmap>

#include "app/interface_style.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "platform/file_io.h"
#include "store/options_ini.h"

namespace qinghe {

QtProgramWindows::QtProgramWindows(OpenTimetable& tt) : tt_(tt) {}

QtProgramWindows::QtProgramWindows(MainWindow& window, OpenTimetable& tt)
    : tt_(tt), window_(&window) {}

// Defined where MainWindow is complete, as deleting own_window_ requires.
QtProgramWindows::~QtProgramWindows() = default;

MainWindow& QtProgramWindows::window() {
    // A window given to the constructor is already set, so own_window_ stays empty and this object
    // never deletes that window.
    if (window_ == nullptr) {
        own_window_ = std::make_unique<MainWindow>(tt_);
        window_ = own_window_.get();
    }
    return *window_;
}

OpenTimetable& QtProgramWindows::timetable() {
    window();
    return tt_;
}

bool QtProgramWindows::run_login() {
    LoginWindow login;
    return login.exec() == QDialog::Accepted;
}

void QtProgramWindows::apply_interface_style() {
    // Qualified because the member of the same name hides the free function.
    qinghe::apply_interface_style(OptionsIni());
}

void QtProgramWindows::show_tray_icon() {
    window().show_tray_icon();
}

bool QtProgramWindows::save_program_icon(const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first: a failed encoding leaves the file at the path untouched.
    if (!program_icon().pixmap(128).save(&buffer, "PNG")) return false;
    return write_whole_file(path, png);
}

void QtProgramWindows::show_main_window(bool maximized) {
    if (maximized) {
        window().showMaximized();
    } else {
        window().showNormal();
    }
}

}  // namespace qinghe
