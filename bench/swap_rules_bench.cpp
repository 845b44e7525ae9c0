// How long one pick takes to judge every cell of its class on a 60-class school: the board runs
// the swap tests for all periods of all weekdays inside the click, so this must stay far below a
// frame (16 ms). The conditions are chosen so that no test refuses early: every target goes
// through all 25 tests and every count.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "board/swap_rules.h"

namespace qinghe {
namespace {

constexpr int kClasses = 60;
constexpr int kDays = 5;
constexpr int kMorning = 4;
constexpr int kAfternoon = 4;
constexpr int kSubjects = 12;

QString subject(int i) {
    return QStringLiteral("科目%1").arg(i);
}

// One teacher per class and subject, so no exchange is refused for a clash.
QString teacher(int klass, int s) {
    return QStringLiteral("教师%1_%2").arg(klass).arg(s);
}

MasterGrid full_grid() {
    GridShape shape;
    shape.morning = kMorning;
    shape.afternoon = kAfternoon;
    shape.days = kDays;
    for (int k = 1; k <= kClasses; ++k) shape.classes.append(QStringLiteral("七(%1)班").arg(k));
    MasterGrid grid;
    grid.build(shape);
    grid.for_each_data_cell([&](int r, int c) {
        const int klass = (c - 1) % kClasses;
        const int s = (r + c) % kSubjects;
        grid.set_text(r, c, lesson_text(subject(s), teacher(klass, s)));
    });
    return grid;
}

// Every kind for every subject and teacher, with limits no cell reaches and partners no cell
// holds, so each test finds its entry, counts, and lets the exchange pass.
SwapConditions loose_conditions() {
    StoredConditions stored;
    auto add = [](QList<ConditionRecord>& list, const QString& who, const QString& kind,
                  const QString& reference) {
        list.append(make_condition_record(who, kind, reference, QStringLiteral("是")));
    };
    for (int s = 0; s < kSubjects; ++s) {
        const QString name = subject(s);
        add(stored.subject, name, QStringLiteral("不排在"), QStringLiteral("星期日晚上"));
        add(stored.subject, name, QStringLiteral("排在前"), QStringLiteral("99"));
        add(stored.subject, name, QStringLiteral("排在后"), QStringLiteral("99"));
        add(stored.subject, name, QStringLiteral("一节课不超过"), QStringLiteral("99"));
        add(stored.subject, name, QStringLiteral("一天不超过"), QStringLiteral("99"));
        add(stored.subject, name, QStringLiteral("同节课内错开"), QStringLiteral("无此科"));
        add(stored.subject, name, QStringLiteral("同一班一天内错开"), QStringLiteral("无此科"));
        for (int k = 0; k < kClasses; ++k) {
            const QString who = QStringLiteral("七(%1)班 ").arg(k + 1) + name;
            add(stored.klass, who, QStringLiteral("不排在"), QStringLiteral("星期日"));
            add(stored.klass, who, QStringLiteral("排在前"), QStringLiteral("99"));
            add(stored.teacher, teacher(k, s), QStringLiteral("不排在"), QStringLiteral("星期日"));
            add(stored.teacher, teacher(k, s), QStringLiteral("尽量错开"),
                QStringLiteral("无此人"));
            add(stored.teacher, teacher(k, s), QStringLiteral("一天不超过"), QStringLiteral("99"));
        }
    }
    return swap_conditions_from(stored,
                                WeekFrame{kDays, kMorning + kAfternoon, kMorning, kAfternoon});
}

void BM_JudgeEveryCellOfOneClass(benchmark::State& state) {
    const MasterGrid grid = full_grid();
    const SwapConditions conditions = loose_conditions();
    const SwapBoard board{grid, PeriodsOfDay{kMorning + kAfternoon, kMorning, kAfternoon, 0},
                          kDays};
    // The last class, so that the condition lists are scanned to their ends.
    const GridPos picked{3, kClasses};
    int refused = 0;
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            const int col = day * kClasses + kClasses;
            for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
                if (swap_refusal(board, conditions, picked, {r, col})) ++refused;
            }
        }
    }
    benchmark::DoNotOptimize(refused);
    if (refused != 0) state.SkipWithError("a loose condition refused an exchange");
}
BENCHMARK(BM_JudgeEveryCellOfOneClass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qinghe

BENCHMARK_MAIN();
