// The system's elevation shell itself, where Wine allows it: its administrator
// test answers as the shell's IsUserAnAdmin does, and its "runas" start hands
// the program exactly the parameters given (a stand-in program records them).

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/StringConv.h"
#include "common/TestEnv.h"
#include "windows/IElevationShell.h"

namespace {

TEST(SystemElevationShell, AdministratorTestAnswersAsIsUserAnAdmin) {
    SetElevationShell(nullptr);
    EXPECT_EQ(GetElevationShell().IsAdministrator(), ::IsUserAnAdmin() != FALSE);
}

TEST(SystemElevationShell, RunasStartsTheProgramWithItsParameters) {
    SetElevationShell(nullptr);
    const std::wstring dir = testenv::MakeScratchDir(L"runas");
    const std::wstring stub = dir + L"\\stub program.exe";
    ASSERT_TRUE(::CopyFileW(testenv::ToWinePath(TORVA_PACKETS_DIR "/torvapdf.exe").c_str(),
                            stub.c_str(), FALSE));
    const std::wstring parameters =
        L"/cid:240 /fast_install /install_path:\"C:\\Program Files\\pdf reader\\\" "
        L"/associate:1 /associateconverter:0 /associateebook:1";

    ASSERT_EQ(GetElevationShell().RunElevated(stub, parameters, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));

    // The stand-in appends its command line and a line end to torvapdf_log.txt.
    const std::wstring log = dir + L"\\torvapdf_log.txt";
    std::string recorded;
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            recorded = testenv::ReadFileBytes(log);
            return recorded.size() > 2 && recorded.compare(recorded.size() - 2, 2, "\r\n") == 0;
        },
        30000))
        << "the program started through runas wrote nothing";
    const std::string expectedTail = " " + torva::WideToUtf8(parameters) + "\r\n";
    ASSERT_GE(recorded.size(), expectedTail.size());
    EXPECT_EQ(recorded.substr(recorded.size() - expectedTail.size()), expectedTail) << recorded;
    EXPECT_NE(recorded.find("stub program.exe"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("\r\n"), recorded.size() - 2) << "started more than once";
    testenv::RemoveTree(dir);
}

}  // namespace
