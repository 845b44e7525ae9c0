/*
 * Carries a timetable driver from its command line to its timings. Parsing comes first: it checks
 * the arguments and stores the usage text that later failures still print. The arguments then
 * become one absolute file path, from a generated school, a given file or a copy, and that file is
 * loaded and scheduled if it has no ordinary lessons. The timing functions all run their work
 * through one loop that returns medians. Bad arguments end the process with 2, failed file work
 * with 1.
 */
#include "bench_timetable.h"

#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "platform/cipher.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "timetable/open_timetable.h"

namespace qinghe::bench {
namespace {

// Keeps the pointer, not a copy, so the driver's text must outlive parsing: generate() still
// reports through it.
const char* g_usage = "";

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "%s\nusage: %s\n", why, g_usage);
    std::exit(2);
}

// Empty, partly numeric and negative text all give nothing, so a seed keeps its value when cast to
// unsigned.
std::optional<long long> number(const QString& text) {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

// "60,5,4+4+0" splits into 60 classes, 5 days and "4+4+0", which is handed on unparsed. Only the
// low 32 bits of the seed reach the school.
QString generate(const QString& shape, std::uint64_t seed) {
    const QStringList parts = shape.split(u',');
    if (parts.size() != 3) usage("--generate takes CLASSES,DAYS,PERIODS such as 60,5,4+4+0");
    const auto classes = number(parts[0]);
    const auto days = number(parts[1]);
    if (!classes || !days || *classes < 1 || *days < 1 || *days > 7) {
        usage("--generate needs at least one class and one to seven days");
    }
    // Reads QINGHE_HOME, so prepare_timetable() must have set it before this call.
    const QString path =
        QDir(qEnvironmentVariable("QINGHE_HOME")).filePath(QStringLiteral("课表文件/生成.PKB"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!test::write_benchmark_school(path, static_cast<int>(*classes), static_cast<int>(*days),
                                      parts[2], static_cast<std::uint32_t>(seed))) {
        std::fprintf(stderr, "cannot write the generated school\n");
        std::exit(1);
    }
    return path;
}

}  // namespace

BenchArgs parse_bench_args(const QStringList& args, const char* count_option, int default_count,
                           const char* usage_text) {
    g_usage = usage_text;
    BenchArgs o;
    o.count = default_count;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves i onto the value, and the loop's own ++i then passes it: with "--seed 7 a.PKB", i
        // goes from 1 to 2 here and the next turn reads a.PKB.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) usage("missing value");
            return args[++i];
        };
        if (a == u"--seed") {
            const auto n = number(value());
            if (!n) usage("--seed takes a number");
            o.seed = static_cast<std::uint64_t>(*n);
        } else if (a == QLatin1String(count_option)) {
            const auto n = number(value());
            if (!n) usage("the count takes a number");
            o.count = static_cast<int>(*n);
        } else if (a == u"--repeat") {
            // Reached only when the counting option has another name. export_bench passes
            // "--repeat" as that option, so its rounds land in count and repeat stays 1.
            const auto n = number(value());
            if (!n || *n < 1) usage("--repeat takes a number from 1");
            o.repeat = static_cast<int>(*n);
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
    // Equal emptiness means both sources or neither were given; exactly one is required.
    if (o.file.isEmpty() == o.generate.isEmpty()) usage("give a timetable file or --generate");
    return o;
}

void open_scheduled_timetable(OpenTimetable& tt, const QString& path, std::uint64_t seed) {
    if (!load_timetable_file(tt, path, true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    int ordinary = 0;
    // Fixed cells don't count, so a board holding nothing but fixed lessons is still scheduled.
    tt.grid.for_each_data_cell([&](int r, int c) {
        if (!tt.grid.is_fixed(r, c) && split_lesson(tt.grid.text(r, c))) ++ordinary;
    });
    if (ordinary == 0) {
        tt.schedule_run_count = 0;
        run_auto_schedule(tt, seed);
    }
}

QString prepare_timetable(const BenchArgs& args, std::optional<QTemporaryDir>& home) {
    if (qEnvironmentVariableIsEmpty("QINGHE_HOME")) {
        // The folder lives in the caller's optional and must exist before generate() writes below
        // it.
        home.emplace();
        qputenv("QINGHE_HOME", home->path().toLocal8Bit());
    }
    QString path = args.generate.isEmpty() ? args.file : generate(args.generate, args.seed);
    if (!args.save.isEmpty()) {
        // QFile::copy refuses to overwrite, so a result of an earlier run has to go first.
        QFile::remove(args.save);
        if (!QFile::copy(path, args.save)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args.save));
            std::exit(1);
        }
        path = args.save;
    }
    return QFileInfo(path).absoluteFilePath();
}

double median_ms(int rounds, const std::function<void()>& round) {
    return median_cost(rounds, round).ms;
}

namespace {

// Sorts its own copy and needs at least one value. For an even count the middle two are averaged:
// 3 and 4 give 3.5 as doubles but 3 as longs.
template <typename T>
T median_of(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Totals of the whole process since its start, all threads included, so only the difference of two
// readings means anything.
std::pair<long, double> faults_and_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
    };
    return {usage.ru_minflt, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

}  // namespace

RoundCost median_cost(int rounds, const std::function<void()>& round) {
    std::vector<double> ms, cpu_ms;
    std::vector<long> faults;
    for (int i = 0; i < std::max(rounds, 1); ++i) {
        // The usage readings enclose the timer, which keeps their own cost out of the wall time.
        const auto [faults_before, cpu_before] = faults_and_cpu_ms();
        QElapsedTimer timer;
        timer.start();
        round();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        const auto [faults_after, cpu_after] = faults_and_cpu_ms();
        cpu_ms.push_back(cpu_after - cpu_before);
        faults.push_back(faults_after - faults_before);
    }
    // Each median is taken separately, so the three figures may come from different rounds.
    return {median_of(ms), median_of(cpu_ms), median_of(faults)};
}

namespace {

QString plain_text_of(const QString& path) {
    const auto bytes = read_whole_file(path);
    const auto plain = bytes ? decrypt_store_bytes(*bytes, kDataPassword) : std::nullopt;
    if (!plain) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return decode_gbk(*plain);
}

}  // namespace

double open_floor_ms(const QString& path, int rounds) {
    return open_floor_cost(path, rounds).ms;
}

RoundCost open_floor_cost(const QString& path, int rounds) {
    qsizetype size = 0;
    const RoundCost cost = median_cost(rounds, [&] { size += plain_text_of(path).size(); });
    if (size < 0) std::abort();  // keeps the work from being optimised away
    return cost;
}

double save_floor_ms(const QString& path, int rounds) {
    // Read and decoded once, outside the timing; the rounds cover only encoding, sealing and
    // writing.
    const QString text = plain_text_of(path);
    const QString target = path + QStringLiteral(".floor");
    const double ms = median_ms(rounds, [&] {
        if (!write_whole_file(target, encrypt_store_bytes(encode_gbk(text), kDataPassword))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            std::exit(1);
        }
    });
    QFile::remove(target);
    return ms;
}

}  // namespace qinghe::bench
