/*
 * Implements the download fixture. SetUp finds the packet service's folder through
 * TORVA_SERVICES_DIR, makes a scratch folder, shortens the download timings and starts the log in
 * that folder, and TearDown undoes these steps. ServeFile writes each file under a per-process
 * prefix, and Url builds the same prefix from the process id, so the two must stay in step.
 */
#include "DownloadFixture.h"

#include <windows.h>

#include <cstdlib>

#include "common/TestEnv.h"
#include "TestPorts.h"
#include "base/Log.h"

namespace downloadtest {

// Returns 1 once the call count passes m_nAbortAt. With m_nAbortAt 0 the first call aborts, and
// with 2 the third call does. m_dMaxFraction starts at -1, so the first call always sets it.
int RecordingCallback::OnProgress(int totalBytes, double fraction, int reserved) {
    ++m_nCalls;
    m_nLastTotal = totalBytes;
    if (fraction > m_dMaxFraction)
        m_dMaxFraction = fraction;
    if (reserved != 0)
        m_bReservedAlwaysZero = false;
    return m_nAbortAt >= 0 && m_nCalls > m_nAbortAt ? 1 : 0;
}

void DownloadTest::SetUp() {
    const char* services = std::getenv("TORVA_SERVICES_DIR");
    ASSERT_NE(services, nullptr) << "run through ctest: TORVA_SERVICES_DIR is missing";
    m_packets = testenv::ToWinePath(std::string(services) + "/packets");
    ::CreateDirectoryW(m_packets.c_str(), nullptr);
    // Url rebuilds this same "dl<pid>-" prefix on its own, so a change here must be made there
    // too.
    m_prefix = "dl" + std::to_string(::GetCurrentProcessId()) + "-";
    m_dir = testenv::MakeScratchDir(L"download");
    // Short limits so that slices and pauses stay small; the logic is the same.
    m_timings.nSliceSeconds = 1;
    m_timings.nMaxSlices = 40;
    m_timings.nPauseMs = 20;
    m_timings.nDefaultTimeLimitSeconds = 60;
    m_timings.nProbeTimeoutSeconds = 20;
    download::SetDownloadTimingsForTest(m_timings);
    ASSERT_EQ(LogStart(m_dir + L"\\install.log"), 1);
}

void DownloadTest::TearDown() {
    LogStop();
    // Default timings are put back so that the shortened limits do not carry into a test without
    // this fixture.
    download::SetDownloadTimingsForTest(download::DownloadTimings());
    testenv::RemoveTree(m_dir);
}

std::string DownloadTest::ServeFile(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    // A 32-bit xorshift sequence seeded from the size gives the same bytes for the same size on
    // every run. Files of different sizes get different content.
    uint32_t state = 2463534242u + static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    const std::wstring path = m_packets + L"\\" + std::wstring(m_prefix.begin(), m_prefix.end()) +
                              std::wstring(name.begin(), name.end());
    EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
    return bytes;
}

std::wstring DownloadTest::Url(const std::string& name, const std::string& query) {
    std::string url =
        TORVA_PACKET_ORIGIN "/packets/dl" + std::to_string(::GetCurrentProcessId()) + "-" + name;
    if (!query.empty())
        url += "?" + query;
    return std::wstring(url.begin(), url.end());
}

std::string DownloadTest::StopLog() {
    LogStop();
    return testenv::ReadFileBytes(m_dir + L"\\install.log");
}

int DownloadTest::CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes at at + 1, so overlapping matches count: "aaa" holds "aa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace downloadtest
