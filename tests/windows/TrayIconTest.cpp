/*
 * Tests KTrayIcon by replacing its shell notify call with RecordNotify, which keeps a copy of
 * every message and NOTIFYICONDATAW in g_calls. The fixture installs that hook and loads the
 * string ids the tray builds its tips from, and TearDown removes the hook again. Each test then
 * drives Add, SetState, ShowBalloon, Restore or Remove and checks the recorded calls.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "skin/resources/VxString.h"
#include "windows/KTrayIcon.h"

namespace {

// Holds the data by value: the pointer handed to the hook is only read during the call.
struct NotifyCall {
    DWORD dwMessage;
    NOTIFYICONDATAW data;
};
// Global because the hook is a plain function with no context; SetUp clears it for each test.
std::vector<NotifyCall> g_calls;

BOOL WINAPI RecordNotify(DWORD message, PNOTIFYICONDATAW data) {
    g_calls.push_back({message, *data});
    return TRUE;
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        KTrayIcon::SetNotifyForTest(&RecordNotify);
        VxString& strings = VxString::Instance();
        strings.SetString(1001, L"TorvaPDF安装程序");
        // A printf format: state kDownloading with 10 gives the tip with "10%", since %% yields
        // one percent sign.
        strings.SetString(30003, L"已下载：%d%%");
        strings.SetString(30004, L"下载完成，准备安装");
        strings.SetString(30007, L"安装成功");
    }
    // Without the reset, later tests would record into g_calls after this fixture is gone.
    void TearDown() override { KTrayIcon::SetNotifyForTest(nullptr); }
};

TEST_F(TrayIconTest, TipFollowsThePercentageOfTheCurrentState) {
    KTrayIcon tray;
    ASSERT_TRUE(tray.Add(nullptr));
    EXPECT_STREQ(tray.GetTip(), L"TorvaPDF安装程序");
    EXPECT_EQ(g_calls.back().data.uID, KTrayIcon::kIconId);
    EXPECT_EQ(g_calls.back().data.uCallbackMessage, UM_TRAY_NOTIFY);

    EXPECT_TRUE(tray.SetState(traystate::kDownloading, 10));
    EXPECT_STREQ(tray.GetTip(), L"已下载：10%");
    EXPECT_TRUE(tray.SetState(traystate::kDownloading, 20));
    EXPECT_STREQ(tray.GetTip(), L"已下载：20%");
    // Only Add sends NIM_ADD; a state change on an added icon is a modify of the same icon.
    EXPECT_EQ(g_calls.back().dwMessage, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_STREQ(g_calls.back().data.szTip, L"已下载：20%");
}

TEST_F(TrayIconTest, StatesOnlyMoveForward) {
    KTrayIcon tray;
    ASSERT_TRUE(tray.Add(nullptr));
    EXPECT_TRUE(tray.SetState(traystate::kInstalled, 0));
    const size_t calls = g_calls.size();
    // A state behind kInstalled reports success but changes neither the tip nor the shell.
    EXPECT_TRUE(tray.SetState(traystate::kDownloaded, 0));  // ignored, counts as done
    EXPECT_STREQ(tray.GetTip(), L"安装成功");
    EXPECT_EQ(g_calls.size(), calls);  // the shell was not asked
}

TEST_F(TrayIconTest, BalloonTitleIsCutTo63Characters) {
    KTrayIcon tray;
    ASSERT_TRUE(tray.Add(nullptr));
    // 80 characters do not fit szInfoTitle; 63 characters plus the terminator fill its 64 slots.
    const std::wstring title(80, L'T');
    EXPECT_TRUE(tray.ShowBalloon(L"安装程序正在安装中", title));
    const NOTIFYICONDATAW& balloon = g_calls.back().data;
    EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(std::wstring(balloon.szInfoTitle), std::wstring(63, L'T'));
    EXPECT_STREQ(balloon.szInfo, L"安装程序正在安装中");
    EXPECT_EQ(balloon.uTimeout, 3000u);
}

TEST_F(TrayIconTest, WithoutTheIconNothingReachesTheShell) {
    KTrayIcon tray;
    EXPECT_FALSE(tray.SetState(traystate::kDownloading, 5));
    EXPECT_FALSE(tray.ShowBalloon(L"x", L"y"));
    EXPECT_TRUE(g_calls.empty());
}

// The window adds its icon only after its first frame; states that came
// before must not be lost, and must still only move forward.
TEST_F(TrayIconTest, StateSetBeforeTheIconIsTheTipItIsAddedWith) {
    KTrayIcon tray;
    // Without the icon each call returns false, yet the state is kept for Add.
    EXPECT_FALSE(tray.SetState(traystate::kDownloading, 40));
    EXPECT_FALSE(tray.SetState(traystate::kDownloaded, 0));
    // kDownloading comes before kDownloaded, so 60 percent is dropped and the remembered tip stays
    // the downloaded one.
    EXPECT_FALSE(tray.SetState(traystate::kDownloading, 60));  // behind: ignored
    EXPECT_TRUE(g_calls.empty());
    ASSERT_TRUE(tray.Add(nullptr));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].dwMessage, static_cast<DWORD>(NIM_ADD));
    EXPECT_STREQ(g_calls[0].data.szTip, L"下载完成，准备安装");
}

// The shell restarted ("TaskbarCreated"): the icon comes back with its tip.
TEST_F(TrayIconTest, RestoreAddsTheIconAgainWithItsTip) {
    KTrayIcon tray;
    EXPECT_FALSE(tray.Restore());  // never added: nothing to bring back
    EXPECT_TRUE(g_calls.empty());
    ASSERT_TRUE(tray.Add(nullptr));
    EXPECT_TRUE(tray.SetState(traystate::kDownloading, 30));
    EXPECT_TRUE(tray.Restore());
    EXPECT_EQ(g_calls.back().dwMessage, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_calls.back().data.uID, KTrayIcon::kIconId);
    EXPECT_EQ(g_calls.back().data.uCallbackMessage, UM_TRAY_NOTIFY);
    EXPECT_STREQ(g_calls.back().data.szTip, L"已下载：30%");
    tray.Remove();
    // Remove forgets the icon, so a later shell restart does not bring it back.
    EXPECT_FALSE(tray.Restore());  // removed with the window: stays away
}

TEST_F(TrayIconTest, RemovedWithTheWindow) {
    {
        KTrayIcon tray;
        ASSERT_TRUE(tray.Add(nullptr));
    }
    EXPECT_EQ(g_calls.back().dwMessage, static_cast<DWORD>(NIM_DELETE));
}

}  // namespace
