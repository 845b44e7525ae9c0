#include "scheduling/daily_limit_check.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/prompts.h"
#include "scheduling/condition_records.h"
#include "store/item_store.h"
#include "timetable/condition_meaning.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

namespace {

// The rows the check reads, flagged or not, as every road reads them: a row of 所有科目 limits
// or pairs every subject.
QList<ConditionMeaning> read_rules(const StoreBatch& file) {
    QList<ConditionMeaning> rules;
    const StoredConditions stored = read_stored_conditions(file, condition_keys::kRuleRecordFields);
    StoredConditions subject_rows;
    subject_rows.subject = stored.subject;
    for (const ConditionMeaning& r :
         read_condition_meanings(subject_rows, WeekFrame{}, WhichRows::All).rows) {
        switch (r.kind) {
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::MaxPerDay:
                rules.append(r);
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
// A reference that is no number limits to 0.
bool exceeds_a_limit(const QList<ConditionMeaning>& rules, const QString& subject, int count) {
    for (const ConditionMeaning& r : rules) {
        if (r.kind == ConditionKind::MaxPerDay && r.binds_name(subject) && r.number < count) {
            return true;
        }
    }
    return false;
}

// Whether the scheduler keeps the two subjects off one class day: a subject paired twice is
// kept apart from both, so the check must not stop at its first pair.
bool kept_apart(const QList<ConditionMeaning>& rules, const QString& a, const QString& b) {
    for (const ConditionMeaning& r : rules) {
        if (r.kind == ConditionKind::ApartOnSameDay && r.keeps_apart(a, b)) return true;
    }
    return false;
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

        const QList<ConditionMeaning> rules = read_rules(file);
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
                    // Two subjects kept apart that both come more than once meet on this day as
                    // surely as two that come once; a partner that comes once marks this one
                    // from its own side.
                    for (qsizetype j = 0; j < subjects.size(); ++j) {
                        if (counts[j] > 1 && kept_apart(rules, subjects[i], subjects[j])) {
                            marked = mark_subject(grid, c, subjects[j]) || marked;
                        }
                    }
                } else {
                    for (const QString& partner : subjects) {
                        if (kept_apart(rules, subjects[i], partner)) {
                            marked = mark_subject(grid, c, partner) || marked;
                        }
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
