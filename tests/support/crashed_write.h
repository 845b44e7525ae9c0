// Writes killed half-way in a process of their own, as a crash would have them, so a test can
// look at what they leave.
#pragma once

#include <QString>
#include <functional>

namespace qinghe::test {

// Runs `work` in a child process, which kills itself with SIGKILL at the end of `work` (or
// earlier, when `work` does). False when the child could not be run or did not die so.
bool die_in_child(const std::function<void()>& work);

// Starts a write of `target` in a child process and kills it half-way: its temporary stays
// beside the target. False when the child could not be run.
bool crash_while_writing(const QString& target);

}  // namespace qinghe::test
