#include "net/PostData.h"

#include <curl/curl.h>

#include <algorithm>

#include "base/StringConv.h"
#include "net/ApplyProxy.h"
#include "net/CurlGlobal.h"

namespace {

constexpr long kHttpStatusNone = 0;  // the transfer failed

// Where the reply goes, and how far it may grow.
struct ReplySink {
    std::vector<unsigned char>* pResponse;
    size_t nStart;  // bytes the caller had there already
    bool bTooLarge;
};

size_t AppendChunk(char* data, size_t size, size_t count, void* target) noexcept {
    const size_t bytes = size * count;
    auto* sink = static_cast<ReplySink*>(target);
    std::vector<unsigned char>& response = *sink->pResponse;
    const size_t held = response.size() - sink->nStart;
    if (bytes > kMaxPostReplyBytes - held) {
        sink->bTooLarge = true;
        return 0;  // libcurl aborts the transfer
    }
    try {
        // Grown in steps that never pass the cap, so the buffer stays bounded too.
        const size_t needed = response.size() + bytes;
        if (needed > response.capacity())
            response.reserve(std::min(std::max(needed, 2 * response.capacity()),
                                      sink->nStart + kMaxPostReplyBytes));
        response.insert(response.end(), data, data + bytes);
    } catch (...) {
        return 0;  // out of memory: libcurl aborts the transfer
    }
    return bytes;
}

}  // namespace

long PostData(const std::wstring& url, const void* body, size_t bodySize, long connectTimeoutSec,
              long totalTimeoutSec, std::vector<unsigned char>& response) {
    const std::string ansiUrl = torva::WideToAnsi(url);
    torva::unique_curl curl = torva::NewCurlEasy();
    if (!curl)
        return kHttpStatusNone;
    torva::unique_curl_slist headers;
    if (!torva::AppendHeader(headers, "Content-Type: application/octet-stream") ||
        !torva::AppendHeader(headers, "User-Agent: Mozilla/4.0"))
        return kHttpStatusNone;

    CURL* h = curl.get();
    ReplySink sink = {&response, response.size(), false};
    const bool configured =
        curl_easy_setopt(h, CURLOPT_URL, ansiUrl.c_str()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodySize)) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_TIMEOUT, totalTimeoutSec) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeoutSec) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendChunk) == CURLE_OK &&
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK &&
        // A declared length past the cap fails before any of the body arrives.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE, static_cast<long>(kMaxPostReplyBytes)) ==
            CURLE_OK &&
        // The proxy of every transfer; without one, none named by the environment either.
        ApplyProxy(h, ansiUrl) == CURLE_OK &&
        // Several uploads may time out at once; never signal the process.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (!configured)
        return kHttpStatusNone;

    // A reply cut short (a dropped connection, the time limit, too large) is
    // none: the caller gets back what it had, never half of an answer.
    if (curl_easy_perform(h) != CURLE_OK) {
        response.resize(sink.nStart);
        return kHttpStatusNone;
    }
    long status = kHttpStatusNone;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        response.resize(sink.nStart);
        return kHttpStatusNone;
    }
    return status;
}
