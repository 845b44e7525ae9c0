// Measures automatic scheduling requests on a real timetable file and checks what they leave.
//
//     schedule_bench FILE.PKB [--seed N] [--requests R] [--save OUT.PKB]
//     schedule_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--requests R] [--save OUT.PKB]
//
// The file is opened the way the program opens it, each request runs the way 自动排 starts it
// (with the given seed, then seed + 1, ...), and one line of key=value fields is printed per
// request (with --requests 0, one line of what the opened board holds), and one more line after
// --save. Every field but ms is the same from run to run for the same input and seed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/timetable_lifecycle.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/schedule_checker.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

struct Options {
    QString file;
    QString generate;  // "CLASSES,DAYS,PERIODS"
    QString save;
    std::uint64_t seed = 1;
    int requests = 1;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: schedule_bench FILE.PKB [--seed N] [--requests R] [--save OUT.PKB]\n"
                 "       schedule_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--requests R]"
                 " [--save OUT.PKB]\n",
                 why);
    std::exit(2);
}

std::optional<long long> number(const QString& text) {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

Options parse(const QStringList& args) {
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) usage("missing value");
            return args[++i];
        };
        if (a == u"--seed") {
            const auto n = number(value());
            if (!n) usage("--seed takes a number");
            o.seed = static_cast<std::uint64_t>(*n);
        } else if (a == u"--requests") {
            const auto n = number(value());
            if (!n) usage("--requests takes a number");
            o.requests = static_cast<int>(*n);
        } else if (a == u"--save") {
            o.save = value();
        } else if (a == u"--generate") {
            o.generate = value();
        } else if (a.startsWith(u"--")) {
            usage("unknown option");
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            usage("one timetable file only");
        }
    }
    if (o.file.isEmpty() == o.generate.isEmpty()) usage("give a timetable file or --generate");
    return o;
}

// Writes the generated school into the program folder and returns its path.
QString generate(const QString& shape, std::uint64_t seed) {
    const QStringList parts = shape.split(u',');
    if (parts.size() != 3) usage("--generate takes CLASSES,DAYS,PERIODS such as 60,5,4+4+0");
    const auto classes = number(parts[0]);
    const auto days = number(parts[1]);
    if (!classes || !days || *classes < 1 || *days < 1 || *days > 7) {
        usage("--generate needs at least one class and one to seven days");
    }
    const QString path =
        QDir(qEnvironmentVariable("QINGHE_HOME")).filePath(u"课表文件/生成.PKB"_qs);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!test::write_benchmark_school(path, static_cast<int>(*classes), static_cast<int>(*days),
                                      parts[2], static_cast<std::uint32_t>(seed))) {
        std::fprintf(stderr, "cannot write the generated school\n");
        std::exit(1);
    }
    return path;
}

int violations_of(const OpenTimetable& tt) {
    const StoreBatch file(tt.current_timetable_path, kDataPassword);
    return static_cast<int>(test::check_schedule(tt, file).size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options o = parse(QCoreApplication::arguments());

    // Scratch files of the scheduler must never land in a user's program folder.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("QINGHE_HOME")) {
        home.emplace();
        qputenv("QINGHE_HOME", home->path().toLocal8Bit());
    }

    QString path = o.generate.isEmpty() ? o.file : generate(o.generate, o.seed);
    if (!o.save.isEmpty()) {
        // The copy is what gets opened and saved, so the input stays as it was.
        QFile::remove(o.save);
        if (!QFile::copy(path, o.save)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(o.save));
            return 1;
        }
        path = o.save;
    }

    OpenTimetable tt;
    QElapsedTimer open_timer;
    open_timer.start();
    if (!load_timetable_file(tt, QFileInfo(path).absoluteFilePath(), true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    if (o.requests == 0) {
        // What the file brought back: lets a saved timetable be compared with what was saved.
        const double open_ms = static_cast<double>(open_timer.nsecsElapsed()) / 1e6;
        std::printf("opened placed=%d unplaced=%d violations=%d ms=%.2f\n", tt.placed_period_count,
                    tt.unplaced_period_count, violations_of(tt), open_ms);
    }
    for (int r = 0; r < o.requests; ++r) {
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
        QElapsedTimer save_timer;
        save_timer.start();
        if (!save_timetable(tt)) {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(o.save));
            return 1;
        }
        std::printf("saved ms=%.2f\n", static_cast<double>(save_timer.nsecsElapsed()) / 1e6);
    }
    return 0;
}
