// Libraries opened on first use: all of a library or nothing, and calls without it fail softly.
#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qinghe {
namespace {

struct Case {
    const char* soname;
    std::initializer_list<const char*> functions;
    bool ready;
};

TEST(LazyLibrary, IsReadyOnlyWithTheLibraryAndEveryFunctionItNames) {
    const Case cases[] = {
        {"libz.so.1", {"zlibVersion", "crc32"}, true},
        {"libqinghe-not-installed.so.9", {"zlibVersion"}, false},
        {"libz.so.1", {"zlibVersion", "no_such_function_here"}, false},
    };
    for (const Case& c : cases) {
        LazyLibrary library(c.soname, c.functions);
        EXPECT_EQ(library.ready(), c.ready) << c.soname;
        // Asked again, it answers the same without trying anew.
        EXPECT_EQ(library.ready(), c.ready) << c.soname;
    }
}

TEST(LazyLibrary, CallsReachTheLibraryAndWithoutItGiveNothing) {
    using Version = const char* (*)();
    LazyLibrary zlib("libz.so.1", {"zlibVersion"});
    const Version version = lazy_function<Version>(zlib, 0);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0);

    LazyLibrary missing("libqinghe-not-installed.so.9", {"zlibVersion"});
    EXPECT_EQ(lazy_function<Version>(missing, 0), nullptr);
}

}  // namespace
}  // namespace qinghe
