#include "scheduling/daily_limit_check.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/prompts.h"
#include "scheduling/condition_records.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

namespace {

struct DailyLimit {
    QString subject;
    int limit = 0;
};

struct ApartPair {
    QString subject;
    QString partner;
};

struct CheckRules {
    QList<DailyLimit> limits;
    QList<ApartPair> pairs;  // both directions of each condition, in stored order
};

CheckRules read_rules(const StoreBatch& file) {
    CheckRules rules;
    for (const ConditionRecord& r :
         read_stored_conditions(file, condition_keys::kRuleRecordFields).subject) {
        switch (r.kind) {
            case ConditionKind::ApartOnSameDay:
                rules.pairs.append({r.who, r.reference});
                rules.pairs.append({r.reference, r.who});
                break;
            case ConditionKind::MaxPerDay:
                // A reference that is no number limits to 0.
                rules.limits.append({r.who, text_to_int(r.reference)});
                break;
            // The check looks at a class day's count and its same-day partners only.
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::Before:
            case ConditionKind::After:
            case ConditionKind::NotConsecutive:
            case ConditionKind::RefusedAt:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
    }
    return rules;
}

// Every daily maximum of the subject holds at once, so one that the count exceeds is enough.
bool exceeds_a_limit(const CheckRules& rules, const QString& subject, int count) {
    for (const DailyLimit& l : rules.limits) {
        if (l.subject == subject && l.limit < count) return true;
    }
    return false;
}

// Every subject the scheduler keeps off the day of `subject`: a subject paired twice is kept
// apart from both, so the check must not stop at its first pair.
QStringList apart_partners(const CheckRules& rules, const QString& subject) {
    QStringList partners;
    for (const ApartPair& p : rules.pairs) {
        if (p.subject == subject && !partners.contains(p.partner)) partners.append(p.partner);
    }
    return partners;
}

// The subject of a lesson cell: the text before the first separator. A cell without one holds
// no lesson, but still tallies under its whole text.
QString tally_subject(const QString& text) {
    const qsizetype at = text.indexOf(kLessonSeparator);
    return at < 0 ? text : text.left(at);
}

// Marks the lessons of `subject` in the column; true when any was marked. A cell matches only
// when its subject is the whole name, so 数学 never marks 应用数学.
bool mark_subject(MasterGrid& grid, int col, const QString& subject) {
    bool marked = false;
    for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
        const QString text = grid.text(r, col);
        const qsizetype at = text.indexOf(kLessonSeparator);
        if (at < 0 || QStringView(text).left(at) != subject) continue;
        grid.set_text_colour(r, col, grid_colour::red);
        marked = true;
    }
    return marked;
}

}  // namespace

bool check_daily_subject_limits(OpenTimetable& tt, const StoreBatch& file) {
    MasterGrid& grid = tt.grid;
    if (grid.transposed()) return false;

    bool marked = false;
    {
        // The red texts show at once, before the message over them.
        const auto hold = grid.hold_changes();
        for (int r = 0; r < grid.row_count(); ++r) {
            for (int c = 0; c < grid.column_count(); ++c)
                grid.set_text_colour(r, c, grid_colour::black);
        }

        const CheckRules rules = read_rules(file);
        for (int c = 1; c < grid.column_count(); ++c) {
            QStringList subjects;
            QList<int> counts;
            for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
                const QString text = grid.text(r, c);
                if (text.isEmpty() || text == kExcludedText) continue;
                const QString subject = tally_subject(text);
                const qsizetype i = subjects.indexOf(subject);
                if (i >= 0) {
                    ++counts[i];
                } else {
                    subjects.append(subject);
                    counts.append(1);
                }
            }
            for (qsizetype i = 0; i < subjects.size(); ++i) {
                if (counts[i] > 1) {
                    if (exceeds_a_limit(rules, subjects[i], counts[i])) {
                        marked = mark_subject(grid, c, subjects[i]) || marked;
                    }
                } else {
                    for (const QString& partner : apart_partners(rules, subjects[i])) {
                        marked = mark_subject(grid, c, partner) || marked;
                    }
                }
            }
        }
    }

    prompts().information(marked
                              ? QStringLiteral("检查完毕，一天内节数超过设置值的课程为红色字体。")
                              : QStringLiteral("检查完毕，一天内没有超过设置值的课程。"),
                          QString());
    return marked;
}

}  // namespace qinghe
