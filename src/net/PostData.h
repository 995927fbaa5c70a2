#pragma once
// One HTTP POST through libcurl: used by report uploads and the city lookup.

#include <string>
#include <vector>

// Posts `body` (not copied; valid during the call) to `url` with the headers
// "Content-Type: application/octet-stream" and "User-Agent: Mozilla/4.0", no
// proxy, no redirects. The answer body is appended to `response` as it arrives.
// Returns the HTTP status, or 0 when the transfer failed.
long PostData(const std::wstring& url, const void* body, size_t bodySize, long connectTimeoutSec,
              long totalTimeoutSec, std::vector<unsigned char>& response);
