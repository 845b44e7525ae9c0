// The zip library, opened when a workbook or a tutorial is first read: it brings compression
// and crypto libraries of its own that a start need not load.
#include <zip.h>

#include "platform/lazy_library.h"

namespace {

// clang-format off
#define ZIP_FUNCTIONS(X)                                                                         \
    X(void, zip_discard, (zip_t* z), (z))                                                        \
    X(int, zip_fclose, (zip_file_t* f), (f))                                                     \
    X(zip_file_t*, zip_fopen_index, (zip_t* z, zip_uint64_t i, zip_flags_t flags), (z, i, flags)) \
    X(zip_int64_t, zip_fread, (zip_file_t* f, void* buffer, zip_uint64_t n), (f, buffer, n))     \
    X(const char*, zip_get_name, (zip_t* z, zip_uint64_t i, zip_flags_t flags), (z, i, flags))   \
    X(zip_int64_t, zip_get_num_entries, (zip_t* z, zip_flags_t flags), (z, flags))               \
    X(zip_int64_t, zip_name_locate, (zip_t* z, const char* name, zip_flags_t flags),             \
      (z, name, flags))                                                                          \
    X(int, zip_stat_index, (zip_t* z, zip_uint64_t i, zip_flags_t flags, zip_stat_t* st),        \
      (z, i, flags, st))                                                                         \
    X(void, zip_stat_init, (zip_stat_t* st), (st))
// clang-format on

enum class Index { ZIP_FUNCTIONS(QINGHE_LAZY_INDEX) zip_open };

qinghe::LazyLibrary& zip_library() {
    static qinghe::LazyLibrary library(QINGHE_ZIP_LIBRARY,
                                       {ZIP_FUNCTIONS(QINGHE_LAZY_NAME) "zip_open"});
    return library;
}

zip_t* cannot_open(int* error) {
    if (error != nullptr) *error = ZIP_ER_OPEN;
    return nullptr;
}

}  // namespace

#define DEFINE_ZIP(result, name, params, args) \
    QINGHE_LAZY_DEFINE(zip_library, result, name, params, args)
ZIP_FUNCTIONS(DEFINE_ZIP)

// Opening is where a missing library shows: the archive cannot be opened.
QINGHE_LAZY_DEFINE_OR(zip_library, zip_t*, zip_open, (const char* path, int flags, int* error),
                      (path, flags, error), cannot_open(error))
