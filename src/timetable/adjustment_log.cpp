#include "timetable/adjustment_log.h"

#include "platform/prompts.h"
#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

QStringList log_names(const QString& log) {
    return log.split(u',', Qt::SkipEmptyParts);
}

// A log is names each followed by ","; a name is compared whole, so 李明 is logged even when
// 张李明 already is.
void append_name(QString& log, const QString& name) {
    if (name.isEmpty() || log_names(log).contains(name)) return;
    log += name + u',';
}

}  // namespace

bool save_adjustment_logs(const OpenTimetable& tt) {
    OptionsIni options;
    bool ok = true;
    if (!tt.class_swap_log.isEmpty()) ok = options.set_class_swap_log(tt.class_swap_log) && ok;
    if (!tt.teacher_swap_log.isEmpty()) {
        ok = options.set_teacher_swap_log(tt.teacher_swap_log) && ok;
    }
    if (!tt.class_swap_log.isEmpty() || !tt.teacher_swap_log.isEmpty()) {
        ok = options.set_swap_log_timetable(tt.current_timetable_path()) && ok;
    }
    return ok;
}

void load_adjustment_logs(OpenTimetable& tt) {
    const OptionsIni options;
    if (options.swap_log_timetable() != tt.current_timetable_path()) return;
    tt.class_swap_log = options.class_swap_log();
    tt.teacher_swap_log = options.teacher_swap_log();
}

void log_adjustment(OpenTimetable& tt, const QString& class_name, const QString& teacher) {
    if (tt.unplaced_period_count != 0) return;
    const QString classes = tt.class_swap_log;
    const QString teachers = tt.teacher_swap_log;
    append_name(tt.class_swap_log, class_name);
    append_name(tt.teacher_swap_log, teacher);
    // The logs reach the options file with the save, like the board.
    if (tt.class_swap_log != classes || tt.teacher_swap_log != teachers) tt.mark_changed();
}

AdjustmentLogLists list_adjustment_logs(const OpenTimetable& tt) {
    return {log_names(tt.class_swap_log), log_names(tt.teacher_swap_log)};
}

bool delete_adjustment_logs(OpenTimetable& tt) {
    if (!prompts().question(QStringLiteral("删除调课记录后不能恢复,确定要删除吗?"), QString())) {
        return false;
    }
    tt.class_swap_log.clear();
    tt.teacher_swap_log.clear();
    if (!OptionsIni().remove_swap_logs()) {
        prompts().information(QStringLiteral("调课记录未能从配置文件中删除,配置文件无法写入!"),
                              QString());
    }
    return true;
}

}  // namespace qinghe
