/*
 * Checks a timetable against what the store file says about it: excluded positions, teachers'
 * duties and the conditions on subjects, teachers and classes. The lessons are copied from the
 * grid once; each check groups pointers to those copies by teacher, time or column and reports the
 * groups that break a rule. A finding made up of fixed lessons alone is kept apart from the
 * violations. Separately, a tally counts for each duty how many lessons are placed, fixed and
 * still unplaced. Both work from the same reading of the duties and the grid.
 */
#include "support/schedule_checker.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "scheduling/condition_records.h"
#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/master_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe::test {
namespace {

// Stands for "no limit". As the largest int it loses to a stored number in std::min, so several
// conditions merge to the strictest: kNone, then 3, then 2 gives 2.
constexpr int kNone = std::numeric_limits<int>::max();
const QString kAllSubjects = QStringLiteral("所有科目");
const QString kAllTeachers = QStringLiteral("所有教师");
const QString kPartTimeClass = QStringLiteral("兼职");
const QString kPartTimeMark = QStringLiteral("(兼)");

// Joins with the control character U+001F rather than a blank, so that "a b" + "c" and "a" + "b c"
// stay different keys.
QString key3(const QString& a, const QString& b, const QString& c) {
    return a + u'\x1f' + b + u'\x1f' + c;
}

// One lesson of the grid.
struct Placed {
    // Grid coordinates. The row is the period plus one, and a column stands for one class on one
    // weekday.
    int row = 0;
    int col = 0;
    int day = 0;
    int period = 0;
    QString class_name;
    QString subject;
    QString teacher;
    bool fixed = false;
};
using Group = QList<const Placed*>;

// One stored entry of a teacher's duties, read as the stored form defines it: class, subject,
// periods and "节" separated by blanks; the marker "(兼)" is no part of the subject.
struct Duty {
    QString class_name;
    QString subject;      // without "(兼)"
    QString raw_subject;  // as stored
    int weekly = 0;
    // How many pieces the entry split into. The search for the teacher of a fixed position accepts
    // entries of exactly four.
    int fields = 0;
};

// Takes the entries after the single '|'; a value without exactly one '|' gives no duties. The
// entry "1班 语文(兼) 5 节" becomes class 1班, subject 语文, raw subject 语文(兼), 5 periods and 4 fields.
QList<Duty> read_duties(const StoreBatch& file, const QString& teacher) {
    QList<Duty> out;
    const QStringList halves = file.read(assignment_keys::kAssignments, teacher).split(u'|');
    if (halves.size() != 2) return out;
    for (const QString& entry : halves[1].split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(u' ');
        // The three pieces read below must exist, so a shorter entry is passed over. Empty pieces
        // count too: a doubled blank shifts what follows it.
        if (f.size() < 3) continue;
        Duty d;
        d.class_name = f[0];
        d.raw_subject = f[1];
        d.subject = f[1];
        d.subject.remove(kPartTimeMark);
        d.weekly = text_to_int(f[2]);
        d.fields = static_cast<int>(f.size());
        out.append(d);
    }
    return out;
}

// The stored names as a set, since is_part_time looks one up for each duty.
QSet<QString> part_time_subjects(const StoreBatch& file) {
    QSet<QString> out;
    for (const QString& s :
         parse_name_list(file.read(QStringLiteral("兼职科目"), QStringLiteral("兼职")))) {
        out.insert(s);
    }
    return out;
}

// Either the class name or the subject list decides. The marker "(兼)" has no say here; read_duties
// has already taken it out of the subject.
bool is_part_time(const Duty& d, const QSet<QString>& part_time) {
    return d.class_name == kPartTimeClass || part_time.contains(d.subject);
}

// Starts at row 2 and column 1, where the lessons begin, so row 2 is period 1. A cell that
// split_lesson cannot take apart gives no entry. The result runs row by row, which is also the
// order of the lessons within a reported group.
QList<Placed> grid_lessons(const MasterGrid& grid) {
    QList<Placed> out;
    for (int r = 2; r < grid.row_count(); ++r) {
        for (int c = 1; c < grid.column_count(); ++c) {
            const auto lesson = split_lesson(grid.text(r, c));
            if (!lesson) continue;
            Placed p;
            p.row = r;
            p.col = c;
            p.day = grid.day_of_column(c);
            p.period = r - 1;
            p.class_name = grid.class_of_column(c);
            p.subject = lesson->subject;
            p.teacher = lesson->teacher;
            p.fixed = grid.is_fixed(r, c);
            out.append(p);
        }
    }
    return out;
}

// The positions of the week a condition refuses, by weekday and period.
class WeekCells {
  public:
    // One flag per period, day after day. With 8 periods, day 2 period 3 is at (2 - 1) * 8 + 3 - 1
    // = 10. Positions outside the week are ignored by set() and never refused by has().
    WeekCells(int days, int periods)
        : days_(days), periods_(periods), bits_(static_cast<size_t>(days * periods), 0) {}
    void set(int day, int period) {
        if (day >= 1 && day <= days_ && period >= 1 && period <= periods_) {
            bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)] = 1;
        }
    }
    bool has(int day, int period) const {
        return day >= 1 && day <= days_ && period >= 1 && period <= periods_ &&
               bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)];
    }

  private:
    int days_;
    int periods_;
    std::vector<char> bits_;
};

// The conditions on one subject merged into one. `first` and `last` are counts: lessons may lie
// only in the first or the last so many periods of the day.
struct SubjectLimits {
    int per_period = kNone;
    int per_day = kNone;
    bool once_a_day = false;
    int first = kNone;
    int last = kNone;
    QStringList refused_refs;
};

struct TeacherLimits {
    int first = kNone;
    int last = kNone;
    int per_day = kNone;
    QStringList refused_refs;
};

// Kept per class and subject. It has no daily or per-period count, because check_classes takes no
// such condition from the records.
struct ClassLimits {
    int first = kNone;
    int last = kNone;
    QStringList refused_refs;
};

// Holds references to the timetable and the store file, so both must outlive it. Findings pile up
// in out_, so one object is meant for a single run(): a second would report everything again.
class Checker {
  public:
    Checker(const OpenTimetable& tt, const StoreBatch& file)
        : tt_(tt),
          file_(file),
          grid_(tt.grid),
          periods_(tt.grid.periods()),
          classes_(tt.grid.class_count()),
          days_(tt.grid.days()),
          lessons_(grid_lessons(tt.grid)),
          part_time_(part_time_subjects(file)) {}

    // The order of the checks is the order of the reported lines. Rows for all subjects or all
    // teachers are expanded first, but class rows go in as stored, since check_classes handles
    // 所有科目 itself.
    ScheduleCheck run() {
        check_clashes();
        check_exclusions();
        check_assignments();
        const StoredConditions conditions = read_stored_conditions(file_);
        check_subjects(for_everyone(conditions.subject, kAllSubjects, false));
        check_teachers(for_everyone(conditions.teacher, kAllTeachers, true));
        check_classes(conditions.klass);
        return out_;
    }

  private:
    // A row of 所有科目 or 所有教师 stands for one row of each subject or teacher on the grid,
    // as the row's explanation says; a row keeping names apart binds each but its partner.
    QList<ConditionRecord> for_everyone(const QList<ConditionRecord>& records, const QString& all,
                                        bool by_teacher) const {
        // Names come from the lessons, in order of first appearance. A subject or teacher without
        // a lesson on the grid gets no row, and has nothing that could break one.
        QStringList names;
        for (const Placed& l : lessons_) {
            const QString& name = by_teacher ? l.teacher : l.subject;
            if (!names.contains(name)) names.append(name);
        }
        QList<ConditionRecord> out;
        for (const ConditionRecord& r : records) {
            if (r.who != all) {
                out.append(r);
                continue;
            }
            // The kinds whose reference is a partner's name rather than a number or a time.
            const bool pair = by_teacher ? r.kind == ConditionKind::TeachersApart
                                         : r.kind == ConditionKind::ApartInPeriod ||
                                               r.kind == ConditionKind::ApartOnSameDay;
            for (const QString& name : names) {
                // Paired with itself, a name would be held to a different rule: report_pairs takes
                // two equal names to mean that no two of its lessons may share a place.
                if (pair && name == r.reference) continue;
                ConditionRecord one = r;
                one.who = name;
                out.append(one);
            }
        }
        return out;
    }

    // "上午", "下午" or "晚上".
    QString day_part(int period) const {
        // With 4 morning and 3 afternoon periods, period 4 is 上午, 5 to 7 are 下午 and 8 is 晚上.
        const int morning = tt_.periods_per_day.morning_periods;
        const int afternoon = tt_.periods_per_day.afternoon_periods;
        if (period <= morning) return QStringLiteral("上午");
        if (period <= morning + afternoon) return QStringLiteral("下午");
        return QStringLiteral("晚上");
    }

    // What a 不排在 reference refuses: the weekday alone its whole day, the weekday and a part
    // of the day that part; a class reference may also name a period ("星期二第3节") or be
    // written as the class tab stores words ("星期二第上午节", "星期二第整天节").
    WeekCells refused_cells(const QStringList& references, bool class_forms) const {
        // Works backwards: for each position it builds the wordings that would refuse it and
        // compares them with the reference. A reference that matches none of them refuses nothing,
        // and several references add up. With 4 morning and 3 afternoon periods, "星期二下午" marks
        // periods 5 to 7 of that day.
        WeekCells cells(days_, periods_);
        for (const QString& ref : references) {
            for (int d = 1; d <= days_; ++d) {
                const QString day = weekday_name(d);
                for (int p = 1; p <= periods_; ++p) {
                    const QString part = day_part(p);
                    bool hit = ref == day || ref == day + part;
                    if (class_forms) {
                        // The forms with 第 count for class conditions alone; in a subject's or
                        // teacher's condition the same text refuses nothing.
                        const QString nth = day + u'第';
                        hit = hit || ref == nth + QString::number(p) + u'节' ||
                              ref == nth + part + u'节' || ref == nth + QStringLiteral("整天节");
                    }
                    if (hit) cells.set(d, p);
                }
            }
        }
        return cells;
    }

    QString where(int day, int period) const {
        return weekday_name(day) + u'第' + QString::number(period) + u'节';
    }

    // Gives for example "1班 星期二第3节 语文/T", with "(固定)" added for a fixed lesson.
    static QString describe(const Placed& l) {
        return l.class_name + u' ' + weekday_name(l.day) + u'第' + QString::number(l.period) +
               u'节' + u' ' + l.subject + u'/' + l.teacher +
               (l.fixed ? QStringLiteral("(固定)") : QString());
    }

    // Writes one line and picks its list. One lesson that is not fixed is enough for a violation,
    // so a clash of a fixed and a placed lesson is one, while a clash of two fixed lessons goes to
    // fixed_only. With no lessons involved the line counts as a violation.
    void report(const QString& label, const QString& what, const Group& involved) {
        QStringList parts;
        bool any_placed = involved.isEmpty();
        for (const Placed* l : involved) {
            parts.append(describe(*l));
            any_placed = any_placed || !l->fixed;
        }
        QString line = label + QStringLiteral(": ") + what;
        if (!parts.isEmpty()) line += QStringLiteral(" — ") + parts.join(QStringLiteral("; "));
        (any_placed ? out_.violations : out_.fixed_only).append(line);
    }

    // A number for each weekday and period, counted from 0 and the same for all classes: with 8
    // periods, day 3 period 1 is 16.
    int slot(const Placed& l) const { return (l.day - 1) * periods_ + l.period - 1; }

    // Lessons of one teacher that share a slot must lie in different columns, since a cell holds
    // one lesson. Each such group gives one line, however many classes are in it.
    void check_clashes() {
        std::map<std::pair<QString, int>, Group> by_teacher_slot;
        for (const Placed& l : lessons_) by_teacher_slot[{l.teacher, slot(l)}].append(&l);
        for (const auto& [key, group] : by_teacher_slot) {
            if (group.size() < 2) continue;
            const Placed& first = *group.first();
            report(check_label::kClash,
                   key.first + QStringLiteral(" 同时在 ") + QString::number(group.size()) +
                       QStringLiteral(" 个班上课, ") + where(first.day, first.period),
                   group);
        }
    }

    // Each stored record is "row,column" in grid coordinates. The position should show the
    // excluded text; a lesson there and any other text are reported under different labels.
    void check_exclusions() {
        const QString stored = file_.read(QStringLiteral("排除设置"), QStringLiteral("排除位置"));
        for (const QString& record : stored.split(u'|', Qt::SkipEmptyParts)) {
            const QStringList f = record.split(u',');
            bool ok_row = false, ok_col = false;
            const int row = f.value(0).toInt(&ok_row);
            const int col = f.value(1).toInt(&ok_col);
            // A position the grid does not have excludes nothing.
            if (f.size() != 2 || !ok_row || !ok_col || !grid_.is_data(row, col)) continue;
            const QString text = grid_.text(row, col);
            if (text == kExcludedText) continue;
            // Finds the copied lesson for this cell, because report() needs it to tell fixed from
            // placed.
            const auto held =
                std::find_if(lessons_.cbegin(), lessons_.cend(),
                             [&](const Placed& l) { return l.row == row && l.col == col; });
            const QString at =
                grid_.class_of_column(col) + u' ' + where(grid_.day_of_column(col), row - 1);
            if (held != lessons_.cend()) {
                report(check_label::kExcluded, at, {&*held});
            } else {
                // No lesson is passed on, so this goes to the violations. It covers an empty cell
                // as well as text that is not a lesson.
                report(check_label::kExclusionLost, at + QStringLiteral(" 显示 \"") + text + u'"',
                       {});
            }
        }
    }

    // Compares the lessons with the duties in two steps: first each lesson needs a regular duty
    // for its teacher, class and subject, then the lessons of a duty are counted. Having fewer
    // than the weekly number is not reported here.
    void check_assignments() {
        struct Total {
            int weekly = 0;
            bool regular = false;
            bool part_time = false;
        };
        std::map<QString, Total> duties;
        for (const QString& teacher : read_roster(file_)) {
            for (const Duty& d : read_duties(file_, teacher)) {
                // Entries with the same teacher, class and subject add up: two regular ones of 3
                // and 2 periods allow 5 lessons. Part-time periods are left out of the sum.
                Total& t = duties[key3(teacher, d.class_name, d.subject)];
                if (is_part_time(d, part_time_)) {
                    t.part_time = true;
                } else {
                    t.regular = true;
                    t.weekly += d.weekly;
                }
            }
        }
        std::map<QString, Group> by_duty;
        for (const Placed& l : lessons_) {
            const QString key = key3(l.teacher, l.class_name, l.subject);
            const auto it = duties.find(key);
            // A regular entry wins over a part-time one under the same key. Without a regular
            // entry the lesson is reported by itself and kept out of the weekly count.
            if (it == duties.end() || !it->second.regular) {
                const bool part_time = it != duties.end() && it->second.part_time;
                report(part_time ? check_label::kPartTime : check_label::kUnassigned,
                       l.teacher + u' ' + l.class_name + u' ' + l.subject, {&l});
                continue;
            }
            by_duty[key].append(&l);
        }
        for (const auto& [key, group] : by_duty) {
            // The key was found in `duties` when the group was made, so the lookup adds no new
            // entry.
            const int weekly = duties[key].weekly;
            if (group.size() <= weekly) continue;
            const Placed& l = *group.first();
            report(check_label::kOverWeekly,
                   l.teacher + u' ' + l.class_name + u' ' + l.subject + QStringLiteral(" 周课时 ") +
                       QString::number(weekly) + QStringLiteral(", 课表上 ") +
                       QString::number(group.size()) + QStringLiteral(" 节"),
                   group);
        }
    }

    // Reports every group larger than `limit`.
    template <typename Key>
    void report_over(const std::map<Key, Group>& groups, int limit, const QString& label,
                     const QString& what) {
        // A group of exactly `limit` lessons passes. A larger one gives a single line naming all
        // its lessons, not just the surplus, because nothing tells which of them is the one too
        // many.
        for (const auto& [key, group] : groups) {
            if (group.size() <= limit) continue;
            report(label,
                   what + QStringLiteral(", 有 ") + QString::number(group.size()) +
                       QStringLiteral(" 节"),
                   group);
        }
    }

    void report_outside(const Placed& l, int first, int last, const QString& first_label,
                        const QString& last_label, const QString& who) {
        // With 8 periods, `first` 3 reports a lesson in period 4 or later, and `last` 2 one in
        // period 6 or earlier (8 - 2 = 6). The two tests are independent, so a lesson can be
        // reported for both.
        if (first != kNone && l.period > first) {
            report(
                first_label,
                who + QStringLiteral(" 只排前 ") + QString::number(first) + QStringLiteral(" 节"),
                {&l});
        }
        if (last != kNone && l.period <= periods_ - last) {
            report(last_label,
                   who + QStringLiteral(" 只排后 ") + QString::number(last) + QStringLiteral(" 节"),
                   {&l});
        }
    }

    // Pairs kept apart: every place (a period of a weekday, a class's day) holding lessons of
    // both is reported once.
    template <typename PlaceOf>
    void report_pairs(const std::set<std::pair<QString, QString>>& pairs, PlaceOf place_of,
                      bool by_teacher, const QString& label) {
        // Sorts the lessons of each pair by place, one group for each name. If both names are the
        // same, just the first group is filled and two lessons in one place break the rule;
        // otherwise one lesson of each is enough.
        for (const auto& [a, b] : pairs) {
            std::map<int, std::pair<Group, Group>> places;
            for (const Placed& l : lessons_) {
                const QString& name = by_teacher ? l.teacher : l.subject;
                if (name == a) places[place_of(l)].first.append(&l);
                if (name == b && a != b) places[place_of(l)].second.append(&l);
            }
            for (const auto& [place, both] : places) {
                const bool broken = a == b ? both.first.size() > 1
                                           : !both.first.isEmpty() && !both.second.isEmpty();
                if (!broken) continue;
                report(label, a + u'/' + b, both.first + both.second);
            }
        }
    }

    // Puts a pair in a fixed order, so that "A apart from B" and "B apart from A" become one entry
    // in the set and are reported once.
    static std::pair<QString, QString> ordered(const QString& a, const QString& b) {
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }

    // Merges all records into one set of limits per subject before looking at any lesson, so a
    // condition stored twice is not reported twice. Pairs are collected separately, as they
    // concern two subjects at once.
    void check_subjects(const QList<ConditionRecord>& records) {
        std::map<QString, SubjectLimits> limits;
        std::set<std::pair<QString, QString>> apart_in_period, apart_in_day;
        for (const ConditionRecord& r : records) {
            SubjectLimits& s = limits[r.who];
            // Read for every record but used only by the kinds whose reference is a number; the
            // others take the reference as text or ignore it.
            const int n = text_to_int(r.reference);
            switch (r.kind) {
                case ConditionKind::MaxPerPeriod:
                    s.per_period = std::min(s.per_period, n);
                    break;
                case ConditionKind::MaxPerDay:
                    s.per_day = std::min(s.per_day, n);
                    break;
                case ConditionKind::NotConsecutive:
                    s.once_a_day = true;
                    break;
                case ConditionKind::Before:
                    s.first = std::min(s.first, n);
                    break;
                case ConditionKind::After:
                    s.last = std::min(s.last, n);
                    break;
                case ConditionKind::RefusedAt:
                    s.refused_refs.append(r.reference);
                    break;
                case ConditionKind::ApartInPeriod:
                    apart_in_period.insert(ordered(r.who, r.reference));
                    break;
                case ConditionKind::ApartOnSameDay:
                    apart_in_day.insert(ordered(r.who, r.reference));
                    break;
                // Nothing is checked for a subject under these kinds. Naming them instead of using
                // a default lets a compiler point out a kind added later.
                case ConditionKind::TeachersApart:
                case ConditionKind::TeachersTogether:
                case ConditionKind::FixedAt:
                case ConditionKind::Unknown:
                    break;
            }
        }
        for (const auto& [subject, s] : limits) {
            // per_slot gathers a time across all classes, per_class_day a grid column, which is
            // one class on one day. So "at most 2 per period" is broken by three classes having
            // the subject at the same time, and a daily limit by one class alone.
            std::map<int, Group> per_slot, per_class_day;
            const WeekCells refused = refused_cells(s.refused_refs, false);
            for (const Placed& l : lessons_) {
                if (l.subject != subject) continue;
                per_slot[slot(l)].append(&l);
                per_class_day[l.col].append(&l);
                report_outside(l, s.first, s.last, check_label::kSubjectFirst,
                               check_label::kSubjectLast, subject);
                // The line lists all the refused references of the subject, not just the one that
                // matched, since the cells no longer know where they came from.
                if (refused.has(l.day, l.period)) {
                    report(check_label::kSubjectRefused,
                           subject + QStringLiteral(" 不排在 ") + s.refused_refs.join(u','), {&l});
                }
            }
            if (s.per_period != kNone) {
                report_over(
                    per_slot, s.per_period, check_label::kSubjectPerPeriod,
                    subject + QStringLiteral(" 一节课不超过 ") + QString::number(s.per_period));
            }
            // 不连排 is a daily limit of one; the tighter of the two is reported.
            if (s.once_a_day && s.per_day > 1) {
                // per_day is above 1 also when unset, because kNone is the largest int. A stored
                // limit of 1 or less takes the branch below and is reported as the daily limit.
                report_over(per_class_day, 1, check_label::kSubjectOnceADay,
                            subject + QStringLiteral(" 不连排"));
            } else if (s.per_day != kNone) {
                report_over(per_class_day, s.per_day, check_label::kSubjectPerDay,
                            subject + QStringLiteral(" 一天不超过 ") + QString::number(s.per_day));
            }
        }
        // Pairs need lessons of two subjects, so they are checked once after the loop. In a period
        // means the same time in any classes; on a day means the same column, so one class.
        report_pairs(
            apart_in_period, [&](const Placed& l) { return slot(l); }, false,
            check_label::kSubjectApartInPeriod);
        report_pairs(
            apart_in_day, [](const Placed& l) { return l.col; }, false,
            check_label::kSubjectApartInDay);
    }

    // Works as check_subjects does, but a teacher's day is counted by weekday over all classes,
    // not by column: two lessons in 1班 and two in 2班 on one day make four.
    void check_teachers(const QList<ConditionRecord>& records) {
        std::map<QString, TeacherLimits> limits;
        std::set<std::pair<QString, QString>> apart;
        for (const ConditionRecord& r : records) {
            TeacherLimits& t = limits[r.who];
            const int n = text_to_int(r.reference);
            switch (r.kind) {
                case ConditionKind::Before:
                    t.first = std::min(t.first, n);
                    break;
                case ConditionKind::After:
                    t.last = std::min(t.last, n);
                    break;
                case ConditionKind::MaxPerDay:
                    t.per_day = std::min(t.per_day, n);
                    break;
                case ConditionKind::RefusedAt:
                    t.refused_refs.append(r.reference);
                    break;
                case ConditionKind::TeachersApart:
                    apart.insert(ordered(r.who, r.reference));
                    break;
                case ConditionKind::MaxPerPeriod:
                case ConditionKind::NotConsecutive:
                case ConditionKind::ApartOnSameDay:
                case ConditionKind::ApartInPeriod:
                case ConditionKind::TeachersTogether:
                case ConditionKind::FixedAt:
                case ConditionKind::Unknown:
                    break;
            }
        }
        for (const auto& [teacher, t] : limits) {
            std::map<int, Group> per_day;
            const WeekCells refused = refused_cells(t.refused_refs, false);
            for (const Placed& l : lessons_) {
                if (l.teacher != teacher) continue;
                per_day[l.day].append(&l);
                report_outside(l, t.first, t.last, check_label::kTeacherFirst,
                               check_label::kTeacherLast, teacher);
                if (refused.has(l.day, l.period)) {
                    report(check_label::kTeacherRefused,
                           teacher + QStringLiteral(" 不排在 ") + t.refused_refs.join(u','), {&l});
                }
            }
            // A teacher's first lesson of a day is always allowed.
            if (t.per_day != kNone) {
                // A stored 0 is counted as 1, so a single lesson passes and two are reported. The
                // message still shows the stored number.
                report_over(per_day, std::max(t.per_day, 1), check_label::kTeacherPerDay,
                            teacher + QStringLiteral(" 一天不超过 ") + QString::number(t.per_day));
            }
        }
        // Teachers are kept apart by time, whichever classes they are in.
        report_pairs(
            apart, [&](const Placed& l) { return slot(l); }, true, check_label::kTeacherApart);
    }

    void check_classes(const QList<ConditionRecord>& records) {
        // Class, then subject ("所有科目" for every subject of the class).
        std::map<std::pair<QString, QString>, ClassLimits> limits;
        // Set aside because they ask for a lesson in a place rather than limit the lessons there
        // are; they are checked after the limits.
        QList<ConditionRecord> fixed_positions;
        for (const ConditionRecord& r : records) {
            // `who` is the class and the subject, split at the first blank, so later blanks belong
            // to the subject. A record without a blank or with nothing after it is passed over.
            const qsizetype blank = r.who.indexOf(u' ');
            if (blank < 0) continue;
            const QString class_name = r.who.left(blank);
            const QString subject = r.who.mid(blank + 1);
            if (subject.isEmpty()) continue;
            if (r.kind == ConditionKind::FixedAt) {
                fixed_positions.append(r);
                continue;
            }
            // A row for the whole class and a row for one subject stay separate entries. A lesson
            // that breaks both is reported under each.
            ClassLimits& c = limits[{class_name, subject}];
            const int n = text_to_int(r.reference);
            switch (r.kind) {
                case ConditionKind::RefusedAt:
                    c.refused_refs.append(r.reference);
                    break;
                case ConditionKind::Before:
                    c.first = std::min(c.first, n);
                    break;
                case ConditionKind::After:
                    c.last = std::min(c.last, n);
                    break;
                case ConditionKind::FixedAt:  // taken above
                case ConditionKind::MaxPerPeriod:
                case ConditionKind::MaxPerDay:
                case ConditionKind::NotConsecutive:
                case ConditionKind::ApartOnSameDay:
                case ConditionKind::ApartInPeriod:
                case ConditionKind::TeachersApart:
                case ConditionKind::TeachersTogether:
                case ConditionKind::Unknown:
                    break;
            }
        }
        for (const auto& [who, c] : limits) {
            const WeekCells refused = refused_cells(c.refused_refs, true);
            const QString label = who.first + u' ' + who.second;
            for (const Placed& l : lessons_) {
                if (l.class_name != who.first) continue;
                // Here 所有科目 works as a wildcard. That is enough because class limits judge one
                // lesson at a time and count nothing per subject.
                if (who.second != kAllSubjects && l.subject != who.second) continue;
                report_outside(l, c.first, c.last, check_label::kClassFirst,
                               check_label::kClassLast, label);
                if (refused.has(l.day, l.period)) {
                    report(check_label::kClassRefused,
                           label + QStringLiteral(" 不排在 ") + c.refused_refs.join(u','), {&l});
                }
            }
        }
        for (const ConditionRecord& r : fixed_positions) check_fixed_position(r);
    }

    // A class's 指定排在 with a period is on the grid, fixed, unless its position is excluded,
    // holds another fixed lesson, or its teacher has a fixed lesson elsewhere at that time.
    void check_fixed_position(const ConditionRecord& r) {
        // "星期二第3节" gives the weekday before 第 and period 3 after it. A reference without 第, with
        // words such as 上午 in place of the number, or with a period outside the day is not
        // checked.
        const qsizetype at = r.reference.indexOf(u'第');
        if (at < 0) return;
        QString number = r.reference.mid(at + 1);
        number.remove(u'节');
        bool ok = false;
        const int period = number.toInt(&ok);
        if (!ok || period < 1 || period > periods_) return;
        // Day 7 is what remains when none of the first six weekday names matches. On a grid with
        // fewer days the check then ends at the next test.
        int day = 7;
        for (int d = 1; d <= 6; ++d) {
            if (r.reference.left(at) == weekday_name(d)) day = d;
        }
        if (day > days_) return;
        const qsizetype blank = r.who.indexOf(u' ');
        const QString class_name = r.who.left(blank);
        const QString subject = r.who.mid(blank + 1);
        int column = 0;
        for (int k = 1; k <= classes_ && column == 0; ++k) {
            // The first classes_ columns are day 1 and show each class's place in a day. With 10
            // classes, the third class on day 2 is column (2 - 1) * 10 + 3 = 13. Column 0 means
            // the class was not found.
            if (grid_.class_of_column(k) == class_name) column = (day - 1) * classes_ + k;
        }
        if (column == 0) return;
        // The teacher is the roster's first with an entry of four fields for the class and the
        // subject as written.
        QString teacher;
        for (const QString& name : read_roster(file_)) {
            for (const Duty& d : read_duties(file_, name)) {
                // Compares the raw subject, so a condition for 语文 does not match an entry stored
                // as 语文(兼).
                if (d.fields == 4 && d.class_name == class_name && d.raw_subject == subject) {
                    teacher = name;
                    break;
                }
            }
            // The inner break leaves just the teacher's duties; this one ends the search of the
            // roster, so the first match stands.
            if (!teacher.isEmpty()) break;
        }
        if (teacher.isEmpty()) return;
        const int row = period + 1;
        const QString text = grid_.text(row, column);
        // The first return is the condition met: the right lesson, and fixed. Those after it are
        // the accepted excuses. The right lesson that is not fixed falls through and is reported,
        // unless the teacher has a fixed lesson at that time.
        if (text == lesson_text(subject, teacher) && grid_.is_fixed(row, column)) return;
        if (text == kExcludedText) return;
        // A fixed cell is an excuse only if it holds a lesson.
        if (grid_.is_fixed(row, column) && split_lesson(text)) return;
        for (const Placed& l : lessons_) {
            // The teacher is already bound at this time by a fixed lesson, in whatever class.
            if (l.fixed && l.teacher == teacher && l.day == day && l.period == period) return;
        }
        // No lesson is passed on, so the line is a violation even if the teacher's other lessons
        // are all fixed. The cell's separator is shown as "/" to match the other lines.
        report(check_label::kClassFixed,
               r.who + QStringLiteral(" 指定排在 ") + r.reference + QStringLiteral(" (") + teacher +
                   QStringLiteral("), 该处为 \"") +
                   QString(text).replace(kLessonSeparator, QStringLiteral("/")) + u'"',
               {});
    }

    const OpenTimetable& tt_;
    const StoreBatch& file_;
    const MasterGrid& grid_;
    const int periods_;
    const int classes_;
    const int days_;
    // Groups hold pointers into this list. It is const because adding or removing a lesson could
    // move the others and leave those pointers dangling.
    const QList<Placed> lessons_;
    const QSet<QString> part_time_;
    ScheduleCheck out_;
};

}  // namespace

// A new Checker for each call, so findings of an earlier check never mix in.
ScheduleCheck check_schedule_in_detail(const OpenTimetable& tt, const StoreBatch& file) {
    return Checker(tt, file).run();
}

// Leaves out the findings made up of fixed lessons alone; an empty result does not mean there were
// none of those.
QStringList check_schedule(const OpenTimetable& tt, const StoreBatch& file) {
    return check_schedule_in_detail(tt, file).violations;
}

// One line, for example "T 1班 语文: weekly 5, placed 3, fixed 1, unplaced 1".
QString AssignmentTally::text() const {
    return teacher + u' ' + class_name + u' ' + subject + QStringLiteral(": weekly ") +
           QString::number(weekly) + (part_time ? QStringLiteral(" (part-time)") : QString()) +
           QStringLiteral(", placed ") + QString::number(placed) + QStringLiteral(", fixed ") +
           QString::number(fixed) + QStringLiteral(", unplaced ") + QString::number(unplaced);
}

// Goes through the duties, the grid and the lesson list in that order, adding to one entry per
// teacher, class and subject. A lesson without a duty still gets an entry, with weekly 0, after
// those of the duties.
QList<AssignmentTally> tally_assignments(const OpenTimetable& tt, const StoreBatch& file) {
    QList<AssignmentTally> out;
    // Maps a key to a position in `out`, not to an address, because appending can move the
    // entries.
    QHash<QString, qsizetype> index;
    // Finds or makes the entry. The returned reference holds until the next call, which may append
    // and move the list, so finish with one entry before asking for another.
    auto entry = [&](const QString& teacher, const QString& class_name,
                     const QString& subject) -> AssignmentTally& {
        const QString key = key3(teacher, class_name, subject);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            // The size before the append is the position the new entry will get.
            it = index.insert(key, out.size());
            out.append(AssignmentTally{teacher, class_name, subject});
        }
        return out[it.value()];
    };
    const QSet<QString> part_time = part_time_subjects(file);
    for (const QString& teacher : read_roster(file)) {
        for (const Duty& d : read_duties(file, teacher)) {
            AssignmentTally& t = entry(teacher, d.class_name, d.subject);
            // Part-time periods are counted here too, unlike in check_assignments, and one
            // part-time entry marks the whole tally as part-time.
            t.weekly += d.weekly;
            t.part_time = t.part_time || is_part_time(d, part_time);
        }
    }
    for (const Placed& l : grid_lessons(tt.grid)) {
        AssignmentTally& t = entry(l.teacher, l.class_name, l.subject);
        // A lesson counts as fixed or as placed, never both, so the two can be added up.
        ++(l.fixed ? t.fixed : t.placed);
    }
    for (const LessonEntry& e : tt.lesson_list) {
        // One list entry can hold several items for its teacher, separated by commas. Each adds
        // its own number of periods, and an item that does not parse adds nothing.
        for (const QString& item : e.subject.split(u',', Qt::SkipEmptyParts)) {
            const auto parsed = AssignmentEntry::parse(item);
            if (!parsed) continue;
            entry(e.teacher, parsed->class_name, parsed->subject).unplaced +=
                parsed->period_count();
        }
    }
    return out;
}

}  // namespace qinghe::test
