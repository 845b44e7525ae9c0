// The tests that decide whether a picked cell and another cell of its class may exchange lessons.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "scheduling/condition_records.h"
#include "store/item_store.h"
#include "timetable/condition_judgement.h"
#include "timetable/condition_kind.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {

// A condition as the swap tests read it: only records flagged "是", in stored order. Several
// entries of one kind for one subject, teacher or class all bind.
struct SwapConditionEntry {
    QString teacher;
    QString subject;
    QString reference;
    QString class_name;
    ConditionKind kind = ConditionKind::Unknown;
    int number = 0;
};
struct SwapConditions {
    QList<SwapConditionEntry> subjects;  // from 科目条件
    QList<SwapConditionEntry> teachers;  // from 教师条件
    QList<SwapConditionEntry> classes;   // from 班级条件
    // Every flagged row as every road reads it: what judges a lesson placed from the 缓冲区.
    ConditionMeanings flagged;
    // The flagged rows the tests of the entries above do not judge (不连排, a teacher's 排在前
    // and 排在后, the partner's side of a pair of 所有科目 or 所有教师): an exchange that passes
    // those tests is still refused when it leaves one of its lessons breaking one of these.
    ConditionMeanings beyond_tests;
};
// Paired kinds (同一班一天内错开, 同节课内错开, 尽量错开) give an entry for each side, the
// reversed one right after its row. Teacher kinds other than 不排在, 一天不超过 and 尽量错开, and
// class rows whose who has no blank, give no entry (the flagged meanings still hold them).
// `frame` is the week the positions of the rows are read on.
SwapConditions swap_conditions_from(const StoredConditions& stored, const WeekFrame& frame);
// Reads 条件设置 of the timetable file; empty lists when it is missing or unreadable.
SwapConditions read_swap_conditions(const StoreDocument& timetable, const WeekFrame& frame);

// What the tests read of the board: the grid in its default layout, the day parts and the days.
struct SwapBoard {
    const MasterGrid& grid;
    PeriodsOfDay periods;
    int days_per_week = 0;  // 0 counts as 5
};
// Nothing when the picked cell and the target cell (a cell of the picked cell's class) may
// exchange their contents; otherwise the reason of the first test that refuses (may be empty).
// Every condition binds both lessons, so the verdict is the same whichever of the two cells is
// the picked one; only the reason shown may differ. Positions outside the data cells have
// nothing to test and are allowed.
std::optional<QString> swap_refusal(const SwapBoard& board, const SwapConditions& conditions,
                                    GridPos picked, GridPos target);

// Every flagged row binds, not only the first of its kind: the entries of `kind` whose subject is
// `subject` (or, with `all_subjects`, 所有科目) are tried in stored order, and the first one
// `refuses` holds for is returned, so a refusal names the row that refuses; nullptr when none.
template <typename Refuses>
const SwapConditionEntry* refusing_subject_entry(const QList<SwapConditionEntry>& subjects,
                                                 ConditionKind kind, QStringView subject,
                                                 bool all_subjects, Refuses&& refuses) {
    for (const SwapConditionEntry& e : subjects) {
        if (e.kind != kind) continue;
        if (e.subject != subject && !(all_subjects && e.subject == condition_keys::kAllSubjects &&
                                      e.reference != subject)) {
            continue;
        }
        if (refuses(e)) return &e;
    }
    return nullptr;
}
// The same for the entries of a teacher, or of 所有教师.
template <typename Refuses>
const SwapConditionEntry* refusing_teacher_entry(const QList<SwapConditionEntry>& teachers,
                                                 ConditionKind kind, QStringView teacher,
                                                 Refuses&& refuses) {
    for (const SwapConditionEntry& e : teachers) {
        if (e.kind != kind) continue;
        // A row of 所有教师 binds every teacher but the one it keeps the others apart from.
        if (e.teacher != teacher &&
            !(e.teacher == condition_keys::kAllTeachers && e.reference != teacher)) {
            continue;
        }
        if (refuses(e)) return &e;
    }
    return nullptr;
}

// The 排在前 / 排在后 test of a subject at a period: each entry of `kind` for the subject or for
// 所有科目 gives an N; 排在前 refuses a period after N, 排在后 (base = periods per day) one of
// the first base - N periods. True when one refuses, with the reason naming its N.
bool check_order_conditions_for_swap(const QList<SwapConditionEntry>& subjects, QStringView subject,
                                     ConditionKind kind, int base, int period, QString& reason);
// The 一节课不超过 test of a subject moving into `row`: each entry of `kind` for the subject or
// for 所有科目 gives an N; refused when N or more lessons of the subject already lie in that row of
// the weekday block of `column` (`classes_per_day` columns). True when refused, with the reason
// naming the N of the first entry that refuses.
bool check_period_limit_for_swap(const MasterGrid& grid, const QList<SwapConditionEntry>& subjects,
                                 QStringView subject, ConditionKind kind, int row, int column,
                                 int classes_per_day, QString& reason);

}  // namespace qinghe
