// The scheduler's condition tables: what each subject, teacher and class may and may not take.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

#include "scheduling/condition_records.h"
#include "timetable/condition_meaning.h"

namespace qinghe {

inline constexpr int kNoLimit = std::numeric_limits<int>::max();

// The weekday and period of a class 指定排在 reference ("星期二第3节"); nothing for a reference
// without a period number.
struct WeekPosition {
    int day = 0;
    int period = 0;
};
std::optional<WeekPosition> parse_fixed_position(const QString& reference);

// Every condition of a kind holds: numeric limits take the tightest, lists take all.
struct SubjectRules {
    int max_per_period = kNoLimit;  // 一节课不超过
    int max_per_day = kNoLimit;     // 一天不超过
    bool once_a_day = false;        // 不连排
    int first_periods = kNoLimit;   // 排在前
    int last_periods = kNoLimit;    // 排在后
    QList<int> period_partners;     // 同节课内错开
    QList<int> day_partners;        // 同一班一天内错开
    WeekMask refused;               // 不排在
};

struct TeacherRules {
    int first_periods = kNoLimit;  // 排在前
    int last_periods = kNoLimit;   // 排在后
    int max_per_day = kNoLimit;    // 一天不超过
    QList<int> partners;           // 尽量错开
    WeekMask refused;              // 不排在
};

struct ClassRules {
    int first_periods = kNoLimit;  // 排在前
    int last_periods = kNoLimit;   // 排在后
    WeekMask refused;              // 不排在
    void add(const ClassRules& other);
};

// Names to small integers, so the scheduler's tables are arrays.
class NameIds {
  public:
    int id(const QString& name);
    int find(const QString& name) const { return ids_.value(name, -1); }
    int size() const { return static_cast<int>(names_.size()); }
    const QString& name(int id) const { return names_[id]; }

  private:
    QHash<QString, int> ids_;
    QStringList names_;
};

struct ConditionTables {
    std::vector<SubjectRules> subjects;  // by subject id
    std::vector<TeacherRules> teachers;  // by teacher id
    // Class rules by class name, then by subject (condition_keys::kAllSubjects for
    // every subject).
    QHash<QString, QHash<QString, ClassRules>> classes;
    // The class 指定排在 conditions, in stored order.
    QList<ConditionRecord> fixed_positions;

    // The rows of 所有科目 and 所有教师: they bind every subject and teacher, the names that
    // get ids after the tables were built too.
    QList<ConditionMeaning> every_subject_rows;
    QList<ConditionMeaning> every_teacher_rows;

    // A class's rules for a subject, its own and those for every subject together.
    ClassRules class_rules(const QString& class_name, const QString& subject) const;
    // Sizes the tables for every id given so far; a name new to them takes the rows that bind
    // every subject or teacher.
    void cover(const NameIds& subject_ids, const NameIds& teacher_ids);
};

// Builds the tables from the rows as every road reads them (read_condition_meanings), so a
// row of 所有科目 or 所有教师 binds each subject or teacher; unknown names get ids of their own.
ConditionTables build_condition_tables(const StoredConditions& conditions, const WeekFrame& frame,
                                       NameIds& subjects, NameIds& teachers);

}  // namespace qinghe
