// Measures the attendance statistics over a year of records: one grouped query per range.
//
//     attendance_bench [--teachers N] [--seed N]
//
// Writes a year of records for N teachers (default 150) into a new encrypted database and runs
// the statistics of the whole year for all of them; prints records, teachers, rows and the ms of
// writing and of the statistics.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "attendance/attendance_statistics.h"
#include "platform/attendance_db.h"
#include "store/options_ini.h"

using namespace qinghe;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int teachers = 150;
    unsigned seed = 1;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--teachers") teachers = args[i + 1].toInt();
        if (args[i] == u"--seed") seed = args[i + 1].toUInt();
    }
    QTemporaryDir dir;
    qputenv("QINGHE_HOME", dir.path().toLocal8Bit());
    AttendanceDb::Failure failure{};
    QString error;
    auto db = AttendanceDb::create(dir.filePath(QStringLiteral("考勤.db")), QStringLiteral("钥匙"),
                                   &failure, &error);
    if (!db) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList items = {QStringLiteral("事假"), QStringLiteral("病假"),
                               QStringLiteral("代课"), QStringLiteral("迟到"),
                               QStringLiteral("旷课")};
    QStringList names;
    for (int t = 1; t <= teachers; ++t) names.append(QStringLiteral("教师%1").arg(t));
    std::mt19937 random(seed);
    QList<AttendanceRecord> records;
    const QDate first(2025, 9, 1), last(2026, 8, 31);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) continue;
        // A few teachers a school day are on leave, late or covering.
        for (int k = 0; k < 6; ++k) {
            AttendanceRecord r;
            r.name = names[static_cast<qsizetype>(random() % names.size())];
            r.date = day;
            r.item = items[static_cast<qsizetype>(random() % items.size())];
            r.periods = static_cast<int>(random() % 4);
            r.times = 1;
            r.days = (random() % 2) ? 0.5f : 1.0f;
            records.append(r);
        }
    }
    QElapsedTimer timer;
    timer.start();
    if (!db->insert_all(records)) {
        std::fprintf(stderr, "cannot write the records\n");
        return 1;
    }
    const double write_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    const QStringList headers =
        attendance_statistics_headers(OptionsIni().extra_attendance_items());
    timer.restart();
    const auto grid = compute_attendance_statistics(*db, names, headers, QStringLiteral("2025-9-1"),
                                                    QStringLiteral("2026-8-31"), &error);
    const double statistics_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!grid) {
        std::fprintf(stderr, "the statistics failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("records=%lld teachers=%d rows=%lld write_ms=%.1f statistics_ms=%.2f\n",
                static_cast<long long>(records.size()), teachers,
                static_cast<long long>(grid->size()), write_ms, statistics_ms);
    return 0;
}
