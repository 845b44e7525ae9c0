#include "timetable/adjustment_log.h"

#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {
bool save_adjustment_logs(const OpenTimetable& tt) {
    OptionsIni options;
    bool ok = true;
    if (!tt.class_swap_log.isEmpty()) ok = options.set_class_swap_log(tt.class_swap_log) && ok;
    if (!tt.teacher_swap_log.isEmpty()) {
        ok = options.set_teacher_swap_log(tt.teacher_swap_log) && ok;
    }
    if (!tt.class_swap_log.isEmpty() || !tt.teacher_swap_log.isEmpty()) {
        ok = options.set_swap_log_timetable(tt.current_timetable_path) && ok;
    }
    return ok;
}

void load_adjustment_logs(OpenTimetable& tt) {
    const OptionsIni options;
    if (options.swap_log_timetable() != tt.current_timetable_path) return;
    tt.class_swap_log = options.class_swap_log();
    tt.teacher_swap_log = options.teacher_swap_log();
}

}  // namespace qinghe
