// The executable users download, run as it ships: the i686 release build
// beside this tree (the file the package check reads), started under the
// 32-bit Wine against this tree's local services. A silent install from the
// configuration to the started product, and the start page as a user first
// sees it. Deadlines are scaled by TORVA_TIME_SCALE for the emulated Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGeometry.h"
#include "InstallerGuiFixture.h"
#include "base/StringConv.h"
#include "common/TestEnv.h"

namespace {

using namespace geometry;

constexpr unsigned long kWindowWaitMs = 30000;
constexpr unsigned long kInstallWaitMs = 120000;
constexpr unsigned long kReportWaitMs = 10000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// "阅读并同意TorvaPDF《用户协议》和《隐私说明》" under the install button.
constexpr RECT kAgreementLine = {160, 338, 520, 360};

using Step = std::pair<int, int>;  // action, value

class ShippedExeTest : public InstallerGuiFixture {
protected:
    void SetUp() override {
        // The shipped file talks to the services its own settings name: they
        // must be this tree's, or the run tests nothing but a refused connection.
        const std::string shipped = testenv::ReadFileBytes(
            testenv::ToWinePath(std::string(TORVA_SHIPPED_DIR) + "/generated/deploy.json"));
        const std::string ours = testenv::ReadFileBytes(
            testenv::ToWinePath(std::string(TORVA_BINARY_DIR) + "/generated/deploy.json"));
        ASSERT_FALSE(shipped.empty()) << "no settings beside " << TORVA_SETUP_EXE;
        ASSERT_EQ(shipped, ours) << TORVA_SHIPPED_DIR
                                 << " was configured with other settings (its port base?) "
                                    "than this tree; configure both alike";
        InstallerGuiFixture::SetUp();
    }

    // The decoded steps of this company's install reports, in order.
    std::vector<Step> ReportedSteps() const {
        std::vector<Step> steps;
        const char* services = std::getenv("TORVA_SERVICES_DIR");
        if (!services)
            return steps;
        const std::string store = testenv::ReadFileBytes(
            testenv::ToWinePath(std::string(services) + "/report_records.jsonl"));
        const std::string company = "\"company\": " + std::to_string(m_nCompanyID) + ",";
        size_t start = 0;
        while (start < store.size()) {
            size_t end = store.find('\n', start);
            if (end == std::string::npos)
                end = store.size();
            const std::string_view line(store.data() + start, end - start);
            start = end + 1;
            const size_t install = line.find("\"install\":");
            if (install == std::string::npos || line.find(company, install) == std::string::npos)
                continue;
            const size_t action = line.find("\"action\": ", install);
            const size_t value = line.find("\"value\": ", install);
            if (action != std::string::npos && value != std::string::npos)
                steps.emplace_back(torva::LeadingInt(line.substr(action + 10)),
                                   torva::LeadingInt(line.substr(value + 9)));
        }
        return steps;
    }
    static std::string Describe(const std::vector<Step>& steps) {
        std::string text;
        for (const Step& s : steps)
            text += std::to_string(s.first) + "=" + std::to_string(s.second) + " ";
        return text;
    }
};

// From the configuration to the started product, without a window: the
// steps' reports decoded at the report service tell each stage's result.
TEST_F(ShippedExeTest, SilentInstallEndsWithTheProductStartedAndEveryStepReported) {
    PublishConfig();
    const DWORD pid = Launch(L"/silent");
    ASSERT_NE(pid, 0u);
    bool bShown = false;
    const bool bEnded = testenv::WaitUntil(
        [&] {
            bShown = bShown || gui::AnyVisibleWindow(pid);
            return WaitForExit(0);
        },
        kInstallWaitMs, 100);
    ASSERT_TRUE(bEnded) << "the silent run did not end";
    EXPECT_FALSE(bShown) << "a silent run showed a window";
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_NE(ProductLog().find("-from:3"), std::string::npos)
        << "the product was not started as the installer starts it: " << ProductLog();

    // Configuration loaded (11), packets downloaded (31), their digests
    // verified (41) and run (51), each with result 0, and the run's end (100).
    // Reports travel independently: the service may take them in any order.
    const std::vector<Step> wanted = {{11, 0}, {31, 0}, {41, 0}, {51, 0}, {100, 0}};
    auto reported = [](const std::vector<Step>& steps, const Step& step) {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    };
    std::vector<Step> steps;
    testenv::WaitUntil(
        [&] {
            steps = ReportedSteps();
            return std::all_of(wanted.begin(), wanted.end(),
                               [&](const Step& step) { return reported(steps, step); });
        },
        kReportWaitMs, 100);
    for (const Step& step : wanted)
        EXPECT_TRUE(reported(steps, step))
            << "step " << step.first << " with result " << step.second
            << " not reported; reported: " << Describe(steps);
}

// The start page of the shipped file: its size, its picture and its texts
// painted (the screenshot shows the Chinese texts rendered, not boxes).
TEST_F(ShippedExeTest, StartPageShowsItsTextsAndPicture) {
    PublishConfig();
    const DWORD pid = Launch();
    ASSERT_NE(pid, 0u);
    HWND hwnd = nullptr;
    const bool bShown = testenv::WaitUntil(
        [&] {
            hwnd = gui::FindVisibleWindow(pid, kWidth, kHeight);
            return hwnd || WaitForExit(0);
        },
        kWindowWaitMs, 100);
    ASSERT_TRUE(bShown && hwnd) << "no main window of " << kWidth << " x " << kHeight
                                << (WaitForExit(0) ? " (the front end ended)" : "");
    // Painted: the white below the picture, then the texts on it. The
    // picture is kept at once, while the page is there.
    bool bPainted = false;
    bool bShot = false;
    testenv::WaitUntil(
        [&] {
            bPainted = gui::CountInk(hwnd, kProgressTitle, kWhite) == 0;
            if (bPainted)
                bShot = gui::Screenshot(hwnd, "i686-start-page");
            return bPainted || WaitForExit(0);
        },
        10000, 10);
    EXPECT_TRUE(bPainted)
        << "the start page is not painted (no white where the progress title goes)";
    EXPECT_GT(gui::CountInk(hwnd, kAgreementLine, kWhite), 300) << "no agreement line";
    EXPECT_GT(gui::CountInk(hwnd, kBannerArt, kWhite), 1000) << "no picture over the start page";
    EXPECT_TRUE(bShot);

    // The page stays while the user reads it: the tooltip, the shadow and
    // the worker are made after the first frame.
    if (WaitForExit(testenv::ScaledMs(5000)))
        ADD_FAILURE() << "the front end ended on the start page with code " << std::hex
                      << ExitCode();
}

}  // namespace
