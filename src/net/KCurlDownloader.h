#pragma once
// The fallback download: slices of a few seconds each, every slice resuming
// where the previous one stopped, for networks that answer but stall.

#include <string>

#include "net/IDownloadCallback.h"
#include "net/KDownloadJob.h"

class KCurlDownloader {
public:
    // 0 when the file is complete with exactly the probed length; otherwise a code
    // of net/DownloadCodes.h with the last libcurl result or HTTP status in
    // `transferCode`. A partial file stays behind on failure.
    int DownloadResumable(const std::wstring& url, const std::wstring& path, int* transferCode,
                          IDownloadCallback* callback);

private:
    // One slice on the job's handle; the libcurl result, `status` set on success.
    int ExecuteDownload(KDownloadJob& job, long* status);
};
