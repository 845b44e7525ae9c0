// The automatic scheduler: fills the master grid's week with every lesson under the conditions.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace qinghe {

class OpenTimetable;
struct PinsOverCount;

struct ScheduleProgress {
    int run = 0;     // the run of the request, from 1
    int placed = 0;  // lessons placed by this run so far
    int slots = 0;   // cells to fill in this run
};
// Called now and then while a request runs (never more often than every 30 ms or so), so a
// window can repaint and stay responsive.
using ScheduleProgressFn = std::function<void(const ScheduleProgress&)>;

struct ScheduleOutcome {
    enum class End {
        MissingSetup,  // periods, classes, subjects or teachers are not set; nothing placed
        Finished,      // the first run that reached the threshold stands
        BestRun,       // the best of the stored runs and the last one stands
    };
    End end = End::MissingSetup;
    int runs = 0;          // runs made by this request
    int slots = 0;         // cells to fill (fixed lessons included, "不排" not)
    int placed = 0;        // placed_period_count after the request
    int unplaced = 0;      // periods left unplaced by the run that stands
    int lesson_cells = 0;  // cells holding a lesson after the request, fixed ones included
    int released = 0;      // fixed lessons let go because their assignment is gone
    QString message;       // the completion or refusal message shown
};

// The request's random numbers: one generator seeded once, so a request is reproducible.
class ScheduleRandom {
  public:
    explicit ScheduleRandom(std::uint64_t seed) : state_(seed) {}
    // Uniform in 0 .. n - 1 (n > 0).
    int below(int n);

  private:
    std::uint64_t next();
    std::uint64_t state_;
};

// One automatic scheduling request on the open timetable: runs until one reaches 98 per cent of
// the cells or eleven runs were made, then lets the best run stand. A run kept from an earlier
// request competes only while everything it was made from reads as it did then
// (schedule_inputs_digest); otherwise it is forgotten first. The first run lets go of the fixed
// lessons whose teacher no longer teaches their subject in their class, and the request says how
// many after its own message. The caller resets schedule_run_count to 0 first, as the commands
// do.
ScheduleOutcome run_auto_schedule(OpenTimetable& tt, std::uint64_t seed,
                                  const ScheduleProgressFn& progress = {});

// 课表 | 自动排课: the lock guard; nothing in the swapped layout or while excluded positions are
// edited; otherwise the master grid page, a fresh run count and a request seeded from the clock
// unless a seed is given.
std::optional<ScheduleOutcome> start_auto_schedule_from_menu(
    OpenTimetable& tt, std::optional<std::uint64_t> seed = {},
    const ScheduleProgressFn& progress = {});

// 临时清除 | 排课缓存: forgets the stored runs.
void clear_schedule_run_results(OpenTimetable& tt);

// Told after the request's own message when its first run found lessons fixed on the grid more
// often than their assignment has periods a week: they are kept, one line per kind.
QString pins_over_count_message(const QList<PinsOverCount>& over);

// Told after the request's own message when its first run let go of hand-placed lessons whose
// teacher no longer teaches that subject in that class.
QString released_lessons_message(int count);

}  // namespace qinghe
