// What the timetable drivers share: their command line, a generated school, a copy to save to.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <optional>

namespace qinghe {
class OpenTimetable;
}

namespace qinghe::bench {

struct BenchArgs {
    QString file;
    QString generate;  // "CLASSES,DAYS,PERIODS"
    QString save;
    std::uint64_t seed = 1;
    int count = 1;   // the value of the driver's own counting option
    int repeat = 1;  // --repeat N: timings are the median of N rounds
};

// FILE.PKB or --generate CLASSES,DAYS,PERIODS, with --seed N, --save OUT.PKB, --repeat N and the
// driver's counting option (as "--requests"); a mistake prints `usage` and ends the program.
BenchArgs parse_bench_args(const QStringList& args, const char* count_option, int default_count,
                           const char* usage);

// The timetable to open: the generated school or the given file, copied to --save when given so
// the input stays as it was. Scratch files never land in a user's program folder: without
// QINGHE_HOME a temporary folder is used while `home` lives. Ends the program when it fails.
QString prepare_timetable(const BenchArgs& args, std::optional<QTemporaryDir>& home);

// Opens the timetable as the program does; a board without ordinary lessons is scheduled once
// with the seed first, as the office works on a timetable only after an automatic run. Ends the
// program when the file does not open.
void open_scheduled_timetable(OpenTimetable& tt, const QString& path, std::uint64_t seed);

// The median ms of `rounds` calls of `round` (at least one).
double median_ms(int rounds, const std::function<void()>& round);

// What one round took: wall and CPU time (user and system) and minor page faults; the last two
// a busy machine disturbs less than the first.
struct RoundCost {
    double ms = 0;
    double cpu_ms = 0;
    long faults = 0;
};

// The median of each of the three over `rounds` calls of `round` (at least one).
RoundCost median_cost(int rounds, const std::function<void()>& round);

// What no open of the file can go below, measured beside the open it is compared with: reading
// its bytes, opening the seal and decoding the text. Median of `rounds`.
double open_floor_ms(const QString& path, int rounds);
RoundCost open_floor_cost(const QString& path, int rounds);

// What no save of the file can go below: encoding and sealing its text and writing the bytes
// to a temporary file synced and renamed in the same folder (the file itself stays as it was).
// Median of `rounds`.
double save_floor_ms(const QString& path, int rounds);

}  // namespace qinghe::bench
