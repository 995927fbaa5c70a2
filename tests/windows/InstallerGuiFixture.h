#pragma once
// The installer front end as a user meets it: a configuration of this test's
// company id in the configuration service naming the test packets, no product
// installed, and a copy of the front end whose file name carries the channel.
// Started as a process, driven through windows/GuiDriver.h.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestChannel.h"
#include "base/UniqueAny.h"

class InstallerGuiFixture : public ::testing::Test {
protected:
    static constexpr int kTryno = 12;

    void SetUp() override;
    void TearDown() override;

    // Serves the packets again with other behaviour; the next PublishConfig names them.
    void ServeChannel(const testchannel::PacketOptions& options);
    // Publishes the configuration of this company id; `mode` is a failure
    // mode of the configuration service ("ok", "500" ...).
    void PublishConfig(const std::string& mode = "ok");
    // Starts the front end with a raw command line; its process id.
    DWORD Launch(const std::wstring& commandLine = L"");
    // Another front end of the same file, beside the one Launch started.
    torva::unique_process StartAnother(const std::wstring& commandLine = L"");
    // Waits for the front end to end; false when it did not within the time.
    bool WaitForExit(DWORD timeoutMs);
    // The exit code of the ended front end.
    DWORD ExitCode() const;

    // Actions of the step reports the report service decoded for this company, in order.
    std::vector<int> ReportedActions() const;
    // Waits for the report service to have decoded `action` for this company.
    bool WaitForReport(int action, unsigned long timeoutMs) const;
    // The product's own log: how it was started; empty when it never ran.
    std::string ProductLog() const;

    int m_nCompanyID = 0;
    std::wstring m_strScratch;
    std::wstring m_strExe;
    std::string m_strConfig;
    torva::unique_process m_hProcess;
};
