// libcurl, opened by the first transfer instead of loaded with the program at every start.
#pragma once

#include <curl/curl.h>

#include <QString>
#include <concepts>
#include <optional>

namespace qinghe {

// What an option of curl_easy_setopt takes, as curl's header gives it. The function takes its
// value through "...", where nothing converts or checks it, so every option the transfers set
// is listed here with the type it must arrive as; one not listed cannot be set.
enum class CurlValue {
    number,
    text,
    data,
    write_function,
    progress_function,
    open_socket,
    close_socket
};

consteval CurlValue curl_value_of(CURLoption option) {
    switch (option) {
        case CURLOPT_URL:
        case CURLOPT_PROTOCOLS_STR:
        case CURLOPT_USERNAME:
        case CURLOPT_PASSWORD:
        case CURLOPT_CUSTOMREQUEST:
            return CurlValue::text;
        case CURLOPT_WRITEDATA:
        case CURLOPT_XFERINFODATA:
        case CURLOPT_OPENSOCKETDATA:
        case CURLOPT_CLOSESOCKETDATA:
            return CurlValue::data;
        case CURLOPT_WRITEFUNCTION:
            return CurlValue::write_function;
        case CURLOPT_XFERINFOFUNCTION:
            return CurlValue::progress_function;
        case CURLOPT_OPENSOCKETFUNCTION:
            return CurlValue::open_socket;
        case CURLOPT_CLOSESOCKETFUNCTION:
            return CurlValue::close_socket;
        default:
            // curl numbers its options by what they take: below this, a long.
            if (option < CURLOPTTYPE_OBJECTPOINT) return CurlValue::number;
            throw "an option that takes a pointer is listed with its type first";
    }
}

// The type curl's header gives each kind of pointer value.
template <CurlValue kind>
struct CurlValueTypeOf;
template <>
struct CurlValueTypeOf<CurlValue::text> {
    using type = const char*;
};
template <>
struct CurlValueTypeOf<CurlValue::data> {
    using type = void*;
};
template <>
struct CurlValueTypeOf<CurlValue::write_function> {
    using type = curl_write_callback;
};
template <>
struct CurlValueTypeOf<CurlValue::progress_function> {
    using type = curl_xferinfo_callback;
};
template <>
struct CurlValueTypeOf<CurlValue::open_socket> {
    using type = curl_opensocket_callback;
};
template <>
struct CurlValueTypeOf<CurlValue::close_socket> {
    using type = curl_closesocket_callback;
};
template <CurlValue kind>
using CurlValueType = typename CurlValueTypeOf<kind>::type;

// The functions of libcurl the transfers call, with the types of curl's own header. Options
// are set only through the typed set<option>(), so that each value reaches curl as the type
// the option takes.
class CurlLibrary {
  public:
    CURLcode global_init(long flags) const { return global_init_(flags); }
    CURL* easy_init() const { return easy_init_(); }
    CURLcode easy_perform(CURL* curl) const { return easy_perform_(curl); }
    void easy_cleanup(CURL* curl) const { easy_cleanup_(curl); }

    template <CURLoption option, std::integral Number>
    requires(curl_value_of(option) == CurlValue::number) CURLcode set(CURL* curl, Number value)
    const { return easy_setopt_(curl, option, static_cast<long>(value)); }
    template <CURLoption option>
    requires(curl_value_of(option) != CurlValue::number) CURLcode
        set(CURL* curl, CurlValueType<curl_value_of(option)> value)
    const { return easy_setopt_(curl, option, value); }

  private:
    friend std::optional<CurlLibrary> open_curl_library(const char* file_name, QString* failure);

    decltype(&::curl_global_init) global_init_ = nullptr;
    decltype(&::curl_easy_init) easy_init_ = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt_ = nullptr;
    decltype(&::curl_easy_perform) easy_perform_ = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup_ = nullptr;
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
