#include "scheduling/teacher_order.h"

#include <QFile>
#include <algorithm>
#include <utility>
#include <vector>

#include "setup/schedule_inputs.h"
#include "store/ini_file.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "timetable/school_structure.h"

namespace qinghe {

int teacher_complexity_score(const StoreBatch& file, const IniFile& scratch,
                             const QString& teacher) {
    return teacher_base_complexity(file, teacher) -
           text_to_int(scratch.read(kFixedLessonSection, teacher));
}

QStringList order_teachers_by_complexity(const StoreBatch& file, const QStringList& names) {
    // Nothing writes either file while the order is made, so one score per teacher is enough;
    // the scratch file is read from disk on every lookup, which makes a per-comparison score
    // quadratic in file reads.
    const IniFile scratch(scratch_ini_path());
    std::vector<std::pair<int, QString>> scored;
    scored.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        scored.emplace_back(teacher_complexity_score(file, scratch, name), name);
    }
    // Only a higher score moves a teacher forward, so ties stay in roster order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    out.reserve(names.size());
    for (auto& entry : scored) out.append(std::move(entry.second));
    return out;
}

bool add_fixed_lesson_record(const QString& teacher) {
    if (teacher.isEmpty()) return false;
    IniFile scratch(scratch_ini_path());
    const int count = text_to_int(scratch.read(kFixedLessonSection, teacher)) + 1;
    return scratch.write(kFixedLessonSection, teacher, QString::number(count));
}

bool delete_scheduler_scratch() {
    const QString path = scratch_ini_path();
    QFile::remove(path);
    return !QFile::exists(path);
}

}  // namespace qinghe
