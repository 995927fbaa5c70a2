// The front end under Wine and Xvfb, played like a user: clicks at the
// elements' positions, judged by what the screen shows, the reports the
// report service decoded and how the product was started.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGeometry.h"
#include "InstallerGuiFixture.h"

namespace {

using namespace geometry;

constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kInstallWaitMs = 120000;
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Contains(const std::vector<int>& actions, int action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

class InstallerGuiTest : public InstallerGuiFixture {
protected:
    HWND StartAndWait(const std::wstring& commandLine = L"") {
        m_pid = Launch(commandLine);
        const HWND hwnd = gui::WaitForWindow(m_pid, kWidth, 0, kWindowWaitMs);
        EXPECT_NE(hwnd, nullptr) << "no main window";
        return hwnd;
    }
    // Waits for the download to finish (step 31 at the report service), which
    // enables the real install.
    void WaitForPreparation() {
        ASSERT_TRUE(WaitForReport(31, 60000)) << "the download did not finish";
    }
    static int Ink(HWND hwnd, const RECT& rc) { return gui::CountInk(hwnd, rc, kWhite); }
    static int ClientHeight(HWND hwnd) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        return rc.bottom;
    }
    // The install button, sampled where its label leaves the skin's colour.
    static COLORREF InstallButtonColour(HWND hwnd) { return gui::PixelAt(hwnd, 240, 280); }
    // The converter option's box as the screen shows it: any change of its
    // look (checked, unchecked, hovered) tells that a click reached it.
    static std::vector<COLORREF> ConverterBox(HWND hwnd) {
        return gui::Snapshot(hwnd, {kConverterBox.x - 6, kConverterBox.y - 10, kConverterBox.x + 7,
                                    kConverterBox.y + 4});
    }
    // Clicks the converter option and waits for its box to be drawn anew.
    // The clicks go to its box and its label in turn: two quick clicks at one
    // place would be a double click.
    bool ToggleConverter(HWND hwnd) {
        const std::vector<COLORREF> before = ConverterBox(hwnd);
        m_bOnLabel = !m_bOnLabel;
        gui::ClickAt(hwnd, m_bOnLabel ? kConverterBox.x + 60 : kConverterBox.x, kConverterBox.y);
        return gui::WaitFor([&] { return ConverterBox(hwnd) != before; }, 5000);
    }
    bool m_bOnLabel = false;

    DWORD m_pid = 0;
};

TEST_F(InstallerGuiTest, AgreeCheckTheSettingsInstallAndStartTheProduct) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ClientHeight(hwnd), kHeight);
    gui::Screenshot(hwnd, "01-start-page");
    const COLORREF enabled = InstallButtonColour(hwnd);

    // The settings panel: the window grows by 105 pixels.
    gui::ClickAt(hwnd, kSettings.x, kSettings.y);
    EXPECT_TRUE(
        gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight + kSettingsHeight; }, 3000));
    EXPECT_TRUE(gui::WaitFor(
        [&] {
            return gui::CountColour(hwnd, {20, 500, 24, 504}, kPanelColour, 8) == 16;
        },
        5000))
        << "the settings panel is not painted";
    gui::Screenshot(hwnd, "02-settings");
    EXPECT_EQ(Ink(hwnd, kPathMessage), 0) << "a path message shows for the default folder";

    // A folder with a vertical bar: text 153 and a disabled install button.
    gui::ClickAt(hwnd, kPathEdit.x, kPathEdit.y);
    ASSERT_TRUE(gui::PressKeys("ctrl+a"));
    ASSERT_TRUE(gui::TypeText("C:\\Torva|PDF"));
    EXPECT_TRUE(gui::WaitFor([&] { return PathMessageShown(hwnd); }, 5000));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) != enabled; }, 5000));
    gui::Screenshot(hwnd, "03-illegal-folder");
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);  // disabled: nothing happens
    // The converter option off and on does not clear the folder's refusal.
    // Each click's box is drawn anew: the window has taken the clicks before
    // it (input is taken in order), the disabled install button's among them.
    EXPECT_TRUE(ToggleConverter(hwnd));
    EXPECT_EQ(ClientHeight(hwnd), kHeight + kSettingsHeight) << "the install started anyway";
    EXPECT_FALSE(ProgressShown(hwnd)) << "the install started anyway";
    EXPECT_TRUE(ToggleConverter(hwnd));
    EXPECT_NE(InstallButtonColour(hwnd), enabled) << "the refused folder's button came back";
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);
    EXPECT_TRUE(ToggleConverter(hwnd));
    EXPECT_EQ(ClientHeight(hwnd), kHeight + kSettingsHeight) << "the install started anyway";
    EXPECT_FALSE(ProgressShown(hwnd)) << "the install started anyway";
    EXPECT_TRUE(ToggleConverter(hwnd));

    // Back to a good folder, then the converter option off and on.
    gui::ClickAt(hwnd, kPathEdit.x, kPathEdit.y);
    ASSERT_TRUE(gui::PressKeys("ctrl+a"));
    ASSERT_TRUE(gui::TypeText("C:\\Program Files\\torvapdf"));
    EXPECT_TRUE(gui::WaitFor([&] { return Ink(hwnd, kPathMessage) == 0; }, 5000));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) == enabled; }, 3000));
    EXPECT_TRUE(ToggleConverter(hwnd));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) != enabled; }, 5000));
    gui::Screenshot(hwnd, "04-converter-unchecked");
    EXPECT_TRUE(ToggleConverter(hwnd));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) == enabled; }, 5000));

    // Install: the settings fold away and the progress page shows.
    WaitForPreparation();
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);
    EXPECT_TRUE(gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight; }, 3000));
    EXPECT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    EXPECT_GT(Ink(hwnd, kBannerArt), 1000) << "no banner over the progress page";
    gui::Screenshot(hwnd, "05-progress");

    ASSERT_TRUE(WaitForExit(kInstallWaitMs)) << "the front end did not end after the install";
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos) << ProductLog();
    std::vector<int> actions;
    gui::WaitFor(
        [&] {
            actions = ReportedActions();
            return Contains(actions, 71);
        },
        10000);
    EXPECT_TRUE(Contains(actions, 6));
    EXPECT_TRUE(Contains(actions, 7));
    EXPECT_TRUE(Contains(actions, 71));
}

TEST_F(InstallerGuiTest, ConfigurationServiceDownShowsTheFailurePage) {
    PublishConfig("500");
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(
        gui::WaitFor([&] { return FailurePageShown(hwnd) && Ink(hwnd, kFailureText) > 50; }, 15000))
        << "no failure message";
    gui::Screenshot(hwnd, "06-failure-page");
    gui::ClickAt(hwnd, kLeave.x, kLeave.y);
    EXPECT_TRUE(WaitForExit(20000));
    EXPECT_TRUE(ProductLog().empty());
}

TEST_F(InstallerGuiTest, ClosingOnTheProgressPageHidesTheWindowAndTheInstallFinishes) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    WaitForPreparation();
    gui::ClickAt(hwnd, kInstall.x, kInstall.y);
    ASSERT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    gui::ClickAt(hwnd, kClose.x, kClose.y);
    EXPECT_TRUE(gui::WaitFor([&] { return !::IsWindowVisible(hwnd); }, 3000));
    ASSERT_TRUE(WaitForExit(kInstallWaitMs));
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos);
}

TEST_F(InstallerGuiTest, DisagreeOffersTheProductAndItsAgreeInstalls) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    WaitForPreparation();
    gui::ClickAt(hwnd, kDisagree.x, kDisagree.y);
    const HWND offer = gui::WaitForWindow(m_pid, kOfferWidth, kOfferHeight, kWindowWaitMs);
    ASSERT_NE(offer, nullptr) << "no offer dialog";
    gui::Screenshot(offer, "07-offer-dialog");
    gui::ClickAt(offer, kOfferAgree.x, kOfferAgree.y);
    EXPECT_TRUE(gui::WaitFor([&] { return ProgressShown(hwnd); }, 10000)) << "no progress page";
    ASSERT_TRUE(WaitForExit(kInstallWaitMs));
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos);
}

}  // namespace
