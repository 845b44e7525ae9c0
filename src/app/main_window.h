// The program's main window: the frame around the timetable and the tray icon.
#pragma once

#include <QMainWindow>

class QSystemTrayIcon;

namespace qinghe {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QSystemTrayIcon* tray() const { return tray_; }

private:
    QSystemTrayIcon* tray_;
};

}  // namespace qinghe
