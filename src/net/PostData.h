#pragma once
// One HTTP POST through libcurl: used by report uploads and the city lookup.

#include <cstddef>
#include <string>
#include <vector>

// The city and report services answer with a few hundred bytes; a reply that
// runs past this is none of theirs and is refused rather than kept in memory.
constexpr size_t kMaxPostReplyBytes = 256 * 1024;

// Posts `body` (not copied; valid during the call) to `url` with the headers
// "Content-Type: application/octet-stream" and "User-Agent: Mozilla/4.0",
// through the proxy of every transfer (ApplyProxy), no redirects. The answer
// body is appended to `response` as it arrives. Returns the HTTP status, or 0
// when the transfer failed; then nothing of the reply is kept (`response` is
// as it was before the call). A reply longer than kMaxPostReplyBytes ends the
// transfer as failed.
long PostData(const std::wstring& url, const void* body, size_t bodySize, long connectTimeoutSec,
              long totalTimeoutSec, std::vector<unsigned char>& response);
