// The order in which the scheduler's first run takes the teachers: the most constrained first.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class IniFile;
class StoreBatch;

// Section of the scratch file "temp.ini": lessons fixed by 指定排在 per teacher in this run.
inline const QString kFixedLessonSection = QStringLiteral("固定课排课记录");

// 老师条件复杂度 + 老师课程复杂度 − the teacher's fixed lessons in the scratch file; a missing
// value counts 0.
int teacher_complexity_score(const StoreBatch& file, const IniFile& scratch,
                             const QString& teacher);

// The names by descending score; equal scores keep their order in `names`.
QStringList order_teachers_by_complexity(const StoreBatch& file, const QStringList& names);

// Counts one more fixed lesson for the teacher in "temp.ini" (created when missing). False when
// the name is empty or the file could not be written.
bool add_fixed_lesson_record(const QString& teacher);
// Removes "temp.ini"; true when it is gone afterwards (also when it never existed).
bool delete_scheduler_scratch();

}  // namespace qinghe
