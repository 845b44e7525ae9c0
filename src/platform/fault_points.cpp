/*
 * Keeps two program-wide hooks, both empty until set, and calls them with a step's name.
 * step_fails runs the plain hook first, then asks the failure hook.
 */
#include "platform/fault_points.h"

#include <utility>

namespace qinghe {
namespace {

std::function<void(const char*)>& installed_hook() {
    static std::function<void(const char*)> hook;
    return hook;
}

std::function<bool(const char*)>& installed_failure_hook() {
    static std::function<bool(const char*)> hook;
    return hook;
}

}  // namespace

void fault_point(const char* name) {
    if (const auto& hook = installed_hook()) hook(name);
}

std::function<void(const char*)> set_fault_point_hook(std::function<void(const char*)> hook) {
    // Handing back the old hook lets a caller restore it afterwards.
    return std::exchange(installed_hook(), std::move(hook));
}

bool step_fails(const char* name) {
    fault_point(name);
    const auto& hook = installed_failure_hook();
    // With no failure hook the step goes ahead.
    return hook && hook(name);
}

std::function<bool(const char*)> set_step_failure_hook(std::function<bool(const char*)> hook) {
    return std::exchange(installed_failure_hook(), std::move(hook));
}

}  // namespace qinghe
