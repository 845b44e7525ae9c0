#include "board/swap_rules.h"

#include <array>
#include <initializer_list>

#include "platform/text_codec.h"
#include "store/item_store.h"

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

bool subject_matches(const SwapConditionEntry& e, QStringView subject, bool all_subjects) {
    return e.subject == subject || (all_subjects && e.subject == kAllSubjects);
}

const SwapConditionEntry* first_subject_entry(const QList<SwapConditionEntry>& list,
                                              ConditionKind kind, QStringView subject,
                                              bool all_subjects = false) {
    for (const SwapConditionEntry& e : list) {
        if (e.kind == kind && subject_matches(e, subject, all_subjects)) return &e;
    }
    return nullptr;
}

const SwapConditionEntry* first_teacher_entry(const QList<SwapConditionEntry>& list,
                                              ConditionKind kind, QStringView teacher) {
    for (const SwapConditionEntry& e : list) {
        if (e.kind == kind && e.teacher == teacher) return &e;
    }
    return nullptr;
}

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

    // The first row of the day column holding the subject, from period 1 on; 0 when none.
    int subject_row_in_column(int column, QStringView subject, int skipped_row) const {
        for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
            if (r == skipped_row) continue;
            const QString text = grid_.text(r, column);
            const CellLesson l = lesson_of(text);
            if (l.holds && l.subject == subject) return r;
        }
        return 0;
    }

    // Tests 7 to 9, the picked lesson's order conditions at the target period.
    std::optional<QString> picked_order_refusal(QStringView ps) const;

    const MasterGrid& grid_;
    PeriodsOfDay periods_;
    const SwapConditions& cond_;
    GridPos picked_;
    GridPos target_;
    int p_count_ = 0;
    int k_ = 0;
    QString picked_class_;
};

std::optional<QString> SwapRun::picked_order_refusal(QStringView ps) const {
    const int tp = period(target_);
    QString reason;
    if (check_order_conditions_for_swap(cond_.subjects, ps, ConditionKind::Before, 0, tp, reason)) {
        return reason;
    }
    if (check_order_conditions_for_swap(cond_.subjects, ps, ConditionKind::After, p_count_, tp,
                                        reason)) {
        return QString();
    }
    for (const SwapConditionEntry& e : cond_.classes) {
        if (e.kind != ConditionKind::Before && e.kind != ConditionKind::After) continue;
        if (e.class_name != picked_class_ || e.subject != ps) continue;
        const bool refused = e.kind == ConditionKind::Before ? tp > e.number : tp <= e.number;
        if (refused) return QString();
        break;
    }
    return std::nullopt;
}

std::optional<QString> SwapRun::refusal() {
    if (k_ <= 0 || !grid_.is_data(picked_.row, picked_.col) ||
        !grid_.is_data(target_.row, target_.col)) {
        return std::nullopt;
    }
    picked_class_ = grid_.class_of_column(picked_.col);
    const QString picked_text = grid_.text(picked_.row, picked_.col);
    const QString target_text = grid_.text(target_.row, target_.col);
    const CellLesson pl = lesson_of(picked_text);
    const CellLesson tl = lesson_of(target_text);
    const QStringView ps = pl.subject, pt = pl.teacher, ts = tl.subject, tt = tl.teacher;
    const bool other_subject = ps != ts;
    const bool other_teacher = pt != tt;

    const int pp = period(picked_), tp = period(target_);
    const int pd = day(picked_), td = day(target_);
    const int pb = base(picked_), tb = base(target_);
    const int pr = picked_.row, tr = target_.row, pc = picked_.col, tc = target_.col;
    QString reason;

    // 1. Teacher clash of the target lesson in the picked time.
    if (tl.holds && clash_column(pr, pb, 1, k_, tt)) {
        return cat({u"调整后", day_name(pd), u"第", num(pp), u"节", tt, u"的课会冲撞"});
    }
    // 2, 3. Subject 不排在, each lesson at its new time.
    if (pl.holds) {
        if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::RefusedAt, ps);
            e && position_matches(e->reference, td, tp)) {
            return cat({ps, u" 不排在 ", e->reference});
        }
    }
    if (tl.holds) {
        if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::RefusedAt, ts);
            e && position_matches(e->reference, pd, pp)) {
            return cat({ts, u" 不排在 ", e->reference});
        }
        // 4, 5. The target subject's order conditions at the picked period.
        if (check_order_conditions_for_swap(cond_.subjects, ts, ConditionKind::Before, 0, pp,
                                            reason) ||
            check_order_conditions_for_swap(cond_.subjects, ts, ConditionKind::After, p_count_, pp,
                                            reason)) {
            return reason;
        }
    }
    // 6. Teacher clash of the picked lesson in the target time, with 7 to 9 run after the
    // block's first column: an order refusal is reported before a clash further along.
    if (pl.holds) {
        auto clash = [&] {
            return cat({u"调整后", day_name(td), u"第", num(tp), u"节", pt, u"老师的课会冲撞"});
        };
        if (clash_column(tr, tb, 1, 1, pt)) return clash();
        if (auto order = picked_order_refusal(ps)) return order;
        if (clash_column(tr, tb, 2, k_, pt)) return clash();
    }
    if (other_subject) {
        // 10. 一节课不超过, the target lesson in the picked time.
        if (tl.holds &&
            check_period_limit_for_swap(grid_, cond_.subjects, ts, ConditionKind::MaxPerPeriod, pr,
                                        pc, k_, reason)) {
            return reason;
        }
        // 11. 一节课不超过, the picked lesson in the target time.
        if (pl.holds) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::MaxPerPeriod, ps);
                e && count_subject_in_row(grid_, tr, tb, k_, ps) >= e->number) {
                const QString n = num(e->number);
                return cat({ps, u" 一节课不超过 ", n, u" 节,调整后 ", day_name(td), u"第", num(tp),
                            u"节课的 ", ps, u" 将超过", n, u"节,"});
            }
        }
        // 12. 一天不超过, the target lesson in the picked day column.
        if (tl.holds && tc != pc) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::MaxPerDay, ts, true);
                e && count_subject_in_column(pc, ts) >= e->number) {
                const QString n = num(e->number);
                return cat({ts, u" 一天不超过 ", n, u" 节,调整后 ", day_name(pd), u" ", ts,
                            u" 将超过", n, u"节,"});
            }
        }
        // 13. 一天不超过, the picked lesson in the target day column.
        if (pl.holds && tc != pc) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::MaxPerDay, ps);
                e && count_subject_in_column(tc, ps) >= e->number) {
                const QString n = num(e->number);
                return cat({ps, u" 一天不超过 ", n, u" 节,调整后 ", day_name(td), u" ", ps,
                            u" 将超过", n, u"节,"});
            }
        }
        // 14, 15. 同节课内错开: the time each lesson moves into, the cell it leaves included.
        if (tl.holds) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::ApartInPeriod, ts)) {
                if (const int c = subject_column(pr, pb, e->reference)) {
                    const QString& r = e->reference;
                    return cat({ts, u" 同节课内错开 ", r, u",调整后", grid_.class_of_column(c),
                                u" ", ts, u" ", day_name(pd), u"第", num(pp), u"节", ts, u"与", r,
                                u"将处于同一节"});
                }
            }
        }
        if (pl.holds) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::ApartInPeriod, ps);
                e && subject_column(tr, tb, e->reference)) {
                const QString& r = e->reference;
                return cat({ps, u" 同节课内错开 ", r, u",如果调换, ", day_name(td), u"第", num(tp),
                            u"节", ps, u"与", r, u"将处于同一节,"});
            }
        }
    }
    // 16, 17. Teacher 不排在.
    if (tl.holds) {
        if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::RefusedAt, tt);
            e && position_matches(e->reference, pd, pp)) {
            return cat({tt, u" 不排在 ", e->reference});
        }
    }
    if (pl.holds) {
        if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::RefusedAt, pt);
            e && position_matches(e->reference, td, tp)) {
            return cat({pt, u" 不排在 ", e->reference});
        }
    }
    // 18, 19. 尽量错开: the time each lesson moves into, the cell it leaves included.
    if (tl.holds) {
        if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::TeachersApart, tt);
            e && teacher_in_time(pr, pb, e->reference)) {
            return cat({tt, u" 尽量错开 ", e->reference});
        }
    }
    if (pl.holds) {
        if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::TeachersApart, pt);
            e && teacher_in_time(tr, tb, e->reference)) {
            return cat({pt, u" 尽量错开 ", e->reference});
        }
    }
    // 20, 21. Teacher 一天不超过, counted over the whole weekday of all classes.
    if (other_teacher && tc != pc) {
        if (tl.holds) {
            if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::MaxPerDay, tt);
                e && count_teacher_in_day(pb, tt) >= e->number) {
                const QString n = num(e->number);
                return cat({tt, u" 一天不超过", n, u" 节，若调整，", tt, day_name(pd), u"将超过", n,
                            u"节课，"});
            }
        }
        if (pl.holds) {
            if (auto* e = first_teacher_entry(cond_.teachers, ConditionKind::MaxPerDay, pt);
                e && count_teacher_in_day(tb, pt) >= e->number) {
                const QString n = num(e->number);
                return cat({pt, u" 一天不超过", n, u" 节，若调整，", pt, day_name(td), u"将超过", n,
                            u"节课，"});
            }
        }
    }
    // 22, 23. 同一班一天内错开. When the partner found first is the target lesson itself, it
    // leaves that day, and the exchange is allowed without the class tests.
    if (other_subject) {
        if (tl.holds) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::ApartOnSameDay, ts)) {
                if (const int r = subject_row_in_column(pc, e->reference, pr)) {
                    if (r == tr && pc == tc) return std::nullopt;
                    return cat({ts, u" 同一班一天内错开 ", e->reference, u",如果调换,", ts, u"与",
                                e->reference, u"将排在", day_name(pd), u"同一天"});
                }
            }
        }
        if (pl.holds) {
            if (auto* e = first_subject_entry(cond_.subjects, ConditionKind::ApartOnSameDay, ps)) {
                if (const int r = subject_row_in_column(tc, e->reference, 0)) {
                    if (r == tr) return std::nullopt;
                    return cat({ps, u" 同一班一天内错开 ", e->reference, u",如果调换,", ps, u"与",
                                e->reference, u"将排在", day_name(td), u"同一天"});
                }
            }
        }
    }
    // 24, 25. Class 不排在, each lesson at its new time.
    auto class_entry = [&](QStringView subject) -> const SwapConditionEntry* {
        for (const SwapConditionEntry& e : cond_.classes) {
            if (e.kind == ConditionKind::RefusedAt && e.class_name == picked_class_ &&
                e.subject == subject) {
                return &e;
            }
        }
        return nullptr;
    };
    if (pl.holds) {
        if (auto* e = class_entry(ps); e && class_position_matches(e->reference, td, tp)) {
            return cat({ps, u" 不排在 ", e->reference});
        }
    }
    if (tl.holds) {
        if (auto* e = class_entry(ts); e && class_position_matches(e->reference, pd, pp)) {
            return cat({ts, u" 不排在 ", e->reference});
        }
    }
    return std::nullopt;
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

SwapConditions swap_conditions_from(const StoredConditions& stored) {
    SwapConditions out;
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

SwapConditions read_swap_conditions(const QString& timetable_path) {
    const StoreBatch file(timetable_path, kDataPassword);
    if (file.state() != StoreState::Readable) return {};
    return swap_conditions_from(read_stored_conditions(file));
}

std::optional<QString> swap_refusal(const SwapBoard& board, const SwapConditions& conditions,
                                    GridPos picked, GridPos target) {
    return SwapRun(board, conditions, picked, target).refusal();
}

bool check_order_conditions_for_swap(const QList<SwapConditionEntry>& subjects, QStringView subject,
                                     ConditionKind kind, int base, int period, QString& reason) {
    const SwapConditionEntry* e = first_subject_entry(subjects, kind, subject, true);
    if (!e) return false;
    const int limit = base != 0 ? base - e->number : e->number;
    const bool refused = kind == ConditionKind::After ? period <= limit : period > limit;
    if (refused) {
        reason = cat({subject, u" ", condition_kind_text(kind), u" ", num(e->number), u" 节"});
    }
    return refused;
}

bool check_period_limit_for_swap(const MasterGrid& grid, const QList<SwapConditionEntry>& subjects,
                                 QStringView subject, ConditionKind kind, int row, int column,
                                 int classes_per_day, QString& reason) {
    if (kind != ConditionKind::MaxPerPeriod || classes_per_day <= 0) return false;
    const SwapConditionEntry* e = first_subject_entry(subjects, kind, subject);
    if (!e) return false;
    const int count = count_subject_in_row(grid, row, block_base(column, classes_per_day),
                                           classes_per_day, subject);
    if (count < e->number) return false;
    reason = cat({subject, u" 一节课不超过 ", num(e->number), u" 节"});
    return true;
}

}  // namespace qinghe
