#pragma once
// State of one resumable download, kept across its slices. KCurlDownloader
// itself holds no state.

#include <winsock2.h>  // before windows.h, as libcurl needs it
#include <windows.h>

#include <string>

#include "base/UniqueAny.h"
#include "net/CurlHandle.h"
#include "net/IDownloadCallback.h"

struct KDownloadJob {
    std::wstring strUrl;
    std::wstring strPath;
    long long nContentLength = 0;  // from the header probe
    long long nBytesWritten = 0;   // handed to the file and written, across slices
    bool bWriteFailed = false;     // the disk refused bytes: resuming cannot help
    torva::unique_hfile hFile;
    torva::unique_curl curl;                 // one handle for all slices
    IDownloadCallback* pCallback = nullptr;  // not owned, may be null
};
