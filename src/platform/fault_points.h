// Named points between the steps of a change that spans several files, where a test can stop
// the program as a crash there would, or make the step fail as an I/O error would, and then
// check what the files hold.
#pragma once

#include <functional>

namespace qinghe {

// Called between two steps; does nothing unless a hook is installed.
void fault_point(const char* name);

// Installs `hook` (empty: none) and returns the one it replaces.
std::function<void(const char*)> set_fault_point_hook(std::function<void(const char*)> hook);

// Called just before a step that changes a file (a write, a sync, a rename, a removal): a fault
// point of that name, and then true when the installed failure hook makes the step fail, which
// the caller then takes as the step's own failure without trying it.
bool step_fails(const char* name);

// Installs `hook` (empty: none) and returns the one it replaces.
std::function<bool(const char*)> set_step_failure_hook(std::function<bool(const char*)> hook);

}  // namespace qinghe
