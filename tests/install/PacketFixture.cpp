/*
 * Prepares a scratch folder and an HKLM uninstall key for each test, both named from the current
 * test's name, and the key also from the process id. The deploy setting UninstallKey is overridden
 * to that key. TearDown deletes the key, clears every override and removes the scratch tree. The
 * helpers build packet paths, install parameters and download records from these members, so they
 * give usable values only between SetUp and TearDown.
 */
#include "PacketFixture.h"

#include <windows.h>

#include "common/TestEnv.h"
#include "base/DeploySettings.h"
#include "base/StringConv.h"

void PacketFixture::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A case of a table is named "Test/Case": one name for a folder and a key.
    std::wstring name = torva::AnsiToWide(info->name());
    for (wchar_t& c : name)
        if (c == L'/')
            c = L'-';
    m_strScratch = testenv::MakeScratchDir(name);
    m_strInstallDir = m_strScratch + L"\\Torva PDF Test";
    m_strUninstallKey = L"Software\\TorvaTests\\Uninstall-" + name + L"-" +
                        std::to_wstring(::GetCurrentProcessId());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_strUninstallKey.c_str());
    deploy::OverrideTextForTest(deploy::Text::UninstallKey, m_strUninstallKey);
}

void PacketFixture::TearDown() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_strUninstallKey.c_str());
    deploy::ClearOverridesForTest();
    testenv::RemoveTree(m_strScratch);
}

std::wstring PacketFixture::BuiltPacket(const std::string& fileName) {
    // Joins the build-time packet folder and the file name with "/" and hands the result to
    // ToWinePath for a Windows path.
    return testenv::ToWinePath(std::string(TORVA_PACKETS_DIR) + "/" + fileName);
}

std::wstring PacketFixture::CopyPacket(const std::string& fileName, const std::wstring& as) {
    const std::wstring target =
        m_strScratch + L"\\" + (as.empty() ? torva::AnsiToWide(fileName) : as);
    // FALSE lets an existing copy be overwritten; a failed copy only records a test failure, and
    // the path is still returned.
    EXPECT_TRUE(::CopyFileW(BuiltPacket(fileName).c_str(), target.c_str(), FALSE))
        << torva::WideToAnsi(target);
    return target;
}

std::string PacketFixture::PacketParams(const std::string& extra) const {
    std::string params = "/installpath:\"" + torva::WideToAnsi(m_strInstallDir) +
                         "\" /associate:1 /associateconverter:0 /associateebook:1 /uninstkey:\"" +
                         torva::WideToAnsi(m_strUninstallKey) + "\"";
    // Any extra parameters follow the fixed ones after a single space.
    if (!extra.empty())
        params += " " + extra;
    return params;
}

KDlFileInfo PacketFixture::Record(const std::string& type, const std::wstring& path,
                                  const std::string& extra) const {
    KDlFileInfo info;
    info.url = "http://127.0.0.1/packet";
    info.downloadtype = "1";
    info.moduletype = type;
    info.path = torva::WideToAnsi(path);
    info.param = PacketParams(extra);
    // Each record has the same fixed URL, download type "1" and function name; only the module
    // type, path and parameters vary.
    info.funcname = "InstallPacket";
    return info;
}

std::string PacketFixture::PacketLog() const {
    return testenv::ReadFileBytes(m_strInstallDir + L"\\packet_log.txt");
}

std::string PacketFixture::ProductLog() const {
    return testenv::ReadFileBytes(m_strInstallDir + L"\\torvapdf_log.txt");
}

bool WaitForFile(const std::wstring& path) {
    // Polls up to 600 times at 50 ms, about 30 seconds, and requires content, so a created but
    // still empty file counts as not there yet.
    for (int i = 0; i < 600; ++i) {
        if (testenv::FileExists(path) && !testenv::ReadFileBytes(path).empty())
            return true;
        ::Sleep(50);
    }
    return false;
}
