// Ends a program once a window of its has painted its first frame, for start-up timing.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

namespace qinghe {

// Start-up is timed from outside (bench/startup_bench): once the first paint of a window that
// `counts` accepts has begun, the program writes "shown" and the CPU time it has used
// ("shown cpu_ms=12.345") on its standard output and ends. The queued call runs only after that
// whole frame reached the platform. Installed on the application, it sees windows built later.
class EndAfterFirstPaint : public QObject {
  public:
    explicit EndAfterFirstPaint(std::function<bool(QObject*)> counts)
        : counts_(std::move(counts)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && counts_(watched)) {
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
    std::function<bool(QObject*)> counts_;
    bool done_ = false;
};

}  // namespace qinghe
