// The main window run in this process, so that the shell, the run identity
// and the step reports can be watched: the elevation path of a user without
// administrator rights, silent mode, and the elevated copy's fast install.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGeometry.h"
#include "InstallerGuiFixture.h"
#include "base/KSingleInstance.h"
#include "base/RunIdentity.h"
#include "base/UniqueAny.h"
#include "install/InstallMessages.h"
#include "install/KInstallRun.h"
#include "install/KMain.h"
#include "common/TestEnv.h"
#include "report/KInstallToolReport.h"
#include "resource.h"
#include "skin/VxSkinResources.h"
#include "windows/ExitCodes.h"
#include "windows/IElevationShell.h"
#include "windows/KDetectorMainDlg.h"
#include "windows/KSilentRun.h"
#include "windows/KTrayIcon.h"
#include "windows/ShutdownBlock.h"

namespace {

using namespace geometry;

constexpr int kRetryWidth = 440;
constexpr int kRetryHeight = 300;
constexpr POINT kRetryCancel = {130, 258};
constexpr POINT kRetryAgain = {310, 258};
constexpr DWORD kWindowWaitMs = 30000;

class ScriptedShell : public IElevationShell {
public:
    bool IsAdministrator() override { return m_bAdministrator; }
    DWORD RunElevated(const std::wstring& program, const std::wstring& parameters,
                      torva::unique_process* process) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_programs.push_back(program);
        m_parameters.push_back(parameters);
        if (m_answers.empty()) {
            if (process && m_hCopy)
                *process = std::move(m_hCopy);
            return ERROR_SUCCESS;
        }
        const DWORD answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    bool m_bAdministrator = false;
    torva::unique_process m_hCopy;  // handed out as the started copy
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
        if (action == 100)
            m_dwFinalReportTick = ::GetTickCount();
    }
    bool Reported(int action) {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::find(m_steps.begin(), m_steps.end(), action) != m_steps.end();
    }
    std::vector<int> WindowSteps() {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<int> steps;
        for (int step : m_steps)
            if (step >= 2 && step <= 8)
                steps.push_back(step);
        return steps;
    }
    // A guard ends this thread's message loop (the window's, the silent
    // run's) when the test's user got lost, so that a failure never hangs.
    class Guard {
    public:
        explicit Guard(DWORD guardMs) : m_dwThread(::GetCurrentThreadId()) {
            m_thread = std::thread([this, guardMs] {
                const DWORD start = ::GetTickCount();
                while (!m_bDone && ::GetTickCount() - start < guardMs) ::Sleep(100);
                if (!m_bDone) {
                    ADD_FAILURE() << "the run did not end by itself";
                    ::PostThreadMessageW(m_dwThread, WM_QUIT, 0, 0);
                }
            });
        }
        ~Guard() {
            m_bDone = true;
            m_thread.join();
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            }
        }

    private:
        DWORD m_dwThread;
        std::atomic<bool> m_bDone{false};
        std::thread m_thread;
    };

    // Runs the window modally. `exitCode` receives what the entry would end
    // the process with.
    INT_PTR RunWindow(const std::wstring& commandLine, DWORD guardMs = 150000,
                      KSingleInstance* singleInstance = nullptr, int* exitCode = nullptr) {
        KDetectorMainDlg window(m_nCompanyID, kTryno, 0, commandLine.c_str(), singleInstance);
        if (m_prepare)
            window.SetWorkerPreparation(m_prepare);
        INT_PTR result = 0;
        {
            Guard guard(guardMs);
            result = window.DoModal();
        }
        const int code = window.FinishRun();
        if (exitCode)
            *exitCode = code;
        return result;
    }
    // A silent run to its end; its exit code.
    int RunSilent(const std::wstring& commandLine, DWORD guardMs = 150000) {
        KSilentRun silent(m_nCompanyID, kTryno, commandLine.c_str(), nullptr);
        Guard guard(guardMs);
        return silent.Run();
    }
    void UseIdentity(bool bSilent) {
        torva::RunIdentity identity;
        identity.nCompanyID = m_nCompanyID;
        identity.nTrynoID = kTryno;
        identity.bSilent = bSilent;
        torva::SetRunIdentityForTest(identity);
    }

    // Steps reported since (for one window's own, cleared before it runs).
    void ForgetSteps() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_steps.clear();
    }

    ScriptedShell m_shell;
    std::function<void()> m_prepare;  // the window's worker runs it first
    std::mutex m_lock;
    std::vector<int> m_steps;
    std::atomic<DWORD> m_dwFinalReportTick{0};  // when the run's final report came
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
                  L" /fast_install /install_path:\"C:\\Program Files\\torvapdf\" "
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
    const int exitCode = RunSilent(L"");
    bRunning = false;
    watcher.join();
    EXPECT_FALSE(bShown) << "a window showed in silent mode";
    EXPECT_EQ(exitCode, exitcode::kOk);
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos);
}

TEST_F(MainWindowInProcessTest, SilentRunThatCannotPrepareEndsWithItsCode) {
    PublishConfig("500");
    UseIdentity(true);
    m_shell.m_bAdministrator = true;
    EXPECT_EQ(RunSilent(L""), exitcode::kPrepareFailed);
}

// The elevated copy: with fast_install and install_path it starts at once,
// waits for the first front end's install phase to end, and installs the
// packets that front end downloaded into the given folder.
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
    // A folder with spaces, as the first front end writes it for its copy.
    const std::wstring folder = m_strScratch + L"\\elevated copy\\";
    const std::wstring raw = L"/cid:" + std::to_wstring(m_nCompanyID) +
                             L" /fast_install /install_path:" +
                             KInstallOptions::QuotedFolder(folder) +
                             L" /associate:1 /associateconverter:0 /associateebook:1";
    // The first ends once the copy's worker, past its start (step 11), has
    // come to the point of waiting for it; the copy must not have installed.
    ForgetSteps();
    std::atomic<bool> bInstalledEarly{false};
    std::thread firstEnds([&] {
        EXPECT_TRUE(testenv::WaitUntil([&] { return Reported(11); }, 60000))
            << "the copy's worker never started";
        bInstalledEarly = !testenv::ReadFileBytes(folder + L"torvapdf_log.txt").empty();
        phase.reset();
    });
    const INT_PTR result = RunWindow(raw);
    firstEnds.join();
    EXPECT_EQ(result, 0);
    const std::vector<int> steps = WindowSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 7), 0) << "the copy asked the user";
    EXPECT_FALSE(bInstalledEarly) << "the copy installed while the first was still preparing";
    const std::string log = testenv::ReadFileBytes(folder + L"torvapdf_log.txt");
    EXPECT_NE(log.find("-from:3"), std::string::npos)
        << "the product did not start from the folder";
}

// With the offer dialog open the preparation fails; the user then agrees in
// the offer: nothing may start over the worker that is gone.
TEST_F(MainWindowInProcessTest, AgreeingAfterThePreparationFailedStartsNothing) {
    PublishConfig("500");
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    // The worker's preparation waits for the offer to be open: only then does
    // the configuration service's failure reach it.
    torva::unique_event offerOpen(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_prepare = [&] { ::WaitForSingleObject(offerOpen.get(), testenv::ScaledMs(60000)); };
    std::atomic<bool> bOfferShown{false};
    std::atomic<bool> bRefusedShown{false};
    std::thread user([&] {
        const DWORD pid = ::GetCurrentProcessId();
        const HWND main = gui::WaitForWindow(pid, kWidth, 0, kWindowWaitMs);
        if (main) {
            gui::ClickAt(main, kDisagree.x, kDisagree.y);
            const HWND offer = gui::WaitForWindow(pid, kOfferWidth, kOfferHeight, kWindowWaitMs);
            bOfferShown = offer != nullptr;
            ::SetEvent(offerOpen.get());
            if (offer) {
                // The failure page comes behind the offer; the worker ends with
                // its final report (100).
                gui::WaitFor([&] { return Reported(100); }, 30000);
                gui::ClickAt(offer, kOfferAgree.x, kOfferAgree.y);
                // The offer gone, a message sent to the window returns once
                // the agree's handling has ended; then the page is painted.
                DWORD_PTR answer = 0;
                bRefusedShown =
                    gui::WaitFor([&] { return !::IsWindow(offer); }, 30000) &&
                    ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL,
                                          testenv::ScaledMs(30000), &answer) &&
                    ::UpdateWindow(main) &&
                    gui::WaitFor(
                        [&] {
                            return FailurePageShown(main) &&
                                   gui::CountInk(main, kFailureText, RGB(255, 255, 255)) > 50;
                        },
                        10000) &&
                    !ProgressShown(main);
                gui::Screenshot(main, "15-agree-after-preparation-failed");
                gui::ClickAt(main, kLeave.x, kLeave.y);
            }
        }
        ::SetEvent(offerOpen.get());
    });
    const INT_PTR result = RunWindow(L"/cid:" + std::to_wstring(m_nCompanyID), 90000);
    user.join();
    EXPECT_TRUE(bOfferShown) << "no offer dialog";
    EXPECT_EQ(result, 0) << "the failure page's leave button did not end the window";
    EXPECT_TRUE(bRefusedShown) << "the progress page started over a worker that was gone";
}

// The copy started for the rights still lacks them: no second relaunch.
TEST_F(MainWindowInProcessTest, CopyStillWithoutRightsShowsTheFailurePage) {
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = false;
    std::atomic<bool> bFailureShown{false};
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (!main)
            return;
        bFailureShown = gui::WaitFor(
            [&] {
                return FailurePageShown(main) &&
                       gui::CountInk(main, kFailureText, RGB(255, 255, 255)) > 50;
            },
            5000);
        gui::ClickAt(main, kLeave.x, kLeave.y);
    });
    const INT_PTR result =
        RunWindow(L"/fast_install /install_path:\"" + m_strScratch + L"\\copy\"", 60000);
    user.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(bFailureShown);
    EXPECT_TRUE(m_shell.m_parameters.empty()) << "the copy relaunched itself again";
}

// A silent run without the rights hands over and ends with its copy's code.
TEST_F(MainWindowInProcessTest, SilentHandOverWaitsForTheCopyAndPassesItsCodeOn) {
    PublishConfig();
    UseIdentity(true);
    m_shell.m_bAdministrator = false;
    std::wstring line = L"cmd.exe /c exit 11";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &info));
    ::CloseHandle(info.hThread);
    m_shell.m_hCopy.reset(info.hProcess);
    const int exitCode = RunSilent(L"", 60000);
    ASSERT_EQ(m_shell.m_parameters.size(), 1u);
    EXPECT_NE(m_shell.m_parameters[0].find(L"/fast_install"), std::wstring::npos);
    EXPECT_EQ(exitCode, 11);
}

// A silent run whose elevation is refused asks nobody and says so by its code.
TEST_F(MainWindowInProcessTest, SilentRefusedElevationEndsWithoutAQuestion) {
    PublishConfig();
    UseIdentity(true);
    m_shell.m_bAdministrator = false;
    m_shell.m_answers = {ERROR_CANCELLED};
    std::atomic<bool> bRunning{true};
    std::atomic<bool> bShown{false};
    std::thread watcher([&] {
        while (bRunning) {
            if (gui::AnyVisibleWindow(::GetCurrentProcessId()))
                bShown = true;
            ::Sleep(50);
        }
    });
    const int exitCode = RunSilent(L"", 60000);
    bRunning = false;
    watcher.join();
    EXPECT_FALSE(bShown) << "the retry dialog waited for somebody";
    EXPECT_EQ(exitCode, exitcode::kElevationFailed);
}

// The first front end lets the single-instance object go as soon as its
// copy runs: before its window is torn down, not after.
std::atomic<int> g_objectFreeAtDestroy{-1};
LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_DESTROY) {
        RECT rc;
        if (::GetClientRect(message->hwnd, &rc) && rc.right == kWidth &&
            g_objectFreeAtDestroy < 0) {
            KSingleInstance probe;
            g_objectFreeAtDestroy = probe.Acquire() == KSingleInstance::Result::Created ? 1 : 0;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MainWindowInProcessTest, HandOverLetsTheObjectGoBeforeTheWindowIsTornDown) {
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = false;
    KSingleInstance first;
    ASSERT_EQ(first.Acquire(), KSingleInstance::Result::Created);
    g_objectFreeAtDestroy = -1;
    HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchDestroy, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (main)
            gui::ClickAt(main, kInstall.x, kInstall.y);
    });
    const INT_PTR result = RunWindow(L"", 60000, &first);
    user.join();
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(result, KDetectorMainDlg::kEndHandedOver);
    EXPECT_EQ(g_objectFreeAtDestroy.load(), 1)
        << "the copy's check would have found the object still held";
}

// The elevated copy checks the folder it was given: refused, it stays on the
// start page with the settings open at that folder and its message.
TEST_F(MainWindowInProcessTest, ElevatedCopyWithARefusedFolderStaysOnTheStartPage) {
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    std::wstring folder = m_strScratch + L"\\refused ";
    while (folder.size() < 160) folder += L'x';  // too long: code 5
    std::atomic<bool> bSettingsOpen{false};
    std::atomic<bool> bMessage{false};
    std::wstring shownFolder;
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (!main)
            return;
        bSettingsOpen = gui::WaitFor(
            [&] {
                RECT rc;
                ::GetClientRect(main, &rc);
                return rc.bottom == kHeight + kSettingsHeight;
            },
            10000);
        bMessage = gui::WaitFor([&] { return PathMessageShown(main); }, 10000);
        wchar_t text[300] = {};
        ::GetWindowTextW(::GetDlgItem(main, 106), text, 300);
        shownFolder = text;
        gui::Screenshot(main, "16-elevated-copy-refused-folder");
        gui::ClickAt(main, kClose.x, kClose.y);
        const HWND box =
            gui::WaitForWindow(::GetCurrentProcessId(), kMessageBoxWidth, kMessageBoxHeight, 10000);
        if (box)
            gui::ClickAt(box, kMessageBoxLeft.x, kMessageBoxLeft.y);
    });
    const INT_PTR result =
        RunWindow(L"/fast_install /install_path:" + KInstallOptions::QuotedFolder(folder), 60000);
    user.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(bSettingsOpen);
    EXPECT_TRUE(bMessage);
    EXPECT_EQ(shownFolder, folder);
    EXPECT_TRUE(ProductLog().empty());
}

// The shell restarted: its "TaskbarCreated" brings the tray icon back.
std::atomic<int> g_trayAdds{0};
BOOL WINAPI CountTrayAdds(DWORD message, PNOTIFYICONDATAW) {
    if (message == NIM_ADD)
        ++g_trayAdds;
    return TRUE;
}

TEST_F(MainWindowInProcessTest, ShellRestartAddsTheTrayIconAgain) {
    PublishConfig("500");
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    g_trayAdds = 0;
    KTrayIcon::SetNotifyForTest(&CountTrayAdds);
    std::atomic<int> addsBefore{0};
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (!main)
            return;
        gui::WaitFor([&] { return g_trayAdds > 0; }, 5000);
        addsBefore = g_trayAdds.load();
        ::PostMessageW(main, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        gui::WaitFor([&] { return g_trayAdds > addsBefore; }, 5000);
        gui::WaitFor(
            [&] {
                return FailurePageShown(main) &&
                       gui::CountInk(main, kFailureText, RGB(255, 255, 255)) > 50;
            },
            15000);
        gui::ClickAt(main, kLeave.x, kLeave.y);
    });
    RunWindow(L"", 60000);
    user.join();
    KTrayIcon::SetNotifyForTest(nullptr);
    EXPECT_EQ(addsBefore.load(), 1);
    EXPECT_EQ(g_trayAdds.load(), 2) << "the icon did not come back after the shell's restart";
}

// The session ends while the install waits for the user: the window says
// yes, and at the end of the session the run is stopped and the window goes.
TEST_F(MainWindowInProcessTest, SessionEndingBeforeTheInstallEndsTheRun) {
    testchannel::PacketOptions options;
    options.strQuery = "rate=20000";  // a download that outlasts the case
    ServeChannel(options);
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    std::atomic<LRESULT> answer{-1};
    std::atomic<DWORD> endSessionTick{0};
    std::atomic<bool> bWindowGone{false};
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (!main || !gui::WaitFor([&] { return Reported(30); }, 30000))
            return;
        answer = ::SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        endSessionTick = ::GetTickCount();
        ::SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        bWindowGone = gui::WaitFor([&] { return !::IsWindow(main); }, 10000);
    });
    RunWindow(L"", 60000);
    user.join();
    EXPECT_EQ(answer.load(), TRUE) << "the window held the session back with nothing to wait for";
    ASSERT_TRUE(Reported(100)) << "the run did not end with its final report";
    // The download ran on: the run's end is its cancel's doing. (The window's
    // own going costs Wine's X11 driver seconds without a window manager.)
    const DWORD runEndMs = m_dwFinalReportTick - endSessionTick;
    std::printf("the run ended %lu ms after the end of the session\n",
                static_cast<unsigned long>(runEndMs));
    EXPECT_LT(runEndMs, 2000u) << "the run did not stop at once";
    EXPECT_TRUE(bWindowGone.load()) << "the window stayed after the end of the session";
}

// The session ends while the packets run: the window holds it back with its
// reason, the packet is never cut off, and once the packets ran the reason
// goes and the install ends as always.
std::atomic<int> g_blockCreated{0};
std::atomic<int> g_blockDestroyed{0};
std::wstring g_blockReason;
BOOL WINAPI RecordBlock(HWND, LPCWSTR reason) {
    g_blockReason = reason ? reason : L"";
    ++g_blockCreated;
    return TRUE;
}
BOOL WINAPI RecordUnblock(HWND) {
    ++g_blockDestroyed;
    return TRUE;
}

TEST_F(MainWindowInProcessTest, SessionEndingWhileThePacketsRunIsHeldBack) {
    const std::wstring holdFile = m_strScratch + L"\\packet-runs";
    ASSERT_TRUE(testenv::WriteFileBytes(holdFile, "hold"));
    testchannel::PacketOptions options;
    options.strWaitWhile = std::string(holdFile.begin(), holdFile.end());
    ServeChannel(options);
    PublishConfig();
    UseIdentity(false);
    m_shell.m_bAdministrator = true;
    g_blockCreated = 0;
    g_blockDestroyed = 0;
    shutdownblock::SetForTest(&RecordBlock, &RecordUnblock);
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> bEndedEarly{false};
    std::thread user([&] {
        const HWND main = gui::WaitForWindow(::GetCurrentProcessId(), kWidth, 0, kWindowWaitMs);
        if (!main)
            return;
        gui::ClickAt(main, kInstall.x, kInstall.y);
        if (gui::WaitFor([&] { return Reported(50); }, 60000)) {
            answer = ::SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            // The system asks no more once held back; a session that ends all
            // the same must not end the packet's run either.
            ::SendMessageW(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
            bEndedEarly = !::IsWindow(main);
        }
        ::DeleteFileW(holdFile.c_str());
    });
    const INT_PTR result = RunWindow(L"", 120000);
    user.join();
    shutdownblock::SetForTest(nullptr, nullptr);
    EXPECT_EQ(answer.load(), FALSE) << "the session was let go while a packet ran";
    EXPECT_EQ(g_blockCreated.load(), 1);
    EXPECT_EQ(g_blockReason, L"installing");
    EXPECT_FALSE(bEndedEarly.load());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_blockDestroyed.load(), 1) << "the reason stayed after the packets ran";
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos) << "the install did not finish";
}

}  // namespace
