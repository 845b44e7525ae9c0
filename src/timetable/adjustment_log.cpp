/*
 * Keeps the names of classes and teachers touched by adjustments as text in the open timetable,
 * and carries them to and from the options file. log_adjustment only changes the text in memory
 * and marks the timetable changed; saving writes it out with the timetable's path, and loading
 * takes it back only when that path matches.
 */
#include "timetable/adjustment_log.h"

#include "platform/prompts.h"
#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

QStringList log_names(const QString& log) {
    // The closing "," leaves an empty last part, which is dropped: "甲,乙," gives two names.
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
    // An empty log is not written, so it leaves the stored one alone. With "&& ok" last, a failed
    // write does not keep the later ones from being tried.
    if (!tt.swap_logs.classes().isEmpty())
        ok = options.set_class_swap_log(tt.swap_logs.classes()) && ok;
    if (!tt.swap_logs.teachers().isEmpty()) {
        ok = options.set_teacher_swap_log(tt.swap_logs.teachers()) && ok;
    }
    if (!tt.swap_logs.classes().isEmpty() || !tt.swap_logs.teachers().isEmpty()) {
        ok = options.set_swap_log_timetable(tt.current_timetable_path()) && ok;
    }
    return ok;
}

void load_adjustment_logs(OpenTimetable& tt) {
    const OptionsIni options;
    if (options.swap_log_timetable() != tt.current_timetable_path()) return;
    tt.swap_logs.set(options.class_swap_log(), options.teacher_swap_log());
}

void log_adjustment(OpenTimetable& tt, const QString& class_name, const QString& teacher) {
    // Nothing is logged while periods are still unplaced.
    if (tt.unplaced_period_count != 0) return;
    QString classes = tt.swap_logs.classes();
    QString teachers = tt.swap_logs.teachers();
    append_name(classes, class_name);
    append_name(teachers, teacher);
    // Names already logged must not mark the timetable as changed.
    if (classes == tt.swap_logs.classes() && teachers == tt.swap_logs.teachers()) return;
    tt.swap_logs.set(classes, teachers);
    // The logs reach the options file with the save, like the board.
    tt.mark_changed();
}

AdjustmentLogLists list_adjustment_logs(const OpenTimetable& tt) {
    return {log_names(tt.swap_logs.classes()), log_names(tt.swap_logs.teachers())};
}

bool delete_adjustment_logs(OpenTimetable& tt) {
    if (!prompts().question(QStringLiteral("删除调课记录后不能恢复,确定要删除吗?"), QString())) {
        return false;
    }
    tt.swap_logs.set(QString(), QString());
    // The logs in memory are already cleared here; a failed removal is reported but still returns
    // true, so false means the user declined.
    if (!OptionsIni().remove_swap_logs()) {
        prompts().information(QStringLiteral("调课记录未能从配置文件中删除,配置文件无法写入!"),
                              QString());
    }
    return true;
}

}  // namespace qinghe
