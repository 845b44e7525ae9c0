// What the timetable drivers share: their command line, a generated school, a copy to save to.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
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
    int count = 1;  // the value of the driver's own counting option
};

// FILE.PKB or --generate CLASSES,DAYS,PERIODS, with --seed N, --save OUT.PKB and the driver's
// counting option (as "--requests"); a mistake prints `usage` and ends the program.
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

}  // namespace qinghe::bench
