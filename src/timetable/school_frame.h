// The one reading of a timetable's school frame (type, grades, classes, periods, days) with the
// bounds of the board, shared by the opening, its check, the school setup and the carry of
// lessons into a changed frame.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {

class StoreBatch;

// Bounds no real school reaches. A board past them could not be built; a file that stores more
// is read as if it held these, which would put its lessons into other classes and periods, so
// the opening refuses it and the school setup never writes it.
inline constexpr int kMostGrades = 20;
inline constexpr int kMostClassesPerGrade = 1000;
inline constexpr int kMostPeriodsPerPart = 24;
inline constexpr int kMostSchoolDays = 7;

struct SchoolFrame {
    QString school_type = kDefaultSchoolType;
    QList<GradeRecord> grades;
    PeriodsOfDay periods_per_day;
    int days = 0;
    // One line for each stored count past its bound, naming the item, its value and the bound:
    // the frame above holds the bound instead, so the board would not be the file's.
    QStringList cuts;

    QStringList class_names() const { return all_class_names(school_type, grades); }
    // The master grid this frame lays out.
    GridShape shape() const;
};

// The profile with the loader's defaults (小学, 6 grades, "3+3+0", 5 days); every count within
// the bounds, each cut one named in `cuts`.
SchoolFrame load_school_structure(const StoreBatch& file);

// 年级数 as the frame reads it: 6 when missing, within 0 and kMostGrades.
int stored_grade_count(const StoreBatch& file);
// A grade's periods per day as the frame reads them: the value of a "+"-joined list of decimal
// integers ("3+3+0" is 6), each part held to kMostPeriodsPerPart; anything else gives 0.
int sum_expression(const QString& text);

}  // namespace qinghe
