/*
 * Keeps the class and teacher swap logs in the options file, together with the path of the
 * timetable they belong to; loading takes them back when that path is the open one.
 */
#include "board/adjustment_log.h"

#include "app/open_timetable.h"
#include "store/options_ini.h"

namespace qinghe {
namespace {

const QString kSection = QStringLiteral("调课记录");

}  // namespace

bool save_adjustment_logs(const OpenTimetable& tt) {
    OptionsIni options;
    IniFile& file = options.file();
    bool ok = true;
    if (!tt.class_swap_log.isEmpty()) {
        ok = file.write(kSection, QStringLiteral("班级调课"), tt.class_swap_log) && ok;
    }
    if (!tt.teacher_swap_log.isEmpty()) {
        // The write stands left of ok so that an earlier failure cannot skip it, while the result
        // still remembers that failure.
        ok = file.write(kSection, QStringLiteral("教师调课"), tt.teacher_swap_log) && ok;
    }
    if (!tt.class_swap_log.isEmpty() || !tt.teacher_swap_log.isEmpty()) {
        ok = file.write(kSection, QStringLiteral("课表名"), tt.current_timetable_path) && ok;
    }
    return ok;
}

void load_adjustment_logs(OpenTimetable& tt) {
    OptionsIni options;
    const IniFile& file = options.file();
    // When the record names another timetable, the logs in tt stay as they were.
    if (file.read(kSection, QStringLiteral("课表名")) != tt.current_timetable_path) return;
    tt.class_swap_log = file.read(kSection, QStringLiteral("班级调课"));
    tt.teacher_swap_log = file.read(kSection, QStringLiteral("教师调课"));
}

}  // namespace qinghe
