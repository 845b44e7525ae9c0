// What a stored condition row means, read once for every road that places or judges a lesson.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

#include "timetable/condition_kind.h"
#include "timetable/stored_conditions.h"

namespace qinghe {

// The week's positions a condition refuses, by weekday (1..days) and period (1..periods).
class WeekMask {
  public:
    WeekMask() = default;
    WeekMask(int days, int periods) : days_(days), periods_(periods) {}
    bool refuses(int day, int period) const {
        return !bits_.empty() && day >= 1 && day <= days_ && period >= 1 && period <= periods_ &&
               bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)];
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

// 排在前 N keeps a lesson in the first N periods of the day, 排在后 N in the last N, for
// subject, teacher and class rows alike; true when `period` lies outside. Other kinds: false.
// Inline: the scheduler asks it for every cell it tries.
inline bool order_refuses(ConditionKind kind, int number, int period, int periods_per_day) {
    if (kind == ConditionKind::Before) return period > number;
    // The last N periods, as the scheduler has always placed them: never "from period N on".
    if (kind == ConditionKind::After) return period <= periods_per_day - number;
    return false;
}

enum class ConditionFamily { Subject, Teacher, Class };

// One stored row as every road reads it. 所有科目 and 所有教师 (and a class row's 所有科目)
// stand for every subject or teacher: such a row binds each of them, as its explanation says.
struct ConditionMeaning {
    ConditionFamily family = ConditionFamily::Subject;
    ConditionKind kind = ConditionKind::Unknown;
    QString class_name;  // class rows: the class; empty otherwise
    QString who;         // the subject (subject and class rows) or the teacher; empty with `every`
    bool every = false;
    // Pair kinds (同一班一天内错开, 同节课内错开, 尽量错开): the other subject or teacher, which
    // the row keeps apart from every name it binds.
    QString partner;
    int number = 0;          // the reference read as a number (a text that is none gives 0)
    WeekMask refused;        // 不排在: the positions it refuses
    bool flagged = false;    // 调课时采用 = 是: hand moves obey it too
    ConditionRecord record;  // the row as stored, which a refusal names

    // Whether the row binds a lesson of this subject (subject and class rows) or teacher.
    // A pair row binds the names it keeps apart from the partner, never the partner itself.
    bool binds_name(QStringView name) const { return every ? name != partner : name == who; }
    // Pair rows: whether `a` and `b` are kept apart by this row, either way round.
    bool keeps_apart(QStringView a, QStringView b) const {
        return (binds_name(a) && b == partner) || (binds_name(b) && a == partner);
    }
    bool binds_class(QStringView klass, QStringView subject) const {
        return family == ConditionFamily::Class && klass == class_name && binds_name(subject);
    }
};

// The rows of 条件设置 in stored order: subject rows, then teacher rows, then class rows.
struct ConditionMeanings {
    WeekFrame frame;
    QList<ConditionMeaning> rows;
    // Where to find the rows that may bind a lesson, so a judgement reads only those: by a
    // subject's or teacher's name (a row's who or partner), by class_row_key for class rows,
    // and the rows of every subject or teacher. Positions in `rows`, ascending.
    QHash<QString, QList<int>> by_name;
    QList<int> of_everyone;
    bool empty() const { return rows.isEmpty(); }
};

// The key of a class row in ConditionMeanings::by_name: the class and the subject, or the class
// alone for 所有科目.
inline QString class_row_key(QStringView klass, QStringView subject) {
    QString key;
    key.reserve(klass.size() + 1 + subject.size());
    key.append(klass).append(u'\x1f').append(subject);
    return key;
}

enum class WhichRows { All, Flagged };

// Reads every row of a known kind (or only the rows flagged 是), with the frame its positions
// are read on. Class rows whose who has no blank name no class and are left out.
ConditionMeanings read_condition_meanings(const StoredConditions& stored, const WeekFrame& frame,
                                          WhichRows which);

// Files each row of `meanings` in its index (by_name, of_everyone) anew: after rows were taken
// out or added.
void index_condition_meanings(ConditionMeanings& meanings);

// How a refusal names a row: its who, its kind and its reference ("节" after a count or a
// period), as in 所有科目 一天不超过 1 节 or 七(1)班 所有科目 不排在 星期三第7节.
QString condition_row_text(const ConditionMeaning& row);

}  // namespace qinghe
