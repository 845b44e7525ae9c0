// Measures automatic scheduling requests on a real timetable file and checks what they leave.
//
//     schedule_bench FILE.PKB [--seed N] [--requests R] [--save OUT.PKB] [--repeat N]
//     schedule_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--requests R] [--save OUT.PKB]
//
// The file is opened the way the program opens it, each request runs the way 自动排 starts it
// (with the given seed, then seed + 1, ...), and one line of key=value fields is printed per
// request (with --requests 0, one line of what the opened board holds), and one more line after
// --save. Every field but the times and page faults is the same from run to run for the same
// input and seed. Open and save print floor_ms beside their ms: what reading, opening and decoding
// (or encoding, sealing and writing) the same bytes costs, measured in the same run; with --repeat
// N both are medians of N rounds. Beside them the open's `cpu_ms` and `faults` (CPU time and
// minor page faults, medians too) and the floor's, which a busy machine disturbs less than the
// wall time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/timetable_lifecycle.h"
#include "bench_timetable.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/schedule_checker.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

int violations_of(const OpenTimetable& tt) {
    const StoreBatch file = tt.document().batch();
    return static_cast<int>(test::check_schedule(tt, file).size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::BenchArgs o = bench::parse_bench_args(
        QCoreApplication::arguments(), "--requests", 1,
        "schedule_bench FILE.PKB [--seed N] [--requests R] [--save OUT.PKB]\n"
        "       schedule_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--requests R]"
        " [--save OUT.PKB]");
    std::optional<QTemporaryDir> home;
    const QString path = bench::prepare_timetable(o, home);

    OpenTimetable tt;
    bool opened = true;
    // Every round opens the file afresh, as 打开课表 does: each opening reads it through a new
    // document, so nothing is kept from the round before.
    const bench::RoundCost open =
        bench::median_cost(o.repeat, [&] { opened &= load_timetable_file(tt, path, true); });
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    if (o.count == 0) {
        // What the file brought back: lets a saved timetable be compared with what was saved.
        const bench::RoundCost floor = bench::open_floor_cost(path, o.repeat);
        std::printf(
            "opened placed=%d unplaced=%d violations=%d ms=%.2f floor_ms=%.2f cpu_ms=%.2f "
            "floor_cpu_ms=%.2f faults=%ld floor_faults=%ld\n",
            tt.placed_period_count, tt.unplaced_period_count, violations_of(tt), open.ms, floor.ms,
            open.cpu_ms, floor.cpu_ms, open.faults, floor.faults);
    }
    for (int r = 0; r < o.count; ++r) {
        tt.schedule_run_count = 0;
        QElapsedTimer timer;
        timer.start();
        const ScheduleOutcome out = run_auto_schedule(tt, o.seed + static_cast<std::uint64_t>(r));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const int violations = violations_of(tt);
        const double fill = out.slots > 0 ? static_cast<double>(out.lesson_cells) / out.slots : 0;
        std::printf(
            "runs=%d slots=%d placed=%d unplaced=%d lesson_cells=%d fill=%.4f ms=%.2f "
            "violations=%d\n",
            out.runs, out.slots, out.placed, out.unplaced, out.lesson_cells, fill, ms, violations);
        std::fflush(stdout);
    }

    if (!o.save.isEmpty()) {
        bool saved = true;
        const double save_ms = bench::median_ms(o.repeat, [&] { saved &= save_timetable(tt); });
        if (!saved) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(o.save));
            return 1;
        }
        std::printf("saved ms=%.2f floor_ms=%.2f\n", save_ms, bench::save_floor_ms(path, o.repeat));
    }
    return 0;
}
