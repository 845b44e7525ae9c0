#include "app/startup_qt.h"

#include "app/login_window.h"
#include "app/main_window.h"

namespace qinghe {

bool QtProgramWindows::run_login() {
    LoginWindow login;
    return login.exec() == QDialog::Accepted;
}

void QtProgramWindows::apply_interface_style() {
    if (apply_style_) apply_style_();
}

void QtProgramWindows::show_tray_icon() {
    window_.show_tray_icon();
}

void QtProgramWindows::show_main_window(bool maximized) {
    if (maximized) {
        window_.showMaximized();
    } else {
        window_.showNormal();
    }
}

}  // namespace qinghe
