#pragma once
// Packet transfers over HTTP: the normal download with an overall time limit
// and the header probe that reads a file's length before it.

#include <string>

#include "net/IDownloadCallback.h"
#include "net/KDownloadJob.h"

// One GET through the configured proxy, following redirects, into `path`.
// 0 when the file is complete; otherwise a code of net/DownloadCodes.h with the
// libcurl result or HTTP status in `transferCode`. 0 seconds means the default limit.
int DownloadFile(const std::wstring& url, const std::wstring& path, int* transferCode,
                 IDownloadCallback* callback, int timeLimitSeconds);

// HEAD request for the job's url; on success sets the job's content length.
int GetDownloadFileLength(KDownloadJob& job, int* transferCode);

// The trimmed Content-Length value of the first such header line (name compared
// ignoring case); empty when there is none.
std::wstring FindContentLength(const std::wstring& headerText);
