// Measures how long the program takes from its start to its painted main window on a real
// timetable, beside the floor: a bare Qt program showing a table of Chinese lessons of the same
// size (startup_floor), started the same way in the same run.
//
//     startup_bench FILE.PKB [--starts N] [--folder DIR]
//     startup_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--starts N] [--folder DIR]
//
// The timetable is copied into a program folder of its own (a board without lessons is
// scheduled once with the seed and saved there first), named as the timetable used last, and
// the login is switched off as 取消登录窗口 does, so a start asks nothing. Every start is a new
// process run with QINGHE_EXIT_AFTER_SHOW, timed until it writes "shown" with the CPU time it
// has used by then; the rounds take the floor, the program on its first page as the start
// options leave it (the welcome page) and the program told to show the master grid first
// (启动显示主页 = 假) in turn, after one start of each that is not counted. The medians are
// printed as key=value fields: the wall times (window_ms, grid_window_ms, floor_ms) with ratio
// and grid_ratio each start's median over the floor's, and the same for the CPU times (*_cpu_ms,
// cpu_ratio, grid_cpu_ratio), which a busy machine disturbs less. Without QT_QPA_PLATFORM and
// DISPLAY the
// starts run on the offscreen platform. With --folder DIR (new or empty) the program folder is
// DIR and stays, to start the program on it by hand, e.g. under a profiler.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/login.h"
#include "app/timetable_lifecycle.h"
#include "bench_timetable.h"
#include "store/options_ini.h"
#include "store/program_paths.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

struct Start {
    double ms = 0;      // from just before the start until "shown" arrived
    double cpu_ms = 0;  // the CPU time the started program had used by then, as it reports
};

// One start of `program`, until it wrote "shown cpu_ms=…" and ended.
Start start(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    QByteArray out;
    while (!out.contains('\n')) {
        if (!process.waitForReadyRead(60000)) {
            fail(QStringLiteral("%1 ended or hung before its window was shown:\n%2")
                     .arg(program, QString::fromLocal8Bit(process.readAllStandardError())));
        }
        out += process.readAllStandardOutput();
    }
    Start timed;
    timed.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const QByteArray line = out.left(out.indexOf('\n'));
    bool read = line.startsWith("shown cpu_ms=");
    if (read) timed.cpu_ms = line.mid(13).toDouble(&read);
    if (!read) fail(program + QStringLiteral(" wrote no \"shown cpu_ms=\" line"));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        fail(QStringLiteral("%1 did not end cleanly after its window was shown:\n%2")
                 .arg(program, QString::fromLocal8Bit(process.readAllStandardError())));
    }
    return timed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The folder option is taken out first; the rest is the drivers' shared command line.
    QStringList args = QCoreApplication::arguments();
    QString kept_folder;
    if (const qsizetype at = args.indexOf(QStringLiteral("--folder"));
        at > 0 && at + 1 < args.size()) {
        kept_folder = QDir(args[at + 1]).absolutePath();
        args.remove(at, 2);
    }
    const bench::BenchArgs o = bench::parse_bench_args(
        args, "--starts", 9,
        "startup_bench FILE.PKB [--starts N] [--folder DIR]\n"
        "       startup_bench --generate CLASSES,DAYS,PERIODS [--seed N] [--starts N]"
        " [--folder DIR]");
    if (o.count < 1) fail(QStringLiteral("--starts takes a number from 1"));
    std::optional<QTemporaryDir> scratch;
    const QString source = bench::prepare_timetable(o, scratch);

    // The program folder the starts use, whatever QINGHE_HOME named for the input.
    QTemporaryDir temporary;
    if (!temporary.isValid()) fail(QStringLiteral("no temporary folder"));
    QDir folder(temporary.path());
    if (!kept_folder.isEmpty()) {
        folder.setPath(kept_folder);
        // Never a folder with something in it: the program would take it as its own.
        if (!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            fail(QStringLiteral("--folder needs a new or empty folder"));
        }
        if (!folder.mkpath(kept_folder)) fail(QStringLiteral("cannot make ") + kept_folder);
    }
    qputenv("QINGHE_HOME", folder.path().toLocal8Bit());
    QDir().mkpath(timetable_folder());
    const QString path = timetable_folder() + u'/' + QFileInfo(source).fileName();
    if (!QFile::copy(source, path)) fail(QStringLiteral("cannot copy ") + source);

    int rows = 0;
    int columns = 0;
    int classes = 0;
    {
        OpenTimetable tt;
        // Opening names the file as the timetable used last in this folder's options.
        bench::open_scheduled_timetable(tt, path, o.seed);
        if (!save_timetable(tt)) fail(QStringLiteral("cannot save ") + path);
        rows = tt.grid.row_count();
        columns = tt.grid.column_count();
        classes = tt.grid.class_count();
    }
    OptionsIni options;
    // As the first start leaves the options file.
    if (!options.write_first_start_style()) fail(QStringLiteral("cannot write the options"));
    if (disable_login_window().outcome != LoginSettingsOutcome::Done) {
        fail(QStringLiteral("cannot switch the login off"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    env.insert(QStringLiteral("QINGHE_HOME"), folder.path());
    // The launcher entry a start writes stays in the scratch folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("xdg")));
    const QString log = folder.filePath(QStringLiteral("prompts.log"));
    env.insert(QStringLiteral("QINGHE_PROMPTS_LOG"), log);
    env.insert(QStringLiteral("QINGHE_EXIT_AFTER_SHOW"), QStringLiteral("1"));

    const bool maximized = options.start_maximized();
    QStringList floor_args{QString::number(rows), QString::number(columns)};
    if (maximized) floor_args << QStringLiteral("--maximized");
    const auto program_start = [&](bool grid_first) {
        options.set_start_show_home(!grid_first);
        const Start timed = start(QStringLiteral(QINGHE_PROGRAM), {}, env);
        // A start that asked something did not show what is measured here.
        if (QFileInfo(log).size() > 0) {
            QFile file(log);
            file.open(QIODevice::ReadOnly);
            fail(QStringLiteral("the program asked: ") + QString::fromUtf8(file.readAll()));
        }
        return timed;
    };
    // Wall and CPU times of the floor, the welcome page start and the master grid start.
    std::vector<double> ms[3], cpu_ms[3];
    for (int round = -1; round < o.count; ++round) {
        const Start starts[3] = {start(QStringLiteral(STARTUP_FLOOR), floor_args, env),
                                 program_start(false), program_start(true)};
        if (round < 0) continue;
        for (int i = 0; i < 3; ++i) {
            ms[i].push_back(starts[i].ms);
            cpu_ms[i].push_back(starts[i].cpu_ms);
        }
    }
    options.set_start_show_home(true);

    const double floor = median(ms[0]);
    const double floor_cpu = median(cpu_ms[0]);
    std::printf("classes=%d rows=%d columns=%d starts=%d platform=%s maximized=%d\n", classes, rows,
                columns, o.count,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))),
                maximized ? 1 : 0);
    std::printf("window_ms=%.1f grid_window_ms=%.1f floor_ms=%.1f ratio=%.2f grid_ratio=%.2f\n",
                median(ms[1]), median(ms[2]), floor, median(ms[1]) / floor, median(ms[2]) / floor);
    std::printf(
        "window_cpu_ms=%.1f grid_window_cpu_ms=%.1f floor_cpu_ms=%.1f cpu_ratio=%.2f "
        "grid_cpu_ratio=%.2f\n",
        median(cpu_ms[1]), median(cpu_ms[2]), floor_cpu, median(cpu_ms[1]) / floor_cpu,
        median(cpu_ms[2]) / floor_cpu);
    return 0;
}
