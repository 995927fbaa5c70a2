// The main window run in this process, so that the shell, the run identity
// and the step reports can be watched: the elevation path of a user without
// administrator rights, silent mode, and the elevated copy's fast install.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGuiFixture.h"
#include "base/RunIdentity.h"
#include "base/UniqueAny.h"
#include "install/InstallMessages.h"
#include "install/InstallWorker.h"
#include "install/KMain.h"
#include "common/TestEnv.h"
#include "report/KInstallToolReport.h"
#include "resource.h"
#include "skin/VxSkinResources.h"
#include "windows/IElevationShell.h"
#include "windows/KDetectorMainDlg.h"

namespace {

constexpr int kRetryWidth = 440;
constexpr int kRetryHeight = 300;
constexpr POINT kInstall = {340, 298};
constexpr POINT kRetryCancel = {130, 258};
constexpr POINT kRetryAgain = {310, 258};
constexpr DWORD kWindowWaitMs = 30000;

class ScriptedShell : public IElevationShell {
public:
    bool IsAdministrator() override { return m_bAdministrator; }
    DWORD RunElevated(const std::wstring& program, const std::wstring& parameters) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_programs.push_back(program);
        m_parameters.push_back(parameters);
        if (m_answers.empty())
            return ERROR_SUCCESS;
        const DWORD answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    bool m_bAdministrator = false;
    std::mutex m_lock;
    std::deque<DWORD> m_answers;
    std::vector<std::wstring> m_programs;
    std::vector<std::wstring> m_parameters;
};

class MainWindowInProcessTest : public InstallerGuiFixture, public KInstallTool::IReportObserver {
protected:
    void SetUp() override {
        InstallerGuiFixture::SetUp();
        static bool s_loaded = [] {
            const HINSTANCE self = ::GetModuleHandleW(nullptr);
            VxSkin::LoadSkins(self, IDR_SKINS_XML);
            VxSkin::LoadStyles(self, IDR_STYLES_XML);
            VxSkin::LoadStringTable(self, IDR_STRINGS_XML);
            VxSkin::SetDefaultFont(VxSkin::GetString(0), -12);
            return true;
        }();
        (void)s_loaded;
        SetElevationShell(&m_shell);
        KInstallTool::SetReportObserverForTest(this);
        InstallWorkerTimings timings;
        timings.dwMutexPollMs = 200;
        SetInstallWorkerTimingsForTest(timings);
    }
    void TearDown() override {
        SetInstallWorkerTimingsForTest(InstallWorkerTimings());
        KInstallTool::SetReportObserverForTest(nullptr);
        SetElevationShell(nullptr);
        torva::SetRunIdentityForTest(torva::RunIdentity{});
        InstallerGuiFixture::TearDown();
    }
    void OnReport(int action, int, int, int) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_steps.push_back(action);
    }
    std::vector<int> WindowSteps() {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<int> steps;
        for (int step : m_steps)
            if (step >= 2 && step <= 8)
                steps.push_back(step);
        return steps;
    }
    // Runs the window modally; a guard ends it (as the worker's silent end
    // would) when the test's user got lost, so that a failure never hangs.
    INT_PTR RunWindow(const std::wstring& commandLine, DWORD guardMs = 150000) {
        KDetectorMainDlg window(m_nCompanyID, kTryno, 0, commandLine.c_str(), nullptr);
        std::atomic<bool> bDone{false};
        std::thread guard([&] {
            const DWORD start = ::GetTickCount();
            while (!bDone && ::GetTickCount() - start < guardMs) ::Sleep(100);
            if (!bDone && window.GetHwnd()) {
                ADD_FAILURE() << "the window did not end by itself";
                ::PostMessageW(window.GetHwnd(), UM_SILENT_FINISHED, 0, 0);
            }
        });
        const INT_PTR result = window.DoModal();
        bDone = true;
        guard.join();
        return result;
    }
    void UseIdentity(bool bSilent) {
        torva::RunIdentity identity;
        identity.nCompanyID = m_nCompanyID;
        identity.nTrynoID = kTryno;
        identity.bSilent = bSilent;
        torva::SetRunIdentityForTest(identity);
    }

    ScriptedShell m_shell;
    std::mutex m_lock;
    std::vector<int> m_steps;
};

TEST_F(MainWindowInProcessTest, RefusedElevationOffersRetryUntilTheCopyStarts) {
    PublishConfig();
    UseIdentity(false);
    m_shell.m_answers = {ERROR_CANCELLED, ERROR_CANCELLED};
    std::thread user([&] {
        const DWORD pid = ::GetCurrentProcessId();
        const HWND main = gui::WaitForWindow(pid, 680, 0, kWindowWaitMs);
        if (!main)
            return;
        // First try: refuse, then give up in the retry dialog.
        gui::ClickAt(main, kInstall.x, kInstall.y);
        HWND retry = gui::WaitForWindow(pid, kRetryWidth, kRetryHeight, kWindowWaitMs);
        if (!retry)
            return;
        gui::Screenshot(retry, "08-retry-dialog");
        gui::ClickAt(retry, kRetryCancel.x, kRetryCancel.y);
        gui::WaitFor([&] { return !::IsWindow(retry); }, 5000);
        // Second try: refuse, retry, and the copy starts.
        gui::ClickAt(main, kInstall.x, kInstall.y);
        retry = gui::WaitForWindow(pid, kRetryWidth, kRetryHeight, kWindowWaitMs);
        if (retry)
            gui::ClickAt(retry, kRetryAgain.x, kRetryAgain.y);
    });
    const std::wstring raw = L"/cid:" + std::to_wstring(m_nCompanyID);
    const INT_PTR result = RunWindow(raw);
    user.join();

    EXPECT_EQ(result, KDetectorMainDlg::kEndHandedOver);
    EXPECT_EQ(WindowSteps(), (std::vector<int>{6, 7, 5, 2, 4, 7, 5, 2, 3}));
    ASSERT_EQ(m_shell.m_parameters.size(), 3u);
    EXPECT_EQ(m_shell.m_parameters.back(),
              raw +
                  L" /fast_install /install_path:\"C:\\Program Files\\torvapdf\\\" "
                  L"/associate:1 /associateconverter:1 /associateebook:1");
}

TEST_F(MainWindowInProcessTest, SilentRunInstallsWithoutAWindow) {
    PublishConfig();
    UseIdentity(true);
    m_shell.m_bAdministrator = true;
    std::atomic<bool> bRunning{true};
    std::atomic<bool> bShown{false};
    std::thread watcher([&] {
        while (bRunning) {
            if (gui::AnyVisibleWindow(::GetCurrentProcessId()))
                bShown = true;
            ::Sleep(50);
        }
    });
    const INT_PTR result = RunWindow(L"");
    bRunning = false;
    watcher.join();
    EXPECT_FALSE(bShown) << "a window showed in silent mode";
    EXPECT_EQ(result, KDetectorMainDlg::kEndHandedOver);
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos);
}

TEST_F(MainWindowInProcessTest, SilentRunThatCannotPrepareEndsWithCodeTwo) {
    PublishConfig("500");
    UseIdentity(true);
    m_shell.m_bAdministrator = true;
    EXPECT_EQ(RunWindow(L""), KDetectorMainDlg::kEndHandedOver);
}

// The elevated copy: with fast_install and install_path it starts at once,
// waits for the first front end's install phase to end, and installs the
// packets that front end downloaded into the given folder, unchecked.
TEST_F(MainWindowInProcessTest, ElevatedCopyInstallsWhatTheFirstFrontEndDownloaded) {
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    // The first front end: holds the install-phase mutex while it downloads.
    torva::unique_mutex phase(::CreateMutexW(nullptr, FALSE, kInstallPhaseMutexName));
    {
        KMain first;
        ASSERT_TRUE(first.InitEx(m_nCompanyID, kTryno, 0));
        ASSERT_TRUE(first.RunDetector(KMain::kActionPrepare));
        first.Uninit();
    }
    // 160 characters: the folder check would refuse it (code 5).
    std::wstring folder = m_strScratch + L"\\elevated copy ";
    while (folder.size() < 159) folder += L'x';
    folder += L"\\";
    const std::wstring raw = L"/cid:" + std::to_wstring(m_nCompanyID) +
                             L" /fast_install /install_path:\"" + folder +
                             L"\" /associate:1 /associateconverter:0 /associateebook:1";
    std::thread firstEnds([&] {
        ::Sleep(1500);
        phase.reset();
    });
    const INT_PTR result = RunWindow(raw);
    firstEnds.join();
    EXPECT_EQ(result, 0);
    const std::vector<int> steps = WindowSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 7), 0) << "the copy asked the user";
    const std::string log = testenv::ReadFileBytes(folder + L"torvapdf_log.txt");
    EXPECT_NE(log.find("-from:3"), std::string::npos)
        << "the product did not start from the folder";
}

}  // namespace
