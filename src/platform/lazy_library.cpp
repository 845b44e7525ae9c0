#include "platform/lazy_library.h"

#include <dlfcn.h>

namespace qinghe {

LazyLibrary::LazyLibrary(const char* soname, std::initializer_list<const char*> functions)
    : soname_(soname), names_(functions) {}

bool LazyLibrary::ready() {
    std::call_once(opened_, [this] {
        // Kept open for the rest of the program: the functions found here stay in use.
        void* handle = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        std::vector<void*> found;
        found.reserve(names_.size());
        for (const char* name : names_) {
            void* function = dlsym(handle, name);
            if (function == nullptr) return;
            found.push_back(function);
        }
        functions_ = std::move(found);
        ready_ = true;
    });
    return ready_;
}

}  // namespace qinghe
