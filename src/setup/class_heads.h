// Class heads: the teacher who heads each class, kept in 班级任课 beside the subject teachers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "timetable/school_structure.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// 七(1)班 gives 七(1)班班主任教师.
QString class_head_key(const QString& class_name);

// The classes the window lists, in standard order: as many grades as 年级数 says (6 when
// missing), named under the stored type, each with the class count of the loaded frame.
QStringList class_head_classes(const StoreBatch& file, const QList<GradeRecord>& grades);

// The stored class head of a class; empty when it has none.
QString read_class_head(const StoreBatch& file, const QString& class_name);

// Stores `head` (empty clears it) as the class head of `class_name` in the open timetable.
// Refused with a message while locked or when the name would break the file; a click without a
// chosen class stores nothing and says nothing. True when the item was written.
bool save_class_head(OpenTimetable& tt, const QString& class_name, const QString& head);

}  // namespace qinghe
