// Where the program keeps its files: every path is built from the program folder with "/".
#pragma once

#include <QString>

namespace qinghe {

// $QINGHE_HOME when set, else the program's XDG data folder (~/.local/share/qinghe).
QString program_folder();

QString timetable_folder();   // "课表文件"
QString options_path();       // "配置.ini"
QString login_path();         // "dlsz.PZ"
QString scratch_ini_path();   // "temp.ini"
QString attendance_folder();  // "考勤记录"

}  // namespace qinghe
