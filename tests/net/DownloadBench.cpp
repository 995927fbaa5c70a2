// Timing of the packet transfers and the packet digest, for the benchmark
// script tools/packet_service/bench_download.sh (not a test).
//   bench_download_exe file URL PATH       DownloadFile
//   bench_download_exe resumable URL PATH  KCurlDownloader::DownloadResumable
//   bench_download_exe md5 PATH            KMD5::DigestFile
#include <windows.h>

#include <curl/curl.h>

#include <cstdio>
#include <string>

#include "net/Download.h"
#include "net/KCurlDownloader.h"
#include "base/KMD5.h"

namespace {

// Converts two counter readings to seconds using the counter's frequency. For example, 10,000,000
// ticks at 10 MHz gives 1.0.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Returns -1 when the file cannot be read, such as after a failed download. The two 32-bit halves
// are joined into one 64-bit size.
long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_download_exe file|resumable URL PATH | md5 PATH\n");
        return 2;
    }
    // libcurl is set up once for the process before any transfer and cleaned up only after the
    // result is printed.
    curl_global_init(CURL_GLOBAL_ALL);
    const std::wstring mode = argv[1];
    LARGE_INTEGER start, end;
    int status = 0;
    int code = 0;
    std::wstring path;
    std::string digest;
    ::QueryPerformanceCounter(&start);
    if (mode == L"file" && argc >= 4) {
        path = argv[3];
        // The last argument is the time limit, 600; the tests show that 0 takes the default.
        status = DownloadFile(argv[2], path, &code, nullptr, 600);
    } else if (mode == L"resumable" && argc >= 4) {
        path = argv[3];
        KCurlDownloader downloader;
        status = downloader.DownloadResumable(argv[2], path, &code, nullptr);
    } else if (mode == L"md5") {
        path = argv[2];
        KMD5 md5;
        // A null result means the digest failed, and the status becomes 1.
        const uint8_t* bytes = md5.DigestFile(path);
        status = bytes ? 0 : 1;
        if (bytes)
            digest = KMD5::ToLowerHex(bytes);
    } else {
        fprintf(stderr, "unknown mode\n");
        return 2;
    }
    ::QueryPerformanceCounter(&end);
    const double seconds = Seconds(start, end);
    const long long size = FileSize(path);
    // size / 1048576.0 / seconds gives MiB per second. For example, 10485760 bytes in 2.0 s prints
    // 5.0.
    printf("mode=%ls status=%d code=%d bytes=%lld seconds=%.3f MBps=%.1f %s\n", mode.c_str(),
           status, code, size, seconds, size / 1048576.0 / seconds, digest.c_str());
    curl_global_cleanup();
    return status == 0 ? 0 : 1;
}
