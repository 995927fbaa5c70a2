// The ways off the happy path, played like a user on the real front end under
// Wine and Xvfb: leaving, failing, cancelling, starting again and running
// silently. Each case ends with the process gone, or its window shown, within
// the time a user would wait.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGeometry.h"
#include "InstallerGuiFixture.h"
#include "base/DeploySettings.h"
#include "base/KSingleInstance.h"
#include "common/TestEnv.h"
#include "install/PacketCache.h"
#include "TestPorts.h"

namespace {

using namespace geometry;

constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kInstallWaitMs = 120000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Inside the install button, left of its label: the button's own colour,
// never white while the start page shows.
constexpr RECT kInstallFace = {236, 280, 260, 292};
// Leaving: under Wine without a window manager each shown top-level window
// that goes (the box, the main window, its shadow, the tray's own window)
// costs 2 s of the X11 driver; the existing cases allow 20 s as well.
constexpr DWORD kLeaveWaitMs = 20000;
// A download that outlasts every case that leaves during it.
constexpr char kSlowDownload[] = "rate=20000";
// One that lasts a few seconds: long enough to close the window on the
// progress page before the packets run.
constexpr char kShortDownload[] = "rate=150000";
// Exit codes of a silent run (windows/ExitCodes.h, README).
constexpr DWORD kExitOk = 0;
constexpr DWORD kExitPrepareFailed = 10;
constexpr DWORD kExitInstallFailed = 11;

class OffPathGuiTest : public InstallerGuiFixture {
protected:
    HWND StartAndWait(const std::wstring& commandLine = L"", int width = kWidth) {
        m_pid = Launch(commandLine);
        const HWND hwnd = gui::WaitForWindow(m_pid, width, 0, kWindowWaitMs);
        EXPECT_NE(hwnd, nullptr) << "no main window";
        return hwnd;
    }
    static bool Away(HWND hwnd) { return !::IsWindowVisible(hwnd) || ::IsIconic(hwnd); }
    static bool Shown(HWND hwnd) { return ::IsWindowVisible(hwnd) && !::IsIconic(hwnd); }
    static int Ink(HWND hwnd, const RECT& rc) { return gui::CountInk(hwnd, rc, kWhite); }
    static int ClientHeight(HWND hwnd) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        return rc.bottom;
    }
    bool Reported(int action, DWORD timeoutMs) {
        return gui::WaitFor(
            [&] {
                const std::vector<int> actions = ReportedActions();
                return std::find(actions.begin(), actions.end(), action) != actions.end();
            },
            timeoutMs);
    }
    // Answers the confirm-close box with its left or right button.
    bool AnswerCloseBox(HWND hwnd, POINT button, double scale = 1.0) {
        auto scaled = [scale](LONG v) { return static_cast<int>(v * scale); };
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        gui::ClickAt(hwnd, rc.right - scaled(kWidth - kClose.x), scaled(kClose.y));
        const HWND box =
            gui::WaitForWindow(m_pid, scaled(kMessageBoxWidth), scaled(kMessageBoxHeight), 10000);
        if (!box)
            return false;
        gui::ClickAt(box, scaled(button.x), scaled(button.y));
        return true;
    }
    // Watches, from before the user's last click, when the main window is
    // hidden, when it is destroyed and when the process ends.
    struct EndWatch {
        std::atomic<DWORD> dwHidden{0};
        std::atomic<DWORD> dwDestroyed{0};
        std::atomic<DWORD> dwProcessEnded{0};
        std::thread watcher;
    };
    void WatchTheEnd(HWND hwnd, EndWatch& watch) {
        const HANDLE process = m_hProcess.get();
        watch.watcher = std::thread([hwnd, process, &watch] {
            const DWORD start = ::GetTickCount();
            while (::GetTickCount() - start < 60000) {
                const DWORD now = ::GetTickCount();
                if (!watch.dwHidden && (!::IsWindow(hwnd) || !::IsWindowVisible(hwnd)))
                    watch.dwHidden = now;
                if (!watch.dwDestroyed && !::IsWindow(hwnd))
                    watch.dwDestroyed = now;
                if (::WaitForSingleObject(process, 5) == WAIT_OBJECT_0) {
                    watch.dwProcessEnded = ::GetTickCount();
                    for (std::atomic<DWORD>* mark : {&watch.dwHidden, &watch.dwDestroyed})
                        if (!*mark)
                            *mark = watch.dwProcessEnded.load();
                    return;
                }
            }
        });
    }

    DWORD m_pid = 0;
};

TEST_F(OffPathGuiTest, ClosedOnTheProgressPageTheWindowComesBackWithTheFailurePage) {
    testchannel::PacketOptions options;
    options.strQuery = kShortDownload;
    options.bFailing = true;
    ServeChannel(options);
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);
    ASSERT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    gui::ClickAt(hwnd, kClose.x, kClose.y);
    ASSERT_TRUE(gui::WaitFor([&] { return Away(hwnd); }, 3000)) << "closing did not hide it";
    ASSERT_FALSE(WaitForExit(0)) << "the download was not slow enough to close during it";

    // The packets run and the product is not found: the window comes back.
    ASSERT_TRUE(gui::WaitFor([&] { return Shown(hwnd); }, kInstallWaitMs))
        << "the failure happened in a hidden window";
    EXPECT_TRUE(
        gui::WaitFor([&] { return FailurePageShown(hwnd) && Ink(hwnd, kFailureText) > 50; }, 5000));
    gui::Screenshot(hwnd, "10-failure-after-hiding");
    EXPECT_TRUE(Reported(72, 10000));
    gui::ClickAt(hwnd, kLeave.x, kLeave.y);
    EXPECT_TRUE(WaitForExit(kLeaveWaitMs));
}

TEST_F(OffPathGuiTest, GivingUpInTheOfferDuringADownloadEndsTheProcessWithinASecond) {
    testchannel::PacketOptions options;
    options.strQuery = kSlowDownload;
    ServeChannel(options);
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(Reported(30, 20000)) << "the download never started";
    gui::ClickAt(hwnd, kDisagree.x, kDisagree.y);
    const HWND offer = gui::WaitForWindow(m_pid, kOfferWidth, kOfferHeight, kWindowWaitMs);
    ASSERT_NE(offer, nullptr) << "no offer dialog";

    EndWatch watch;
    WatchTheEnd(hwnd, watch);
    gui::ClickAt(offer, kOfferGiveUp.x, kOfferGiveUp.y);
    watch.watcher.join();
    ASSERT_NE(watch.dwProcessEnded.load(), 0u) << "the front end lives on without its window";
    // Without a window manager Wine's X11 driver waits 2 s for every shown
    // top-level window it unmaps (the main window, its shadow): the bound is
    // taken from the main window's destruction, after those waits.
    const DWORD afterHidden = watch.dwProcessEnded - watch.dwHidden;
    const DWORD afterDestroyed = watch.dwProcessEnded - watch.dwDestroyed;
    std::printf("process ended %lu ms after its window was hidden, %lu ms after it was destroyed\n",
                static_cast<unsigned long>(afterHidden),
                static_cast<unsigned long>(afterDestroyed));
    EXPECT_LT(afterDestroyed, 1000u);
    EXPECT_EQ(ExitCode(), kExitOk);
}

TEST_F(OffPathGuiTest, ConfirmCloseBoxRightStaysLeftReportsEightAndEnds) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);

    gui::ClickAt(hwnd, kClose.x, kClose.y);
    HWND box = gui::WaitForWindow(m_pid, kMessageBoxWidth, kMessageBoxHeight, 10000);
    ASSERT_NE(box, nullptr) << "no confirm-close box";
    gui::Screenshot(box, "11-confirm-close");
    gui::ClickAt(box, kMessageBoxRight.x, kMessageBoxRight.y);
    EXPECT_TRUE(gui::WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 3000));
    EXPECT_FALSE(WaitForExit(500)) << "the right answer ended the installer";
    EXPECT_TRUE(Shown(hwnd));
    EXPECT_EQ(ClientHeight(hwnd), kHeight);  // still the start page

    ASSERT_TRUE(AnswerCloseBox(hwnd, kMessageBoxLeft)) << "no confirm-close box the second time";
    const DWORD answered = ::GetTickCount();
    EXPECT_TRUE(WaitForExit(kLeaveWaitMs)) << "the left answer did not end the installer";
    std::printf("ended %lu ms after the left answer\n",
                static_cast<unsigned long>(::GetTickCount() - answered));
    EXPECT_TRUE(Reported(8, 10000));
    EXPECT_EQ(ExitCode(), kExitOk);
}

TEST_F(OffPathGuiTest, SecondStartBringsTheHiddenFirstBackAndEnds) {
    testchannel::PacketOptions options;
    options.strQuery = kSlowDownload;
    ServeChannel(options);
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);
    ASSERT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    gui::ClickAt(hwnd, kClose.x, kClose.y);
    ASSERT_TRUE(gui::WaitFor([&] { return Away(hwnd); }, 3000)) << "closing did not hide it";

    torva::unique_process second = StartAnother();
    ASSERT_TRUE(second);
    ASSERT_EQ(::WaitForSingleObject(second.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the second start did not end";
    DWORD code = 1;
    ::GetExitCodeProcess(second.get(), &code);
    EXPECT_EQ(code, kExitOk);
    EXPECT_TRUE(gui::WaitFor([&] { return Shown(hwnd); }, 5000))
        << "the second start left the user with nothing";
    gui::Screenshot(hwnd, "12-brought-back-by-a-second-start");
    EXPECT_FALSE(WaitForExit(0));
}

TEST_F(OffPathGuiTest, SilentRunWithTheProductInstalledEndsWithoutAWindow) {
    // The product's traces: an uninstall entry naming an existing uninstaller.
    const std::wstring uninstaller = m_strScratch + L"\\uninst.exe";
    ASSERT_TRUE(::CopyFileW(m_strExe.c_str(), uninstaller.c_str(), FALSE));
    torva::unique_hkey entry;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, deploy::GetText(deploy::Text::UninstallKey).c_str(),
                          0, nullptr, 0, KEY_SET_VALUE, nullptr, entry.put(), nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(entry.get(), L"UninstallString", 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(uninstaller.c_str()),
                               static_cast<DWORD>((uninstaller.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    entry.reset();
    PublishConfig();

    m_pid = Launch(L"/silent");
    bool bShown = false;
    const bool bEnded = gui::WaitFor(
        [&] {
            bShown = bShown || gui::AnyVisibleWindow(m_pid);
            return WaitForExit(0);
        },
        20000);
    ASSERT_TRUE(bEnded) << "the silent run waits for somebody";
    EXPECT_FALSE(bShown) << "a silent run showed a window";
    EXPECT_EQ(ExitCode(), kExitOk);
    EXPECT_TRUE(Reported(100, 10000));
}

TEST_F(OffPathGuiTest, CopyStartedForTheInstallWaitsForTheObjectTheFirstLetsGo) {
    PublishConfig("500");
    // The first front end, still letting go of the object as its copy starts.
    KSingleInstance first;
    ASSERT_EQ(first.Acquire(), KSingleInstance::Result::Created);
    m_pid = Launch(L"/fast_install /install_path:\"" + m_strScratch + L"\\copy\"");
    EXPECT_FALSE(WaitForExit(1500)) << "the copy ended instead of waiting for the object";
    first.Release();
    const HWND hwnd = gui::WaitForWindow(m_pid, kWidth, 0, kWindowWaitMs);
    ASSERT_NE(hwnd, nullptr) << "the copy never showed its window";
    EXPECT_TRUE(gui::WaitFor([&] { return FailurePageShown(hwnd) && Ink(hwnd, kFailureText) > 50; },
                             15000));
    gui::ClickAt(hwnd, kLeave.x, kLeave.y);
    EXPECT_TRUE(WaitForExit(kLeaveWaitMs));
}

// The offer's agree checks the folder too: refused, the start page stays with
// the settings open at the folder and its message.
TEST_F(OffPathGuiTest, OfferAgreeWithARefusedFolderStaysOnTheStartPage) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    gui::ClickAt(hwnd, kSettings.x, kSettings.y);
    ASSERT_TRUE(
        gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight + kSettingsHeight; }, 5000));
    gui::ClickAt(hwnd, kPathEdit.x, kPathEdit.y);
    ASSERT_TRUE(gui::PressKeys("ctrl+a", m_pid));
    ASSERT_TRUE(gui::TypeText("C:\\Torva|PDF", m_pid));
    ASSERT_TRUE(gui::WaitFor([&] { return PathMessageShown(hwnd); }, 5000));
    gui::ClickAt(hwnd, kSettings.x, kSettings.y);  // folded away with its message
    ASSERT_TRUE(gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight; }, 5000));

    gui::ClickAt(hwnd, kDisagree.x, kDisagree.y);
    const HWND offer = gui::WaitForWindow(m_pid, kOfferWidth, kOfferHeight, kWindowWaitMs);
    ASSERT_NE(offer, nullptr) << "no offer dialog";
    gui::ClickAt(offer, kOfferAgree.x, kOfferAgree.y);
    // The start page stays, the settings open at the folder and its message.
    // Without a window manager the offer's going holds the window for some
    // seconds; its new state is judged once painted: the panel's grey, the
    // red message, the install button where the progress page has none.
    EXPECT_TRUE(
        gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight + kSettingsHeight; }, 15000));
    EXPECT_TRUE(gui::WaitFor(
        [&] {
            return gui::CountColour(hwnd, {20, 500, 24, 504}, kPanelColour, 8) == 16;
        },
        10000))
        << "the settings panel is not painted";
    EXPECT_TRUE(gui::WaitFor([&] { return PathMessageShown(hwnd); }, 10000))
        << "no message for the refused folder";
    EXPECT_TRUE(
        gui::WaitFor([&] { return !gui::CountColour(hwnd, kInstallFace, kWhite, 8); }, 10000))
        << "the install button is gone";
    EXPECT_FALSE(ProgressShown(hwnd)) << "the install started with a refused folder";
    EXPECT_EQ(Ink(hwnd, kProgressTitle), 0) << "the install started with a refused folder";
    gui::Screenshot(hwnd, "13-offer-agree-refused-folder");
    EXPECT_TRUE(ProductLog().empty());
    ASSERT_TRUE(AnswerCloseBox(hwnd, kMessageBoxLeft));
    EXPECT_TRUE(WaitForExit(kLeaveWaitMs));
}

// The settings panel at 144 DPI with scaling on (the DPI settings file beside
// the executable): the window grows by the panel's scaled height.
TEST_F(OffPathGuiTest, SettingsPanelGrowsTheWindowByItsScaledHeight) {
    const std::wstring dir = m_strScratch + L"\\ressrc";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    ::CreateDirectoryW((dir + L"\\chs").c_str(), nullptr);
    const std::wstring name = m_strExe.substr(m_strExe.rfind(L'\\') + 1);
    const std::string ini = "[basesetting]\r\ndebug=1\r\ndebugdpi=144\r\nsupportprocess=" +
                            std::string(name.begin(), name.end()) + "\r\n";
    testenv::WriteFileBytes(dir + L"\\chs\\dpisetting.ini", ini);
    PublishConfig();

    constexpr double kScale = 1.5;
    const int width = static_cast<int>(kWidth * kScale);
    const HWND hwnd = StartAndWait(L"", width);
    ASSERT_NE(hwnd, nullptr) << "no window of the scaled width";
    const int height = static_cast<int>(kHeight * kScale);
    EXPECT_EQ(ClientHeight(hwnd), height);
    gui::ClickAt(hwnd, static_cast<int>(kSettings.x * kScale),
                 static_cast<int>(kSettings.y * kScale));
    const int grown = height + static_cast<int>(kSettingsHeight * kScale);
    EXPECT_TRUE(gui::WaitFor([&] { return ClientHeight(hwnd) == grown; }, 3000))
        << "client height " << ClientHeight(hwnd) << ", expected " << grown;
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(rc.top, work.top);
    if (rc.bottom - rc.top <= work.bottom - work.top) {
        EXPECT_LE(rc.bottom, work.bottom) << "the grown window left the work area";
    }
    // The panel is painted: its grey beside the folder edit, the edit white
    // with the folder's text in it, the check boxes' rows drawn.
    const RECT edit = {static_cast<LONG>(50 * kScale), static_cast<LONG>(486 * kScale),
                       static_cast<LONG>(490 * kScale), static_cast<LONG>(516 * kScale)};
    // The default test screen (1280 x 800) shows the panel down to the folder
    // edit; TORVA_DISPLAY_SIZE=1920x1080 shows it whole with its check boxes.
    ASSERT_LT(rc.top + edit.bottom, work.bottom) << "the folder edit is off the screen";
    const int panelX = static_cast<int>(20 * kScale);
    const int panelY = static_cast<int>(500 * kScale);
    EXPECT_TRUE(gui::WaitFor(
        [&] {
            return gui::CountInk(hwnd, {panelX, panelY, panelX + 4, panelY + 4}, kPanelColour, 8) ==
                   0;
        },
        5000))
        << "the settings panel is not painted";
    const int area = (edit.right - edit.left) * (edit.bottom - edit.top);
    int ink = 0;
    EXPECT_TRUE(gui::WaitFor(
        [&] {
            ink = Ink(hwnd, edit);
            return ink > 50 && ink < area / 4;
        },
        5000))
        << "the folder edit is not painted with its text: " << ink << " of " << area;
    const RECT boxes = {static_cast<LONG>(50 * kScale), static_cast<LONG>(534 * kScale),
                        static_cast<LONG>(630 * kScale), static_cast<LONG>(573 * kScale)};
    if (rc.top + boxes.bottom < work.bottom) {
        EXPECT_TRUE(
            gui::WaitFor([&] { return gui::CountInk(hwnd, boxes, kPanelColour, 60) > 200; }, 5000))
            << "the settings panel's check boxes are not drawn";
    }
    gui::Screenshot(hwnd, "14-settings-144dpi");
    ASSERT_TRUE(AnswerCloseBox(hwnd, kMessageBoxLeft, kScale));
    EXPECT_TRUE(WaitForExit(kLeaveWaitMs));
}

struct SilentCase {
    const char* name;
    const char* configMode;
    bool bFailingPackets;
    DWORD exitCode;
};

class SilentExitCodes : public InstallerGuiFixture,
                        public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentExitCodes, TellTheOutcome) {
    const SilentCase& c = GetParam();
    testchannel::PacketOptions options;
    options.bFailing = c.bFailingPackets;
    ServeChannel(options);
    PublishConfig(c.configMode);
    const DWORD pid = Launch(L"/silent");
    bool bShown = false;
    int windows = 0;
    const bool bEnded = gui::WaitFor(
        [&] {
            bShown = bShown || gui::AnyVisibleWindow(pid);
            windows = std::max(windows, gui::CountTopLevelWindows(pid));
            return WaitForExit(0);
        },
        kInstallWaitMs);
    ASSERT_TRUE(bEnded) << "the silent run did not end";
    EXPECT_FALSE(bShown) << "a silent run showed a window";
    EXPECT_EQ(windows, 0) << "a silent run made a top-level window, shown or not";
    EXPECT_EQ(ExitCode(), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentExitCodes,
    ::testing::Values(SilentCase{"Installed", "ok", false, kExitOk},
                      SilentCase{"ConfigurationServiceDown", "500", false, kExitPrepareFailed},
                      SilentCase{"FailingPacket", "ok", true, kExitInstallFailed}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

// The window closed in each phase of the run. Before the install begins the
// process is gone within 2 s of its window, whatever the run waited for (the
// configuration service, the city lookup of a rule check, a transfer); once
// the packets run, the window goes behind the tray icon and the process ends
// when they did. Each time a second start at once installs: nothing of the
// first (its install mutex, its single-instance object) is left behind.
enum class ClosePhase { ConfigurationFetch, RuleChecks, Download, Offer, Installing };

struct CloseCase {
    const char* name;
    ClosePhase phase;
};

class CloseInEachPhase : public OffPathGuiTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    void TearDown() override {
        SetCityMode("ok");
        OffPathGuiTest::TearDown();
    }
    static void SetCityMode(const std::string& mode) {
        for (int port : {TORVA_CITY_PORT_1, TORVA_CITY_PORT_2})
            testenv::HttpRequest("POST", "http://127.0.0.1:" + std::to_string(port) + "/control",
                                 "{\"mode\": \"" + mode + "\"}");
    }
};

TEST_P(CloseInEachPhase, TheProcessGoesAndASecondStartInstalls) {
    const CloseCase& c = GetParam();
    constexpr DWORD kPhaseWaitMs = 30000;
    constexpr DWORD kEndBoundMs = 2000;
    // An earlier test of the same company id may have left its packets in
    // the cache, which would skip the download: this run downloads.
    for (int index = 1; index <= 2; ++index)
        torva::WriteCachedPacketPath(m_nCompanyID, kTryno, index, L"");
    testchannel::PacketOptions options;
    const std::wstring holdFile = m_strScratch + L"\\packet-runs";
    switch (c.phase) {
        case ClosePhase::RuleChecks:
            options.bCityCheck = true;
            SetCityMode("hold");
            break;
        case ClosePhase::Download:
        case ClosePhase::Offer:
            options.strQuery = kSlowDownload;
            break;
        case ClosePhase::Installing:
            ASSERT_TRUE(testenv::WriteFileBytes(holdFile, "hold"));
            options.strWaitWhile = std::string(holdFile.begin(), holdFile.end());
            break;
        default:
            break;
    }
    ServeChannel(options);
    PublishConfig(c.phase == ClosePhase::ConfigurationFetch ? "hold" : "ok");
    // Only this run's reports: an earlier case may have had the same company id.
    const size_t earlier = ReportedActions().size();
    auto reportedNow = [&](int action, DWORD timeoutMs) {
        return gui::WaitFor(
            [&] {
                const std::vector<int> actions = ReportedActions();
                return std::find(actions.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(earlier, actions.size())),
                                 actions.end(), action) != actions.end();
            },
            timeoutMs);
    };
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);

    // Into the phase: the step report that opens it has come, the one that
    // closes it has not.
    const struct {
        int opens;
        int closes;
    } steps[] = {{0, 11}, {20, 21}, {30, 31}, {30, 31}, {50, 51}};
    const auto& step = steps[static_cast<int>(c.phase)];
    if (c.phase == ClosePhase::Installing) {
        gui::ClickAt(hwnd, kInstall.x, kInstall.y);
        ASSERT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    }
    ASSERT_TRUE(reportedNow(step.opens, kPhaseWaitMs)) << "the phase never began";
    ASSERT_FALSE(reportedNow(step.closes, 0)) << "the phase ended before the window was closed";
    const DWORD phaseSeen = ::GetTickCount();
    EndWatch watch;
    if (c.phase == ClosePhase::Offer) {
        gui::ClickAt(hwnd, kDisagree.x, kDisagree.y);
        const HWND offer = gui::WaitForWindow(m_pid, kOfferWidth, kOfferHeight, kWindowWaitMs);
        ASSERT_NE(offer, nullptr) << "no offer dialog";
        WatchTheEnd(hwnd, watch);
        gui::ClickAt(offer, kOfferGiveUp.x, kOfferGiveUp.y);
    } else if (c.phase == ClosePhase::Installing) {
        gui::ClickAt(hwnd, kClose.x, kClose.y);
        ASSERT_TRUE(gui::WaitFor([&] { return Away(hwnd); }, 3000)) << "closing did not hide it";
        EXPECT_FALSE(WaitForExit(1000)) << "the process left its packet running";
        WatchTheEnd(hwnd, watch);
        ::DeleteFileW(holdFile.c_str());  // the packet ends
    } else {
        WatchTheEnd(hwnd, watch);
        ASSERT_TRUE(AnswerCloseBox(hwnd, kMessageBoxLeft)) << "no confirm-close box";
        // What the run waited for ends as the user leaves (step 8, sent as
        // the run is cancelled), not when it would have ended by itself: the
        // step that closes the phase comes at once. (The going of the box and
        // the window takes Wine seconds on top.)
        const bool bLeft = reportedNow(8, 30000);
        const DWORD userLeft = ::GetTickCount();
        const bool bClosed = reportedNow(step.closes, 30000);
        const DWORD closedAfter = ::GetTickCount() - userLeft;
        std::printf("%s: the phase ended %lu ms after the user left\n", c.name,
                    static_cast<unsigned long>(closedAfter));
        EXPECT_TRUE(bLeft && bClosed) << "the leaving or the phase's end was never reported";
        EXPECT_LT(closedAfter, kEndBoundMs) << "the run went on waiting after the user left";
    }
    watch.watcher.join();
    ASSERT_NE(watch.dwProcessEnded.load(), 0u) << "the front end lives on without its window";
    // Without a window manager Wine's X11 driver waits for every shown window
    // it unmaps: the bound counts from the main window's destruction.
    const DWORD afterDestroyed = watch.dwProcessEnded - watch.dwDestroyed;
    std::printf(
        "%s: window destroyed %lu ms after the phase was seen, process ended %lu ms "
        "after that\n",
        c.name, static_cast<unsigned long>(watch.dwDestroyed - phaseSeen),
        static_cast<unsigned long>(afterDestroyed));
    EXPECT_LT(afterDestroyed, kEndBoundMs);
    EXPECT_EQ(ExitCode(), kExitOk);

    // A second start at once, against a channel that answers: it installs.
    SetCityMode("ok");
    testchannel::RemoveProduct();
    ServeChannel(testchannel::PacketOptions());
    PublishConfig();
    Launch(L"/silent");
    ASSERT_TRUE(WaitForExit(kInstallWaitMs)) << "the second start did not end";
    EXPECT_EQ(ExitCode(), kExitOk) << "the second start did not install";
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos) << "the product did not start";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloseInEachPhase,
    ::testing::Values(CloseCase{"ConfigurationFetch", ClosePhase::ConfigurationFetch},
                      CloseCase{"RuleChecks", ClosePhase::RuleChecks},
                      CloseCase{"Download", ClosePhase::Download},
                      CloseCase{"Offer", ClosePhase::Offer},
                      CloseCase{"Installing", ClosePhase::Installing}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
