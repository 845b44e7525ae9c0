#include "scheduling/engine.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <chrono>
#include <optional>

#include "platform/prompts.h"
#include "scheduling/condition_records.h"
#include "scheduling/engine_rules.h"
#include "scheduling/teacher_order.h"
#include "setup/rename.h"
#include "setup/schedule_inputs.h"
#include "setup/teacher_assignment_list.h"
#include "store/item_store.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

std::uint64_t ScheduleRandom::next() {
    // splitmix64: small, fast, and the same sequence on every platform for a seed.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int ScheduleRandom::below(int n) {
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(x % range);
}

namespace {

constexpr double kFillThreshold = 0.98;
constexpr int kRunLimit = 11;
constexpr int kExtraTrials = 2000;

const QString kBestRunMessage1 = QStringLiteral("排课完毕,应排节数");
const QString kFinished = QStringLiteral("排课完毕!");

// One request: the condition tables and names it reads once, and the state of its runs.
class Request {
  public:
    Request(OpenTimetable& tt, std::uint64_t seed, const ScheduleProgressFn& progress)
        : tt_(tt),
          grid_(tt.grid),
          file_(tt.document().batch()),
          random_(seed),
          progress_(progress) {
        // A rename made in a setup window and not saved yet is already on the board; lessons
        // read under the old name would put it back there.
        read_with_pending_renames(file_, tt);
        inputs_ = read_schedule_inputs(file_);
    }

    ScheduleOutcome run();

  private:
    struct Assignment {
        QString class_name;
        QString subject;
        int count = 0;
        bool part_time = false;
        // Ids of the names, found once per request rather than at every placement.
        int subject_id = -1;
        int class_id = -1;
        int class_index = 0;  // within a weekday; 0 when the grid has no such class
    };

    // The lesson a data cell holds, as ids; no lesson when subject is -1.
    struct CellLesson {
        std::int32_t subject = -1;
        std::int32_t teacher = -1;
    };

    // A run kept for comparison: ten of them are made for every one that stands, so they stay
    // numbers until one is chosen.
    struct KeptRun {
        int slots = 0;
        int lesson_cells = 0;
        int unplaced = 0;
        std::vector<CellLesson> cells;  // by data cell, row by row
        QList<LessonEntry> unplaced_lessons;
    };

    void forget_runs_of_another_school();
    bool setup_missing(ScheduleOutcome& outcome);
    void prepare_request();
    bool run_once();  // false when the request ended before placing
    void release_unassigned_fixed_lessons();
    void place_fixed_positions();
    void clear_and_count();
    void index_grid();
    void index_tally();
    void keep_start();
    void back_to_start();
    // One kind of lesson (teacher, class, subject) by the ids of its names, all three >= 0.
    static std::uint64_t lesson_key(int teacher, int class_id, int subject) {
        return (static_cast<std::uint64_t>(teacher) << 42) |
               (static_cast<std::uint64_t>(class_id) << 21) | static_cast<std::uint64_t>(subject);
    }
    void place_teacher(const QString& teacher);
    void place_assignment(int teacher, const Assignment& a, QStringList& unplaced);
    bool refused(int teacher, int subject, const SubjectRules& sr, const TeacherRules& tr,
                 const ClassRules& cr, int row, int col) const;
    void put_lesson(int teacher, int subject, int row, int col);
    void report_progress(bool force);
    KeptRun current_run() const;
    RunResult stored_result(const KeptRun& run) const;
    int restore_run(const RunResult& run);
    ScheduleOutcome finish();
    bool teacher_busy_in_fixed(const QString& teacher, int row, int col) const;

    int slot_index(int day, int period) const { return (day - 1) * periods_ + (period - 1); }
    size_t cell_index(int row, int col) const {
        return static_cast<size_t>(row - MasterGrid::kFirstDataRow) * static_cast<size_t>(width_) +
               static_cast<size_t>(col - MasterGrid::kFirstDataColumn);
    }

    OpenTimetable& tt_;
    MasterGrid& grid_;
    StoreBatch file_;
    ScheduleRandom random_;
    const ScheduleProgressFn& progress_;

    // Read once per request.
    ScheduleInputs inputs_;
    QHash<QString, QList<Assignment>> assignments_;  // by teacher, in stored order
    QHash<QString, int> class_index_;                // class name -> index within a weekday
    NameIds class_names_;                            // of the grid and of the assignments
    std::vector<int> column_class_;                  // class index within a weekday -> id
    WeekFrame frame_;
    NameIds subjects_;
    NameIds teachers_;
    ConditionTables tables_;
    QStringList ordered_teachers_;
    QHash<QPair<int, int>, QString> lesson_texts_;  // (subject, teacher) -> cell text
    std::vector<KeptRun> kept_runs_;                // the runs of this request stored so far
    // The periods still to place of each fixed kind of lesson (teacher_assignment_list) by
    // teacher, class and subject ids, the first item of a kind standing: looked up for every
    // assignment, which a scan of the list would make grow with the square of the school.
    QHash<std::uint64_t, int> tally_;

    // Geometry of the default layout.
    int periods_ = 0;
    int classes_ = 0;
    int days_ = 0;
    int width_ = 0;

    // State of one run.
    int slot_count_ = 0;
    int run_unplaced_ = 0;
    struct Tables {
        std::vector<std::uint16_t> teacher_busy;    // [teacher][day, period]
        std::vector<std::uint16_t> period_subject;  // [day, period][subject]
        std::vector<std::uint16_t> day_subject;     // [column][subject]
        std::vector<int> teacher_day_load;          // [teacher][day]
        std::vector<CellLesson> cell_lessons;       // [data cell]
        // Whether a data cell holds any text (a lesson, "不排"), kept beside the grid so that
        // the search for free cells reads no cell texts.
        std::vector<char> occupied;  // [data cell]
    } run_;
    // The tables as the fixed lessons and the exclusions leave them before a run places
    // anything. Nothing else changes the grid between the runs of a request, so the first run
    // reads the grid and every later one starts again from here.
    std::optional<Tables> start_;
    // One assignment's trials, kept to spare an allocation per assignment.
    std::vector<GridPos> candidates_;
    std::vector<int> refused_at_;  // per candidate: `placed` when it was last refused
    std::chrono::steady_clock::time_point last_progress_;
    int released_ = 0;  // fixed lessons let go by the first run
};

void Request::forget_runs_of_another_school() {
    // A run kept from an earlier request holds positions and lessons of the school as it was
    // then: once anything it was made from has changed, its cells may break the conditions, or
    // stand for other classes and periods, so it is forgotten as 排课缓存 forgets it. Whatever
    // wrote the change, it shows here.
    if (tt_.schedule_run_results.isEmpty()) return;
    if (!kept_runs_stand_for(tt_, schedule_inputs_digest(inputs_, tt_))) {
        clear_schedule_run_results(tt_);
    }
}

bool Request::setup_missing(ScheduleOutcome& outcome) {
    auto refuse = [&](const QString& message) {
        prompts().information(message, QString());
        outcome.message = message;
        return true;
    };
    if (grid_.row_count() == 2) {
        refuse(QStringLiteral("请设置好每天上课节数!"));
        tt_.shell().open(ShellWindow::SchoolSetup);
        return true;
    }
    if (grid_.column_count() == 1) {
        refuse(QStringLiteral("请设置好各年级的班级数!"));
        tt_.shell().open(ShellWindow::SchoolSetup);
        return true;
    }
    if (!inputs_.subjects_set) {
        refuse(QStringLiteral("请设置好科目信息!"));
        tt_.shell().open(ShellWindow::SubjectSettings);
        return true;
    }
    return false;
}

void Request::prepare_request() {
    for (const QString& teacher : inputs_.roster) {
        teachers_.id(teacher);
        if (assignments_.contains(teacher)) continue;
        const auto entries = inputs_.assignments.constFind(teacher);
        if (entries == inputs_.assignments.cend()) continue;
        QList<Assignment>& list = assignments_[teacher];
        for (const ScheduledEntry& e : *entries) {
            Assignment a;
            a.class_name = e.class_name;
            a.subject = e.subject;
            a.count = e.periods;
            a.part_time = e.part_time;
            a.subject_id = subjects_.id(a.subject);
            list.append(a);
        }
    }
    periods_ = grid_.periods();
    classes_ = grid_.class_count();
    days_ = grid_.days();
    width_ = classes_ * days_;
    for (int k = 1; k <= classes_; ++k) {
        const QString name = grid_.class_of_column(k);
        if (!class_index_.contains(name)) class_index_.insert(name, k);
    }
    column_class_.assign(static_cast<size_t>(classes_) + 1, -1);
    for (int k = 1; k <= classes_; ++k) {
        column_class_[static_cast<size_t>(k)] = class_names_.id(grid_.class_of_column(k));
    }
    for (QList<Assignment>& list : assignments_) {
        for (Assignment& a : list) {
            a.class_index = class_index_.value(a.class_name, 0);
            a.class_id = class_names_.id(a.class_name);
        }
    }
    frame_ = {days_, periods_, tt_.periods_per_day.morning_periods,
              tt_.periods_per_day.afternoon_periods};
    tables_ = build_condition_tables(inputs_.conditions, frame_, subjects_, teachers_);
}

bool Request::teacher_busy_in_fixed(const QString& teacher, int row, int col) const {
    const int first = (grid_.day_of_column(col) - 1) * classes_ + 1;
    for (int c = first; c < first + classes_; ++c) {
        if (c == col || !grid_.is_fixed(row, c)) continue;
        const auto lesson = split_lesson(grid_.text(row, c));
        if (lesson && lesson->teacher == teacher) return true;
    }
    return false;
}

void Request::release_unassigned_fixed_lessons() {
    // A fixed lesson stands for periods of its teacher's assignment in that class. When the
    // assignment is gone (handed to another teacher, the subject taken from him) the periods
    // are the new assignment's, which the run places in full, so the lesson would be one too
    // many: it is let go as the run lets go of the lessons it placed itself.
    QSet<QString> assigned;  // teacher + "\x1f" + class + "\x1f" + subject
    for (auto it = inputs_.assignments.cbegin(); it != inputs_.assignments.cend(); ++it) {
        for (const ScheduledEntry& e : it.value()) {
            const QString kind = it.key() + u'\x1f' + e.class_name + u'\x1f';
            assigned.insert(kind + e.subject);
            assigned.insert(kind + e.stored_subject);
        }
    }
    grid_.for_each_data_cell([&](int r, int c) {
        if (!grid_.is_fixed(r, c)) return;
        const auto lesson = split_lesson(grid_.text(r, c));
        if (!lesson) return;
        if (assigned.contains(lesson->teacher + u'\x1f' + grid_.class_of_column(c) + u'\x1f' +
                              lesson->subject)) {
            return;
        }
        grid_.set_text(r, c, QString());
        grid_.set_background(r, c, grid_colour::white);
        ++released_;
    });
}

void Request::place_fixed_positions() {
    if (tables_.fixed_positions.isEmpty()) return;
    // Each teacher's assignments are read once, not once per fixed lesson; the first teacher
    // in roster order who teaches the class the subject takes it.
    QHash<QString, QString> teacher_of;  // class + "\x1f" + subject -> teacher
    for (const QString& name : inputs_.roster) {
        const auto entries = inputs_.assignments.constFind(name);
        if (entries == inputs_.assignments.cend()) continue;
        for (const ScheduledEntry& e : *entries) {
            if (!e.four_fields) continue;
            const QString key = e.class_name + u'\x1f' + e.stored_subject;
            if (!teacher_of.contains(key)) teacher_of.insert(key, name);
        }
    }
    for (const ConditionRecord& r : tables_.fixed_positions) {
        const auto pos = parse_fixed_position(r.reference);
        if (!pos || pos->period < 1 || pos->period > periods_ || pos->day > days_) continue;
        const qsizetype blank = r.who.indexOf(u' ');
        const QString class_name = r.who.left(blank);
        const QString subject = r.who.mid(blank + 1);
        const int k = class_index_.value(class_name, 0);
        if (k == 0) continue;
        const QString teacher = teacher_of.value(class_name + u'\x1f' + subject);
        if (teacher.isEmpty()) continue;
        const int row = pos->period + 1;
        const int col = (pos->day - 1) * classes_ + k;
        // A fixed lesson never takes an excluded cell or another fixed lesson's place, and never
        // puts its teacher in two classes at once.
        const QString held = grid_.text(row, col);
        if (held == kExcludedText || (grid_.is_fixed(row, col) && split_lesson(held)) ||
            teacher_busy_in_fixed(teacher, row, col)) {
            continue;
        }
        add_fixed_lesson_record(teacher);
        grid_.set_text(row, col, lesson_text(subject, teacher));
        grid_.set_background(row, col, grid_colour::fixed_lesson);
    }
}

void Request::clear_and_count() {
    // Counted as the status bar counts them, whatever the board shows meanwhile.
    slot_count_ = count_slots(grid_);
    grid_.for_each_data_cell([&](int r, int c) {
        const QStringView text = grid_.text_view(r, c);
        if (text == kExcludedText) return;
        if (!grid_.is_fixed(r, c)) {
            if (!text.isEmpty()) grid_.set_text(r, c, QString());
        } else if (text.isEmpty()) {
            // The fixed mark belongs to a lesson; an empty cell is an ordinary free slot.
            grid_.set_background(r, c, grid_colour::white);
        }
    });
}

void Request::index_grid() {
    // Every name on the grid gets an id before the tables are sized.
    struct Found {
        int row;
        int col;
        CellLesson lesson;
    };
    std::vector<Found> found;
    run_.occupied.assign(static_cast<size_t>(width_) * static_cast<size_t>(periods_), 0);
    grid_.for_each_data_cell([&](int r, int c) {
        if (grid_.text_view(r, c).isEmpty()) return;
        run_.occupied[cell_index(r, c)] = 1;
        if (const auto lesson = split_lesson(grid_.text(r, c))) {
            found.push_back({r, c, {subjects_.id(lesson->subject), teachers_.id(lesson->teacher)}});
        }
    });
    const size_t subjects = static_cast<size_t>(subjects_.size());
    const size_t teachers = static_cast<size_t>(teachers_.size());
    const size_t slots = static_cast<size_t>(days_ * periods_);
    tables_.cover(subjects_, teachers_);
    run_.teacher_busy.assign(teachers * slots, 0);
    run_.period_subject.assign(slots * subjects, 0);
    run_.day_subject.assign(static_cast<size_t>(width_) * subjects, 0);
    run_.teacher_day_load.assign(teachers * static_cast<size_t>(days_), 0);
    run_.cell_lessons.assign(static_cast<size_t>(width_) * static_cast<size_t>(periods_),
                             CellLesson{});
    for (const Found& f : found) put_lesson(f.lesson.teacher, f.lesson.subject, f.row, f.col);
}

void Request::index_tally() {
    tally_.clear();
    tally_.reserve(tt_.teacher_assignment_list.size());
    for (const LessonEntry& item : tt_.teacher_assignment_list) {
        // A kind no assignment can be is left out: its names have no id or its class no column.
        const int teacher = teachers_.find(item.teacher);
        const int subject = subjects_.find(item.subject);
        const int class_id = class_names_.find(item.class_name);
        if (teacher < 0 || subject < 0 || class_id < 0) continue;
        const std::uint64_t key = lesson_key(teacher, class_id, subject);
        if (!tally_.contains(key)) tally_.insert(key, item.number);
    }
}

void Request::keep_start() {
    start_ = run_;
}

void Request::back_to_start() {
    // The cells the last run filled are the lessons it holds beyond the start.
    for (size_t i = 0; i < run_.cell_lessons.size(); ++i) {
        if (run_.cell_lessons[i].subject < 0 || start_->cell_lessons[i].subject >= 0) continue;
        const int row =
            static_cast<int>(i / static_cast<size_t>(width_)) + MasterGrid::kFirstDataRow;
        const int col =
            static_cast<int>(i % static_cast<size_t>(width_)) + MasterGrid::kFirstDataColumn;
        grid_.set_text(row, col, QString());
    }
    run_ = *start_;
}

void Request::put_lesson(int teacher, int subject, int row, int col) {
    const int day = grid_.day_of_column(col);
    const int period = row - 1;
    const size_t slots = static_cast<size_t>(days_ * periods_);
    const size_t subjects = static_cast<size_t>(subjects_.size());
    ++run_.teacher_busy[static_cast<size_t>(teacher) * slots +
                        static_cast<size_t>(slot_index(day, period))];
    ++run_.period_subject[static_cast<size_t>(slot_index(day, period)) * subjects +
                          static_cast<size_t>(subject)];
    ++run_.day_subject[static_cast<size_t>(col - 1) * subjects + static_cast<size_t>(subject)];
    ++run_.teacher_day_load[static_cast<size_t>(teacher) * static_cast<size_t>(days_) +
                            static_cast<size_t>(day - 1)];
    run_.cell_lessons[cell_index(row, col)] = {subject, teacher};
    run_.occupied[cell_index(row, col)] = 1;
}

bool Request::refused(int teacher, int subject, const SubjectRules& sr, const TeacherRules& tr,
                      const ClassRules& cr, int row, int col) const {
    const int day = grid_.day_of_column(col);
    const int period = row - 1;
    const size_t slots = static_cast<size_t>(days_ * periods_);
    const size_t subjects = static_cast<size_t>(subjects_.size());
    const size_t slot = static_cast<size_t>(slot_index(day, period));
    const auto busy = [&](int t) {
        return run_.teacher_busy[static_cast<size_t>(t) * slots + slot] > 0;
    };
    const auto in_period = [&](int s) {
        return run_.period_subject[slot * subjects + static_cast<size_t>(s)];
    };
    const auto in_day = [&](int s) {
        return run_.day_subject[static_cast<size_t>(col - 1) * subjects + static_cast<size_t>(s)];
    };
    // a: the teacher already teaches in this period; the subject's per-period maximum
    if (busy(teacher)) return true;
    if (sr.max_per_period != kNoLimit && in_period(subject) >= sr.max_per_period) return true;
    // b: subjects kept apart within one period
    for (int b : sr.period_partners) {
        if (in_period(b) > 0) return true;
    }
    // c, d: the subject's daily maximum in this class, and once a day
    if (sr.max_per_day != kNoLimit && periods_ > 0 && in_day(subject) >= sr.max_per_day)
        return true;
    if (sr.once_a_day && in_day(subject) > 0) return true;
    // e: subjects kept apart within one day of a class
    for (int b : sr.day_partners) {
        if (in_day(b) > 0) return true;
    }
    // f: the subject's excluded days and day parts
    if (sr.refused.refuses(day, period)) return true;
    // g: the teacher's first or last periods
    if (order_refuses(ConditionKind::Before, tr.first_periods, period, periods_) ||
        order_refuses(ConditionKind::After, tr.last_periods, period, periods_)) {
        return true;
    }
    // h: the teacher's daily maximum (his first lesson of a day is always allowed)
    if (tr.max_per_day != kNoLimit) {
        const int load = std::min(
            run_.teacher_day_load[static_cast<size_t>(teacher) * static_cast<size_t>(days_) +
                                  static_cast<size_t>(day - 1)],
            periods_);
        if (load >= 1 && load >= tr.max_per_day) return true;
    }
    // i: teachers kept apart within one period
    for (int u : tr.partners) {
        if (busy(u)) return true;
    }
    // j: the teacher's excluded days and day parts
    if (tr.refused.refuses(day, period)) return true;
    // k, l: the class's conditions for this subject
    if (cr.refused.refuses(day, period)) return true;
    if (order_refuses(ConditionKind::Before, cr.first_periods, period, periods_) ||
        order_refuses(ConditionKind::After, cr.last_periods, period, periods_)) {
        return true;
    }
    return false;
}

void Request::report_progress(bool force) {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_progress_ < std::chrono::milliseconds(30)) return;
    last_progress_ = now;
    progress_({tt_.schedule_run_count, tt_.placed_period_count, slot_count_});
}

void Request::place_assignment(int teacher, const Assignment& a, QStringList& unplaced) {
    const QString& teacher_name = teachers_.name(teacher);
    if (a.part_time) {
        tt_.part_time_skipped_total += a.count;
        return;
    }
    int count = a.count;
    if (const auto item = tally_.constFind(lesson_key(teacher, a.class_id, a.subject_id));
        item != tally_.cend()) {
        count = item.value();
        tt_.manual_period_count += item.value();
    }
    if (count <= 0) return;

    const int subject = a.subject_id;
    const SubjectRules& sr = tables_.subjects[static_cast<size_t>(subject)];
    const TeacherRules& tr = tables_.teachers[static_cast<size_t>(teacher)];
    const ClassRules cr = tables_.class_rules(a.class_name, a.subject);

    std::vector<GridPos>& candidates = candidates_;
    candidates.clear();
    if (const int k = a.class_index; k > 0) {
        int first_row = 2;
        int last_row = periods_ + 1;
        if (sr.first_periods != kNoLimit) last_row = std::min(last_row, sr.first_periods + 1);
        if (sr.last_periods != kNoLimit)
            first_row = std::max(first_row, periods_ - sr.last_periods + 2);
        for (int d = 1; d <= days_; ++d) {
            const int col = (d - 1) * classes_ + k;
            for (int r = first_row; r <= last_row; ++r) {
                if (!run_.occupied[cell_index(r, col)]) candidates.push_back({r, col});
            }
        }
    }

    int placed = 0;
    // One shared text per lesson kind: placing a lesson copies no characters.
    auto text_it = lesson_texts_.find(qMakePair(subject, teacher));
    if (text_it == lesson_texts_.end()) {
        text_it =
            lesson_texts_.insert(qMakePair(subject, teacher), lesson_text(a.subject, teacher_name));
    }
    const QString text = text_it.value();
    const int trials = count + kExtraTrials;
    // Between two placements nothing changes, so a candidate refused since the last placement
    // is refused again without asking; and since placing a lesson never frees a cell, once
    // every candidate has been refused no trial left could place one, and the trials end.
    const size_t n = candidates.size();
    refused_at_.assign(n, -1);
    size_t refused_now = 0;
    for (int trial = 0; trial < trials && n > 0; ++trial) {
        if ((trial & 63) == 0) report_progress(false);
        const size_t i = static_cast<size_t>(random_.below(static_cast<int>(n)));
        if (refused_at_[i] == placed) continue;
        const GridPos pos = candidates[i];
        if (refused(teacher, subject, sr, tr, cr, pos.row, pos.col)) {
            refused_at_[i] = placed;
            if (++refused_now == n) break;
            continue;
        }
        grid_.set_text(pos.row, pos.col, text);
        put_lesson(teacher, subject, pos.row, pos.col);
        ++placed;
        ++tt_.placed_period_count;
        refused_now = 0;
        if (placed == count) break;
    }
    run_unplaced_ += count - placed;
    if (placed < count) {
        unplaced.append(a.class_name + u' ' + a.subject + u' ' + QString::number(count - placed) +
                        QStringLiteral(" 节"));
    }
}

void Request::place_teacher(const QString& teacher) {
    const auto it = assignments_.constFind(teacher);
    if (it == assignments_.cend()) return;
    const int id = teachers_.id(teacher);
    QStringList unplaced;
    for (const Assignment& a : it.value()) place_assignment(id, a, unplaced);
    if (!unplaced.isEmpty()) {
        LessonEntry e;
        e.teacher = teacher;
        e.subject = unplaced.join(u',');
        tt_.lesson_list.append(e);
    }
}

bool Request::run_once() {
    // The views repaint once a run is whole, not at each of its thousands of placements.
    const auto hold = grid_.hold_changes();
    Shell& shell = tt_.shell();
    shell.set_status(0, QString());
    shell.set_status(4, QString());
    if (grid_.transposed()) grid_.set_layout(MasterGrid::Layout::Default);
    ++tt_.schedule_run_count;
    tt_.lesson_list.clear();
    tt_.unplaced_period_count = 0;
    tt_.manual_period_count = 0;
    tt_.placed_period_count = 0;
    tt_.part_time_skipped_total = 0;
    run_unplaced_ = 0;
    shell.show_page(0);
    if (inputs_.roster.isEmpty()) return false;
    shell.set_busy(true);
    const bool first_run = tt_.schedule_run_count == 1;
    if (first_run) {
        release_unassigned_fixed_lessons();
        place_fixed_positions();
        build_teacher_assignment_list(tt_, file_);
    }
    if (!start_) {
        clear_and_count();
        index_grid();
        index_tally();
        keep_start();
    } else {
        back_to_start();
    }
    shell.set_status(1, slot_count_status(slot_count_));
    if (first_run) {
        clear_master_highlights(tt_);
        ordered_teachers_ = order_teachers_by_complexity(file_, inputs_.roster);
        delete_scheduler_scratch();
    } else {
        ordered_teachers_ = inputs_.roster;
    }
    last_progress_ = std::chrono::steady_clock::now();
    const int n = inputs_.teachers_taken();
    for (int i = 0; i < n; ++i) place_teacher(ordered_teachers_[i]);
    shell.set_status(2, QStringLiteral("已排:") + QString::number(tt_.placed_period_count) +
                            QStringLiteral("节 "));
    report_progress(true);
    return true;
}

Request::KeptRun Request::current_run() const {
    KeptRun run;
    run.slots = slot_count_;
    run.unplaced = run_unplaced_;
    run.unplaced_lessons = tt_.lesson_list;
    run.cells = run_.cell_lessons;
    for (const CellLesson& c : run_.cell_lessons) {
        if (c.subject >= 0) ++run.lesson_cells;
    }
    return run;
}

RunResult Request::stored_result(const KeptRun& run) const {
    RunResult result;
    result.slots = run.slots;
    result.lesson_cells = run.lesson_cells;
    result.unplaced = run.unplaced;
    result.unplaced_lessons = run.unplaced_lessons;
    QStringList records;
    records.reserve(run.lesson_cells);
    for (size_t i = 0; i < run.cells.size(); ++i) {
        const CellLesson& c = run.cells[i];
        if (c.subject < 0) continue;
        const int row =
            static_cast<int>(i / static_cast<size_t>(width_)) + MasterGrid::kFirstDataRow;
        const int col =
            static_cast<int>(i % static_cast<size_t>(width_)) + MasterGrid::kFirstDataColumn;
        records.append(lesson_record_text(
            row, col, Lesson{subjects_.name(c.subject), teachers_.name(c.teacher)}));
    }
    result.cells = records.join(u'|');
    return result;
}

int Request::restore_run(const RunResult& run) {
    // A kept run of another school was forgotten when the request began; what stands here is
    // still read as text, so it fills only free cells, only with lessons that are assigned,
    // never past an assignment's weekly periods and never with a teacher twice in one period.
    const auto hold = grid_.hold_changes();
    clear_unfixed_lessons(grid_);
    index_grid();
    QHash<std::uint64_t, int> room;  // lesson_key -> periods still free
    for (auto it = assignments_.cbegin(); it != assignments_.cend(); ++it) {
        const int teacher = teachers_.find(it.key());
        for (const Assignment& a : it.value()) {
            if (!a.part_time) room[lesson_key(teacher, a.class_id, a.subject_id)] += a.count;
        }
    }
    // The lessons left on the grid, as index_grid found them.
    for (size_t i = 0; i < run_.cell_lessons.size(); ++i) {
        const CellLesson& c = run_.cell_lessons[i];
        if (c.subject < 0) continue;
        const size_t k = i % static_cast<size_t>(width_) % static_cast<size_t>(classes_) + 1;
        --room[lesson_key(c.teacher, column_class_[k], c.subject)];
    }
    const size_t slots = static_cast<size_t>(days_ * periods_);
    if (!run.cells.isEmpty()) {
        for (const QString& record : run.cells.split(u'|')) {
            const std::optional<LessonRecord> placed = parse_lesson_record(record);
            if (!placed) continue;
            const int row = placed->row;
            const int col = placed->col;
            const Lesson& l = placed->lesson;
            if (!grid_.is_data(row, col) || !grid_.text(row, col).isEmpty()) continue;
            // Only assigned lessons can have room, and their names all have ids.
            const int teacher = teachers_.find(l.teacher);
            const int subject = subjects_.find(l.subject);
            if (teacher < 0 || subject < 0) continue;
            const auto free = room.find(lesson_key(
                teacher, column_class_[static_cast<size_t>(grid_.class_index_of_column(col))],
                subject));
            if (free == room.end() || free.value() <= 0) continue;
            int& left = free.value();
            const int day = grid_.day_of_column(col);
            if (run_.teacher_busy[static_cast<size_t>(teacher) * slots +
                                  static_cast<size_t>(slot_index(day, row - 1))] > 0) {
                continue;
            }
            grid_.set_text(row, col, lesson_text(l.subject, l.teacher));
            put_lesson(teacher, subject, row, col);
            --left;
        }
    }
    tt_.placed_period_count = count_lessons(grid_);

    // The unplaced lessons are what the assignments ask beyond the restored grid, so every
    // period stays accounted for even when the kept run no longer fits the file. Teachers keep
    // the kept list's order, items their assignments' order: an unchanged file gives back the
    // kept list as it was.
    QStringList order;
    QSet<QString> in_order;
    const auto add_to_order = [&](const QString& teacher) {
        if (in_order.contains(teacher)) return;
        in_order.insert(teacher);
        order.append(teacher);
    };
    for (const LessonEntry& e : run.unplaced_lessons) add_to_order(e.teacher);
    // Only the teachers a run takes (教师数 of them) have lessons to place.
    const int taken = inputs_.teachers_taken();
    for (int i = 0; i < taken; ++i) add_to_order(ordered_teachers_[i]);
    tt_.lesson_list.clear();
    tt_.unplaced_period_count = 0;
    for (const QString& t : order) {
        const auto it = assignments_.constFind(t);
        if (it == assignments_.cend()) continue;
        const int teacher = teachers_.find(t);
        QStringList items;
        for (const Assignment& a : it.value()) {
            if (a.part_time) continue;
            int& left = room[lesson_key(teacher, a.class_id, a.subject_id)];
            const int n = std::min(left, a.count);
            if (n <= 0) continue;
            left -= n;
            tt_.unplaced_period_count += n;
            items.append(a.class_name + u' ' + a.subject + u' ' + QString::number(n) +
                         QStringLiteral(" 节"));
        }
        if (items.isEmpty()) continue;
        LessonEntry e;
        e.teacher = t;
        e.subject = items.join(u',');
        tt_.lesson_list.append(e);
    }
    load_adjustment_logs(tt_);
    return tt_.placed_period_count;
}

ScheduleOutcome Request::run() {
    ScheduleOutcome outcome;
    forget_runs_of_another_school();
    if (setup_missing(outcome)) return outcome;
    prepare_request();
    for (;;) {
        if (!run_once()) {
            const QString message = QStringLiteral("还没有设置教师任课!");
            prompts().information(message, QString());
            tt_.shell().open(ShellWindow::Assignments);
            outcome.message = message;
            outcome.runs = tt_.schedule_run_count;
            return outcome;
        }
        tt_.unplaced_period_count = run_unplaced_;
        const bool below =
            slot_count_ == 0 ||
            static_cast<double>(tt_.placed_period_count) / slot_count_ - kFillThreshold < -1e-7;
        if (below && tt_.schedule_run_count < kRunLimit) {
            kept_runs_.push_back(current_run());
            continue;
        }
        return finish();
    }
}

ScheduleOutcome Request::finish() {
    Shell& shell = tt_.shell();
    ScheduleOutcome outcome;
    outcome.runs = tt_.schedule_run_count;
    outcome.slots = slot_count_;
    const KeptRun current = current_run();
    if (tt_.schedule_run_results.isEmpty() && kept_runs_.empty()) {
        outcome.end = ScheduleOutcome::End::Finished;
        outcome.message = kFinished;
        outcome.lesson_cells = current.lesson_cells;
        // The fill ratio needed the run's own count; from now on it counts the board's lessons,
        // hand-placed ones included, as a reopened timetable does.
        tt_.placed_period_count = current.lesson_cells;
    } else {
        // The run that stands has the most lessons among the runs kept from earlier requests,
        // those stored by this one and the one just made; the earliest wins among equals.
        const KeptRun* best_here = &current;
        for (auto it = kept_runs_.crbegin(); it != kept_runs_.crend(); ++it) {
            if (it->lesson_cells >= best_here->lesson_cells) best_here = &*it;
        }
        qsizetype best_earlier = -1;
        for (qsizetype i = tt_.schedule_run_results.size() - 1; i >= 0; --i) {
            const int most = best_earlier >= 0 ? tt_.schedule_run_results[best_earlier].lesson_cells
                                               : best_here->lesson_cells;
            if (tt_.schedule_run_results[i].lesson_cells >= most) best_earlier = i;
        }
        RunResult best =
            best_earlier >= 0 ? tt_.schedule_run_results[best_earlier] : stored_result(*best_here);
        int cells = best.lesson_cells;
        if (best_here != &current || best_earlier >= 0) {
            cells = restore_run(best);
        } else {
            tt_.unplaced_period_count = best.unplaced;
            // The run's own count left out the hand-placed lessons; what stands is the board.
            tt_.placed_period_count = cells;
        }
        // The board as the request leaves it, with the lessons fixed by its first run: the next
        // request finds it so when nothing has changed.
        best.made_from = schedule_inputs_digest(inputs_, tt_);
        tt_.schedule_run_results = {best};
        const int unplaced = tt_.unplaced_period_count;
        outcome.end = ScheduleOutcome::End::BestRun;
        outcome.lesson_cells = cells;
        outcome.message = kBestRunMessage1 + QString::number(slot_count_) +
                          QStringLiteral("节,已排完") + QString::number(cells) +
                          QStringLiteral("节,还有") + QString::number(unplaced) +
                          QStringLiteral(
                              "节未排。现在可以点击工具栏的\"班级表\"手动将\"缓冲区\"内的课调整到"
                              "课表内。如果机排数量较少或质量不很满意,可以重复进行自动排,多次自动排"
                              "系统将自动获取最好的结果。");
        shell.set_status(2, QStringLiteral("已排:") + QString::number(cells) +
                                QStringLiteral("节 未排:") + QString::number(unplaced) +
                                QStringLiteral("节"));
    }
    shell.set_busy(false);
    shell.show_page(1);
    prompts().information(outcome.message, QString());
    // Beside the request's own message, which keeps its words: the board has fewer hand-placed
    // lessons than before, and the user would not see why.
    if (released_ > 0) prompts().information(released_lessons_message(released_), QString());
    outcome.released = released_;
    outcome.placed = tt_.placed_period_count;
    outcome.unplaced = tt_.unplaced_period_count;
    return outcome;
}

}  // namespace

ScheduleOutcome run_auto_schedule(OpenTimetable& tt, std::uint64_t seed,
                                  const ScheduleProgressFn& progress) {
    Request request(tt, seed, progress);
    return request.run();
}

std::optional<ScheduleOutcome> start_auto_schedule_from_menu(OpenTimetable& tt,
                                                             std::optional<std::uint64_t> seed,
                                                             const ScheduleProgressFn& progress) {
    if (!pass_lock_guard(tt)) return std::nullopt;
    if (tt.grid.transposed() || tt.exclusion_edit_mode) return std::nullopt;
    if (tt.shell().current_page() != 1) tt.shell().show_page(1);
    tt.schedule_run_count = 0;
    const std::uint64_t s = seed ? *seed
                                 : static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) *
                                       0x9E3779B97F4A7C15ULL;
    return run_auto_schedule(tt, s, progress);
}

void clear_schedule_run_results(OpenTimetable& tt) {
    tt.schedule_run_results.clear();
}

QString released_lessons_message(int count) {
    return QStringLiteral("有") + QString::number(count) +
           QStringLiteral("节人工预排的课已没有对应的教师任课,本次自动排已将其从课表中取消。");
}

}  // namespace qinghe
