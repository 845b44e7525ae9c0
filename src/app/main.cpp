// Starts the program.
#include <QApplication>

#include "app/app_identity.h"
#include "app/program_icon.h"
#include "app/main_window.h"
#include "app/open_timetable.h"
#include "platform/prompts_qt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(qinghe::kProgramName);
    QApplication::setWindowIcon(qinghe::program_icon());
    qinghe::QtPrompts qt_prompts;
    qinghe::install_prompts(&qt_prompts);

    qinghe::OpenTimetable timetable;
    qinghe::MainWindow window(timetable);
    window.show();
    int rc = QApplication::exec();
    qinghe::install_prompts(nullptr);
    return rc;
}
