// What a scheduling request is made from, as one digest that a kept run carries.
#pragma once

#include <QByteArray>

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// A digest of everything a request reads to place lessons: the school's frame as stored and as
// the board lays it out, the subjects with their weekly periods and part-time work, the teachers'
// assignments and the class teachers, the conditions, and the board's excluded cells and
// hand-placed lessons. The ordinary lessons on the board are not part of it: every run clears
// them. `file` is read as the request reads it, renames waiting for the save applied.
QByteArray schedule_inputs_digest(const StoreBatch& file, const OpenTimetable& tt);
// The same for the open timetable as it stands.
QByteArray schedule_inputs_digest(const OpenTimetable& tt);

// Whether every run kept from an earlier request was made from the inputs of `digest`.
bool kept_runs_stand_for(const OpenTimetable& tt, const QByteArray& digest);

}  // namespace qinghe
