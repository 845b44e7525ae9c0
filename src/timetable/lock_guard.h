// The refusal every command that would change a locked timetable gives.
#pragma once

#include <QString>

namespace qinghe {

class OpenTimetable;

enum class LockMessage {
    Command,       // main menu and tool bar commands
    SaveSettings,  // save buttons of the setup and conditions windows
    SetMembers,    // group-member and class-head buttons
    SetGroups,     // the button that opens the group names
    Silent,        // grid clicks and the school setup's 下一步
};

QString lock_message_text(LockMessage kind);

// True when the command may go on; false, after showing the kind's message, while locked.
bool pass_lock_guard(const OpenTimetable& tt, LockMessage kind = LockMessage::Command);

}  // namespace qinghe
