// One stored run of the automatic scheduler, kept for comparison with later runs.
#pragma once

#include <QList>
#include <QString>

#include "timetable/lesson_entry.h"

namespace qinghe {

struct RunResult {
    int slots = 0;
    int lesson_cells = 0;
    int unplaced = 0;
    QString cells;  // "row,col,subject,teacher" records joined by "|"
    QList<LessonEntry> unplaced_lessons;
    bool operator==(const RunResult&) const = default;
};

}  // namespace qinghe
