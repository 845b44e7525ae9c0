// The floor startup_bench compares the program's start with: a bare Qt program that shows one
// window holding a table of Chinese lessons, as many rows and columns as the master grid, and
// ends once that window has been painted.
//
//     startup_floor ROWS COLUMNS [--maximized]
//
// It writes "shown" and its CPU time on its standard output at that moment, as the program does
// with QINGHE_EXIT_AFTER_SHOW, and links nothing but Qt's widgets.
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

// Ends the program once its window has begun to paint: the queued call runs only after the
// whole frame was painted and handed to the platform.
class EndAfterFirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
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
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = args.value(1).toInt();
    const int columns = args.value(2).toInt();
    const bool maximized = args.contains(QStringLiteral("--maximized"));
    if (rows < 1 || columns < 1) {
        std::fputs("usage: startup_floor ROWS COLUMNS [--maximized]\n", stderr);
        return 2;
    }
    const QString subjects[] = {QStringLiteral("语文"), QStringLiteral("数学"),
                                QStringLiteral("英语"), QStringLiteral("物理"),
                                QStringLiteral("化学"), QStringLiteral("历史")};
    QTableWidget table(rows, columns);
    table.setWindowTitle(QStringLiteral("课表"));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.horizontalHeader()->setDefaultSectionSize(80);
    table.verticalHeader()->setDefaultSectionSize(60);
    table.setWordWrap(true);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = subjects[(r + c) % 6] + u'\n' + QStringLiteral("教师") +
                                 QString::number((r * 7 + c) % 90 + 1);
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            table.setItem(r, c, item);
        }
    }
    EndAfterFirstPaint end;
    table.installEventFilter(&end);
    table.resize(762, 700);
    if (maximized) {
        table.showMaximized();
    } else {
        table.show();
    }
    return QApplication::exec();
}
