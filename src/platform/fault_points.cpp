#include "platform/fault_points.h"

#include <utility>

namespace qinghe {
namespace {

std::function<void(const char*)>& installed_hook() {
    static std::function<void(const char*)> hook;
    return hook;
}

}  // namespace

void fault_point(const char* name) {
    if (const auto& hook = installed_hook()) hook(name);
}

std::function<void(const char*)> set_fault_point_hook(std::function<void(const char*)> hook) {
    return std::exchange(installed_hook(), std::move(hook));
}

}  // namespace qinghe
