// Small helpers the board's tests share: lesson texts and grid shapes.
#pragma once

#include <QString>
#include <QStringList>

#include "support/qt_printers.h"
#include "timetable/master_grid.h"

namespace qinghe::test {

inline QString lesson(const char16_t* subject, const char16_t* teacher) {
    return lesson_text(QString::fromUtf16(subject), QString::fromUtf16(teacher));
}

// 七(1)班 .. 七(n)班.
inline QStringList class_list(int n) {
    QStringList out;
    for (int k = 1; k <= n; ++k) out.append(QStringLiteral("七(%1)班").arg(k));
    return out;
}

inline GridShape shape_of(int morning, int afternoon, int evening, int days, int classes) {
    GridShape shape;
    shape.morning = morning;
    shape.afternoon = afternoon;
    shape.evening = evening;
    shape.days = days;
    shape.classes = class_list(classes);
    return shape;
}

// A day without evening periods.
inline GridShape shape_of(int morning, int afternoon, int days, int classes) {
    return shape_of(morning, afternoon, 0, days, classes);
}

}  // namespace qinghe::test
