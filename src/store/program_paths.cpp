/*
 * Builds the path of each program file and folder from one root, which is looked up anew at every
 * call.
 */
#include "store/program_paths.h"

#include <QStandardPaths>

namespace qinghe {

QString program_folder() {
    const QString home = qEnvironmentVariable("QINGHE_HOME");
    // An empty QINGHE_HOME counts as unset. A set one is used as it stands, without being checked
    // or created here.
    if (!home.isEmpty()) return home;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/qinghe");
}

QString timetable_folder() {
    return program_folder() + QStringLiteral("/课表文件");
}
QString options_path() {
    return program_folder() + QStringLiteral("/配置.ini");
}
QString login_path() {
    return program_folder() + QStringLiteral("/dlsz.PZ");
}
QString scratch_ini_path() {
    return program_folder() + QStringLiteral("/temp.ini");
}
QString attendance_folder() {
    return program_folder() + QStringLiteral("/考勤记录");
}

}  // namespace qinghe
