/*
 * Runs KCurlDownloader::DownloadResumable, and DownloadFile once, against the DownloadTest
 * fixture's local server, whose URL options make it throttle, cut connections, leave out or
 * misstate the length, or answer 404 for a file that was never served. Each test checks the
 * returned download code, the curl or HTTP code written to `code`, the target file's bytes, and
 * lines of the download log that StopLog returns. Tests that need a set number of slices set
 * m_timings and pass them to SetDownloadTimingsForTest before the download starts. The full-disk
 * cases need a small file system from the fixture and skip with the fixture's reason when there is
 * none.
 */
#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "DownloadFixture.h"
#include "common/TestEnv.h"
#include "net/Download.h"
#include "net/DownloadCodes.h"
#include "net/KCurlDownloader.h"

namespace downloadtest {
namespace {

TEST_F(DownloadTest, ThrottledDownloadRunsInSlicesUntilComplete) {
    // About 2.5 slices' worth at the shortened slice time.
    const std::string bytes = ServeFile("slow.bin", 250000);
    const std::wstring target = Target(L"slow.bin");
    RecordingCallback callback;
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(
        downloader.DownloadResumable(Url("slow.bin", "rate=100000"), target, &code, &callback),
        download::kOk);
    EXPECT_EQ(code, 206);
    EXPECT_EQ(testenv::ReadFileBytes(target), bytes);
    EXPECT_EQ(callback.m_nLastTotal, 250000);

    // 28 is libcurl's timeout code. Each slice ends by timeout while the throttled body is still
    // flowing, at least twice. Only the last slice ends with the 206 answer, and there CurrentSize
    // reaches all 250000 bytes.
    const std::string log = StopLog();
    EXPECT_EQ(CountOf(log, "DownloadControl -- Start"), 1);
    EXPECT_EQ(CountOf(log, "DownloadControl -- ExE CurlCode = 28, Count = 1, "), 1) << log;
    EXPECT_GE(CountOf(log, "DownloadControl -- ExE CurlCode = 28,"), 2) << log;
    EXPECT_EQ(CountOf(log, "ExecuteDownload ResponseCode = 206"), 1) << log;
    EXPECT_EQ(CountOf(log, "CurrentSize = 250000, ResCode = 206"), 1) << log;
    EXPECT_EQ(CountOf(log, "DownloadControl -- End HRESULT = 0, Count = "), 1) << log;
}

TEST_F(DownloadTest, DroppedConnectionsAreResumed) {
    const std::string bytes = ServeFile("dropping.bin", 1000000);
    const std::wstring target = Target(L"dropping.bin");
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(
        downloader.DownloadResumable(Url("dropping.bin", "drop=300000"), target, &code, nullptr),
        download::kOk);
    EXPECT_EQ(testenv::ReadFileBytes(target), bytes);
    const std::string log = StopLog();
    // 300000 bytes per connection: three cut slices, then the rest.
    EXPECT_EQ(CountOf(log, "CurlCode = 18, Count = 1, CurrentSize = 300000, ResCode = 0"), 1)
        << log;
    EXPECT_EQ(CountOf(log, "CurlCode = 18, Count = 3, CurrentSize = 900000, ResCode = 0"), 1)
        << log;
    EXPECT_EQ(CountOf(log, "CurlCode = 0, Count = 4, CurrentSize = 1000000, ResCode = 206"), 1)
        << log;
}

// A callback that says stop is the user's cancel: the download ends after the
// slice it stopped instead of running the remaining slices with their pauses.
TEST_F(DownloadTest, CallbackThatAbortsEndsTheDownloadAtOnce) {
    ServeFile("abort.bin", 100000);
    // Five slices leave room for retries. So a single ExE line and an End at Count = 1 show the
    // abort was not retried. 42 is CURLE_ABORTED_BY_CALLBACK, the code also expected in `code`.
    m_timings.nMaxSlices = 5;
    download::SetDownloadTimingsForTest(m_timings);
    RecordingCallback callback(0);
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(
        downloader.DownloadResumable(Url("abort.bin"), Target(L"abort.bin"), &code, &callback),
        download::kIncomplete);
    EXPECT_EQ(code, CURLE_ABORTED_BY_CALLBACK);
    const std::string log = StopLog();
    EXPECT_EQ(CountOf(log, "DownloadControl -- ExE CurlCode = 42,"), 1) << log;
    EXPECT_EQ(CountOf(log, "DownloadControl -- End HRESULT = 259, Count = 1"), 1) << log;
}

TEST_F(DownloadTest, ProbeWithoutContentLengthFailsBeforeAnyData) {
    ServeFile("nolen.bin", 1000);
    const std::wstring target = Target(L"nolen.bin");
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(downloader.DownloadResumable(Url("nolen.bin", "nolength=1"), target, &code, nullptr),
              download::kNoContentLength);
    // No file and no ExE line show that the length probe failed before any slice ran or any file
    // was opened.
    EXPECT_FALSE(testenv::FileExists(target));
    const std::string log = StopLog();
    EXPECT_EQ(CountOf(log, "DownloadControl GetDownloadFileLength Failure"), 1);
    EXPECT_EQ(CountOf(log, "ExE"), 0);
}

TEST_F(DownloadTest, UnreachableServerFailsTheProbe) {
    int code = -1;
    KCurlDownloader downloader;
    // Port 1 on loopback normally refuses connections, so the probe's connect error comes back
    // through `code`.
    EXPECT_EQ(
        downloader.DownloadResumable(L"http://127.0.0.1:1/x.bin", Target(L"x.bin"), &code, nullptr),
        download::kProbeFailed);
    EXPECT_EQ(code, CURLE_COULDNT_CONNECT);
}

TEST_F(DownloadTest, ResumableRejectsAnEmptyUrl) {
    int code = -1;
    KCurlDownloader downloader;
    // An empty URL is rejected before any probe, as the log line confirms.
    EXPECT_EQ(downloader.DownloadResumable(L"", Target(L"x.bin"), &code, nullptr),
              download::kInvalidJob);
    EXPECT_EQ(CountOf(StopLog(), "DownloadControl curlExecuter Invalid"), 1);
}

TEST_F(DownloadTest, ErrorAnswersAreNotWrittenIntoThePacket) {
    // No ServeFile call here, so the server answers 404. Three slices bound the retries, and the
    // target exists but stays empty.
    m_timings.nMaxSlices = 3;
    download::SetDownloadTimingsForTest(m_timings);
    const std::wstring target = Target(L"gone.bin");
    int code = -1;
    KCurlDownloader downloader;
    // The 404 answer to the probe carries a Content-Length of its short body.
    EXPECT_EQ(downloader.DownloadResumable(Url("gone.bin"), target, &code, nullptr),
              download::kIncomplete);
    EXPECT_EQ(code, 404);
    EXPECT_EQ(testenv::ReadFileBytes(target), "");
}

TEST_F(DownloadTest, ProbeAnnouncingMoreThanTheBodyIsNotComplete) {
    const std::string bytes = ServeFile("short.bin", 40000);
    int code = -1;
    KCurlDownloader downloader;
    // The probe announces 50000 bytes for a 40000-byte body. The transfer ends with a plain 200
    // rather than 206, and the download counts as incomplete.
    EXPECT_EQ(downloader.DownloadResumable(Url("short.bin", "headlength=50000"),
                                           Target(L"short.bin"), &code, nullptr),
              download::kIncomplete);
    EXPECT_EQ(code, 200);
    const std::string log = StopLog();
    EXPECT_EQ(CountOf(log, "DownloadControl -- End HRESULT = 259"), 1) << log;
}

TEST_F(DownloadTest, ProbeAnnouncingLessThanTheBodyIsNotComplete) {
    ServeFile("long.bin", 40000);
    int code = -1;
    KCurlDownloader downloader;
    // Announcing 10000 bytes fewer than are served is just as incomplete.
    EXPECT_EQ(downloader.DownloadResumable(Url("long.bin", "headlength=30000"), Target(L"long.bin"),
                                           &code, nullptr),
              download::kIncomplete);
}

TEST_F(DownloadTest, ServerThatAlwaysAnnouncesTooMuchEndsInFailure) {
    ServeFile("liar.bin", 40000);
    // Four slices bound the attempts against a server that keeps announcing 60000 bytes for a
    // 40000-byte body.
    m_timings.nMaxSlices = 4;
    download::SetDownloadTimingsForTest(m_timings);
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(downloader.DownloadResumable(Url("liar.bin", "length=60000"), Target(L"liar.bin"),
                                           &code, nullptr),
              download::kIncomplete);
    EXPECT_NE(code, 0);
}

// A 1 MB tmpfs mounted by the test fixture (when the machine allows mounts);
// empty, with the fixture's reason in `why`, when there is none.
std::wstring FullDiskDir(std::string& why) {
    // The directory is returned only when the fixture left its .mounted marker. Otherwise the
    // reason comes from fulldisk.refused with trailing line breaks trimmed, or a default text when
    // that file is missing or empty.
    const char* services = std::getenv("TORVA_SERVICES_DIR");
    if (!services) {
        why = "TORVA_SERVICES_DIR is not set";
        return {};
    }
    const std::wstring dir = testenv::ToWinePath(std::string(services) + "/fulldisk");
    if (testenv::FileExists(dir + L"\\.mounted"))
        return dir;
    why = testenv::ReadFileBytes(testenv::ToWinePath(std::string(services) + "/fulldisk.refused"));
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    if (why.empty())
        why = "the fulldisk fixture did not run";
    return {};
}

TEST_F(DownloadTest, FullDiskFailsDownloadFile) {
    std::string why;
    const std::wstring disk = FullDiskDir(why);
    if (disk.empty())
        GTEST_SKIP() << "no small file system for the full-disk case: " << why;
    // 3 MiB cannot fit in the 1 MB file system, so writing fails partway, and the partial target
    // is expected to be removed.
    ServeFile("big.bin", 3 * 1024 * 1024);
    const std::wstring target = disk + L"\\file-" + std::to_wstring(::GetCurrentProcessId());
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("big.bin"), target, &code, nullptr, 30), download::kTransferFailed);
    EXPECT_EQ(code, CURLE_WRITE_ERROR);
    EXPECT_FALSE(testenv::FileExists(target));
}

TEST_F(DownloadTest, FullDiskEndsTheResumableDownloadAtOnce) {
    std::string why;
    const std::wstring disk = FullDiskDir(why);
    if (disk.empty())
        GTEST_SKIP() << "no small file system for the full-disk case: " << why;
    ServeFile("big2.bin", 3 * 1024 * 1024);
    const std::wstring target = disk + L"\\resumable-" + std::to_wstring(::GetCurrentProcessId());
    int code = -1;
    KCurlDownloader downloader;
    EXPECT_EQ(downloader.DownloadResumable(Url("big2.bin"), target, &code, nullptr),
              download::kIncomplete);
    EXPECT_EQ(code, CURLE_WRITE_ERROR);
    ::DeleteFileW(target.c_str());
    const std::string log = StopLog();
    // A single ExE line shows that a write error is not retried in later slices. The test deletes
    // the leftover target itself.
    EXPECT_EQ(CountOf(log, "DownloadControl -- ExE"), 1) << log;
}

}  // namespace
}  // namespace downloadtest
