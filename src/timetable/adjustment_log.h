// The classes and teachers touched by hand adjustments, kept in the options file per timetable.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/model_changes.h"

namespace qinghe {

class OpenTimetable;

// The two logs of the open timetable, class names and teacher names each followed by ",". A
// model: every change is announced, whichever routine made it (an adjustment, a rename, the
// delete command, the opening of another timetable), so every view of the logs follows them.
class AdjustmentLogs {
  public:
    AdjustmentLogs() = default;
    AdjustmentLogs(const AdjustmentLogs&) = default;
    // Takes the other's names and tells this model's own views, which stay subscribed.
    AdjustmentLogs& operator=(const AdjustmentLogs& other) {
        set(other.classes_, other.teachers_);
        return *this;
    }
    bool operator==(const AdjustmentLogs& other) const {
        return classes_ == other.classes_ && teachers_ == other.teachers_;
    }

    const QString& classes() const { return classes_; }
    const QString& teachers() const { return teachers_; }
    void set_classes(const QString& log) { set(log, teachers_); }
    void set_teachers(const QString& log) { set(classes_, log); }
    // Both at once, announced once.
    void set(const QString& classes, const QString& teachers) {
        if (classes == classes_ && teachers == teachers_) return;
        classes_ = classes;
        teachers_ = teachers;
        changes_.announce();
    }

    const ModelChanges& changes() const { return changes_; }

  private:
    QString classes_;
    QString teachers_;
    ModelChanges changes_;
};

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
