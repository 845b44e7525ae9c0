#include "timetable/school_structure.h"

#include <algorithm>

#include "store/item_store.h"

namespace qinghe {
namespace {

// The largest number text_to_int reads; beyond it a stored count is damage.
constexpr long long kLargestStoredCount = 1000000000LL;

}  // namespace

QString chinese_numeral(int n) {
    static const char16_t* const digits[] = {u"",   u"一", u"二", u"三", u"四",
                                             u"五", u"六", u"七", u"八", u"九"};
    if (n >= 1 && n <= 9) return QString::fromUtf16(digits[n]);
    if (n >= 10 && n <= 19) return QStringLiteral("一十") + QString::fromUtf16(digits[n - 10]);
    // Beyond the grades any school has; decimal digits keep such names distinct.
    return QString::number(n);
}

int grade_shift(const QString& school_type) {
    if (school_type == u"初中" || school_type == u"完全中学") return 6;
    if (school_type == u"高中" || school_type == u"职业高中") return 9;
    return 0;
}

QString grade_name(const QString& school_type, int grade) {
    QString name = chinese_numeral(grade + grade_shift(school_type));
    name.replace(QStringLiteral("一十一"), QStringLiteral("高二"));
    name.replace(QStringLiteral("一十二"), QStringLiteral("高三"));
    name.replace(QStringLiteral("一十"), QStringLiteral("高一"));
    return name;
}

QString grade_label(const QString& school_type, int grade) {
    if (school_type == u"小学(有学前班)") {
        return grade == 1 ? QStringLiteral("学前") : chinese_numeral(grade - 1);
    }
    return grade_name(school_type, grade);
}

QString class_name(const QString& school_type, int grade, int class_number) {
    return grade_label(school_type, grade) + u'(' + QString::number(class_number) +
           QStringLiteral(")班");
}

QStringList all_class_names(const QString& school_type, const QList<GradeRecord>& grades) {
    QStringList names;
    for (qsizetype g = 0; g < grades.size(); ++g) {
        for (int k = 1; k <= grades[g].class_count; ++k) {
            names.append(class_name(school_type, static_cast<int>(g) + 1, k));
        }
    }
    return names;
}

int text_to_int(const QString& text) {
    // Like the conversions users know from spreadsheets: leading digits count, the rest not.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 0x80; ++i) {
        value = value * 10 + (t[i].unicode() - u'0');
        if (value > kLargestStoredCount) return 0;  // no count in a school is that large
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<int> stored_class_count(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    long long value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > kLargestStoredCount) return std::nullopt;
    }
    return static_cast<int>(value);
}

// Each part held to what a grid can take, as the top period counts are, so no sum overflows.
int period_part(const QString& text) {
    return std::clamp(text_to_int(text), 0, kMostPeriodsPerPart);
}

int sum_expression(const QString& text) {
    const QStringList parts = text.split(u'+');
    int sum = 0;
    for (const QString& part : parts) {
        const QString p = part.trimmed();
        bool ok = false;
        p.toLongLong(&ok);
        if (!ok) return 0;
        sum += period_part(p);
    }
    return sum;
}

QString stored_naming_school_type(const StoreBatch& file) {
    return file.read(school_keys::kTypeSection, school_keys::kTypeKey, kNamingDefaultSchoolType);
}

int stored_grade_count(const StoreBatch& file) {
    const QString stored =
        file.read(school_keys::kGradeCountSection, school_keys::kCountKey, QStringLiteral("6"));
    return std::clamp(text_to_int(stored), 0, kMostGrades);
}

namespace {

// The line for a "+"-joined periods text with a part above kMostPeriodsPerPart.
void note_period_cut(const QString& key, const QString& text, QStringList& cuts) {
    for (const QString& part : text.split(u'+')) {
        if (text_to_int(part) > kMostPeriodsPerPart) {
            cuts.append(key + u' ' + text.trimmed() + QStringLiteral(",每段最多读入 ") +
                        QString::number(kMostPeriodsPerPart) + QStringLiteral(" 节"));
            return;
        }
    }
}

}  // namespace

QString school_days_cut(int stored_days) {
    if (stored_days <= kMostSchoolDays) return {};
    return school_keys::kDaysSection + u' ' + QString::number(stored_days) +
           QStringLiteral(",读入 ") + QString::number(kMostSchoolDays) + QStringLiteral(" 天");
}

QString school_cuts_message(const QStringList& cuts) {
    if (cuts.isEmpty()) return {};
    return QStringLiteral("课表中的学校设置超出了本程序能排的范围,以下按上限读入:\r\n") +
           cuts.join(QStringLiteral("\r\n"));
}

SchoolStructure load_school_structure(const StoreBatch& file) {
    using namespace school_keys;
    SchoolStructure s;
    s.school_type = file.read(kTypeSection, kTypeKey, kDefaultSchoolType);
    const int n = stored_grade_count(file);
    const int stored_grades =
        text_to_int(file.read(kGradeCountSection, kCountKey, QStringLiteral("6")));
    if (stored_grades > n) {
        s.cuts.append(kGradeCountSection + u' ' + QString::number(stored_grades) +
                      QStringLiteral(",读入前 ") + QString::number(n) + QStringLiteral(" 个年级"));
    }
    for (int g = 1; g <= n; ++g) {
        const QString name = grade_name(s.school_type, g);
        GradeRecord r;
        const QString stored_classes = file.read(kClassesSection, name + kClassesSuffix);
        // A count that is no count reads as none; the opening refuses such a file first.
        const int classes = stored_class_count(stored_classes).value_or(0);
        r.class_count = std::clamp(classes, 0, kMostClassesPerGrade);
        if (classes > r.class_count) {
            s.cuts.append(name + kClassesSuffix + u' ' + QString::number(classes) +
                          QStringLiteral(",读入前 ") + QString::number(r.class_count) +
                          QStringLiteral(" 个班"));
        }
        const QString t = file.read(kPeriodsSection, name + kPeriodsSuffix, kDefaultPeriods);
        note_period_cut(name + kPeriodsSuffix, t, s.cuts);
        r.day_periods = sum_expression(t);
        const QStringList parts = t.split(u'+');
        if (parts.size() == 3) {
            r.morning_periods = period_part(parts[0]);
            r.afternoon_periods = period_part(parts[1]);
            r.evening_periods = period_part(parts[2]);
        }
        s.grades.append(r);
    }
    const QString top_text = file.read(kPeriodsSection, kTopPeriodsKey, kDefaultPeriods);
    note_period_cut(kTopPeriodsKey, top_text, s.cuts);
    const QStringList top = top_text.split(u'+');
    // Negative parts would make a grid with negative size; a school never stores them.
    auto part = [&](int i) {
        return i < top.size() ? std::clamp(text_to_int(top[i]), 0, kMostPeriodsPerPart) : 0;
    };
    s.periods_per_day.morning_periods = part(0);
    s.periods_per_day.afternoon_periods = part(1);
    s.periods_per_day.evening_periods = part(2);
    s.periods_per_day.day_periods = part(0) + part(1) + part(2);
    return s;
}

}  // namespace qinghe
