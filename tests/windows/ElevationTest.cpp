/*
 * Tests the elevated relaunch of the installer. KInstallOptions turns the chosen association
 * options into install parameters and into the command line of an elevated copy, and
 * CCmdLineParser reads that line back. ElevateAndRelaunch starts the copy through the shell given
 * to SetElevationShell and, when the user refuses, asks the host whether to try again.
 * ScriptedShell answers each start from a queue and records its program and parameters, and
 * RecordingHost records steps, dialogs and ends. The fixture sets the fake shell and a fixed
 * own-exe path in SetUp and clears both in TearDown, so no test sees another's settings.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/ModulePath.h"
#include "install/KInstallOptions.h"
#include "windows/CCmdLineParser.h"
#include "windows/ElevateAndRelaunch.h"
#include "windows/IElevationShell.h"

namespace {

// Answers the "runas" starts from a script and records each command line.
class ScriptedShell : public IElevationShell {
public:
    bool IsAdministrator() override { return false; }
    // Records every start before it answers. An empty queue means success, so a test scripts only
    // the refusals. The process out-parameter is never filled.
    DWORD RunElevated(const std::wstring& program, const std::wstring& parameters,
                      torva::unique_process*) override {
        m_programs.push_back(program);
        m_parameters.push_back(parameters);
        if (m_answers.empty())
            return ERROR_SUCCESS;
        const DWORD answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::deque<DWORD> m_answers;
    std::vector<std::wstring> m_programs;
    std::vector<std::wstring> m_parameters;
};

class RecordingHost : public IElevationHost {
public:
    void ReportStep(int step) override { m_steps.push_back(step); }
    // Counts every dialog, including unscripted ones. An empty queue answers 0, which the give-up
    // case shows is read as not retrying.
    int ShowRetryDialog() override {
        ++m_nDialogs;
        if (m_retryAnswers.empty())
            return 0;
        const int answer = m_retryAnswers.front();
        m_retryAnswers.pop_front();
        return answer;
    }
    void EndForElevation(torva::unique_process) override { ++m_nEnded; }
    std::deque<int> m_retryAnswers;
    std::vector<int> m_steps;
    int m_nDialogs = 0;
    int m_nEnded = 0;
};

class ElevationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetElevationShell(&m_shell);
        torva::SetOwnExePathForTest(L"C:\\dl\\TorvaPDF_Setup_240_12_1.0.0.1.exe");
    }
    void TearDown() override {
        SetElevationShell(nullptr);
        torva::SetOwnExePathForTest(L"");
    }
    // Uses the raw line "/cid:240", a folder with a trailing backslash and converter association
    // off, so the recorded line shows all three transformations.
    bool Elevate() {
        KInstallOptions options;
        options.nAssociateConverter = 0;
        return ElevateAndRelaunch(L"/cid:240", L"C:\\Program Files\\torvapdf\\", options, m_host);
    }
    ScriptedShell m_shell;
    RecordingHost m_host;
};

// Default options set all three associations to 1. The elevated line is the raw line, then
// /fast_install, then the folder quoted without its trailing backslash, then the options in a
// fixed order.
TEST(InstallOptions, ParamsAndRelaunchLine) {
    KInstallOptions options;
    EXPECT_EQ(options.ToInstallParams(), L"/associate:1 /associateconverter:1 /associateebook:1");
    options.nAssociate = 0;
    options.nAssociateEbook = 0;
    EXPECT_EQ(options.ToElevatedCommandLine(L"/cid:5", L"D:\\My Apps\\pdf\\"),
              L"/cid:5 /fast_install /install_path:\"D:\\My Apps\\pdf\" /associate:0 "
              L"/associateconverter:1 /associateebook:0");
}

TEST(InstallOptions, TheElevatedCopyReadsBackWhatWasChosen) {
    KInstallOptions options;
    options.nAssociateConverter = 0;
    // Round trip: whatever ToElevatedCommandLine writes, the parser used by the elevated copy must
    // read back as the same folder and the same numbers.
    const CCmdLineParser copy(options.ToElevatedCommandLine(L"", L"D:\\My Apps\\").c_str());
    EXPECT_TRUE(copy.HasKey(L"fast_install"));
    ASSERT_NE(copy.GetValue(L"install_path"), nullptr);
    // Spaces intact; the trailing backslash goes (it would escape the quote).
    EXPECT_EQ(*copy.GetValue(L"install_path"), L"D:\\My Apps");
    EXPECT_EQ(copy.GetNumber(L"associate", -1), 1);
    EXPECT_EQ(copy.GetNumber(L"associateconverter", -1), 0);
    EXPECT_EQ(copy.GetNumber(L"associateebook", -1), 1);

    // A folder already on the raw line wins over the one appended.
    const CCmdLineParser kept(
        options.ToElevatedCommandLine(L"/install_path:\"E:\\given\"", L"D:\\typed\\").c_str());
    EXPECT_EQ(*kept.GetValue(L"install_path"), L"E:\\given");
}

// With no scripted answer the first start succeeds. Exactly one copy is started with the own exe
// path as its program, the window is ended once, and no dialog or step is shown.
TEST_F(ElevationTest, StartedCopyEndsTheWindowWithNoQuestion) {
    EXPECT_TRUE(Elevate());
    ASSERT_EQ(m_shell.m_parameters.size(), 1u);
    EXPECT_EQ(m_shell.m_programs[0], L"C:\\dl\\TorvaPDF_Setup_240_12_1.0.0.1.exe");
    EXPECT_EQ(m_shell.m_parameters[0],
              L"/cid:240 /fast_install /install_path:\"C:\\Program Files\\torvapdf\" "
              L"/associate:1 /associateconverter:0 /associateebook:1");
    EXPECT_EQ(m_host.m_nEnded, 1);
    EXPECT_EQ(m_host.m_nDialogs, 0);
    EXPECT_TRUE(m_host.m_steps.empty());
}

// Each ERROR_CANCELLED reports step 2 and asks the host. A retry reports step 3 and starts again.
// Two refusals therefore give {2, 3, 2, 3}, and the third start succeeds.
TEST_F(ElevationTest, RefusingTwiceThenAcceptingStartsExactlyOneCopy) {
    m_shell.m_answers = {ERROR_CANCELLED, ERROR_CANCELLED};
    m_host.m_retryAnswers = {elevation::kRetryChosen, elevation::kRetryChosen};
    EXPECT_TRUE(Elevate());
    EXPECT_EQ(m_shell.m_parameters.size(), 3u);  // two refused, one started
    EXPECT_EQ(m_host.m_nDialogs, 2);
    EXPECT_EQ(m_host.m_nEnded, 1);
    EXPECT_EQ(m_host.m_steps, (std::vector<int>{2, 3, 2, 3}));
}

// Giving up after a refusal reports step 4 instead of 3 and returns false without ending the
// window.
TEST_F(ElevationTest, RefusingAndGivingUpReportsAndStays) {
    m_shell.m_answers = {ERROR_CANCELLED};
    m_host.m_retryAnswers = {0};
    EXPECT_FALSE(Elevate());
    EXPECT_EQ(m_host.m_steps, (std::vector<int>{2, 4}));
    EXPECT_EQ(m_host.m_nEnded, 0);
}

// Only ERROR_CANCELLED leads to the retry dialog. Any other shell error returns false at once,
// with no dialog and no step.
TEST_F(ElevationTest, OtherShellFailureShowsNothing) {
    m_shell.m_answers = {ERROR_FILE_NOT_FOUND};
    EXPECT_FALSE(Elevate());
    EXPECT_EQ(m_host.m_nDialogs, 0);
    EXPECT_TRUE(m_host.m_steps.empty());
    EXPECT_EQ(m_host.m_nEnded, 0);
}

}  // namespace
