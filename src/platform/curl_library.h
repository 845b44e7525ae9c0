// libcurl, opened by the first transfer instead of loaded with the program at every start.
#pragma once

#include <curl/curl.h>

#include <QString>
#include <optional>

namespace qinghe {

// The functions of libcurl the transfers call, typed as curl's own header declares them.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
};

// Opens the library of that file name and finds every function. All or nothing: when the
// library or one of its functions is missing, nothing, and `failure` names the library and
// gives the loader's own reason.
std::optional<CurlLibrary> open_curl_library(const char* file_name, QString* failure);

// The program's libcurl, opened and initialised on the first call and kept for the rest of the
// program; null when it cannot be had, which is said once on the error output. Every transfer
// then fails.
const CurlLibrary* curl_library();

}  // namespace qinghe
