// Libraries opened on their first use rather than loaded with the program at every start.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <type_traits>
#include <vector>

namespace qinghe {

// A shared library found by its soname when first needed, with every function the program
// calls in it. All or nothing: when the library or one of the functions is missing, ready()
// stays false and the calls through it fail as their own failure values say.
class LazyLibrary {
  public:
    LazyLibrary(const char* soname, std::initializer_list<const char*> functions);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    bool ready();
    // The index-th function named at construction; only once ready() said true.
    void* function(std::size_t index) const { return functions_[index]; }

  private:
    const char* soname_;
    std::vector<const char*> names_;
    std::vector<void*> functions_;
    std::once_flag opened_;
    bool ready_ = false;
};

// The index-th function of `library` as type F, or null when the library cannot be had.
template <class F>
F lazy_function(LazyLibrary& library, std::size_t index) {
    return library.ready() ? reinterpret_cast<F>(library.function(index)) : nullptr;
}

// What a deferred function gives back when its library cannot be had: what the type makes of
// nothing (a null pointer, zero), which every caller already takes as a failure.
template <class Result>
Result without_library() {
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace qinghe

// Each deferred library lists its functions once as X(result, name, (parameters), (arguments));
// these turn the list into the names to look up, their indexes, and the program's own
// definitions of the functions, which call into the library once it is open. The program does
// not export them, so the library's calls among its own functions stay its own; where a program
// links the library as well (the tests' zip fixtures), such a call only passes through them.
#define QINGHE_LAZY_NAME(result, name, params, args) #name,
#define QINGHE_LAZY_INDEX(result, name, params, args) name,
#define QINGHE_LAZY_DEFINE(library, result, name, params, args) \
    QINGHE_LAZY_DEFINE_OR(library, result, name, params, args, ::qinghe::without_library<result>())
// The same with what the function gives back without its library, for the functions where
// nothing would read as success (opening a file gives no handle and says it could not).
#define QINGHE_LAZY_DEFINE_OR(library, result, name, params, args, fallback) \
    extern "C" result name params {                                          \
        const auto function = ::qinghe::lazy_function<decltype(&::name)>(    \
            library(), static_cast<std::size_t>(Index::name));               \
        if (function == nullptr) return fallback;                            \
        return function args;                                                \
    }
