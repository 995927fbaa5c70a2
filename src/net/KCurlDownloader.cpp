/*
 * Downloads a file as a series of short libcurl transfers ("slices") on one easy handle, each
 * resuming at the byte count already written. DownloadResumable first probes the length with
 * GetDownloadFileLength, then recreates the target file and calls ExecuteDownload up to nMaxSlices
 * times. WriteToJob and SliceProgress are the callbacks; both receive the same KDownloadJob, which
 * carries the file handle, byte count and write-failure flag from one slice to the next. A slice
 * finishes the download only with CURLE_OK and status 200 or 206, and success is reported only
 * when the bytes written then equal the probed length.
 */
#include "net/KCurlDownloader.h"

#include <windows.h>

#include <curl/curl.h>

#include "base/StringConv.h"
#include "net/ApplyProxy.h"
#include "net/CDownloadFile.h"
#include "net/CurlGlobal.h"
#include "base/RunCancel.h"
#include "net/Download.h"
#include "net/DownloadCodes.h"
#include "net/DownloadTimings.h"
#include "base/Log.h"

namespace {

// Asks libcurl for 512 KiB receive chunks.
constexpr long kReceiveBufferSize = 512 * 1024;
// An expected slice size at or below this counts as unknown, so the fraction is never divided by
// zero.
constexpr double kMinExpectedBytes = 0.000001;

size_t WriteToJob(char* data, size_t size, size_t count, void* context) noexcept {
    KDownloadJob& job = *static_cast<KDownloadJob*>(context);
    const size_t bytes = size * count;
    // The body of an error answer is not part of the file.
    long status = 0;
    curl_easy_getinfo(job.curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status != download::kHttpOk && status != download::kHttpPartialContent)
        return bytes;
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(job.hFile.get(), data, static_cast<DWORD>(bytes), &written, nullptr);
    // Counts what WriteFile reports, so the next slice's resume offset equals the file's length.
    job.nBytesWritten += written;
    if (!ok || written != bytes) {
        // A full disk stays full: end the slice, and the download, instead of
        // resuming into a file with a hole.
        job.bWriteFailed = true;
        // Returning fewer bytes than offered makes libcurl end the slice with CURLE_WRITE_ERROR,
        // and the slice loop then stops on bWriteFailed.
        return 0;
    }
    return bytes;
}

// Reports progress within the running slice while passing the probed length as the total. For
// example, expected 2,000,000 and received 500,000 give 0.25. A nonzero answer ends the slice with
// CURLE_ABORTED_BY_CALLBACK, which the slice loop treats as final.
int SliceProgress(void* context, curl_off_t expected, curl_off_t received, curl_off_t,
                  curl_off_t) noexcept {
    const KDownloadJob& job = *static_cast<const KDownloadJob*>(context);
    if (torva::AbortWhenCancelled(nullptr, 0, 0, 0, 0))
        return 1;
    if (!job.pCallback)
        return 0;
    const int total = static_cast<int>(job.nContentLength);
    const double slice = static_cast<double>(expected);
    if (slice > kMinExpectedBytes)
        return job.pCallback->OnProgress(total, static_cast<double>(received) / slice, 0);
    return job.pCallback->OnProgress(total, 0, 0);
}

// 206 is accepted because a resumed slice asks for a byte range.
bool IsComplete(int result, long status) {
    return result == CURLE_OK &&
           (status == download::kHttpOk || status == download::kHttpPartialContent);
}

}  // namespace

// All options are set again on every call because the handle is reused. CURLOPT_TIMEOUT caps each
// slice at nSliceSeconds, so a stalled slice ends with CURLE_OPERATION_TIMEDOUT instead of
// hanging.
int KCurlDownloader::ExecuteDownload(KDownloadJob& job, long* status) {
    if (job.strUrl.empty() || job.strPath.empty() || !job.curl)
        return CURLE_FAILED_INIT;
    const download::DownloadTimings& timings = download::GetDownloadTimings();
    const std::string url = torva::WideToAnsi(job.strUrl);
    CURL* h = job.curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Headers are not passed to WriteToJob; only the body reaches the file.
    curl_easy_setopt(h, CURLOPT_HEADER, 0L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timings.nSliceSeconds);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToJob);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &SliceProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &job);
    // The first slice starts at 0; later slices start at the bytes already written.
    curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(job.nBytesWritten));
    // A proxy that cannot be set fails the slice like a transfer error.
    CURLcode rc = ApplyProxy(h, url);
    if (rc == CURLE_OK)
        rc = curl_easy_perform(h);
    if (rc == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        *status = code ? code : download::kHttpOk;
        LogLine("ExecuteDownload ResponseCode = %d", static_cast<int>(*status));
    }
    return rc;
}

int KCurlDownloader::DownloadResumable(const std::wstring& url, const std::wstring& path,
                                       int* transferCode, IDownloadCallback* callback) {
    // The job lives on this stack frame and its address is handed to both callbacks, so it
    // outlives every perform.
    KDownloadJob job;
    job.strUrl = url;
    job.strPath = path;
    job.pCallback = callback;
    job.curl = torva::NewCurlEasy();
    if (!job.curl)
        return download::kNoTransferHandle;

    LogLine("DownloadControl -- Start");
    if (job.strUrl.empty() || job.strPath.empty()) {
        LogLine("DownloadControl curlExecuter Invalid");
        return download::kInvalidJob;
    }
    // The probe fills nContentLength, which the final length check needs. Its failure code is
    // returned unchanged.
    const int probe = GetDownloadFileLength(job, transferCode);
    if (probe != download::kOk) {
        LogLine("DownloadControl GetDownloadFileLength Failure");
        return probe;
    }

    // Deleting any existing file first lets the first slice, at offset 0, write into a fresh file.
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileW(path.c_str());
    DWORD error = ERROR_SUCCESS;
    job.hFile = CDownloadFile::CreateTarget(path, &error);
    if (!job.hFile) {
        LogLine("DownloadControl CreateFile Failure");
        return download::kCreateFailed;
    }

    const download::DownloadTimings& timings = download::GetDownloadTimings();
    int count = 1;
    int result = CURLE_OK;
    long status = 0;
    bool complete = false;
    for (; count <= timings.nMaxSlices; ++count) {
        status = 0;
        result = ExecuteDownload(job, &status);
        LogLine("DownloadControl -- ExE CurlCode = %d, Count = %d, CurrentSize = %d, ResCode = %d",
                result, count, static_cast<int>(job.nBytesWritten), static_cast<int>(status));
        if (IsComplete(result, status)) {
            complete = true;
            break;
        }
        if (job.bWriteFailed)
            break;
        // The progress sink asked to stop (the user left): no further slice.
        if (result == CURLE_ABORTED_BY_CALLBACK)
            break;
        // A timed-out slice is retried at once; any other failure waits nPauseMs first. The loop
        // ends if SleepUnlessCancelled answers false.
        if (result != CURLE_OPERATION_TIMEDOUT && !torva::SleepUnlessCancelled(timings.nPauseMs))
            break;
    }
    // An exhausted loop leaves count at nMaxSlices + 1 (for example, 606 for 605); it is clamped
    // so the log shows the slices actually run.
    if (count > timings.nMaxSlices)
        count = timings.nMaxSlices;

    ::SetEndOfFile(job.hFile.get());
    // The file handle is released before the result is reported.
    job.hFile.reset();

    // A slice that ends well with fewer or more bytes than the probe announced
    // leaves a file that is not the packet: never report it as complete.
    const bool whole = complete && job.nBytesWritten == job.nContentLength;
    // Holds the libcurl result when it is nonzero, otherwise the HTTP status. For example, a last
    // slice that timed out gives 28, and a finished one gives 200 or 206.
    if (transferCode)
        *transferCode = result != CURLE_OK ? result : static_cast<int>(status);
    // For example, a probed length of 1000 with 998 bytes written gives kIncomplete even though
    // the last slice ended well.
    const int outcome = whole ? download::kOk : download::kIncomplete;
    LogLine("DownloadControl -- End HRESULT = %d, Count = %d", outcome, count);
    return outcome;
}
