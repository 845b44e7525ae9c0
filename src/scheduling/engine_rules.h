// The scheduler's condition tables: what each subject, teacher and class may and may not take.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

#include "scheduling/condition_records.h"

namespace qinghe {

inline constexpr int kNoLimit = std::numeric_limits<int>::max();

// The week's positions a condition refuses, by weekday (1..days) and period (1..periods).
class WeekMask {
  public:
    WeekMask() = default;
    WeekMask(int days, int periods) : days_(days), periods_(periods) {}
    bool refuses(int day, int period) const {
        return !bits_.empty() && bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)];
    }
    void refuse(int day, int period);
    void add(const WeekMask& other);
    bool empty() const { return bits_.empty(); }

  private:
    int days_ = 0;
    int periods_ = 0;
    std::vector<char> bits_;
};

// How the week is cut into days and parts of the day, for reading weekday references.
struct WeekFrame {
    int days = 0;
    int periods = 0;
    int morning = 0;
    int afternoon = 0;
    // "上午", "下午" or "晚上" for a period.
    QString day_part(int period) const;
};

// 1 for "星期一" .. 6 for "星期六"; 7 for anything else, "星期日" included.
int weekday_number(const QString& text);

// Adds what a subject's or teacher's 不排在 reference refuses: a bare weekday the whole day, a
// weekday and a day part that part.
void add_weekday_refusal(WeekMask& mask, const WeekFrame& frame, const QString& reference);
// Adds what a class's 不排在 reference refuses: a weekday, a weekday with "第" N "节", or a
// weekday with a day part, written either plainly or as the class tab stores it ("第上午节",
// "第整天节").
void add_class_refusal(WeekMask& mask, const WeekFrame& frame, const QString& reference);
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

    // A class's rules for a subject, its own and those for every subject together.
    ClassRules class_rules(const QString& class_name, const QString& subject) const;
};

// Builds the tables; unknown names get ids of their own.
ConditionTables build_condition_tables(const StoredConditions& conditions, const WeekFrame& frame,
                                       NameIds& subjects, NameIds& teachers);

}  // namespace qinghe
