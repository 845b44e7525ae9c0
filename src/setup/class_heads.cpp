#include "setup/class_heads.h"

#include <algorithm>

#include "app/lock_guard.h"
#include "app/open_timetable.h"
#include "platform/prompts.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "store/item_store.h"

namespace qinghe {

QString class_head_key(const QString& class_name) {
    return class_name + assignment_keys::kClassHeadSuffix;
}

QStringList class_head_classes(const StoreBatch& file, const QList<GradeRecord>& grades) {
    using namespace school_keys;
    const QString type = file.read(kTypeSection, kTypeKey, kClassHeadDefaultType);
    const int stored_grades =
        text_to_int(file.read(kGradeCountSection, kCountKey, QStringLiteral("6")));
    // Grades beyond the loaded frame have no classes, so a damaged count lists nothing more.
    const int count = std::clamp(stored_grades, 0, static_cast<int>(grades.size()));
    return all_class_names(type, grades.first(count));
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

bool write_setup_item(const OpenTimetable& tt, const QString& section, const QString& key,
                      const QString& value) {
    if (write_store_item(tt.current_timetable_path, kDataPassword, section, key, value))
        return true;
    prompts().information(QStringLiteral("课表文件无法写入,设置没有保存!"), QString());
    return false;
}

}  // namespace qinghe
