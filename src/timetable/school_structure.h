// The records of the school's frame, the keys that store it and the one naming of grades and
// classes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "timetable/number_text.h"

namespace qinghe {

class StoreBatch;

// What the frame reads when 学校类型 is missing; every reader uses it.
inline const QString kDefaultSchoolType = QStringLiteral("小学");

// Where the timetable file keeps the frame; the grade keys are the grade's name and a suffix.
namespace school_keys {
inline const QString kTypeSection = QStringLiteral("学校类型");
inline const QString kTypeKey = QStringLiteral("类型");
inline const QString kGradeCountSection = QStringLiteral("年级数");
inline const QString kDaysSection = QStringLiteral("每周上班天数");
inline const QString kCountKey = QStringLiteral("数量");
inline const QString kClassesSection = QStringLiteral("班级设置");
inline const QString kClassesSuffix = QStringLiteral("年级班级数");
inline const QString kPeriodsSection = QStringLiteral("每天节数设置");
inline const QString kPeriodsSuffix = QStringLiteral("年级每天节数");
inline const QString kTopPeriodsKey = QStringLiteral("每天最高节数");
inline const QString kDefaultPeriods = QStringLiteral("3+3+0");
}  // namespace school_keys

struct GradeRecord {
    int class_count = 0;
    int day_periods = 0;
    int morning_periods = 0;
    int afternoon_periods = 0;
    int evening_periods = 0;
    bool operator==(const GradeRecord&) const = default;
};

struct PeriodsOfDay {
    int day_periods = 0;
    int morning_periods = 0;
    int afternoon_periods = 0;
    int evening_periods = 0;
    bool operator==(const PeriodsOfDay&) const = default;
};

// The simplified Chinese numeral: 1..9 一..九, 10..19 一十, 一十一, ...
QString chinese_numeral(int n);
// 6 for 初中 and 完全中学, 9 for 高中 and 职业高中, 0 for any other type text.
int grade_shift(const QString& school_type);
// The grade's name in the keys of 班级设置 and 每天节数设置 (七, 高一, ...).
QString grade_name(const QString& school_type, int grade);
// The grade's name users see: as grade_name, but 学前, 一, 二 ... for 小学(有学前班).
QString grade_label(const QString& school_type, int grade);
// 七(1)班, 高一(3)班, 学前(2)班.
QString class_name(const QString& school_type, int grade, int class_number);
// Every class of the school in standard order: grade by grade, class by class.
QStringList all_class_names(const QString& school_type, const QList<GradeRecord>& grades);

// The type the subject and class-head windows name grades and classes by when 学校类型 is
// missing; unlike the loader's 小学, it numbers the grades from one without a pre-school grade.
inline const QString kNamingDefaultSchoolType = QStringLiteral("小学(无学前班)");
// 学校类型 as stored, kNamingDefaultSchoolType when missing.
QString stored_naming_school_type(const StoreBatch& file);

}  // namespace qinghe
