/*
 * Derives grade and class names from the school type and a grade's position, counted from one. The
 * type shifts the position to a running grade number, which becomes a numeral and, from ten to
 * twelve, a 高 name. Stored keys use grade_name, while class names use grade_label, so the two
 * differ for a school with a pre-school grade.
 */
#include "timetable/school_structure.h"

#include "store/item_store.h"

namespace qinghe {

QString chinese_numeral(int n) {
    static const char16_t* const digits[] = {u"",   u"一", u"二", u"三", u"四",
                                             u"五", u"六", u"七", u"八", u"九"};
    if (n >= 1 && n <= 9) return QString::fromUtf16(digits[n]);
    // Ten takes the empty entry at index 0 and stays 一十.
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
    // Grade 2 of a 高中 is 2 + 9 = 11, so 一十一, then 高二. The bare 一十 must be replaced last, or it
    // would turn 一十一 into 高一一.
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
    // The index gives the grade number, so a grade without classes adds no name but must keep its
    // place in the list.
    for (qsizetype g = 0; g < grades.size(); ++g) {
        for (int k = 1; k <= grades[g].class_count; ++k) {
            names.append(class_name(school_type, static_cast<int>(g) + 1, k));
        }
    }
    return names;
}

QString stored_naming_school_type(const StoreBatch& file) {
    return file.read(school_keys::kTypeSection, school_keys::kTypeKey, kNamingDefaultSchoolType);
}

}  // namespace qinghe
