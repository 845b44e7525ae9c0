// The open password and the lock of a timetable.
#pragma once

namespace qinghe {

class OpenTimetable;

// 文件 | 设置密码: asks the new password twice and stores it (two empty answers remove it).
bool set_open_password(OpenTimetable& tt);

// 文件 | 清除密码: asks the current password and clears it.
bool clear_open_password(OpenTimetable& tt);

// 文件 | 锁定课表 / 解锁课表: locks (optionally with a password) or unlocks.
bool toggle_timetable_lock(OpenTimetable& tt);

}  // namespace qinghe
