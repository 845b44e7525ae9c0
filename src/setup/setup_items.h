// Single items the small setup windows (class heads, teacher groups) store as they are set.
#pragma once

#include <QString>

namespace qinghe {

class OpenTimetable;

// Writes one item of a setup section of the open timetable; a write that did not reach the file
// is reported, so a click never looks stored when it is not.
bool write_setup_item(const OpenTimetable& tt, const QString& section, const QString& key,
                      const QString& value);

}  // namespace qinghe
