#include "setup/class_heads.h"

#include <algorithm>

#include "platform/prompts.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "setup/setup_items.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {

QString class_head_key(const QString& class_name) {
    return class_name + assignment_keys::kClassHeadSuffix;
}

QStringList class_head_classes(const StoreBatch& file, const QList<GradeRecord>& grades) {
    // Grades beyond the loaded frame have no classes, so a damaged count lists nothing more.
    const qsizetype count = std::min<qsizetype>(stored_grade_count(file), grades.size());
    return all_class_names(stored_naming_school_type(file), grades.first(count));
}

QString read_class_head(const StoreBatch& file, const QString& class_name) {
    return file.read(assignment_keys::kClassTeachers, class_head_key(class_name));
}

bool save_class_head(OpenTimetable& tt, const QString& class_name, const QString& head) {
    if (!pass_lock_guard(tt, LockMessage::SetMembers)) return false;
    // Without a class the key would be the bare suffix, which nothing reads.
    if (class_name.isEmpty()) return false;
    if (const auto refusal = check_name(NameKind::ClassHead, head)) {
        prompts().information(*refusal, QString());
        return false;
    }
    return write_setup_item(tt, assignment_keys::kClassTeachers, class_head_key(class_name), head);
}

}  // namespace qinghe
