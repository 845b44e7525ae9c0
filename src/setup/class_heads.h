// Class heads: the teacher who heads each class, kept in 班级任课 beside the subject teachers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "setup/school_structure.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

// The type the class-head window names its classes with when 学校类型 is missing.
inline const QString kClassHeadDefaultType = QStringLiteral("小学(无学前班)");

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

// Writes one item of a setup section of the open timetable; a write that did not reach the file
// is reported, so a click never looks stored when it is not.
bool write_setup_item(const OpenTimetable& tt, const QString& section, const QString& key,
                      const QString& value);

}  // namespace qinghe
