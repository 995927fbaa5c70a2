/*
 * Downloads an address into a file with libcurl. DownloadFile first asks for the size with a
 * header-only request in GetDownloadFileLength, deletes any existing file, and then RunTransfer
 * streams the body into CDownloadFile, reporting progress and stopping when the run is cancelled.
 * Both requests carry the same headers and the proxy set by ApplyProxy. A failed transfer deletes
 * the file and reports libcurl's code or the HTTP status through transferCode.
 */
#include "net/Download.h"

#include <windows.h>

#include <curl/curl.h>

#include "base/StringConv.h"
#include "net/ApplyProxy.h"
#include "net/CDownloadFile.h"
#include "net/CurlGlobal.h"
#include "net/DownloadCodes.h"
#include "net/DownloadTimings.h"

namespace {

// libcurl's largest receive buffer: fewer, larger writes to the file.
constexpr long kReceiveBufferSize = 512 * 1024;
// Keeps the fraction from dividing by an expected size of 0 when the size is unknown.
constexpr double kMinExpectedBytes = 0.000001;

const char* const kRequestHeaders[] = {
    "Content-Type: application/octet-stream",
    "User-Agent: Mozilla/4.0",
    "Accept: */*",
};

bool MakeRequestHeaders(torva::unique_curl_slist& headers) {
    for (const char* header : kRequestHeaders)
        if (!torva::AppendHeader(headers, header))
            return false;
    return true;
}

size_t WriteToSink(char* data, size_t size, size_t count, void* sink) noexcept {
    const size_t bytes = size * count;
    // Returning 0 instead of the byte count makes libcurl abort with a write error, so a failed
    // file write ends the transfer.
    return static_cast<IKVipWebFile*>(sink)->Write(data, bytes) == 0 ? bytes : 0;
}

int ProgressToSink(void* sink, curl_off_t expected, curl_off_t received, curl_off_t,
                   curl_off_t) noexcept {
    // Cancellation is checked first; otherwise 250 of 1000 expected bytes gives 0.25, and a
    // non-zero answer from the sink's Progress stops the transfer.
    if (torva::AbortWhenCancelled(nullptr, 0, 0, 0, 0))
        return 1;
    const double total = static_cast<double>(expected);
    const double fraction = total > kMinExpectedBytes ? static_cast<double>(received) / total : 0;
    return static_cast<IKVipWebFile*>(sink)->Progress(fraction);
}

// Callbacks of the transfer library: no exception may pass through its C frames.
size_t CollectText(char* data, size_t size, size_t count, void* text) noexcept {
    try {
        static_cast<std::string*>(text)->append(data, size * count);
    } catch (...) {
        return 0;  // out of memory: libcurl aborts the transfer
    }
    return size * count;
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The transfer of DownloadFile; the libcurl result, or the HTTP status when
// the transfer went well with a status other than 200.
int RunTransfer(const std::string& url, CDownloadFile& sink, long timeLimitSeconds) {
    torva::unique_curl curl = torva::NewCurlEasy();
    torva::unique_curl_slist headers;
    if (!curl)
        return CURLE_FAILED_INIT;
    if (!MakeRequestHeaders(headers))
        return CURLE_OUT_OF_MEMORY;
    CURL* h = curl.get();
    CURLcode rc = CURLE_OK;
    // Keeps only the first failing option's code; the later options are still set.
    auto set = [&rc](CURLcode result) {
        if (rc == CURLE_OK)
            rc = result;
    };
    set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
    set(curl_easy_setopt(h, CURLOPT_TIMEOUT, timeLimitSeconds));
    set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT,
                         download::GetDownloadTimings().nConnectTimeoutSeconds));
    set(curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferSize));
    set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToSink));
    set(curl_easy_setopt(h, CURLOPT_WRITEDATA, static_cast<IKVipWebFile*>(&sink)));
    set(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ProgressToSink));
    set(curl_easy_setopt(h, CURLOPT_XFERINFODATA, static_cast<IKVipWebFile*>(&sink)));
    set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L));
    set(ApplyProxy(h, url));
    // When any option failed, the target file is never opened.
    if (rc != CURLE_OK) {
        sink.Close();
        return rc;
    }
    sink.Open();
    rc = curl_easy_perform(h);
    long status = 0;
    // The status stays 0 when no response arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    sink.Close();
    if (rc != CURLE_OK)
        return rc;
    // A transfer with no libcurl error but status 404 returns 404; status 200 returns 0.
    return status == download::kHttpOk ? 0 : static_cast<int>(status);
}

}  // namespace

// Splitting at CR or LF turns each "\r\n" into an empty line, which is skipped. The first matching
// name wins, compared without regard to case, and its value is trimmed of blanks: "Content-Length:
// 1234 " gives "1234".
std::wstring FindContentLength(const std::wstring& headerText) {
    size_t start = 0;
    while (start < headerText.size()) {
        size_t end = headerText.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = headerText.size();
        const std::wstring line = headerText.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(L':');
        if (line.empty() || colon == std::wstring::npos)
            continue;
        if (!torva::EqualsNoCase(line.substr(0, colon), L"content-length"))
            continue;
        size_t first = colon + 1;
        size_t last = line.size();
        while (first < last && IsBlank(line[first])) ++first;
        while (last > first && IsBlank(line[last - 1])) --last;
        return line.substr(first, last - first);
    }
    return std::wstring();
}

int GetDownloadFileLength(KDownloadJob& job, int* transferCode) {
    // job.curl is only checked for being set; the request runs on a new handle of its own.
    if (job.strUrl.empty() || job.strPath.empty() || !job.curl)
        return download::kInvalidJob;

    const std::string url = torva::WideToAnsi(job.strUrl);
    std::string headerText;
    torva::unique_curl curl = torva::NewCurlEasy();
    torva::unique_curl_slist headers;
    CURLcode rc = curl ? CURLE_OK : CURLE_FAILED_INIT;
    if (rc == CURLE_OK && !MakeRequestHeaders(headers))
        rc = CURLE_OUT_OF_MEMORY;
    if (rc == CURLE_OK) {
        CURL* h = curl.get();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        // Together with NOBODY, only the response headers are requested, and they reach
        // CollectText as text.
        curl_easy_setopt(h, CURLOPT_HEADER, 1L);
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, download::GetDownloadTimings().nProbeTimeoutSeconds);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectText);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &headerText);
        rc = ApplyProxy(h, url);
        if (rc == CURLE_OK)
            rc = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    }
    // An answer without any header text also counts as a failed probe; transferCode then receives
    // CURLE_OK.
    if (rc != CURLE_OK || headerText.empty()) {
        if (transferCode)
            *transferCode = rc;
        return download::kProbeFailed;
    }

    const std::wstring value = FindContentLength(torva::AnsiToWide(headerText));
    if (value.empty())
        return download::kNoContentLength;
    // _wtoi64 reads the leading digits, so a value that is not a number gives 0.
    job.nContentLength = _wtoi64(value.c_str());
    return download::kOk;
}

int DownloadFile(const std::wstring& url, const std::wstring& path, int* transferCode,
                 IDownloadCallback* callback, int timeLimitSeconds) {
    if (url.empty() || path.empty())
        return download::kBadArguments;

    CDownloadFile sink(path, callback);
    {
        KDownloadJob probe;
        probe.strUrl = url;
        probe.strPath = path;
        probe.curl = torva::NewCurlEasy();
        int probeCode = 0;
        // A failed probe does not stop the download; the total size then stays 0 (unknown).
        if (GetDownloadFileLength(probe, &probeCode) == download::kOk)
            sink.SetTotalSize(static_cast<int>(probe.nContentLength));
    }

    // A file left by an earlier run is removed before the transfer.
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileW(path.c_str());

    // A limit of 0 or less takes the configured default.
    const long limit = timeLimitSeconds > 0
                           ? timeLimitSeconds
                           : download::GetDownloadTimings().nDefaultTimeLimitSeconds;
    const int result = RunTransfer(torva::WideToAnsi(url), sink, limit);
    if (result != 0) {
        ::DeleteFileW(path.c_str());
        if (transferCode)
            *transferCode = result;
        return download::kTransferFailed;
    }
    // A transfer that succeeded still fails when the file is gone afterwards.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? download::kOk
                                                                         : download::kFileMissing;
}
