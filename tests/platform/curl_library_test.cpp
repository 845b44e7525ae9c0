// libcurl opened on the first transfer: all of it or nothing, and a failure says which library
// and why.
#include "platform/curl_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace qinghe {
namespace {

// Only options are set here and no transfer is performed, so nothing has to listen on port 1 of
// the local machine.
TEST(CurlLibrary, TheProgramsLibraryOpensWithEveryFunction) {
    const CurlLibrary* curl = curl_library();
    // An ASSERT, because the calls below go through this pointer and a null one would crash the
    // whole test run.
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(curl_library(), curl) << "opened once and kept";
    CURL* handle = curl->easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(curl->set<CURLOPT_URL>(handle, "ftp://127.0.0.1:1/"), CURLE_OK);
    // The 2000 is an int, while curl_easy_setopt reads a long for this option, so set() has to
    // convert it before the call.
    EXPECT_EQ(curl->set<CURLOPT_CONNECTTIMEOUT_MS>(handle, 2000), CURLE_OK);
    curl->easy_cleanup(handle);
}

// Whether set<option>() takes a value of that type.
template <CURLoption option, typename Value>
constexpr bool settable = requires(const CurlLibrary& curl, CURL* handle, Value value) {
    // The expression is checked but never run, so no library or handle is needed. A type that
    // set() rejects in its declaration makes this false; an error raised inside the body of set()
    // would break the build instead.
    curl.set<option>(handle, value);
};

using LongLongProgress = int (*)(void*, long long, long long, long long, long long);

// An option takes only what curl's header gives it, so a value of another type, which would
// pass unchecked through curl_easy_setopt's "...", does not compile.
TEST(CurlLibrary, OptionsTakeOnlyTheirOwnTypes) {
    // The answers are known at compile time but compared at run time, so a wrong one is reported
    // by its row instead of stopping the build. A text starting with "..." continues the row above
    // it.
    const struct {
        const char* what;
        // This member hides the template of the same name only inside the struct; the rows below
        // still name the template.
        bool settable;
        bool expected;
    } table[] = {
        {"a text option takes a text", settable<CURLOPT_URL, const char*>, true},
        {"... but no number", settable<CURLOPT_URL, long>, false},
        {"... nor a QString", settable<CURLOPT_URL, QString>, false},
        {"a number option takes a number", settable<CURLOPT_NOSIGNAL, long>, true},
        {"... of any integer type, made a long", settable<CURLOPT_CONNECTTIMEOUT_MS, int>, true},
        {"... but no text", settable<CURLOPT_NOSIGNAL, const char*>, false},
        {"... nor a fraction", settable<CURLOPT_LOW_SPEED_TIME, double>, false},
        {"a data option takes a pointer", settable<CURLOPT_WRITEDATA, void*>, true},
        {"... but no number", settable<CURLOPT_WRITEDATA, long>, false},
        {"the progress function takes curl's progress callback",
         settable<CURLOPT_XFERINFOFUNCTION, curl_xferinfo_callback>, true},
        {"... not one counting in long long", settable<CURLOPT_XFERINFOFUNCTION, LongLongProgress>,
         false},
        {"... nor a write callback", settable<CURLOPT_XFERINFOFUNCTION, curl_write_callback>,
         false},
        {"the write function takes curl's write callback",
         settable<CURLOPT_WRITEFUNCTION, curl_write_callback>, true},
        {"... not a progress callback", settable<CURLOPT_WRITEFUNCTION, curl_xferinfo_callback>,
         false},
        {"the socket functions take theirs",
         settable<CURLOPT_OPENSOCKETFUNCTION, curl_opensocket_callback> &&
             settable<CURLOPT_CLOSESOCKETFUNCTION, curl_closesocket_callback>,
         true},
        {"... and not each other's",
         settable<CURLOPT_OPENSOCKETFUNCTION, curl_closesocket_callback> ||
             settable<CURLOPT_CLOSESOCKETFUNCTION, curl_opensocket_callback>,
         false},
    };
    for (const auto& row : table) EXPECT_EQ(row.settable, row.expected) << row.what;
}

TEST(CurlLibrary, AFailureNamesTheLibraryAndTheLoadersReason) {
    struct Case {
        const char* file_name;
        // Each piece must occur somewhere in the message. The loader's part is glibc's
        // untranslated wording, so the match depends on it.
        std::vector<QString> said;
    };
    // The second case needs zlib installed: without it the open itself fails, and no missing
    // function is named.
    const Case cases[] = {
        {"libqinghe-not-installed.so.9",
         {u"libqinghe-not-installed.so.9 cannot be opened"_qs,
          u"cannot open shared object file"_qs}},
        // A library that opens but is not libcurl: the first function it lacks is named.
        {"libz.so.1", {u"libz.so.1 lacks curl_global_init"_qs, u"undefined symbol"_qs}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so text left from the case before cannot satisfy this one.
        QString failure;
        EXPECT_FALSE(open_curl_library(c.file_name, &failure).has_value()) << c.file_name;
        for (const QString& piece : c.said) {
            EXPECT_TRUE(failure.contains(piece)) << failure.toStdString();
        }
    }
}

}  // namespace
}  // namespace qinghe
