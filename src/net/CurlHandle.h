#pragma once
// Owners of libcurl handles.

#include <curl/curl.h>

#include "base/UniqueAny.h"

namespace torva {
namespace detail {
struct CurlEasyTraits {
    using pointer = CURL*;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer p) noexcept { curl_easy_cleanup(p); }
};
struct CurlSlistTraits {
    using pointer = curl_slist*;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer p) noexcept { curl_slist_free_all(p); }
};
}  // namespace detail

using unique_curl = UniqueAny<detail::CurlEasyTraits>;
using unique_curl_slist = UniqueAny<detail::CurlSlistTraits>;

// Appends one header line; keeps the list intact when the append fails.
inline bool AppendHeader(unique_curl_slist& list, const char* header) {
    curl_slist* grown = curl_slist_append(list.get(), header);
    if (!grown)
        return false;
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace torva
