// Measures a scroll step of the master grid in its own view, beside the floor: a bare table
// view over a plain item model with the same rows, columns, sizes, font and texts, in the same
// process and run.
//
//     paint_bench FILE.PKB [--steps N] [--repeat R]
//     paint_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--steps N] [--repeat R]
//
// The timetable is opened the way the program opens it (a board without lessons is scheduled
// once with the seed first). Each view is a 1280×800 window. In both layouts and along each
// direction that scrolls, a step is one single step of the scroll bar followed by a repaint of
// the whole window, forced at once, and the events it left: its CPU time (the process's) is
// what is counted. The views take turns: N steps forward (fewer where the range ends first) and
// as many back of the grid, then of the floor, R times (3 unless told). One line per layout and
// direction gives the medians of the steps: ms and floor_ms, with ratio = ms / floor_ms, and
// first_ms (the grid's first pass forward alone, where every cell is new to it). The last line
// gives the largest ratio. Without QT_QPA_PLATFORM the views are drawn offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "bench_timetable.h"
#include "board/master_grid_view.h"
#include "platform/printing_qt.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void wait_until_exposed(QWidget& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "the window was never shown\n");
            std::exit(1);
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
}

// The floor: the texts the grid shows, in a plain model and a bare view of the same sizes.
struct BareTable {
    QStandardItemModel model;
    QTableView view;

    explicit BareTable(const MasterGridView& grid) {
        const QAbstractItemModel* shown = grid.model();
        model.setRowCount(shown->rowCount());
        model.setColumnCount(shown->columnCount());
        for (int r = 0; r < shown->rowCount(); ++r) {
            for (int c = 0; c < shown->columnCount(); ++c) {
                auto* item = new QStandardItem(shown->index(r, c).data().toString());
                item->setTextAlignment(Qt::AlignCenter);
                model.setItem(r, c, item);
            }
        }
        view.setModel(&model);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        view.setWordWrap(true);
        view.setTextElideMode(Qt::ElideNone);
        view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setFont(grid.font());
        for (int c = 0; c < model.columnCount(); ++c) view.setColumnWidth(c, grid.columnWidth(c));
        for (int r = 0; r < model.rowCount(); ++r) view.setRowHeight(r, grid.rowHeight(r));
    }
};

// One step: the scroll bar's single step and the window painted again at once.
double step_ms(QAbstractScrollArea& window, QScrollBar* bar, QAbstractSlider::SliderAction action) {
    const double start = cpu_ms();
    bar->triggerAction(action);
    window.repaint();
    QApplication::processEvents();
    return cpu_ms() - start;
}

// N steps forward from the start (fewer where the range ends) and as many back; the steps
// forward are also returned apart.
void scroll_there_and_back(QAbstractScrollArea& window, Qt::Orientation direction, int steps,
                           std::vector<double>& all, std::vector<double>* forward) {
    QScrollBar* bar =
        direction == Qt::Horizontal ? window.horizontalScrollBar() : window.verticalScrollBar();
    window.horizontalScrollBar()->setValue(0);
    window.verticalScrollBar()->setValue(0);
    window.repaint();
    QApplication::processEvents();
    // A step at the end of the range would scroll nothing: the way ends there.
    int taken = 0;
    for (; taken < steps && bar->value() < bar->maximum(); ++taken) {
        const double ms = step_ms(window, bar, QAbstractSlider::SliderSingleStepAdd);
        all.push_back(ms);
        if (forward) forward->push_back(ms);
    }
    for (int i = 0; i < taken; ++i) {
        all.push_back(step_ms(window, bar, QAbstractSlider::SliderSingleStepSub));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own font fallbacks, so the texts are laid out in the fonts it shows.
    install_cjk_font_substitutions();
    const bench::BenchArgs o = bench::parse_bench_args(
        QCoreApplication::arguments(), "--steps", 100,
        "paint_bench FILE.PKB [--steps N] [--repeat R]\n"
        "       paint_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--steps N] [--repeat R]");
    const int rounds =
        QCoreApplication::arguments().contains(QStringLiteral("--repeat")) ? o.repeat : 3;
    std::optional<QTemporaryDir> home;
    const QString path = bench::prepare_timetable(o, home);
    OpenTimetable tt;
    bench::open_scheduled_timetable(tt, path, o.seed);

    MasterGridView grid(tt.grid);
    grid.resize(1280, 800);
    wait_until_exposed(grid);

    double worst = 0;
    for (const MasterGrid::Layout layout :
         {MasterGrid::Layout::Default, MasterGrid::Layout::Swapped}) {
        tt.grid.set_layout(layout);
        QApplication::processEvents();
        BareTable floor(grid);
        floor.view.resize(grid.size());
        wait_until_exposed(floor.view);
        for (const Qt::Orientation direction : {Qt::Horizontal, Qt::Vertical}) {
            const QScrollBar* bar =
                direction == Qt::Horizontal ? grid.horizontalScrollBar() : grid.verticalScrollBar();
            if (bar->maximum() <= 0) continue;
            std::vector<double> grid_ms, first_ms, floor_ms;
            for (int round = 0; round < rounds; ++round) {
                scroll_there_and_back(grid, direction, o.count, grid_ms,
                                      round == 0 ? &first_ms : nullptr);
                scroll_there_and_back(floor.view, direction, o.count, floor_ms, nullptr);
            }
            const double ms = median(grid_ms);
            const double floor_median = median(floor_ms);
            const double ratio = ms / floor_median;
            worst = std::max(worst, ratio);
            std::printf(
                "layout=%s direction=%s rows=%d columns=%d steps=%zu ms=%.3f first_ms=%.3f "
                "floor_ms=%.3f ratio=%.2f\n",
                layout == MasterGrid::Layout::Default ? "default" : "swapped",
                direction == Qt::Horizontal ? "across" : "down", grid.model()->rowCount(),
                grid.model()->columnCount(), grid_ms.size(), ms, median(first_ms), floor_median,
                ratio);
        }
        floor.view.hide();
    }
    std::printf("worst_ratio=%.2f\n", worst);
    return 0;
}
