#include "rules/ConfigFetch.h"

#include "net/ApplyProxy.h"
#include "net/CurlGlobal.h"

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 10;
constexpr long kMaxRedirects = 10;
constexpr long kHttpOk = 200;
// A configuration is a few tens of kilobytes; a larger answer is not one.
constexpr size_t kMaxBodyBytes = 16u * 1024 * 1024;

// A callback of the transfer library: no exception may pass through its C frames.
size_t CollectBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > kMaxBodyBytes)
        return 0;  // aborts the transfer
    try {
        body->append(data, bytes);
    } catch (...) {
        return 0;  // out of memory: aborts the transfer
    }
    return bytes;
}

}  // namespace

bool FetchConfigBody(const std::string& url, std::string& body) {
    body.clear();
    torva::unique_curl curl = torva::NewCurlEasy();
    if (!curl)
        return false;
    torva::unique_curl_slist headers;
    if (!torva::AppendHeader(headers, "Content-Type: application/octet-stream") ||
        !torva::AppendHeader(headers, "User-Agent: Mozilla/4.0") ||
        !torva::AppendHeader(headers, "Accept: */*"))
        return false;

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    // Without a usable proxy setting the request goes out directly.
    ApplyProxy(h, url);

    // A failed transfer leaves no part of a body behind for the caller.
    long status = 0;
    if (curl_easy_perform(h) != CURLE_OK ||
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != kHttpOk) {
        body.clear();
        return false;
    }
    return true;
}
