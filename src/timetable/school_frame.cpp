/*
 * Reads the stored school profile into a SchoolFrame and holds its counts to the bounds a board
 * can take. A value past its bound is lowered and named in cuts, so a caller can tell that the
 * frame differs from the file. The school type is read first because it decides the grade names,
 * and those names form the keys of the class and period counts. shape() then turns the finished
 * frame into the layout of the master grid.
 */
#include "timetable/school_frame.h"

#include <algorithm>
#include <utility>

#include "store/item_store.h"

namespace qinghe {

using namespace school_keys;

namespace {

// Nine stored school days, for example, give 每周上班天数/数量=9,本程序每周最多排 7 天.
QString cut_line(const QString& section, const QString& key, const QString& value,
                 const QString& bound) {
    return section + u'/' + key + u'=' + value.trimmed() + QStringLiteral(",本程序") + bound;
}

const QString kPartBound =
    QStringLiteral("每段最多排 ") + QString::number(kMostPeriodsPerPart) + QStringLiteral(" 节");

// Each part held to what a grid can take, so no sum overflows; a part that is no count is none.
int period_part(const QString& text) {
    return std::min(stored_count(text).value_or(0), kMostPeriodsPerPart);
}

// A "+"-joined periods text with a part past the bound is cut.
void note_period_cut(const QString& key, const QString& text, QStringList& cuts) {
    // The counts are tested as stored, since period_part would already have hidden the excess.
    // Several parts past the bound still give one line, which quotes the whole text.
    const QStringList parts = text.split(u'+');
    if (std::any_of(parts.begin(), parts.end(), [](const QString& p) {
            return stored_count(p).value_or(0) > kMostPeriodsPerPart;
        })) {
        cuts.append(cut_line(kPeriodsSection, key, text, kPartBound));
    }
}

}  // namespace

// A part that is no count voids the whole sum, while one past the bound only shrinks: 30+3+0 gives
// 24 + 3 + 0 = 27.
int sum_expression(const QString& text) {
    const QStringList parts = text.split(u'+');
    int sum = 0;
    for (const QString& part : parts) {
        if (!stored_count(part)) return 0;
        sum += period_part(part);
    }
    return sum;
}

int stored_grade_count(const StoreBatch& file) {
    const QString stored = file.read(kGradeCountSection, kCountKey, QStringLiteral("6"));
    return std::clamp(text_to_int(stored), 0, kMostGrades);
}

GridShape grid_shape_of(const PeriodsOfDay& periods, int days, QStringList classes) {
    GridShape s;
    s.morning = periods.morning_periods;
    s.afternoon = periods.afternoon_periods;
    s.evening = periods.evening_periods;
    s.days = days;
    s.classes = std::move(classes);
    return s;
}

GridShape SchoolFrame::shape() const {
    return grid_shape_of(periods_per_day, days, class_names());
}

SchoolFrame load_school_structure(const StoreBatch& file) {
    SchoolFrame f;
    f.school_type = file.read(kTypeSection, kTypeKey, kDefaultSchoolType);

    const QString stored_days = file.read(kDaysSection, kCountKey, QStringLiteral("5"));
    f.days = std::clamp(text_to_int(stored_days), 0, kMostSchoolDays);
    // Only the upper bound is reported: 9 becomes 7 with a line in cuts, a negative number becomes
    // 0 without one.
    if (text_to_int(stored_days) > f.days) {
        f.cuts.append(cut_line(kDaysSection, kCountKey, stored_days,
                               QStringLiteral("每周最多排 ") + QString::number(kMostSchoolDays) +
                                   QStringLiteral(" 天")));
    }

    // Read again beside the clamped count, which alone no longer shows whether anything was cut.
    const QString stored_grades = file.read(kGradeCountSection, kCountKey, QStringLiteral("6"));
    const int n = stored_grade_count(file);
    if (text_to_int(stored_grades) > n) {
        f.cuts.append(cut_line(
            kGradeCountSection, kCountKey, stored_grades,
            QStringLiteral("最多排 ") + QString::number(kMostGrades) + QStringLiteral(" 个年级")));
    }
    for (int g = 1; g <= n; ++g) {
        // The keys use grade_name, not grade_label: in a 小学(有学前班) the grade shown as 学前 is stored
        // under 一.
        const QString name = grade_name(f.school_type, g);
        GradeRecord r;
        const QString stored_classes = file.read(kClassesSection, name + kClassesSuffix);
        // A count that is no count reads as none; the opening refuses such a file first.
        const int classes = stored_class_count(stored_classes).value_or(0);
        r.class_count = std::min(classes, kMostClassesPerGrade);
        if (classes > r.class_count) {
            f.cuts.append(cut_line(kClassesSection, name + kClassesSuffix, stored_classes,
                                   QStringLiteral("每个年级最多排 ") +
                                       QString::number(kMostClassesPerGrade) +
                                       QStringLiteral(" 个班")));
        }
        const QString t = file.read(kPeriodsSection, name + kPeriodsSuffix, kDefaultPeriods);
        note_period_cut(name + kPeriodsSuffix, t, f.cuts);
        r.day_periods = sum_expression(t);
        const QStringList parts = t.split(u'+');
        // Other than three parts cannot be assigned to morning, afternoon and evening, so these
        // stay 0 while day_periods keeps the sum: 4+4 gives 8 and three zeros.
        if (parts.size() == 3) {
            r.morning_periods = period_part(parts[0]);
            r.afternoon_periods = period_part(parts[1]);
            r.evening_periods = period_part(parts[2]);
        }
        f.grades.append(r);
    }

    const QString top_text = file.read(kPeriodsSection, kTopPeriodsKey, kDefaultPeriods);
    note_period_cut(kTopPeriodsKey, top_text, f.cuts);
    const QStringList top = top_text.split(u'+');
    // Negative parts would make a grid with negative size; a school never stores them.
    auto part = [&](int i) { return i < top.size() ? period_part(top[i]) : 0; };
    f.periods_per_day.morning_periods = part(0);
    f.periods_per_day.afternoon_periods = part(1);
    f.periods_per_day.evening_periods = part(2);
    f.periods_per_day.day_periods = part(0) + part(1) + part(2);
    return f;
}

}  // namespace qinghe
