// What the conditions window says about a condition while it is composed or picked: the
// reference choices of each kind, the explanation sentences and the summary tip of a grid.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "scheduling/condition_records.h"

namespace qinghe {

// The 28 weekday references: each weekday alone, then with 上午, 下午 and 晚上.
QStringList weekday_period_choices();

// What the reference box offers for a kind, and the unit label beside it.
struct ReferenceChoices {
    QStringList items;
    bool unit_shown = true;  // the subject page's 节 label
    QString unit_text;       // the teacher page's label text
};

// `subjects` and `teachers` are the who box's items without 所有科目 / 所有教师.
ReferenceChoices subject_reference_choices(ConditionKind kind, const QStringList& subjects);
ReferenceChoices teacher_reference_choices(ConditionKind kind, const QStringList& teachers);

// The full sentence for a composed condition; nothing for a kind the page does not know.
std::optional<QString> explain_subject_condition(const QString& subject, ConditionKind kind,
                                                 const QString& reference);
std::optional<QString> explain_teacher_condition(const QString& teacher, ConditionKind kind,
                                                 const QString& reference);

// The short hint shown while the who or the reference is still missing.
QString subject_kind_hint(const QString& subject, ConditionKind kind);
QString teacher_kind_hint(const QString& teacher, ConditionKind kind);

// The balloon summary of the subject (label 科目) or teacher (label 老师) grid: every distinct
// condition, with the names that share the selected row's condition listed under it.
QString summarize_conditions_tip(const QList<ConditionRecord>& rows, int selected,
                                 const QString& label);
// The same for the class grid, naming the classes.
QString summarize_class_conditions_tip(const QList<ConditionRecord>& rows, int selected);

}  // namespace qinghe
