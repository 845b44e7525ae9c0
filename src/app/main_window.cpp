#include "app/main_window.h"

#include <QLabel>
#include <QSystemTrayIcon>

#include "app/app_identity.h"
#include "app/program_icon.h"

namespace qinghe {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), tray_(new QSystemTrayIcon(this)) {
    setWindowTitle(kProgramName);
    setWindowIcon(program_icon());
    auto* welcome = new QLabel(kProgramName, this);
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
    resize(1024, 700);

    tray_->setIcon(program_icon());
    tray_->setToolTip(kProgramName);
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

}  // namespace qinghe
