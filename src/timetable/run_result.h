// One stored run of the automatic scheduler, kept for comparison with later runs.
#pragma once

#include <QByteArray>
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
    // The digest of what the run was made from; a run whose school has changed since is
    // forgotten rather than compared.
    QByteArray made_from;
    bool operator==(const RunResult&) const = default;
};

}  // namespace qinghe
