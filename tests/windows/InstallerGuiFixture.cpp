/*
 * Prepares and clears what each installer GUI test runs against: a company id of its own, packets
 * served and a configuration published for it, and a copy of the setup program in a scratch
 * folder. SetUp must run first, since every later call uses m_nCompanyID, m_strScratch or
 * m_strExe, and PublishConfig publishes the configuration that ServeChannel last stored. Launch
 * keeps the started process in m_hProcess, which WaitForExit, ExitCode and TearDown read.
 * ReportedActions scans the report service's record file for this company's install actions, and
 * WaitForReport polls it.
 */
#include "InstallerGuiFixture.h"

#include <algorithm>
#include <cstdlib>

#include "base/StringConv.h"
#include "TestChannel.h"
#include "common/TestEnv.h"
#include "TestPorts.h"

namespace {

constexpr char kConfigControl[] = TORVA_CONFIG_ORIGIN "/control/";
constexpr char kPacketBase[] = TORVA_PACKET_ORIGIN "/packets/";

}  // namespace

void InstallerGuiFixture::SetUp() {
    // The id comes from the process id and the test seed: pid 1234 and seed 5 give 7000 + 234 * 4
    // + 1 = 7937. The base range is 7000 to 8999.
    m_nCompanyID = 7000 + static_cast<int>(::GetCurrentProcessId() % 500) * 4 +
                   ::testing::UnitTest::GetInstance()->random_seed() % 4;
    static int s_next = 0;
    // Each later test in the same process moves up by 2000, cycling after four, so the ids span
    // 7000 to 14999.
    m_nCompanyID += 2000 * (s_next++ % 4);
    // No product installed before the test starts.
    testchannel::RemoveProduct();
    m_strScratch = testenv::MakeScratchDir(L"gui");

    ServeChannel(testchannel::PacketOptions());

    // The file name carries the channel: company id, try number, version.
    m_strExe = m_strScratch + L"\\TorvaPDF_Setup_" + std::to_wstring(m_nCompanyID) + L"_" +
               std::to_wstring(kTryno) + L"_1.0.0.1.exe";
    // FALSE lets the copy overwrite an existing file; a failed copy ends SetUp.
    ASSERT_TRUE(::CopyFileW(testenv::ToWinePath(TORVA_SETUP_EXE).c_str(), m_strExe.c_str(), FALSE));
}

void InstallerGuiFixture::TearDown() {
    // A zero wait only tests whether the front end is still running, and only then is it ended.
    if (m_hProcess && ::WaitForSingleObject(m_hProcess.get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_hProcess.get(), 1);
        ::WaitForSingleObject(m_hProcess.get(), 5000);
    }
    // Resets this company's configuration mode to "ok", so a failure mode a test published does
    // not outlast it.
    testenv::HttpRequest(
        "POST", std::string(kConfigControl) + "mode/" + std::to_string(m_nCompanyID), "ok");
    testchannel::RemoveProduct();
    testenv::RemoveTree(m_strScratch);
}

void InstallerGuiFixture::ServeChannel(const testchannel::PacketOptions& options) {
    // The packets, served by the packet service from its folder.
    const char* services = std::getenv("TORVA_SERVICES_DIR");
    ASSERT_NE(services, nullptr);
    const std::string served = "gui-" + std::to_string(m_nCompanyID);
    m_strConfig = testchannel::ServePackets(
        m_nCompanyID, kTryno, TORVA_PACKETS_DIR, std::string(services) + "/packets/" + served,
        std::string(kPacketBase) + served + "/",
        "%TEMP%\\torva-gui-" + std::to_string(m_nCompanyID), options);
    // An empty configuration means the packets could not be served.
    ASSERT_FALSE(m_strConfig.empty()) << "the test packets could not be served";
}

void InstallerGuiFixture::PublishConfig(const std::string& mode) {
    ASSERT_TRUE(testchannel::Publish(m_nCompanyID, m_strConfig, mode));
}

DWORD InstallerGuiFixture::Launch(const std::wstring& commandLine) {
    m_hProcess = StartAnother(commandLine);
    return m_hProcess ? ::GetProcessId(m_hProcess.get()) : 0;
}

torva::unique_process InstallerGuiFixture::StartAnother(const std::wstring& commandLine) {
    // The path is quoted because the scratch folder may hold spaces; CreateProcessW may write to
    // the command line, hence the writable copy.
    std::wstring line = L"\"" + m_strExe + L"\" " + commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(m_strExe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          m_strScratch.c_str(), &startup, &info)) {
        ADD_FAILURE() << "the front end did not start: " << ::GetLastError();
        return {};
    }
    ::CloseHandle(info.hThread);
    return torva::unique_process(info.hProcess);
}

bool InstallerGuiFixture::WaitForExit(DWORD timeoutMs) {
    return m_hProcess && ::WaitForSingleObject(m_hProcess.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD InstallerGuiFixture::ExitCode() const {
    // STILL_ACTIVE stands when no process was started.
    DWORD code = STILL_ACTIVE;
    if (m_hProcess)
        ::GetExitCodeProcess(m_hProcess.get(), &code);
    return code;
}

std::vector<int> InstallerGuiFixture::ReportedActions() const {
    std::vector<int> actions;
    const char* services = std::getenv("TORVA_SERVICES_DIR");
    if (!services)
        return actions;
    const std::string store = testenv::ReadFileBytes(
        testenv::ToWinePath(std::string(services) + "/report_records.jsonl"));
    // The trailing comma keeps id 7000 from matching 70001.
    const std::string company = "\"company\": " + std::to_string(m_nCompanyID) + ",";
    size_t start = 0;
    while (start < store.size()) {
        size_t end = store.find('\n', start);
        if (end == std::string::npos)
            end = store.size();
        const std::string line = store.substr(start, end - start);
        start = end + 1;
        const size_t install = line.find("\"install\":");
        // The company must appear after the "install" key on the same line.
        if (install == std::string::npos || line.find(company, install) == std::string::npos)
            continue;
        const size_t action = line.find("\"action\": ", install);
        if (action != std::string::npos)
            actions.push_back(torva::LeadingInt(std::string_view(line).substr(action + 10)));
    }
    return actions;
}

bool InstallerGuiFixture::WaitForReport(int action, unsigned long timeoutMs) const {
    return testenv::WaitUntil(
        [&] {
            const std::vector<int> actions = ReportedActions();
            return std::find(actions.begin(), actions.end(), action) != actions.end();
        },
        timeoutMs, 100);
}

std::string InstallerGuiFixture::ProductLog() const {
    return testenv::ReadFileBytes(testchannel::ProductFolder() + L"torvapdf_log.txt");
}
