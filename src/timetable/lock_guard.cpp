/*
 * Turns away commands while the timetable is locked: pass_lock_guard reads the lock flag and shows
 * the text that lock_message_text picks for the kind of command.
 */
#include "timetable/lock_guard.h"

#include "platform/prompts.h"
#include "timetable/open_timetable.h"

namespace qinghe {

QString lock_message_text(LockMessage kind) {
    switch (kind) {
        case LockMessage::Command:
            return QStringLiteral("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");
        case LockMessage::SaveSettings:
            return QStringLiteral("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");
        case LockMessage::SetMembers:
            return QStringLiteral("课表已经锁定，不能设置，若要设置，请执行 文件－解锁课表 。");
        case LockMessage::SetGroups:
            return QStringLiteral("课表已经锁定，不能设置，若要设置分组，请执行 文件－解锁课表 。");
        case LockMessage::Silent:
            return {};
    }
    return {};
}

bool pass_lock_guard(const OpenTimetable& tt, LockMessage kind) {
    if (!tt.locked) return true;
    // A silent refusal opens no prompt, so the caller learns of it only from the result.
    if (kind != LockMessage::Silent) prompts().information(lock_message_text(kind), QString());
    return false;
}

}  // namespace qinghe
