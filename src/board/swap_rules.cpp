#include "board/swap_rules.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "platform/text_codec.h"
#include "store/item_store.h"
#include "timetable/condition_judgement.h"

namespace qinghe {

using namespace condition_keys;

namespace {

// A cell's lesson as views into its text; the caller keeps the text alive. Names are compared
// whole, so 李明 never matches a cell of 李明华 and 数学 never one of 应用数学.
struct CellLesson {
    bool holds = false;
    QStringView subject;
    QStringView teacher;
};

// The same split as split_lesson, without building the two names.
CellLesson lesson_of(const QString& text) {
    const qsizetype at = text.indexOf(kLessonSeparator);
    if (at < 0) return {};
    const qsizetype rest = at + kLessonSeparator.size();
    if (text.indexOf(kLessonSeparator, rest) >= 0) return {};
    const QStringView view(text);
    return {true, view.left(at), view.mid(rest)};
}

// Built once: the tests run for every cell of a class within one click.
QString day_name(int day) {
    static const std::array<QString, 7> names = [] {
        std::array<QString, 7> out;
        for (int d = 1; d <= 7; ++d) out[static_cast<size_t>(d - 1)] = weekday_name(d);
        return out;
    }();
    if (day >= 1 && day <= 7) return names[static_cast<size_t>(day - 1)];
    return weekday_name(day);
}

const QString kMorning = QStringLiteral("上午");
const QString kAfternoon = QStringLiteral("下午");
const QString kEvening = QStringLiteral("晚上");
const QString kWholeDay = QStringLiteral("整天");

// The weekday block of a column: its first column less one.
int block_base(int column, int k) {
    return (column - 1) / k * k;
}

int count_subject_in_row(const MasterGrid& grid, int row, int base, int k, QStringView subject) {
    int count = 0;
    for (int c = base + 1; c <= base + k; ++c) {
        const QString text = grid.text(row, c);
        const CellLesson l = lesson_of(text);
        if (l.holds && l.subject == subject) ++count;
    }
    return count;
}

// Numbers in reasons: decimal, no leading zeros.
QString num(int n) {
    return QString::number(n);
}

// Reasons are built only for a refusal, from the names as views into the cell texts.
QString cat(std::initializer_list<QStringView> parts) {
    qsizetype size = 0;
    for (QStringView p : parts) size += p.size();
    QString out;
    out.reserve(size);
    for (QStringView p : parts) out.append(p);
    return out;
}

// A count made only when a condition asks for it: most subjects and teachers have none, and
// the tests run for every cell of a class at each click.
template <typename Count>
class LazyCount {
  public:
    explicit LazyCount(Count count) : count_(std::move(count)) {}
    int operator()() {
        if (value_ < 0) value_ = count_();
        return value_;
    }

  private:
    Count count_;
    int value_ = -1;  // not counted yet
};

// The first 一节课不超过 entry of the subject that the lessons already in `row` of the weekday
// block of `column` reach; nullptr when none.
const SwapConditionEntry* period_limit_reached(const MasterGrid& grid,
                                               const QList<SwapConditionEntry>& subjects,
                                               QStringView subject, int row, int column, int k) {
    LazyCount count(
        [&] { return count_subject_in_row(grid, row, block_base(column, k), k, subject); });
    return refusing_subject_entry(
        subjects, ConditionKind::MaxPerPeriod, subject, true,
        [&](const SwapConditionEntry& entry) { return count() >= entry.number; });
}

// One lesson of an exchange on its way to the other cell. The checks are the same for both
// lessons; only some reasons name the picked lesson's move in words of their own.
struct Move {
    CellLesson lesson;
    GridPos to;
    bool picked = false;  // the picked lesson going to the target, else the target's to the pick
};

class SwapRun {
  public:
    SwapRun(const SwapBoard& board, const SwapConditions& conditions, GridPos picked,
            GridPos target)
        : grid_(board.grid),
          periods_(board.periods),
          cond_(conditions),
          picked_(picked),
          target_(target) {
        const int days = board.days_per_week == 0 ? 5 : board.days_per_week;
        p_count_ = grid_.row_count() - 2;
        k_ = days > 0 ? (grid_.column_count() - 1) / days : 0;
    }

    std::optional<QString> refusal();

  private:
    using Check = std::optional<QString> (SwapRun::*)(const Move&) const;

    // One check for each lesson of the exchange, `first` before `second`.
    std::optional<QString> both(Check check, const Move& first, const Move& second) const {
        if (std::optional<QString> reason = (this->*check)(first)) return reason;
        return (this->*check)(second);
    }

    int period(GridPos pos) const { return pos.row - 1; }
    int day(GridPos pos) const { return (pos.col - 1) / k_ + 1; }
    int base(GridPos pos) const { return block_base(pos.col, k_); }

    const QString& day_part(int p) const {
        if (p <= periods_.morning_periods) return kMorning;
        if (p > periods_.morning_periods + periods_.afternoon_periods) return kEvening;
        return kAfternoon;
    }

    // The position text of a reference at a time equals the reference: a bare weekday covers
    // the day, a weekday with a day part only that part.
    bool position_matches(const QString& ref, int d, int p) const {
        const QString name = day_name(d);
        if (gbk_length(ref) < 7) return ref == name;
        return ref.startsWith(name) && QStringView(ref).mid(name.size()) == day_part(p);
    }

    // A class 不排在 reference: the weekday, the weekday with "第" p "节", the position text,
    // and, as the scheduler reads them, the forms the class tab stores for a word 节次
    // (星期一第上午节, 星期一第整天节).
    bool class_position_matches(const QString& ref, int d, int p) const {
        if (position_matches(ref, d, p)) return true;
        const QString name = day_name(d);
        if (!ref.startsWith(name)) return false;
        const QStringView rest = QStringView(ref).mid(name.size());
        if (rest.isEmpty()) return true;
        if (rest.size() < 3 || !rest.startsWith(u'第') || !rest.endsWith(u'节')) return false;
        const QStringView middle = rest.mid(1, rest.size() - 2);
        return middle == num(p) || middle == day_part(p) || middle == kWholeDay;
    }

    // The first column of the time (row, block) from `first` on, of another class than the
    // picked one, whose lesson is the teacher's; 0 when none.
    int clash_column(int row, int block, int first, int last, QStringView teacher) const {
        for (int c = block + first; c <= block + last; ++c) {
            const QString text = grid_.text(row, c);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.teacher == teacher && grid_.class_of_column(c) != picked_class_) {
                return c;
            }
        }
        return 0;
    }

    // The first column of the time (row, block) whose lesson is the subject; 0 when none.
    int subject_column(int row, int block, QStringView subject) const {
        for (int c = block + 1; c <= block + k_; ++c) {
            const QString text = grid_.text(row, c);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.subject == subject) return c;
        }
        return 0;
    }

    bool teacher_in_time(int row, int block, QStringView teacher) const {
        for (int c = block + 1; c <= block + k_; ++c) {
            const QString text = grid_.text(row, c);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.teacher == teacher) return true;
        }
        return false;
    }

    int count_subject_in_column(int column, QStringView subject) const {
        int count = 0;
        for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
            const QString text = grid_.text(r, column);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.subject == subject) ++count;
        }
        return count;
    }

    int count_teacher_in_day(int block, QStringView teacher) const {
        int count = 0;
        for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
            for (int c = block + 1; c <= block + k_; ++c) {
                const QString text = grid_.text(r, c);
                const CellLesson l = lesson_of(text);
                if (l.holds && l.teacher == teacher) ++count;
            }
        }
        return count;
    }

    // Whether the subject stays in the day column besides the two cells of the exchange,
    // whose lessons change places and so never keep the subject there on their own account.
    bool subject_stays_in_column(int column, QStringView subject) const {
        for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
            if (GridPos{r, column} == picked_ || GridPos{r, column} == target_) continue;
            const QString text = grid_.text(r, column);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.subject == subject) return true;
        }
        return false;
    }

    // A class row binds the picked class's lessons of its subject, or all of them for
    // 所有科目.
    bool binds_class_lesson(const SwapConditionEntry& e, QStringView subject) const {
        return e.class_name == picked_class_ && (e.subject == subject || e.subject == kAllSubjects);
    }

    // Each check looks at one lesson in the cell it goes to; a cell without a lesson has
    // nothing to check.
    std::optional<QString> clash(const Move& m, int first, int last) const;
    std::optional<QString> subject_position(const Move& m) const;
    std::optional<QString> order(const Move& m) const;
    std::optional<QString> period_limit(const Move& m) const;
    std::optional<QString> day_limit(const Move& m) const;
    std::optional<QString> apart_in_period(const Move& m) const;
    std::optional<QString> teacher_position(const Move& m) const;
    std::optional<QString> teachers_apart(const Move& m) const;
    std::optional<QString> teacher_day_limit(const Move& m) const;
    std::optional<QString> apart_on_same_day(const Move& m) const;
    std::optional<QString> class_position(const Move& m) const;
    std::optional<QString> flagged_rows_after(const Move& first, const Move& second) const;

    const MasterGrid& grid_;
    PeriodsOfDay periods_;
    const SwapConditions& cond_;
    GridPos picked_;
    GridPos target_;
    int p_count_ = 0;
    int k_ = 0;
    QString picked_class_;
};

// A teacher in another class at the time the lesson goes to, looked for in the columns
// `first` to `last` of that weekday's block.
std::optional<QString> SwapRun::clash(const Move& m, int first, int last) const {
    if (!m.lesson.holds || !clash_column(m.to.row, base(m.to), first, last, m.lesson.teacher)) {
        return std::nullopt;
    }
    const QStringView tail = m.picked ? QStringView(u"老师的课会冲撞") : QStringView(u"的课会冲撞");
    return cat(
        {u"调整后", day_name(day(m.to)), u"第", num(period(m.to)), u"节", m.lesson.teacher, tail});
}

std::optional<QString> SwapRun::subject_position(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const SwapConditionEntry* e = refusing_subject_entry(
        cond_.subjects, ConditionKind::RefusedAt, m.lesson.subject, true,
        [&](const SwapConditionEntry& entry) {
            return position_matches(entry.reference, day(m.to), period(m.to));
        });
    if (!e) return std::nullopt;
    return cat({m.lesson.subject, u" 不排在 ", e->reference});
}

// The subject's 排在前 and 排在后 (or those of 所有科目), then the class's own order for it.
std::optional<QString> SwapRun::order(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView subject = m.lesson.subject;
    const int p = period(m.to);
    QString reason;
    if (check_order_conditions_for_swap(cond_.subjects, subject, ConditionKind::Before, 0, p,
                                        reason)) {
        return reason;
    }
    if (check_order_conditions_for_swap(cond_.subjects, subject, ConditionKind::After, p_count_, p,
                                        reason)) {
        // The picked lesson's 排在后 is known to refuse without words.
        return m.picked ? QString() : reason;
    }
    for (const SwapConditionEntry& e : cond_.classes) {
        if (e.kind != ConditionKind::Before && e.kind != ConditionKind::After) continue;
        if (!binds_class_lesson(e, subject)) continue;
        // 排在后 N keeps the lesson in the last N periods, for a class as for a subject.
        if (order_refuses(e.kind, e.number, p, p_count_)) return QString();
    }
    return std::nullopt;
}

std::optional<QString> SwapRun::period_limit(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView subject = m.lesson.subject;
    const SwapConditionEntry* e =
        period_limit_reached(grid_, cond_.subjects, subject, m.to.row, m.to.col, k_);
    if (!e) return std::nullopt;
    const QString n = num(e->number);
    if (!m.picked) return cat({subject, u" 一节课不超过 ", n, u" 节"});
    return cat({subject, u" 一节课不超过 ", n, u" 节,调整后 ", day_name(day(m.to)), u"第",
                num(period(m.to)), u"节课的 ", subject, u" 将超过", n, u"节,"});
}

// 一天不超过 of the subject or of 所有科目, in the class's day column the lesson goes to.
std::optional<QString> SwapRun::day_limit(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView subject = m.lesson.subject;
    LazyCount count([&] { return count_subject_in_column(m.to.col, subject); });
    const SwapConditionEntry* e = refusing_subject_entry(
        cond_.subjects, ConditionKind::MaxPerDay, subject, true,
        [&](const SwapConditionEntry& entry) { return count() >= entry.number; });
    if (!e) return std::nullopt;
    const QString n = num(e->number);
    return cat({subject, u" 一天不超过 ", n, u" 节,调整后 ", day_name(day(m.to)), u" ", subject,
                u" 将超过", n, u"节,"});
}

// 同节课内错开: the time the lesson goes to, the cell it goes to included.
std::optional<QString> SwapRun::apart_in_period(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView subject = m.lesson.subject;
    int c = 0;
    const SwapConditionEntry* e =
        refusing_subject_entry(cond_.subjects, ConditionKind::ApartInPeriod, subject, true,
                               [&](const SwapConditionEntry& entry) {
                                   c = subject_column(m.to.row, base(m.to), entry.reference);
                                   return c != 0;
                               });
    if (!e) return std::nullopt;
    const QString& r = e->reference;
    const QString when = cat({day_name(day(m.to)), u"第", num(period(m.to)), u"节"});
    if (m.picked) {
        return cat({subject, u" 同节课内错开 ", r, u",如果调换, ", when, subject, u"与", r,
                    u"将处于同一节,"});
    }
    return cat({subject, u" 同节课内错开 ", r, u",调整后", grid_.class_of_column(c), u" ", subject,
                u" ", when, subject, u"与", r, u"将处于同一节"});
}

std::optional<QString> SwapRun::teacher_position(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const SwapConditionEntry* e = refusing_teacher_entry(
        cond_.teachers, ConditionKind::RefusedAt, m.lesson.teacher,
        [&](const SwapConditionEntry& entry) {
            return position_matches(entry.reference, day(m.to), period(m.to));
        });
    if (!e) return std::nullopt;
    return cat({m.lesson.teacher, u" 不排在 ", e->reference});
}

// 尽量错开: the time the lesson goes to, the cell it goes to included.
std::optional<QString> SwapRun::teachers_apart(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const SwapConditionEntry* e =
        refusing_teacher_entry(cond_.teachers, ConditionKind::TeachersApart, m.lesson.teacher,
                               [&](const SwapConditionEntry& entry) {
                                   return teacher_in_time(m.to.row, base(m.to), entry.reference);
                               });
    if (!e) return std::nullopt;
    return cat({m.lesson.teacher, u" 尽量错开 ", e->reference});
}

// The teacher's 一天不超过, counted over the whole weekday of all classes.
std::optional<QString> SwapRun::teacher_day_limit(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView teacher = m.lesson.teacher;
    LazyCount count([&] { return count_teacher_in_day(base(m.to), teacher); });
    const SwapConditionEntry* e = refusing_teacher_entry(
        cond_.teachers, ConditionKind::MaxPerDay, teacher,
        [&](const SwapConditionEntry& entry) { return count() >= entry.number; });
    if (!e) return std::nullopt;
    const QString n = num(e->number);
    return cat({teacher, u" 一天不超过", n, u" 节，若调整，", teacher, day_name(day(m.to)),
                u"将超过", n, u"节课，"});
}

// 同一班一天内错开: the partner anywhere in the day column the lesson goes to, except in the two
// cells of the exchange. A partner that is the other lesson of the exchange leaves the day, so
// it refuses nothing; the tests after this one still run.
std::optional<QString> SwapRun::apart_on_same_day(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    const QStringView subject = m.lesson.subject;
    const SwapConditionEntry* e =
        refusing_subject_entry(cond_.subjects, ConditionKind::ApartOnSameDay, subject, true,
                               [&](const SwapConditionEntry& entry) {
                                   return subject_stays_in_column(m.to.col, entry.reference);
                               });
    if (!e) return std::nullopt;
    return cat({subject, u" 同一班一天内错开 ", e->reference, u",如果调换,", subject, u"与",
                e->reference, u"将排在", day_name(day(m.to)), u"同一天"});
}

std::optional<QString> SwapRun::class_position(const Move& m) const {
    if (!m.lesson.holds) return std::nullopt;
    for (const SwapConditionEntry& e : cond_.classes) {
        if (e.kind != ConditionKind::RefusedAt || !binds_class_lesson(e, m.lesson.subject)) {
            continue;
        }
        if (class_position_matches(e.reference, day(m.to), period(m.to))) {
            return cat({m.lesson.subject, u" 不排在 ", e.reference});
        }
    }
    return std::nullopt;
}

// Every condition binds both lessons of the exchange, so the verdict is the same whichever of
// the two was picked; the order of the tests decides only which reason is shown.
std::optional<QString> SwapRun::refusal() {
    if (k_ <= 0 || !grid_.is_data(picked_.row, picked_.col) ||
        !grid_.is_data(target_.row, target_.col)) {
        return std::nullopt;
    }
    picked_class_ = grid_.class_of_column(picked_.col);
    const QString picked_text = grid_.text(picked_.row, picked_.col);
    const QString target_text = grid_.text(target_.row, target_.col);
    const Move to_target{lesson_of(picked_text), target_, true};
    const Move to_pick{lesson_of(target_text), picked_, false};
    const bool other_subject = to_target.lesson.subject != to_pick.lesson.subject;
    const bool other_teacher = to_target.lesson.teacher != to_pick.lesson.teacher;
    const bool other_day = picked_.col != target_.col;

    if (auto reason = clash(to_pick, 1, k_)) return reason;
    if (auto reason = both(&SwapRun::subject_position, to_target, to_pick)) return reason;
    if (auto reason = order(to_pick)) return reason;
    // The picked lesson's clash is looked for in the block's first column before its order
    // tests and in the others after them, so an order refusal is reported before a clash
    // further along.
    if (auto reason = clash(to_target, 1, 1)) return reason;
    if (auto reason = order(to_target)) return reason;
    if (auto reason = clash(to_target, 2, k_)) return reason;
    // Two lessons of one subject, or of one teacher, change nothing these tests count.
    if (other_subject) {
        if (auto reason = both(&SwapRun::period_limit, to_pick, to_target)) return reason;
        // A move within the day column never changes a day's count.
        if (other_day) {
            if (auto reason = both(&SwapRun::day_limit, to_pick, to_target)) return reason;
        }
        if (auto reason = both(&SwapRun::apart_in_period, to_pick, to_target)) return reason;
    }
    if (auto reason = both(&SwapRun::teacher_position, to_pick, to_target)) return reason;
    if (auto reason = both(&SwapRun::teachers_apart, to_pick, to_target)) return reason;
    if (other_teacher && other_day) {
        if (auto reason = both(&SwapRun::teacher_day_limit, to_pick, to_target)) return reason;
    }
    if (other_subject) {
        if (auto reason = both(&SwapRun::apart_on_same_day, to_pick, to_target)) return reason;
    }
    if (auto reason = both(&SwapRun::class_position, to_target, to_pick)) return reason;
    return flagged_rows_after(to_target, to_pick);
}

// The exchange done in thought: each lesson in the cell it goes to is judged, as the 缓冲区
// judges a lesson, by the flagged rows the tests before leave out, and the row is named.
std::optional<QString> SwapRun::flagged_rows_after(const Move& first, const Move& second) const {
    if (cond_.beyond_tests.empty()) return std::nullopt;
    const QString picked_text = grid_.text(picked_.row, picked_.col);
    const QString target_text = grid_.text(target_.row, target_.col);
    BoardAfterMove after(grid_);
    after.put(target_, picked_text);
    after.put(picked_, target_text);
    for (const Move* m : {&first, &second}) {
        if (!m->lesson.holds) continue;
        const LessonAt lesson{m->lesson.subject, m->lesson.teacher, m->to};
        if (const ConditionMeaning* row = first_broken_row(after, cond_.beyond_tests, lesson)) {
            return condition_row_text(*row);
        }
    }
    return std::nullopt;
}

// Whether the tests above judge the row for both lessons of an exchange, as strictly as the
// row means it. Where they skip it (two lessons of one subject or teacher, a move within a day
// column) the exchange changes nothing the row counts.
bool judged_by_the_tests(const ConditionMeaning& m) {
    switch (m.family) {
        case ConditionFamily::Subject:
            switch (m.kind) {
                case ConditionKind::RefusedAt:
                case ConditionKind::Before:
                case ConditionKind::After:
                case ConditionKind::MaxPerPeriod:
                case ConditionKind::MaxPerDay:
                    return true;
                // The tests find the partner of a 所有科目 row only on the named side.
                case ConditionKind::ApartInPeriod:
                case ConditionKind::ApartOnSameDay:
                    return !m.every;
                case ConditionKind::NotConsecutive:
                case ConditionKind::TeachersApart:
                case ConditionKind::TeachersTogether:
                case ConditionKind::FixedAt:
                case ConditionKind::Unknown:
                    return false;
            }
            return false;
        case ConditionFamily::Teacher:
            switch (m.kind) {
                case ConditionKind::RefusedAt:
                case ConditionKind::MaxPerDay:
                    return true;
                case ConditionKind::TeachersApart:
                    return !m.every;
                case ConditionKind::Before:
                case ConditionKind::After:
                case ConditionKind::MaxPerPeriod:
                case ConditionKind::NotConsecutive:
                case ConditionKind::ApartOnSameDay:
                case ConditionKind::ApartInPeriod:
                case ConditionKind::TeachersTogether:
                case ConditionKind::FixedAt:
                case ConditionKind::Unknown:
                    return false;
            }
            return false;
        case ConditionFamily::Class:
            return m.kind == ConditionKind::RefusedAt || m.kind == ConditionKind::Before ||
                   m.kind == ConditionKind::After;
    }
    return false;
}

SwapConditionEntry subject_entry(const QString& subject, ConditionKind kind,
                                 const QString& reference, int number) {
    SwapConditionEntry e;
    e.subject = subject;
    e.kind = kind;
    e.reference = reference;
    e.number = number;
    return e;
}

SwapConditionEntry teacher_entry(const QString& teacher, ConditionKind kind,
                                 const QString& reference, int number) {
    SwapConditionEntry e;
    e.teacher = teacher;
    e.kind = kind;
    e.reference = reference;
    e.number = number;
    return e;
}

}  // namespace

SwapConditions swap_conditions_from(const StoredConditions& stored, const WeekFrame& frame) {
    SwapConditions out;
    out.flagged = read_condition_meanings(stored, frame, WhichRows::Flagged);
    out.beyond_tests.frame = frame;
    for (const ConditionMeaning& m : out.flagged.rows) {
        if (!judged_by_the_tests(m)) out.beyond_tests.rows.append(m);
    }
    index_condition_meanings(out.beyond_tests);
    for (const ConditionRecord& r : stored.subject) {
        if (r.binds_adjustment != kYes) continue;
        switch (r.kind) {
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
                out.subjects.append(subject_entry(r.who, r.kind, r.reference, 0));
                out.subjects.append(subject_entry(r.reference, r.kind, r.who, 0));
                break;
            case ConditionKind::RefusedAt:
                out.subjects.append(subject_entry(r.who, r.kind, r.reference, 0));
                break;
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::MaxPerDay:
            case ConditionKind::Before:
            case ConditionKind::After:
            case ConditionKind::NotConsecutive:
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                out.subjects.append(subject_entry(r.who, r.kind, {}, text_to_int(r.reference)));
                break;
        }
    }
    for (const ConditionRecord& r : stored.teacher) {
        if (r.binds_adjustment != kYes) continue;
        switch (r.kind) {
            case ConditionKind::TeachersApart:
                out.teachers.append(teacher_entry(r.who, r.kind, r.reference, 0));
                out.teachers.append(teacher_entry(r.reference, r.kind, r.who, 0));
                break;
            case ConditionKind::RefusedAt:
                out.teachers.append(teacher_entry(r.who, r.kind, r.reference, 0));
                break;
            case ConditionKind::MaxPerDay:
                out.teachers.append(teacher_entry(r.who, r.kind, {}, text_to_int(r.reference)));
                break;
            // Swapping does not look at these.
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::Before:
            case ConditionKind::After:
            case ConditionKind::NotConsecutive:
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::TeachersTogether:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
    }
    for (const ConditionRecord& r : stored.klass) {
        if (r.binds_adjustment != kYes) continue;
        // Without a blank the who names no class and subject, so the row can match nothing.
        const qsizetype blank = r.who.indexOf(u' ');
        if (blank < 0) continue;
        SwapConditionEntry e;
        e.class_name = r.who.left(blank);
        e.subject = r.who.mid(blank + 1);
        e.kind = r.kind;
        e.reference = r.reference;
        e.number = r.kind == ConditionKind::RefusedAt ? 0 : text_to_int(r.reference);
        out.classes.append(e);
    }
    return out;
}

SwapConditions read_swap_conditions(const StoreDocument& timetable, const WeekFrame& frame) {
    const StoreBatch file = timetable.batch();
    if (file.state() != StoreState::Readable) return {};
    return swap_conditions_from(read_stored_conditions(file), frame);
}

std::optional<QString> swap_refusal(const SwapBoard& board, const SwapConditions& conditions,
                                    GridPos picked, GridPos target) {
    return SwapRun(board, conditions, picked, target).refusal();
}

bool check_order_conditions_for_swap(const QList<SwapConditionEntry>& subjects, QStringView subject,
                                     ConditionKind kind, int base, int period, QString& reason) {
    const SwapConditionEntry* e =
        refusing_subject_entry(subjects, kind, subject, true, [&](const SwapConditionEntry& entry) {
            return order_refuses(kind, entry.number, period, base);
        });
    if (!e) return false;
    reason = cat({subject, u" ", condition_kind_text(kind), u" ", num(e->number), u" 节"});
    return true;
}

bool check_period_limit_for_swap(const MasterGrid& grid, const QList<SwapConditionEntry>& subjects,
                                 QStringView subject, ConditionKind kind, int row, int column,
                                 int classes_per_day, QString& reason) {
    if (kind != ConditionKind::MaxPerPeriod || classes_per_day <= 0) return false;
    const SwapConditionEntry* e =
        period_limit_reached(grid, subjects, subject, row, column, classes_per_day);
    if (!e) return false;
    reason = cat({subject, u" 一节课不超过 ", num(e->number), u" 节"});
    return true;
}

}  // namespace qinghe
