// libcurl opened on the first transfer: all of it or nothing, and a failure says which library
// and why.
#include "platform/curl_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace qinghe {
namespace {

TEST(CurlLibrary, TheProgramsLibraryOpensWithEveryFunction) {
    const CurlLibrary* curl = curl_library();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(curl_library(), curl) << "opened once and kept";
    CURL* handle = curl->easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(curl->easy_setopt(handle, CURLOPT_URL, "ftp://127.0.0.1:1/"), CURLE_OK);
    curl->easy_cleanup(handle);
}

TEST(CurlLibrary, AFailureNamesTheLibraryAndTheLoadersReason) {
    struct Case {
        const char* file_name;
        std::vector<QString> said;
    };
    const Case cases[] = {
        {"libqinghe-not-installed.so.9",
         {u"libqinghe-not-installed.so.9 cannot be opened"_qs,
          u"cannot open shared object file"_qs}},
        // A library that opens but is not libcurl: the first function it lacks is named.
        {"libz.so.1", {u"libz.so.1 lacks curl_global_init"_qs, u"undefined symbol"_qs}},
    };
    for (const Case& c : cases) {
        QString failure;
        EXPECT_FALSE(open_curl_library(c.file_name, &failure).has_value()) << c.file_name;
        for (const QString& piece : c.said) {
            EXPECT_TRUE(failure.contains(piece)) << failure.toStdString();
        }
    }
}

}  // namespace
}  // namespace qinghe
