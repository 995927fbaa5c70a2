// Programs started for the user run as the user: the agreement pages and the
// installed product go through the desktop user's token, by full path.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PacketFixture.h"
#include "base/UniqueAny.h"
#include "install/KInstallLoader.h"
#include "install/LoaderCodes.h"
#include "install/ProcessLauncher.h"

namespace {

// One recorded start: the image path, the command line as passed, and whether a token came with
// it.
struct StartSeen {
    std::wstring strPath;
    std::wstring strCommandLine;
    bool bHadToken = false;
};
std::vector<StartSeen> g_starts;
int g_failFirst = 0;  // how many starts fail before one succeeds

// Stands in for the token-based start. Counting g_failFirst down lets a test make the first N
// starts fail and observe which fallback start follows.
bool RecordStart(HANDLE token, const std::wstring& path, std::wstring& commandLine) {
    g_starts.push_back({path, commandLine, token != nullptr});
    if (g_failFirst > 0) {
        --g_failFirst;
        return false;
    }
    return true;
}

// Stands in for the shell's token: the test's own.
torva::unique_token OwnToken() {
    // If opening fails, the holder stays empty and RecordStart records bHadToken as false.
    torva::unique_token token;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, token.put());
    return token;
}
// Returns an empty token with ERROR_NOT_FOUND as the last error.
torva::unique_token NoToken() {
    ::SetLastError(ERROR_NOT_FOUND);
    return {};
}

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    // The returned length is used so the name joins right after the folder's characters, not after
    // the buffer's trailing zeros.
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length) + L"\\" + name;
}

class LauncherTest : public PacketFixture {
protected:
    // The hooks are installed after the base SetUp and cleared in TearDown, so no other test
    // reaches the recording starter or this process's token.
    void SetUp() override {
        PacketFixture::SetUp();
        g_starts.clear();
        g_failFirst = 0;
        SetTokenStarterForTest(&RecordStart);
        SetDesktopTokenSourceForTest(&OwnToken);
    }
    void TearDown() override {
        SetTokenStarterForTest(nullptr);
        SetDesktopTokenSourceForTest(nullptr);
        PacketFixture::TearDown();
    }
};

TEST_F(LauncherTest, WebAddressOpensAsTheUserThroughTheUsersHandlerThenTheBrowser) {
    const std::wstring url = L"http://127.0.0.1:1/agreement.html";
    const std::wstring browser = L"C:\\Program Files\\Browser\\browser.exe";
    EXPECT_EQ(OpenUrlAsDesktopUser(url, browser), UserStart::kStarted);
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_TRUE(g_starts[0].bHadToken);
    EXPECT_EQ(g_starts[0].strPath, SystemProgram(L"rundll32.exe")) << "by its full path";
    EXPECT_EQ(g_starts[0].strCommandLine,
              L"\"" + SystemProgram(L"rundll32.exe") + L"\" url.dll,FileProtocolHandler " + url);

    // The handler does not start: the browser, by its full path, still as the user.
    g_starts.clear();
    // With one failure, the rundll32 start is recorded and fails, then the browser start succeeds,
    // so two starts are seen.
    g_failFirst = 1;
    EXPECT_EQ(OpenUrlAsDesktopUser(url, browser), UserStart::kStarted);
    ASSERT_EQ(g_starts.size(), 2u);
    EXPECT_EQ(g_starts[1].strPath, browser);
    EXPECT_EQ(g_starts[1].strCommandLine, L"\"" + browser + L"\" " + url);

    g_starts.clear();
    // Two failures use up both the handler and the browser, so nothing starts.
    g_failFirst = 2;
    EXPECT_EQ(OpenUrlAsDesktopUser(url, browser), UserStart::kFailed);
    g_starts.clear();
    g_failFirst = 1;
    // With an empty browser path, only the handler start is tried, and its failure ends the call.
    EXPECT_EQ(OpenUrlAsDesktopUser(url, L""), UserStart::kFailed);
    EXPECT_EQ(g_starts.size(), 1u);
}

TEST_F(LauncherTest, WithoutTheUsersTokenNothingStartsAsTheUser) {
    SetDesktopTokenSourceForTest(&NoToken);
    EXPECT_EQ(OpenUrlAsDesktopUser(L"http://127.0.0.1:1/", L"C:\\b.exe"), UserStart::kNoUserToken);
    EXPECT_EQ(StartAsDesktopUser(L"C:\\b.exe", L""), UserStart::kNoUserToken);
    EXPECT_TRUE(g_starts.empty());
}

TEST_F(LauncherTest, ProductStartsAsTheUserFromItsFolder) {
    ASSERT_EQ(RunPacket(Record("exe", CopyPacket("packet_exe.exe"))), loader::kOk);
    ASSERT_TRUE(LaunchProduct());
    ASSERT_EQ(g_starts.size(), 1u);
    const std::wstring product = m_strInstallDir + L"\\torvapdf.exe";
    EXPECT_EQ(g_starts[0].strPath, product);
    EXPECT_EQ(g_starts[0].strCommandLine, L"\"" + product + L"\" -from:3");

    // A token that does not start the product: never started elevated instead.
    g_starts.clear();
    g_failFirst = 1;
    // The refused start is the only one recorded: no second attempt without the user's token
    // follows it.
    EXPECT_FALSE(LaunchProduct()) << "a start as this process would have succeeded";
    EXPECT_EQ(g_starts.size(), 1u);
}

}  // namespace
