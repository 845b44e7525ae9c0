// The classes and teachers touched by hand adjustments, kept in the options file per timetable.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class OpenTimetable;

// Writes the non-empty logs and, when either is non-empty, the timetable they belong to.
bool save_adjustment_logs(const OpenTimetable& tt);

// Takes the stored logs when they belong to the open timetable; otherwise keeps the ones in memory.
void load_adjustment_logs(OpenTimetable& tt);

// Adds the class and the teacher of an adjusted lesson, each once, and only while every lesson
// is placed: until then the timetables are not final and nothing needs printing again.
void log_adjustment(OpenTimetable& tt, const QString& class_name, const QString& teacher);

// The logged classes and teachers in the order they were logged.
struct AdjustmentLogLists {
    QStringList classes;
    QStringList teachers;
};
AdjustmentLogLists list_adjustment_logs(const OpenTimetable& tt);

// 删除调课记录: asks first; then both logs go from memory and from the options file at once,
// locked or not. False when the user said no.
bool delete_adjustment_logs(OpenTimetable& tt);

}  // namespace qinghe
