/*
 * Google Test cases that drive KMain, the install controller, against the ControllerFixture's
 * configuration server, packet server, registry keys and folders. A test installs a configuration
 * with InstallConfig and then either runs the whole worker through RunWorker or calls KMain
 * directly. The direct order is InitEx, RunDetector with kActionPrepare, Choose, RunDetector with
 * verify and/or install, then Uninit. Each test then checks the posted messages, the step values
 * read through StepValue, the packet server's request counts, and the lines written to the packet
 * and install logs. The global g_seen is shared between the tests and the before-run hook
 * SeePacketRun; TearDown clears both.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "FolderLink.h"
#include "common/TestEnv.h"
#include "TestPorts.h"
#include "install/InstallMessages.h"
#include "base/InstalledProduct.h"
#include "install/KInstallLoader.h"
#include "install/KMain.h"
#include "install/LoaderCodes.h"
#include "install/PacketCache.h"
#include "install/PacketNaming.h"
#include "install/ProcessLauncher.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "base/KMD5.h"

namespace {

// ExpectedLine puts this text between the install path and the uninstall key, so it has to match
// the options a packet receives for the choices the tests set through Choose.
constexpr char kOptions[] = "/associate:1 /associateconverter:0 /associateebook:1";

// What the install step showed between a packet's check and its run, and the
// folder that takes the packet folder's place there, when a test asks for it.
struct PacketRunSeen {
    // The packet path the hook was handed: the file the install step checked.
    std::wstring strPacket;
    // The path of the copy that is actually run; the tests check that it and its folder are gone
    // afterwards.
    std::wstring strRunCopy;
    // When not empty, SeePacketRun swaps the packet folder for this folder, so the swap falls
    // after the check and before the run.
    std::wstring strSwapTo;
    // Whether that swap succeeded; a test that asked for a swap asserts on it.
    bool bSwapped = false;
};
// Global because the hook is a plain function pointer and cannot capture test state; TearDown and
// each loop case of the swap test reset it.
PacketRunSeen g_seen;

// Everything before the last backslash, for example "C:\a\b\p.exe" gives "C:\a\b"; a path with no
// backslash comes back whole, since substr(0, npos) takes all of it.
std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}
// Everything after the last backslash, for example "C:\a\b\p.exe" gives "p.exe"; with no
// backslash, rfind's npos plus one wraps to 0 and the whole path is returned.
std::wstring FileNameOf(const std::wstring& path) {
    return path.substr(path.rfind(L'\\') + 1);
}

// Re-points the packet's folder at another one, as any process of the desktop
// user could: the folder is renamed away and a link takes its name.
bool SwapPacketFolder(const std::wstring& packet, const std::wstring& replacement) {
    // The folder is renamed to "<folder>.orig" first because the link needs the name to be free.
    // UndoSwap relies on that suffix, and the swap test reads the checked packet back from there.
    const std::wstring folder = FolderOf(packet);
    if (!::MoveFileW(folder.c_str(), (folder + L".orig").c_str())) {
        ADD_FAILURE() << "renaming the packet folder failed: " << ::GetLastError();
        return false;
    }
    if (LinkFolder(folder, replacement))
        return true;
    ADD_FAILURE() << "no link to the other folder could be made";
    return false;
}

// Installed through SetBeforePacketRunForTest. It only records the paths unless a test set
// strSwapTo.
void SeePacketRun(const std::wstring& packet, const std::wstring& runCopy) {
    g_seen.strPacket = packet;
    g_seen.strRunCopy = runCopy;
    if (!g_seen.strSwapTo.empty())
        g_seen.bSwapped = SwapPacketFolder(packet, g_seen.strSwapTo);
}

class ControllerTest : public ControllerFixture {
protected:
    // What a packet's log line holds for a run with the test's choices.
    std::string ExpectedLine(const char* kind, const std::string& configured = "") const {
        std::string line = std::string(kind) + ": /installpath:\"" +
                           torva::WideToAnsi(m_strInstallDir) + "\" " + kOptions +
                           " /uninstkey:\"" + torva::WideToAnsi(m_strUninstallKey) + "\"";
        if (!configured.empty())
            line += " " + configured;
        return line + "\r\n";
    }

    // The served file name and packet type; the other PacketSpec fields keep their defaults, which
    // the tests change case by case.
    static PacketSpec Exe() {
        PacketSpec p;
        p.strFile = "packet_exe.exe";
        p.strType = "exe";
        return p;
    }
    static PacketSpec Dll() {
        PacketSpec p;
        p.strFile = "packet_dll.dll";
        p.strType = "dll";
        return p;
    }

    // The tests call this after the prepare action and before any install action.
    void Choose(KMain& main) const { main.SetInstallChoices(Choices()); }

    static bool Has(const std::vector<UINT>& messages, UINT message) {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    // A folder beside the packet's folder holding `builtFile` under the packet's
    // own name: the packet that a swap puts in its place.
    std::wstring PrepareSwap(const std::wstring& packet, const std::string& builtFile) {
        // Sits next to the packet folder with the suffix ".swapped". CreateDirectoryW's result is
        // ignored, so a folder left from earlier is reused, and the copy overwrites any file
        // already there (FALSE for fail-if-exists).
        const std::wstring folder = FolderOf(packet) + L".swapped";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        EXPECT_TRUE(::CopyFileW(BuiltPacket(builtFile).c_str(),
                                (folder + L"\\" + FileNameOf(packet)).c_str(), FALSE));
        return folder;
    }

    // An older run's packet in a folder of the user's, named by the packet
    // cache for index 1: the packet file of `spec`, under the packet name.
    std::wstring PlantOlderPacket(const PacketSpec& spec) {
        // The packet is copied under the name PacketNameFor gives and then recorded in the cache
        // key under PacketPath_<company>_<tryno>_1. Index 1 is the entry the tests expect
        // PacketFile(0) to come from.
        const std::wstring folder = m_strScratch + L"\\older";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring packet = folder + L"\\" + PacketNameFor(spec.strType);
        EXPECT_TRUE(::CopyFileW(BuiltPacket(spec.strFile).c_str(), packet.c_str(), FALSE));
        torva::unique_hkey key;
        EXPECT_EQ(
            ::RegOpenKeyExW(HKEY_CURRENT_USER, m_strCacheKey.c_str(), 0, KEY_SET_VALUE, key.put()),
            ERROR_SUCCESS);
        const std::wstring value =
            L"PacketPath_" + std::to_wstring(m_nCompanyID) + L"_" + std::to_wstring(kTryno) + L"_1";
        // The size counts the terminating null, as REG_SZ needs: a 20-character path is stored as
        // (20 + 1) * 2 = 42 bytes.
        EXPECT_EQ(::RegSetValueExW(key.get(), value.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(packet.c_str()),
                                   static_cast<DWORD>((packet.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        return packet;
    }

    // The packet name this executable gives a packet of the type.
    static std::wstring PacketNameFor(const std::string& type) {
        return FileNameOf(
            torva::MakePacketPath(type == "dll" ? L"C:\\x\\setup.dll" : L"C:\\x\\setup.exe"));
    }

    // GetTempPathW returns the folder with a trailing backslash, which is why callers append a
    // name directly. The buffer of MAX_PATH + 1 is the largest size it can return.
    static std::wstring TempFolderPath() {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        return temp;
    }

    // Puts the packet folder back as it was before a swap.
    static void UndoSwap(const std::wstring& packet) {
        const std::wstring folder = FolderOf(packet);
        if (::GetFileAttributesW((folder + L".orig").c_str()) == INVALID_FILE_ATTRIBUTES)
            return;
        EXPECT_TRUE(RemoveFolderLink(folder));
        ::MoveFileW((folder + L".orig").c_str(), folder.c_str());
    }

    // The hook and g_seen are cleared before the fixture's own teardown, so no later test runs
    // with this test's hook or swap target.
    void TearDown() override {
        KMain::SetBeforePacketRunForTest(nullptr);
        g_seen = PacketRunSeen();
        ControllerFixture::TearDown();
    }
};

int ProbeAnswers(const std::wstring&) {
    return 2;
}
int ProbeSilent(const std::wstring&) {
    return 0;
}

// Full worker run over two packets: both are downloaded, checked and run in configured order, and
// the product is then found installed.
TEST_F(ControllerTest, WorkerDownloadsVerifiesAndInstallsBothPackets) {
    InstallConfig({Exe(), Dll()});
    const int exeBefore = PacketRequests("packet_exe.exe");
    const std::vector<UINT> messages = RunWorker();

    EXPECT_EQ(messages, (std::vector<UINT>{UM_DOWNLOAD_DONE, UM_INSTALL_SUCCEEDED}));
    EXPECT_EQ(PacketLog(), ExpectedLine("exe") + ExpectedLine("dll"));
    EXPECT_TRUE(IsProductInstalled());
    // Each packet is requested twice, once for the header probe and once for the download, so the
    // difference from the count taken before the run is 2.
    EXPECT_EQ(PacketRequests("packet_exe.exe") - exeBefore, 2)
        << "one header probe and one download";

    // Every step the run reports, in order, each with value 0; step 100 closes the run.
    const std::vector<std::pair<int, int>> expected = {{0, 0},  {11, 0}, {20, 0}, {21, 0},
                                                       {30, 0}, {31, 0}, {40, 0}, {41, 0},
                                                       {50, 0}, {51, 0}, {100, 0}};
    EXPECT_EQ(Steps(), expected);

    // ndp 1 keeps the packets; the product starts from the folder of its entry.
    ASSERT_TRUE(LaunchProduct());
    ASSERT_TRUE(WaitForFile(m_strInstallDir + L"\\torvapdf_log.txt"));
    EXPECT_NE(ProductLog().find("\" -from:3"), std::string::npos);
}

// The install log's step lines must appear in this order, each as a whole line, with the URL and
// MD5 built the same way the controller logs them.
TEST_F(ControllerTest, InstallLogHoldsTheStepLinesInOrder) {
    InstallConfig({Exe()});
    RunWorker();
    const std::string log = InstallLog();
    const std::string url = TORVA_PACKET_ORIGIN + PacketUrlPath("packet_exe.exe");
    // The MD5 is written in upper-case hex, as the log lines below carry it.
    const std::string md5 = Md5FileUpperHex(BuiltPacket("packet_exe.exe"));
    const std::string cid = std::to_string(m_nCompanyID);
    const std::vector<std::string> lines = {
        "KMain::_Init nCompanyID = " + cid + " nTrynoID = 12",
        Ansi(L"检测器启动"),
        Ansi(L"加载配置开始  m_nCompanyID = ") + cid + " m_nTrynoID = 12",
        Ansi(L"加载配置结束 nRet = 0"),
        Ansi(L"匹配渠道配置开始"),
        Ansi(L"匹配渠道配置结束  nRet = 0"),
        "_RunDetector start nAction = 1",
        Ansi(L" 检测安装环境开始"),
        Ansi(L" 检测安装环境结束 nRet = 0"),
        Ansi(L" 下载安装包开始"),
        "CheckInstallCondition_begin: condition = ",
        "CheckInstallCondition_end: condition = , return = 0",
        "_DownloadSinglePacket_begin: url = " + url + ",md5 = " + md5,
        "_DownloadSinglePacket_end: url = " + url + ",md5 = " + md5 + ",errorcode = 0",
        Ansi(L" 下载安装包结束 nRet = 0"),
        "_RunDetector end nAction = 1",
        "_RunDetector start nAction = 6",
        Ansi(L" 校验安装包md5开始"),
        Ansi(L" 校验安装包md5结束 nRet = 0"),
        Ansi(L" 加载安装包开始"),
        Ansi(L" 加载安装包结束 nRet = 0"),
        "_RunDetector end nAction = 6",
    };
    size_t at = 0;
    // The search for a line starts where the previous match ended, so a line found only earlier in
    // the log fails as out of order.
    for (const std::string& line : lines) {
        // Each line follows the time stamp and two spaces, and ends the log line.
        const size_t found = log.find("  " + line + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        // found points at the two spaces, so found + line.size() stops two characters before that
        // line's end. This is still past its start, so the same line cannot match twice.
        at = found + line.size();
    }
}

// Condition "2" and condition "1&2" both fail, so neither packet is requested and preparation
// fails. Step 31 keeps the code of the last packet's condition.
TEST_F(ControllerTest, EveryPacketFailingItsConditionFailsThePreparation) {
    PacketSpec first = Exe();
    first.strCondition = "2";
    PacketSpec second = Dll();
    second.strCondition = "1&2";
    InstallConfig({first, second});
    const int exeBefore = PacketRequests("packet_exe.exe");
    const int dllBefore = PacketRequests("packet_dll.dll");
    const std::vector<UINT> messages = RunWorker();

    EXPECT_EQ(messages, std::vector<UINT>{UM_PREPARE_FAILED});
    EXPECT_EQ(StepValue(31), 200) << "the last condition's code";
    EXPECT_EQ(StepValue(100), 10);
    EXPECT_EQ(PacketRequests("packet_exe.exe"), exeBefore);
    EXPECT_EQ(PacketRequests("packet_dll.dll"), dllBefore);
    EXPECT_NE(InstallLog().find(Ansi(L"下载安装包失败!")), std::string::npos);
}

// A failing condition on the try node stops the run at step 21; step 30 is never reported, so it
// reads -1.
TEST_F(ControllerTest, TryNodeConditionFailingStopsBeforeAnyDownload) {
    InstallConfig({Exe()}, "1&2");
    EXPECT_EQ(RunWorker(), std::vector<UINT>{UM_PREPARE_FAILED});
    EXPECT_EQ(StepValue(21), 200);
    EXPECT_EQ(StepValue(30), -1);
    EXPECT_NE(InstallLog().find(Ansi(L"安装条件不符!")), std::string::npos);
}

// The entry's preparation (its firewall permission) runs once on the worker
// thread, before the configuration is fetched.
TEST_F(ControllerTest, PreparationRunsOnTheWorkerBeforeTheConfigurationFetch) {
    // Deleting the configuration makes the fetch fail. This lets the test show that preparation
    // ran exactly once, on a thread other than the test's, while step 11 was still unreported
    // (-1). The fetch then reports 50.
    testenv::HttpRequest("DELETE",
                         TORVA_CONFIG_ORIGIN "/control/config/" + std::to_string(m_nCompanyID), "");
    DWORD preparedOn = 0;
    int runs = 0;
    int fetchReportBefore = 0;
    RunSpec spec;
    spec.fnPrepare = [&] {
        preparedOn = ::GetCurrentThreadId();
        fetchReportBefore = StepValue(11);
        ++runs;
    };
    EXPECT_EQ(RunWorker(spec), std::vector<UINT>{UM_PREPARE_FAILED});
    EXPECT_EQ(runs, 1);
    EXPECT_NE(preparedOn, 0u);
    EXPECT_NE(preparedOn, ::GetCurrentThreadId());
    EXPECT_EQ(fetchReportBefore, -1);
    EXPECT_EQ(StepValue(11), 50);
}

// The inner scope destroys the first KMain before the configuration is installed. The second
// object shows that InitEx can fail for an unknown try number (150) and then succeed on the same
// object with the right one.
TEST_F(ControllerTest, MissingConfigurationOrTryNodeFailsTheStart) {
    testenv::HttpRequest("DELETE",
                         TORVA_CONFIG_ORIGIN "/control/config/" + std::to_string(m_nCompanyID), "");
    {
        KMain main;
        EXPECT_FALSE(main.InitEx(m_nCompanyID, kTryno, 0));
        EXPECT_EQ(StepValue(11), 50);
        EXPECT_EQ(main.Node(), nullptr);
    }
    InstallConfig({Exe()});
    KMain main;
    EXPECT_FALSE(main.InitEx(m_nCompanyID, 5, 0));
    EXPECT_EQ(StepValue(11), 150);
    EXPECT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    EXPECT_EQ(StepValue(11), 0);
    main.Uninit();
}

// A configured path that is a plain absolute folder, with no macro such as %TEMP%, makes matching
// fail with 252.
TEST_F(ControllerTest, PathWithoutMacroFailsMatching) {
    PacketSpec p = Exe();
    p.strPath = "C:\\packets\\setup.exe";
    InstallConfig({p});
    KMain main;
    EXPECT_FALSE(main.InitEx(m_nCompanyID, kTryno, 0));
    EXPECT_EQ(StepValue(11), 252);
}

// The first packet answers 404, yet preparation succeeds with step 31 at 0. Only the second packet
// runs, so the packet log holds just its line.
TEST_F(ControllerTest, OnlyTheSecondPacketDownloadingIsEnough) {
    PacketSpec broken = Exe();
    broken.strQuery = "status=404";
    InstallConfig({broken, Dll()});
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    EXPECT_TRUE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_EQ(StepValue(31), 0);
    Choose(main);
    EXPECT_TRUE(main.RunDetector(KMain::kActionVerify | KMain::kActionInstall));
    EXPECT_EQ(PacketLog(), ExpectedLine("dll"));
    main.Uninit();
}

// A second KMain for the same company and try number finds the packet in the cache. The request
// count stays where the first run left it, and the cached packet still installs.
TEST_F(ControllerTest, CachedPacketIsNotDownloadedAgain) {
    InstallConfig({Exe()});
    {
        KMain first;
        ASSERT_TRUE(first.InitEx(m_nCompanyID, kTryno, 0));
        ASSERT_TRUE(first.RunDetector(KMain::kActionPrepare));
        first.Uninit();
    }
    const int requests = PacketRequests("packet_exe.exe");
    ASSERT_GT(requests, 0);
    KMain second;
    ASSERT_TRUE(second.InitEx(m_nCompanyID, kTryno, 0));
    EXPECT_TRUE(second.RunDetector(KMain::kActionPrepare));
    EXPECT_EQ(PacketRequests("packet_exe.exe"), requests);
    Choose(second);
    EXPECT_TRUE(second.RunDetector(KMain::kActionVerify | KMain::kActionInstall));
    EXPECT_EQ(PacketLog(), ExpectedLine("exe"));
    second.Uninit();
}

// The packet comes slowly enough to overrun a one-second limit.
PacketSpec SlowExe(int sd) {
    PacketSpec p;
    p.strFile = "packet_exe.exe";
    p.strType = "exe";
    p.strQuery = "rate=900000";
    p.nDownloadTime = 1;
    p.nSd = sd;
    return p;
}

// The probe reports a working network, but without fallback the timed-out download is not
// repeated: only the header probe and one GET reach the server.
TEST_F(ControllerTest, TimeOutWithoutFallbackIsNotRetried) {
    InstallConfig({SlowExe(0)});
    KMain::SetHostProbeForTest(&ProbeAnswers);
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    const int before = PacketRequests("packet_exe.exe");
    EXPECT_FALSE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_EQ(StepValue(31), 250);
    EXPECT_EQ(PacketRequests("packet_exe.exe") - before, 2) << "header probe and one GET only";
    main.Uninit();
}

// Fallback is on, but the silent probe stops any retry, so the count again rises by exactly 2.
TEST_F(ControllerTest, TimeOutWithFallbackAndNoNetworkIsNotRetried) {
    InstallConfig({SlowExe(1)});
    KMain::SetHostProbeForTest(&ProbeSilent);
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    const int before = PacketRequests("packet_exe.exe");
    EXPECT_FALSE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_EQ(StepValue(31), 250);
    EXPECT_EQ(PacketRequests("packet_exe.exe") - before, 2);
    main.Uninit();
}

// With fallback and a working network, the download continues in slices, so the server sees more
// than two requests. The resumed file then passes verification.
TEST_F(ControllerTest, TimeOutWithFallbackAndWorkingNetworkResumes) {
    InstallConfig({SlowExe(1)});
    KMain::SetHostProbeForTest(&ProbeAnswers);
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    const int before = PacketRequests("packet_exe.exe");
    EXPECT_TRUE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_EQ(StepValue(31), 0);
    EXPECT_GT(PacketRequests("packet_exe.exe") - before, 2) << "the sliced download ran";
    EXPECT_TRUE(main.RunDetector(KMain::kActionVerify)) << "the resumed file is complete";
    main.Uninit();
}

// An empty MD5 fails verification with 251. Install then refuses with 305 and the packet never
// runs, so the packet log stays empty.
TEST_F(ControllerTest, EmptyMd5FailsVerificationAndNeverRuns) {
    PacketSpec p = Exe();
    p.strMd5 = "";
    InstallConfig({p});
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_FALSE(main.RunDetector(KMain::kActionVerify));
    EXPECT_EQ(StepValue(41), 251);
    Choose(main);
    EXPECT_FALSE(main.RunDetector(KMain::kActionInstall));
    EXPECT_EQ(StepValue(51), 305);
    EXPECT_TRUE(PacketLog().empty());
    main.Uninit();
}

// The packet is passed "/result:1" and its log line shows it. The worker still reports success and
// step 100 is 0.
TEST_F(ControllerTest, PacketReturningFailureStillInstalls) {
    PacketSpec p = Dll();
    p.strParam = "/result:1";
    InstallConfig({p});
    EXPECT_EQ(RunWorker(), (std::vector<UINT>{UM_DOWNLOAD_DONE, UM_INSTALL_SUCCEEDED}));
    EXPECT_EQ(PacketLog(), ExpectedLine("dll", "/result:1"));
    EXPECT_EQ(StepValue(100), 0);
}

// "/noregister" lets the packet run (step 51 is 0) while leaving no installed product, and the
// worker reports a failed install with step 100 at 10.
TEST_F(ControllerTest, PacketLeavingNoProductIsAFailedInstall) {
    PacketSpec p = Exe();
    p.strParam = "/noregister";
    InstallConfig({p});
    EXPECT_EQ(RunWorker(), (std::vector<UINT>{UM_DOWNLOAD_DONE, UM_INSTALL_FAILED}));
    EXPECT_EQ(StepValue(51), 0) << "the packet ran";
    EXPECT_EQ(StepValue(100), 10);
}

// An earlier packet run installs the product first. The new packet's configured MD5 does not
// match, so verification fails with 251 and installing never starts. The worker still reports
// success because the product is present.
TEST_F(ControllerTest, FailedInstallStepWithTheProductPresentIsSuccess) {
    // The product is there already, from an earlier run.
    KDlFileInfo earlier = Record("exe", CopyPacket("packet_exe.exe", L"earlier.exe"));
    ASSERT_EQ(RunPacket(earlier), loader::kOk);
    ASSERT_TRUE(IsProductInstalled());

    PacketSpec p = Exe();
    p.strMd5 = "00112233445566778899AABBCCDDEEFF";
    InstallConfig({p});
    EXPECT_EQ(RunWorker(), (std::vector<UINT>{UM_DOWNLOAD_DONE, UM_INSTALL_SUCCEEDED}));
    EXPECT_EQ(StepValue(41), 251);
    EXPECT_EQ(StepValue(50), -1) << "installing never started";
    EXPECT_EQ(StepValue(100), 0);
}

// The test holds the install-phase mutex, so the worker waits on it. With bQuitAtOnce it ends with
// no messages: the configuration was fetched (step 11 is 0), but nothing was downloaded.
TEST_F(ControllerTest, QuitWhileWaitingForAnotherFrontEndEndsAtOnce) {
    InstallConfig({Exe()});
    // Another front end is in its preparation.
    torva::unique_mutex other(::CreateMutexW(nullptr, FALSE, kInstallPhaseMutexName));
    ASSERT_TRUE(other);
    const int before = PacketRequests("packet_exe.exe");
    RunSpec spec;
    spec.bQuitAtOnce = true;
    const std::vector<UINT> messages = RunWorker(spec);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StepValue(11), 0);
    EXPECT_EQ(StepValue(30), -1) << "nothing downloaded";
    EXPECT_EQ(StepValue(100), 10);
    EXPECT_EQ(PacketRequests("packet_exe.exe"), before);
}

// A first KMain downloads the packet. The fast-install worker then installs from that cached
// packet with no new request and posts the success and the silent-finish messages in that order.
TEST_F(ControllerTest, FastInstallUsesThePacketsTheFirstFrontEndDownloaded) {
    InstallConfig({Exe()});
    {
        KMain first;
        ASSERT_TRUE(first.InitEx(m_nCompanyID, kTryno, 0));
        ASSERT_TRUE(first.RunDetector(KMain::kActionPrepare));
        first.Uninit();
    }
    const int requests = PacketRequests("packet_exe.exe");
    RunSpec spec;
    spec.bFastInstall = true;
    spec.bTellFinished = true;
    const std::vector<UINT> messages = RunWorker(spec, true);
    EXPECT_EQ(messages, (std::vector<UINT>{UM_INSTALL_SUCCEEDED, UM_SILENT_FINISHED}));
    EXPECT_EQ(PacketRequests("packet_exe.exe"), requests);
    EXPECT_EQ(PacketLog(), ExpectedLine("exe"));
}

// Step 61 takes each call's code: 0 for item 1, 200 for item 2 and 207 for item 99.
TEST_F(ControllerTest, CheckItemEvaluatesConditionItems) {
    InstallConfig({Exe()});
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    EXPECT_TRUE(main.CheckItem(1));
    EXPECT_EQ(StepValue(61), 0);
    EXPECT_FALSE(main.CheckItem(2));
    EXPECT_EQ(StepValue(61), 200);
    EXPECT_FALSE(main.CheckItem(99));
    EXPECT_EQ(StepValue(61), 207);
    main.Uninit();
}

// With ndp 0 the downloaded packet, whose name carries "TVPDF_v1_", exists after prepare and is
// gone after it ran.
TEST_F(ControllerTest, PacketWithNdpZeroIsDeletedAfterItRan) {
    PacketSpec p = Exe();
    p.nNdp = 0;
    InstallConfig({p});
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
    const std::wstring packet = main.PacketFile(0);
    EXPECT_NE(packet.find(L"TVPDF_v1_"), std::wstring::npos);
    ASSERT_TRUE(testenv::FileExists(packet));
    Choose(main);
    EXPECT_TRUE(main.RunDetector(KMain::kActionVerify | KMain::kActionInstall));
    EXPECT_FALSE(testenv::FileExists(packet));
    EXPECT_EQ(PacketLog(), ExpectedLine("exe"));
    main.Uninit();
}

// An older run left the packet in a folder of the desktop user's, and the
// packet cache names it. That folder is re-pointed, through a link, at a valid
// packet of the same name but another digest: before the install, or between
// the check and the run. Either the checked packet runs or the install fails
// with the MD5 code; the swapped one never runs. And whatever the packet's
// ndp or the loader's answer, nothing there is deleted: not the file the name
// reaches through the link, nor the older run's packet.
TEST_F(ControllerTest, PacketFolderSwappedForALinkNeverRunsTheSwappedPacket) {
    // Each case names the swap moment, the step 51 value it expects and the kind of packet log
    // line expected, with nullptr meaning the log stays empty.
    enum class SwapAt { BeforeInstall, BetweenCheckAndRun };
    PacketSpec exeNdp0 = Exe();
    exeNdp0.nNdp = 0;
    PacketSpec dllUnprepared = Dll();
    dllUnprepared.strFuncName.clear();
    const struct {
        const char* name;
        PacketSpec spec;
        const char* swappedFile;
        SwapAt at;
        int result;           // step 51
        const char* ranKind;  // the packet log's kind, or nothing
    } cases[] = {
        {"exe, before install", Exe(), "packet_exe_swapped.exe", SwapAt::BeforeInstall, 305,
         nullptr},
        {"exe, between check and run", Exe(), "packet_exe_swapped.exe", SwapAt::BetweenCheckAndRun,
         0, "exe"},
        {"dll, between check and run", Dll(), "packet_dll_swapped.dll", SwapAt::BetweenCheckAndRun,
         0, "dll"},
        // The delete after the run (ndp 0) and after a 303.
        {"exe with ndp 0, between check and run", exeNdp0, "packet_exe_swapped.exe",
         SwapAt::BetweenCheckAndRun, 0, "exe"},
        {"dll without export (303), between check and run", dllUnprepared, "packet_dll_swapped.dll",
         SwapAt::BetweenCheckAndRun, 303, nullptr},
    };
    // The hook is set again in each case because TearDown runs only once, after the loop. The
    // packet log and g_seen are cleared so that each case sees only its own run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW((m_strInstallDir + L"\\packet_log.txt").c_str());
        g_seen = PacketRunSeen();
        KMain::SetBeforePacketRunForTest(&SeePacketRun);
        InstallConfig({c.spec});
        const std::wstring packet = PlantOlderPacket(c.spec);
        KMain main;
        ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
        ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
        ASSERT_EQ(main.PacketFile(0), packet) << "taken from the cache";
        const std::string checked = testenv::ReadFileBytes(packet);
        const std::wstring replacement = PrepareSwap(packet, c.swappedFile);
        // Swapping before install means the check already sees the other digest, so that case
        // expects 305 and no run. Between check and run, the hook does the swap, and the checked
        // bytes are still what runs.
        if (c.at == SwapAt::BeforeInstall)
            ASSERT_TRUE(SwapPacketFolder(packet, replacement));
        else
            g_seen.strSwapTo = replacement;

        Choose(main);
        main.RunDetector(KMain::kActionInstall);
        if (c.at == SwapAt::BetweenCheckAndRun) {
            ASSERT_TRUE(g_seen.bSwapped) << "the packet folder could not be re-pointed";
        }
        // The swap took, and still holds: the packet's path names the other
        // packet, which nothing deleted.
        EXPECT_NE(testenv::ReadFileBytes(packet), checked);
        EXPECT_EQ(testenv::ReadFileBytes(packet),
                  testenv::ReadFileBytes(BuiltPacket(c.swappedFile)));
        // The older run's packet, moved into the ".orig" folder, must still hold the bytes read
        // before the install.
        EXPECT_EQ(testenv::ReadFileBytes(FolderOf(packet) + L".orig\\" + FileNameOf(packet)),
                  checked)
            << "an older run's packet is only read";

        EXPECT_EQ(StepValue(51), c.result);
        EXPECT_EQ(PacketLog(), c.ranKind ? ExpectedLine(c.ranKind) : std::string());
        // The packet log must not contain "swapped:", which would come from the swapped build
        // having run.
        EXPECT_EQ(PacketLog().find("swapped:"), std::string::npos) << "the swapped packet ran";
        // Only checked when the hook ran and recorded a run copy: both the copy and its folder
        // must be gone.
        if (!g_seen.strRunCopy.empty()) {
            EXPECT_FALSE(testenv::FileExists(g_seen.strRunCopy)) << "the run copy was removed";
            EXPECT_EQ(::GetFileAttributesW(FolderOf(g_seen.strRunCopy).c_str()),
                      INVALID_FILE_ATTRIBUTES);
        }
        main.Uninit();
        // The swap is undone and both folders are removed, so the next case's PlantOlderPacket
        // starts from scratch.
        UndoSwap(packet);
        testenv::RemoveTree(replacement);
        testenv::RemoveTree(FolderOf(packet));
    }
}

// The configured packet path names the packet only: the download goes into
// the process's own packet folder, never into the configured folder, which
// here leads through a link to a folder holding a file of the packet's name.
TEST_F(ControllerTest, DownloadNeverActsInTheConfiguredFolder) {
    // The folder under the temp path carries the process id, and the configured %TEMP% path below
    // names the same folder; its p1 subfolder is a link to the victim folder.
    const std::wstring base =
        TempFolderPath() + L"torva-ctl-link-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring victim = m_strScratch + L"\\victim";
    const std::wstring name = PacketNameFor("exe");
    const struct {
        const char* name;
        const char* query;
        bool bDownloads;
    } cases[] = {
        // Failing first: the packet of a good download is cached for the next case.
        {"failing download", "status=404", false},
        {"download", "", true},
    };
    // Each case recreates the folders, the victim file and the link, and removes them at its end;
    // CreateDirectoryW may meet a folder that already exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(::CreateDirectoryW(base.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CreateDirectoryW(victim.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(testenv::WriteFileBytes(victim + L"\\" + name, "victim"));
        ASSERT_TRUE(LinkFolder(base + L"\\p1", victim));

        PacketSpec p = Exe();
        p.strPath =
            "%TEMP%\\torva-ctl-link-" + std::to_string(::GetCurrentProcessId()) + "\\p1\\setup.exe";
        p.strQuery = c.query;
        InstallConfig({p});
        KMain main;
        ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
        EXPECT_EQ(main.RunDetector(KMain::kActionPrepare), c.bDownloads);
        // Whether or not the download succeeded, the file of the packet's name in the linked
        // folder still reads "victim".
        EXPECT_EQ(testenv::ReadFileBytes(victim + L"\\" + name), "victim");
        if (c.bDownloads) {
            const std::wstring packet = main.PacketFile(0);
            EXPECT_TRUE(torva::IsInPacketFolder(packet)) << packet.c_str();
            EXPECT_EQ(FileNameOf(packet), name);
            EXPECT_EQ(testenv::ReadFileBytes(packet),
                      testenv::ReadFileBytes(BuiltPacket("packet_exe.exe")));
            // The cache value keeps its meaning: where the packet is.
            EXPECT_EQ(torva::ReadCachedPacketPath(m_nCompanyID, kTryno, 1).value_or(L"-"), packet);
        }
        main.Uninit();
        EXPECT_TRUE(RemoveFolderLink(base + L"\\p1"));
        testenv::RemoveTree(base);
    }
}

// A packet whose private copy cannot be made is not run, and the log tells
// the system's reason, not only the install step's code.
TEST_F(ControllerTest, FailedRunCopyIsLoggedWithItsOwnError) {
    // The older packet comes from the cache. A write handle that only allows read sharing stays
    // open through the install action and is closed when the block ends.
    InstallConfig({Exe()});
    const std::wstring packet = PlantOlderPacket(Exe());
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
    {
        // Another program writes the packet meanwhile.
        torva::unique_hfile writer(::CreateFileW(packet.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        Choose(main);
        EXPECT_FALSE(main.RunDetector(KMain::kActionInstall));
    }
    EXPECT_EQ(StepValue(51), 305);
    main.Uninit();
    // 32 is the Win32 ERROR_SHARING_VIOLATION code, which the log line must carry alongside the
    // packet path.
    EXPECT_NE(InstallLog().find("PacketRunCopy failed: path = " + torva::WideToAnsi(packet) +
                                ", error = 32"),
              std::string::npos)
        << InstallLog();
    EXPECT_TRUE(PacketLog().empty());
}

// A library packet with no export name fails with 303. Although ndp 1 would keep a packet after a
// run, this one is deleted, as are the run copy and its folder, and the packet log stays empty.
TEST_F(ControllerTest, LibraryWithoutExportNameEndsWith303AndLeavesNoFile) {
    PacketSpec p = Dll();
    p.strFuncName.clear();
    p.nNdp = 1;  // kept after a run, but this packet can never run
    InstallConfig({p});
    KMain::SetBeforePacketRunForTest(&SeePacketRun);
    KMain main;
    ASSERT_TRUE(main.InitEx(m_nCompanyID, kTryno, 0));
    ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
    const std::wstring packet = main.PacketFile(0);
    ASSERT_TRUE(testenv::FileExists(packet));
    Choose(main);
    EXPECT_FALSE(main.RunDetector(KMain::kActionVerify | KMain::kActionInstall));
    EXPECT_EQ(StepValue(51), 303);
    EXPECT_FALSE(testenv::FileExists(packet))
        << "the packet would fail the same way from the cache";
    ASSERT_FALSE(g_seen.strRunCopy.empty());
    EXPECT_FALSE(testenv::FileExists(g_seen.strRunCopy));
    EXPECT_EQ(::GetFileAttributesW(FolderOf(g_seen.strRunCopy).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PacketLog().empty());
    main.Uninit();
}

}  // namespace
