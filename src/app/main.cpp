// Starts the program: the application and its prompts, then start-up; the event loop runs
// only when start-up got through, and every early end leaves with exit code 0.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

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

namespace {

// Start-up is timed from outside by bench/startup_bench: with QINGHE_EXIT_AFTER_SHOW set, the
// program writes "shown" and the CPU time it has used ("shown cpu_ms=12.345") on its standard
// output once the main window's first frame has been painted, and ends. The queued call runs only
// after that whole frame reached the platform. It watches the whole application, since the main
// window is built during start-up.
class EndAfterFirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ &&
            qobject_cast<qinghe::MainWindow*>(watched)) {
            done_ = true;
            QTimer::singleShot(0, [] {
                timespec cpu{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                std::printf("shown cpu_ms=%.3f\n", static_cast<double>(cpu.tv_sec) * 1e3 +
                                                       static_cast<double>(cpu.tv_nsec) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace qinghe;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramName);
    QApplication::setWindowIcon(program_icon());
    const std::unique_ptr<QTranslator> qt_chinese = load_qt_chinese_translation();
    if (qt_chinese) QApplication::installTranslator(qt_chinese.get());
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

    EndAfterFirstPaint end_after_first_paint;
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
