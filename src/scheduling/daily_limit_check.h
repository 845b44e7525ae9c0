// 检查 | 一天超过设置的课程: marks the lessons of the master grid that break a subject's daily
// maximum or share a class day with a subject they must be kept apart from.
#pragma once

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// On the default layout only (transposed, nothing at all happens): every data cell's text goes
// black, then the offending lessons of each class day turn red, and a message tells whether
// any did. Subjects are compared by whole name. True when anything was marked.
bool check_daily_subject_limits(OpenTimetable& tt, const StoreBatch& file);

}  // namespace qinghe
