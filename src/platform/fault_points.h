// Named points between the steps of a change that spans several files, where a test can stop
// the program as a crash there would and then check what the files hold.
#pragma once

#include <functional>

namespace qinghe {

// Called between two steps; does nothing unless a hook is installed.
void fault_point(const char* name);

// Installs `hook` (empty: none) and returns the one it replaces.
std::function<void(const char*)> set_fault_point_hook(std::function<void(const char*)> hook);

}  // namespace qinghe
