/*
 * Tests the Content-Length scan, the header probe and DownloadFile against files served by the
 * local packet service through the DownloadTest fixture. Each transfer test serves a file,
 * downloads it into the scratch folder and checks the download:: status and the HTTP or curl code
 * passed out. It also checks that a failed download leaves no file behind. Query parameters on the
 * URL ask the service for a given status, a dropped connection, a false length, a rate or a stall.
 */
#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "common/TestEnv.h"
#include "net/Download.h"
#include "net/DownloadCodes.h"

namespace downloadtest {
namespace {

// The match ignores case, takes \n or \r\n line ends, trims spaces and tabs, and keeps only the
// first matching line. The name must be exact and followed by a colon, and a blank value gives "".
TEST(ContentLength, FirstMatchingLineWinsTrimmed) {
    EXPECT_EQ(FindContentLength(L"HTTP/1.1 200 OK\r\nContent-Length:   1234  \r\n"
                                L"content-length: 99\r\n\r\n"),
              L"1234");
    EXPECT_EQ(FindContentLength(L"HTTP/1.1 200 OK\nCONTENT-LENGTH:\t77\t\n"), L"77");
    EXPECT_EQ(FindContentLength(L"HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\nContent-Type: a\r\n"),
              L"");
    EXPECT_EQ(FindContentLength(L"HTTP/1.1 200 OK\r\nContent-Length 5\r\n"), L"");
    EXPECT_EQ(FindContentLength(L"HTTP/1.1 200 OK\r\nContent-Length:   \r\n"), L"");
    EXPECT_EQ(FindContentLength(L""), L"");
}

TEST_F(DownloadTest, HeaderProbeReadsTheLength) {
    ServeFile("probe.bin", 12345);
    KDownloadJob job;
    job.strUrl = Url("probe.bin");
    job.strPath = Target(L"probe.bin");
    // The probe uses the handle already in the job. A job without one is refused with kInvalidJob,
    // as the next test shows.
    job.curl.reset(curl_easy_init());
    int code = -1;
    EXPECT_EQ(GetDownloadFileLength(job, &code), download::kOk);
    EXPECT_EQ(job.nContentLength, 12345);
}

TEST_F(DownloadTest, HeaderProbeFailures) {
    ServeFile("probe2.bin", 100);
    KDownloadJob job;
    job.strUrl = Url("probe2.bin", "nolength=1");
    job.strPath = Target(L"probe2.bin");
    int code = -1;
    EXPECT_EQ(GetDownloadFileLength(job, &code), download::kInvalidJob);  // no handle
    job.curl.reset(curl_easy_init());
    EXPECT_EQ(GetDownloadFileLength(job, &code), download::kNoContentLength);
    // Nothing listens on loopback port 1, so the connection is refused and code carries curl's
    // connect error.
    job.strUrl = L"http://127.0.0.1:1/nothing";
    EXPECT_EQ(GetDownloadFileLength(job, &code), download::kProbeFailed);
    EXPECT_EQ(code, CURLE_COULDNT_CONNECT);
}

TEST_F(DownloadTest, DownloadsTheWholeFileIntoNewFolders) {
    const std::string bytes = ServeFile("whole.bin", 3 * 1024 * 1024 + 17);
    // The folders a\b\c do not exist yet, so DownloadFile has to create them.
    const std::wstring target = Target(L"a\\b\\c\\whole.bin");
    RecordingCallback callback;
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("whole.bin"), target, &code, &callback, 0), download::kOk);
    EXPECT_EQ(testenv::ReadFileBytes(target), bytes);
    EXPECT_GT(callback.m_nCalls, 0);
    // The last total is the full size, and the fraction reaches exactly 1.0.
    EXPECT_EQ(callback.m_nLastTotal, static_cast<int>(bytes.size()));
    EXPECT_DOUBLE_EQ(callback.m_dMaxFraction, 1.0);
    EXPECT_TRUE(callback.m_bReservedAlwaysZero);
}

TEST_F(DownloadTest, ReplacesAnOlderLongerFile) {
    const std::string bytes = ServeFile("replace.bin", 1000);
    const std::wstring target = Target(L"replace.bin");
    // The older file is longer, so the download must truncate it; otherwise 4000 trailing 'z'
    // bytes would remain.
    ASSERT_TRUE(testenv::WriteFileBytes(target, std::string(5000, 'z')));
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("replace.bin"), target, &code, nullptr, 30), download::kOk);
    EXPECT_EQ(testenv::ReadFileBytes(target), bytes);
}

TEST_F(DownloadTest, NotFoundGives250With404AndNoFile) {
    const std::wstring target = Target(L"missing.bin");
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("missing.bin"), target, &code, nullptr, 30),
              download::kTransferFailed);
    EXPECT_EQ(code, 404);
    EXPECT_FALSE(testenv::FileExists(target));
}

TEST_F(DownloadTest, OtherStatusIsPassedOut) {
    ServeFile("status.bin", 100);
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("status.bin", "status=503"), Target(L"s.bin"), &code, nullptr, 30),
              download::kTransferFailed);
    EXPECT_EQ(code, 503);
}

TEST_F(DownloadTest, EmptyUrlOrPathIsRejected) {
    // code starts at 77 and must stay 77, because bad arguments are refused before any transfer
    // sets a code.
    int code = 77;
    EXPECT_EQ(DownloadFile(L"", Target(L"x.bin"), &code, nullptr, 30), download::kBadArguments);
    EXPECT_EQ(DownloadFile(Url("x.bin"), L"", &code, nullptr, 30), download::kBadArguments);
    EXPECT_EQ(code, 77);
}

TEST_F(DownloadTest, DroppedConnectionDeletesTheFile) {
    ServeFile("drop.bin", 500000);
    const std::wstring target = Target(L"drop.bin");
    int code = -1;
    // The service drops the connection after 100000 of 500000 bytes. curl reports a partial file,
    // and the part already written is deleted.
    EXPECT_EQ(DownloadFile(Url("drop.bin", "drop=100000"), target, &code, nullptr, 30),
              download::kTransferFailed);
    EXPECT_EQ(code, CURLE_PARTIAL_FILE);
    EXPECT_FALSE(testenv::FileExists(target));
}

TEST_F(DownloadTest, LongerAnnouncedLengthIsAFailure) {
    ServeFile("lie.bin", 50000);
    const std::wstring target = Target(L"lie.bin");
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("lie.bin", "length=80000"), target, &code, nullptr, 30),
              download::kTransferFailed);
    EXPECT_EQ(code, CURLE_PARTIAL_FILE);
    EXPECT_FALSE(testenv::FileExists(target));
}

TEST_F(DownloadTest, CancelThroughTheCallbackDeletesTheFile) {
    ServeFile("cancel.bin", 2000000);
    const std::wstring target = Target(L"cancel.bin");
    // With abortAt 0 the first progress call cancels the transfer. The rate limit keeps the
    // transfer alive long enough for that call to come.
    RecordingCallback callback(0);
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("cancel.bin", "rate=500000"), target, &code, &callback, 30),
              download::kTransferFailed);
    EXPECT_EQ(code, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(testenv::FileExists(target));
}

TEST_F(DownloadTest, WithoutContentLengthTheFileStillArrives) {
    const std::string bytes = ServeFile("nolength.bin", 70000);
    const std::wstring target = Target(L"nolength.bin");
    RecordingCallback callback;
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("nolength.bin", "nolength=1"), target, &code, &callback, 30),
              download::kOk);
    EXPECT_EQ(testenv::ReadFileBytes(target), bytes);
    // Without a Content-Length, the total reported to the callback is 0.
    EXPECT_EQ(callback.m_nLastTotal, 0);
}

TEST_F(DownloadTest, ZeroTimeLimitTakesTheDefault) {
    ServeFile("stall.bin", 10000);
    // The default limit is shortened to 1 s, and the service stalls for 4 s after 100 bytes. A
    // time limit of 0 therefore has to take the default and time out.
    m_timings.nDefaultTimeLimitSeconds = 1;
    download::SetDownloadTimingsForTest(m_timings);
    int code = -1;
    EXPECT_EQ(DownloadFile(Url("stall.bin", "stall=4&stall_after=100"), Target(L"st.bin"), &code,
                           nullptr, 0),
              download::kTransferFailed);
    EXPECT_EQ(code, CURLE_OPERATION_TIMEDOUT);
}

}  // namespace
}  // namespace downloadtest
