// Starts the program: the application and its prompts, then start-up; the event loop runs
// only when start-up got through, and every early end leaves with exit code 0.
#include <QApplication>
#include <memory>

#include "app/end_after_first_paint.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/startup.h"
#include "app/startup_qt.h"
#include "platform/printing_qt.h"
#include "platform/prompts_qt.h"
#include "platform/skin_kit_qt.h"
#include "platform/translations_qt.h"
#include "timetable/open_timetable.h"
#include "timetable/program_name.h"

int main(int argc, char** argv) {
    using namespace qinghe;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramName);
    QApplication::setWindowIcon(program_icon());
    const std::unique_ptr<QTranslator> qt_chinese = load_qt_chinese_translation();
    if (qt_chinese) QApplication::installTranslator(qt_chinese.get());
    use_chinese_locale();
    // The program ends through its ways out only (closing the main window asks first), never
    // because the login or a setup window closed while the main window is still hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    QtPrompts qt_prompts;
    const std::unique_ptr<Prompts> logged = prompts_from_environment();
    install_prompts(logged ? logged.get() : &qt_prompts);
    install_cjk_font_substitutions();
    QtPrinting qt_printing;
    install_printing(&qt_printing);
    QtSkinKit skins;
    install_skin_kit(&skins);

    // With QINGHE_EXIT_AFTER_SHOW the program ends once its main window has painted.
    EndAfterFirstPaint end_after_first_paint(
        [](QObject* watched) { return qobject_cast<MainWindow*>(watched) != nullptr; });
    if (qEnvironmentVariableIsSet("QINGHE_EXIT_AFTER_SHOW")) {
        app.installEventFilter(&end_after_first_paint);
    }

    InstanceLock lock;
    OpenTimetable tt;
    QtProgramWindows windows(tt);
    const int code = start_main_window(windows, lock) ? QApplication::exec() : 0;
    install_skin_kit(nullptr);
    install_printing(nullptr);
    install_prompts(nullptr);
    return code;
}
