// The front end executable on its own, as a user or a deployment script starts
// it: the paths that must work in the shipped build of every target (the i686
// tree runs these under the emulated 32-bit Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGuiFixture.h"

namespace {

// Client geometry of the main window at 96 DPI (layout 11001).
constexpr int kWidth = 680;
constexpr int kHeight = 476;
constexpr RECT kInstallButton = {240, 270, 440, 326};
constexpr RECT kAgreementRow = {20, 420, 660, 452};
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr DWORD kWindowWaitMs = 60000;
constexpr DWORD kInstallWaitMs = 240000;
constexpr int kActionInstallClicked = 7;
constexpr int kActionInstallSucceeded = 71;

bool Contains(const std::vector<int>& actions, int action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

using ShippedExeTest = InstallerGuiFixture;

}  // namespace

// A silent run downloads the packets named by the published configuration,
// installs, reports, starts the product and ends, and no window ever shows.
TEST_F(ShippedExeTest, SilentRunInstallsReportsAndStartsTheProductWithoutAWindow) {
    PublishConfig();
    const DWORD pid = Launch(L"/silent");
    ASSERT_NE(pid, 0u);
    bool shown = false;
    const bool ended = gui::WaitFor(
        [&] {
            shown = shown || gui::AnyVisibleWindow(pid);
            return WaitForExit(0);
        },
        kInstallWaitMs);
    ASSERT_TRUE(ended) << "the silent run did not end";
    EXPECT_FALSE(shown) << "a window showed in silent mode";
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos) << "product log: " << ProductLog();

    std::vector<int> actions;
    gui::WaitFor(
        [&] {
            actions = ReportedActions();
            return Contains(actions, kActionInstallSucceeded);
        },
        30000);
    EXPECT_TRUE(Contains(actions, kActionInstallClicked));
    EXPECT_TRUE(Contains(actions, kActionInstallSucceeded));
}

// The start page as the user first meets it: the full window with its install
// button and agreement row painted (screenshot: artifacts/windows/start-page).
TEST_F(ShippedExeTest, StartPageShowsTheInstallButtonAndTheAgreement) {
    PublishConfig();
    const DWORD pid = Launch();
    ASSERT_NE(pid, 0u);
    const HWND hwnd = gui::WaitForWindow(pid, kWidth, kHeight, kWindowWaitMs);
    ASSERT_NE(hwnd, nullptr) << "no start page";
    // Painted: the button's colour fills most of its rectangle.
    EXPECT_TRUE(gui::WaitFor(
        [&] { return gui::CountInk(hwnd, kInstallButton, kWhite) > 4000; }, kWindowWaitMs));
    EXPECT_TRUE(gui::Screenshot(hwnd, "start-page"));
    EXPECT_GT(gui::CountInk(hwnd, kAgreementRow, kWhite), 100) << "no agreement row";
}
