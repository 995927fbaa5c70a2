#pragma once
// Shared set-up of the download tests: files served by the local packet
// service, shortened time limits, a recording progress callback.

#include <gtest/gtest.h>

#include <string>

#include "net/DownloadTimings.h"
#include "net/IDownloadCallback.h"

namespace downloadtest {

// Counts progress calls; answers nonzero from call `abortAt` on (never when < 0).
class RecordingCallback : public IDownloadCallback {
public:
    explicit RecordingCallback(int abortAt = -1) : m_nAbortAt(abortAt) {}
    int OnProgress(int totalBytes, double fraction, int reserved) override;

    int m_nAbortAt;
    int m_nCalls = 0;
    int m_nLastTotal = -1;
    double m_dMaxFraction = -1;
    bool m_bReservedAlwaysZero = true;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `size` bytes of a fixed pattern to the service's folder; returns them.
    std::string ServeFile(const std::string& name, size_t size);
    // URL of a served file; `query` without "?".
    static std::wstring Url(const std::string& name, const std::string& query = "");
    std::wstring Target(const std::wstring& name) const { return m_dir + L"\\" + name; }
    // Stops the log and returns its text.
    std::string StopLog();
    static int CountOf(const std::string& text, const std::string& part);

    download::DownloadTimings m_timings;
    std::wstring m_dir;
    std::wstring m_packets;
    std::string m_prefix;  // keeps file names apart between test processes
};

}  // namespace downloadtest
