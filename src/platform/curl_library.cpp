/*
 * Opens libcurl at run time and hands out one shared table of its functions. curl_library() runs
 * open_curl_library() once, initialises curl on success and keeps the outcome, good or bad, for
 * later callers. Failure texts come from the loader's single pending error, which sets the order
 * of the calls here.
 */
#include "platform/curl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <type_traits>

namespace qinghe {
namespace {

QString loader_failure(const char* file_name, const QString& what) {
    // Reading dlerror also clears it, so it is read once and kept.
    const char* reason = dlerror();
    return QStringLiteral("%1 %2: %3")
        .arg(
            QString::fromLocal8Bit(file_name), what,
            reason != nullptr ? QString::fromLocal8Bit(reason) : QStringLiteral("no reason given"));
}

}  // namespace

std::optional<CurlLibrary> open_curl_library(const char* file_name, QString* failure) {
    // Drops an older error, so that a reason reported below belongs to this call.
    dlerror();
    // Kept open for the rest of the program: the functions found here stay in use.
    void* handle = dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (failure != nullptr)
            *failure = loader_failure(file_name, QStringLiteral("cannot be opened"));
        return std::nullopt;
    }
    CurlLibrary curl;
    const char* missing = nullptr;
    const auto find = [&](const char* name, auto& function) {
        // After the first missing name no further lookup runs, which keeps that name's error
        // pending for loader_failure.
        if (missing != nullptr) return;
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (function == nullptr) missing = name;
    };
    find("curl_global_init", curl.global_init_);
    find("curl_easy_init", curl.easy_init_);
    find("curl_easy_setopt", curl.easy_setopt_);
    find("curl_easy_perform", curl.easy_perform_);
    find("curl_easy_cleanup", curl.easy_cleanup_);
    if (missing != nullptr) {
        if (failure != nullptr) {
            *failure = loader_failure(file_name, QStringLiteral("lacks ") + QLatin1String(missing));
        }
        // Closed only after the failure text is made, because dlclose can replace the pending
        // error.
        dlclose(handle);
        return std::nullopt;
    }
    return curl;
}

const CurlLibrary* curl_library() {
    // The static's initialiser runs once, even with several threads calling; a failed opening is
    // not tried again.
    static const std::optional<CurlLibrary> loaded = [] {
        QString failure;
        std::optional<CurlLibrary> curl = open_curl_library(QINGHE_CURL_LIBRARY, &failure);
        if (curl) {
            curl->global_init(CURL_GLOBAL_DEFAULT);
        } else {
            std::fprintf(stderr, "qinghe: the tutorial download needs libcurl: %s\n",
                         failure.toLocal8Bit().constData());
        }
        return curl;
    }();
    return loaded ? &*loaded : nullptr;
}

}  // namespace qinghe
