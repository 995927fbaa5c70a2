/*
 * Tests that the download callback turns progress calls into throttled window messages. Each test
 * binds a callback to a message-only window and replaces its clock with a fake tick that the test
 * advances by hand. It then feeds OnProgress calls and drains the posted UM_DOWNLOAD_PROGRESS
 * messages from the window's queue. SetUp must run first, so that the window exists and the fake
 * clock starts at 10000 ms. The fixture's cancel counter lets a test make every call fail.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <utility>
#include <vector>

#include "install/InstallMessages.h"
#include "install/KDowloadCallback.h"
#include "base/UniqueAny.h"

namespace {

// Fake clock read through FakeTick. Tests move it forward to stay inside or step past the throttle
// interval.
DWORD g_tick = 0;
DWORD WINAPI FakeTick() {
    return g_tick;
}

class DownloadCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RegisterClassW fails in later tests once the class exists, and its result is ignored:
        // CreateWindowExW only needs the class to be registered.
        static const wchar_t kClass[] = L"TorvaCallbackTestSink";
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassW(&wc);
        // HWND_MESSAGE gives a message-only window, which has a queue that posted messages reach
        // but is never shown.
        m_window.reset(::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         wc.hInstance, nullptr));
        ASSERT_TRUE(m_window);
        // Starting at 10000 makes the rate in PostsPercentAndRate come out whole: 250000 bytes
        // over 10000 ms is 25.
        g_tick = 10000;
    }

    // (wParam, lParam) of the progress messages posted so far.
    std::vector<std::pair<WPARAM, LPARAM>> Posted() {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        MSG msg;
        // Filtering to UM_DOWNLOAD_PROGRESS and removing each message means a call returns only
        // what was posted since the previous call.
        while (::PeekMessageW(&msg, m_window.get(), UM_DOWNLOAD_PROGRESS, UM_DOWNLOAD_PROGRESS,
                              PM_REMOVE))
            out.emplace_back(msg.wParam, msg.lParam);
        return out;
    }

    torva::unique_hwnd m_window;
    std::atomic<LONG> m_cancel{0};
};

TEST_F(DownloadCallbackTest, PostsPercentAndRate) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    callback.SetTickSourceForTest(&FakeTick);
    // A quarter of 1000000 bytes gives wParam 25 as the percent. lParam is 250000 bytes over the
    // 10000 ms since tick 0, which is 25.
    EXPECT_EQ(callback.OnProgress(1000000, 0.25, 0), 0);
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 25u);
    EXPECT_EQ(posted[0].second, 250000 / 10000);  // bytes over the ms since tick 0
}

TEST_F(DownloadCallbackTest, SecondNotificationWithin80MsPostsNothing) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    callback.SetTickSourceForTest(&FakeTick);
    callback.OnProgress(1000, 0.1, 0);
    // Exactly 80 ms after the first message is still inside the throttle interval, so only the
    // first message is in the queue.
    g_tick += 80;
    callback.OnProgress(1000, 0.2, 0);
    EXPECT_EQ(Posted().size(), 1u);
    g_tick += 1;  // 81 ms after the last message
    callback.OnProgress(1000, 0.3, 0);
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 30u);
}

TEST_F(DownloadCallbackTest, SameFractionPostsNothing) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, nullptr);
    callback.SetTickSourceForTest(&FakeTick);
    callback.OnProgress(1000, 0.5, 0);
    Posted();
    g_tick += 500;
    callback.OnProgress(1000, 0.5, 0);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DownloadCallbackTest, CompletionIsPostedEveryTime) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    callback.SetTickSourceForTest(&FakeTick);
    callback.OnProgress(100000, 0.5, 0);
    Posted();
    g_tick += 100;
    // Reaching 1.0 posts a progress message and then a final one carrying the same rate. A
    // repeated 1.0 call posts the final message again, with no throttling applied.
    callback.OnProgress(100000, 1.0, 0);
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u) << "the progress and the final message";
    EXPECT_EQ(posted[1].first, 100u);
    EXPECT_EQ(posted[1].second, posted[0].second) << "the final one carries the last rate";
    callback.OnProgress(100000, 1.0, 0);
    posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 100u);
}

TEST_F(DownloadCallbackTest, LeavingStopsEveryTransfer) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    callback.SetTickSourceForTest(&FakeTick);
    // Any nonzero cancel count makes OnProgress return E_FAIL and post nothing, even for a
    // completed transfer.
    m_cancel.fetch_add(1);
    EXPECT_EQ(callback.OnProgress(1000, 0.5, 0), static_cast<int>(E_FAIL));
    EXPECT_EQ(callback.OnProgress(1000, 1.0, 0), static_cast<int>(E_FAIL));
    EXPECT_TRUE(Posted().empty());
}

}  // namespace
