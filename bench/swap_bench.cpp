// Measures hand adjustment on the master grid: random clicks through the board's own click
// handler, as a user picks, exchanges and is refused, on a real timetable file.
//
//     swap_bench FILE.PKB [--seed N] [--clicks K] [--save OUT.PKB]
//     swap_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--clicks K] [--save OUT.PKB]
//
// The file is opened the way the program opens it; a board without lessons is first scheduled
// once, as the office adjusts only after an automatic run. Half the clicks go to a coloured cell
// of the picked class (a second click on an allowed or a refused cell), the others anywhere.
// One line of key=value fields is printed; every field but the times repeats for one seed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "bench_timetable.h"
#include "board/board_windows.h"
#include "board/master_grid_click.h"
#include "platform/prompts.h"
#include "scheduling/engine.h"
#include "support/fixture_board.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;
using test::fixed_cells_of;
using test::lessons_of;

// Refusals show a message; here they are only counted.
class CountingPrompts : public SilentPrompts {
  public:
    int messages = 0;
    void information(const QString&, const QString&) override { ++messages; }
};

GridPos coloured_cell_of_pick(const OpenTimetable& tt, std::mt19937_64& random) {
    const MasterGrid& grid = tt.grid;
    std::vector<GridPos> cells;
    const QString klass = grid.class_of_column(tt.clicks.pick->col);
    grid.for_each_data_cell([&](int r, int c) {
        const Colorref colour = grid.background(r, c);
        if (grid.class_of_column(c) == klass &&
            (colour == grid_colour::swap_target || colour == grid_colour::blocked_target)) {
            cells.push_back({r, c});
        }
    });
    if (cells.empty()) return *tt.clicks.pick;
    return cells[random() % cells.size()];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::BenchArgs o = bench::parse_bench_args(
        QCoreApplication::arguments(), "--clicks", 1000,
        "swap_bench FILE.PKB [--seed N] [--clicks K] [--save OUT.PKB]\n"
        "       swap_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--clicks K]"
        " [--save OUT.PKB]");
    std::optional<QTemporaryDir> home;
    const QString path = bench::prepare_timetable(o, home);

    OpenTimetable tt;
    bench::open_scheduled_timetable(tt, path, o.seed);
    if (tt.grid.class_count() == 0 || tt.grid.periods() == 0) {
        std::fprintf(stderr, "the timetable has no grid to click\n");
        return 1;
    }

    CountingPrompts counting;
    install_prompts(&counting);
    const QStringList lessons = lessons_of(tt.grid);
    const QStringList fixed = fixed_cells_of(tt.grid);
    const int clashes_before = test::teacher_clashes(tt.grid);

    std::mt19937_64 random(o.seed);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(o.count));
    int swaps = 0;
    // The clicks of the main window with none of the board windows open.
    const BoardWindows no_board_windows;
    for (int k = 0; k < o.count; ++k) {
        GridPos at;
        if (tt.clicks.pick && random() % 2 == 0) {
            at = coloured_cell_of_pick(tt, random);
        } else {
            at = {
                MasterGrid::kFirstDataRow +
                    static_cast<int>(random() % static_cast<unsigned>(tt.grid.periods())),
                MasterGrid::kFirstDataColumn +
                    static_cast<int>(random() % static_cast<unsigned>(tt.grid.column_count() - 1))};
        }
        const std::optional<GridPos> pick = tt.clicks.pick;
        const QString pick_before = pick ? tt.grid.text(pick->row, pick->col) : QString();
        const QString at_before = tt.grid.text(at.row, at.col);
        QElapsedTimer timer;
        timer.start();
        master_grid_click(tt, no_board_windows, at.row, at.col);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (tt.grid.text(at.row, at.col) != at_before ||
            (pick && tt.grid.text(pick->row, pick->col) != pick_before)) {
            ++swaps;
        }
    }
    install_prompts(nullptr);

    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double most = sorted.empty() ? 0 : sorted.back();
    std::printf(
        "clicks=%d swaps=%d refusals=%d median_ms=%.3f max_ms=%.3f lessons_unchanged=%d "
        "fixed_unchanged=%d clashes_before=%d clashes_after=%d\n",
        o.count, swaps, counting.messages, median, most, lessons_of(tt.grid) == lessons ? 1 : 0,
        fixed_cells_of(tt.grid) == fixed ? 1 : 0, clashes_before, test::teacher_clashes(tt.grid));
    std::fflush(stdout);

    if (!o.save.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        if (!save_timetable(tt)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(o.save));
            return 1;
        }
        std::printf("saved ms=%.2f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return 0;
}
