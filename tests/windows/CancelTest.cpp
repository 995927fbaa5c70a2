// A user who confirmed leaving must not wait for the download: the plain and
// the resumable transfers end within about a second, and so does the worker
// that the window's destruction waits for.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "ControllerFixture.h"
#include "common/TestEnv.h"
#include "TestPorts.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "install/InstallMessages.h"
#include "install/KInstallRun.h"
#include "install/KMessageRunObserver.h"
#include "install/KDowloadCallback.h"
#include "install/KMain.h"
#include "net/Download.h"
#include "net/DownloadTimings.h"
#include "net/KCurlDownloader.h"

namespace {

constexpr char kPacketBase[] = TORVA_PACKET_ORIGIN;
// Slow enough that no transfer finishes during a test.
constexpr char kSlowQuery[] = "rate=20000";
// Deadlines for the events the tests wait on (scaled by the time factor).
constexpr DWORD kTransferStartMs = 30000;
// The bound asserted; the fault this guards against took minutes.
constexpr DWORD kEndBoundMs = 2000;

// The host probe runs when the first try ran out of its time and the
// sliced download is about to start; it says so through this event.
HANDLE g_fallbackStarted = nullptr;

int ProbeAnswers(const std::wstring&) {
    if (g_fallbackStarted)
        ::SetEvent(g_fallbackStarted);
    return 2;
}

class CancelTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        m_window.reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         nullptr, nullptr));
        m_strTarget = m_strScratch + L"\\download.bin";
    }
    void TearDown() override {
        download::SetDownloadTimingsForTest(download::DownloadTimings());
        ControllerFixture::TearDown();
    }

    std::wstring SlowUrl() const {
        return torva::AnsiToWide(std::string(kPacketBase) + PacketUrlPath("packet_exe.exe") + "?" +
                                 kSlowQuery);
    }

    // Forgets the progress reported so far (the first try's).
    bool DrainProgress() {
        MSG msg;
        while (::PeekMessageW(&msg, m_window.get(), UM_DOWNLOAD_PROGRESS, UM_DOWNLOAD_PROGRESS,
                              PM_REMOVE)) {
        }
        return true;
    }
    // Until the download reports progress to the window: bytes are arriving.
    bool WaitForProgress() {
        return testenv::WaitUntil(
            [&] {
                MSG msg;
                return ::PeekMessageW(&msg, m_window.get(), UM_DOWNLOAD_PROGRESS,
                                      UM_DOWNLOAD_PROGRESS, PM_REMOVE) != FALSE;
            },
            kTransferStartMs);
    }

    // Runs `download` on a thread, confirms leaving once its bytes arrive,
    // and gives the milliseconds from the cancel to the end of the download.
    template <typename Download>
    DWORD MeasureCancel(Download download) {
        std::atomic<bool> done{false};
        std::thread runner([&] {
            download();
            done = true;
        });
        EXPECT_TRUE(WaitForProgress()) << "the transfer never started";
        EXPECT_FALSE(done.load()) << "the transfer was not slow enough to be cancelled";
        const DWORD cancelled = ::GetTickCount();
        ++m_cancel;
        runner.join();
        const DWORD elapsed = ::GetTickCount() - cancelled;
        std::printf("download ended %lu ms after the cancel\n",
                    static_cast<unsigned long>(elapsed));
        return elapsed;
    }

    torva::unique_hwnd m_window;
    std::atomic<LONG> m_cancel{0};
    std::wstring m_strTarget;
};

TEST_F(CancelTest, PlainDownloadEndsSoonAfterTheCancel) {
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    int result = 0;
    const DWORD elapsed = MeasureCancel([&] {
        int detail = 0;
        result = DownloadFile(SlowUrl(), m_strTarget, &detail, &callback, 0);
    });
    EXPECT_LT(elapsed, kEndBoundMs);
    EXPECT_NE(result, 0);
}

TEST_F(CancelTest, ResumableDownloadStopsInsteadOfRunningItsSlices) {
    download::DownloadTimings timings;
    timings.nMaxSlices = 20;  // enough for the fault to show as many seconds
    download::SetDownloadTimingsForTest(timings);
    KDowloadCallback callback(m_window.get(), UM_DOWNLOAD_PROGRESS, &m_cancel);
    int result = 0;
    const DWORD elapsed = MeasureCancel([&] {
        int detail = 0;
        KCurlDownloader downloader;
        result = downloader.DownloadResumable(SlowUrl(), m_strTarget, &detail, &callback);
    });
    EXPECT_LT(elapsed, kEndBoundMs);
    EXPECT_NE(result, 0);
}

// What the window's destruction waits for: a worker in the resumable
// fallback (the first try ran out of its one second) ends with the cancel.
TEST_F(CancelTest, WorkerInTheResumableFallbackEndsWithTheCancel) {
    KMain::SetHostProbeForTest(&ProbeAnswers);
    PacketSpec slow;
    slow.strFile = "packet_exe.exe";
    slow.strType = "exe";
    slow.strQuery = kSlowQuery;
    slow.nSd = 1;
    slow.nDownloadTime = 1;
    InstallConfig({slow});

    torva::unique_event fallback(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_fallbackStarted = fallback.get();
    KMessageRunObserver observer(m_window.get());
    KInstallRunSettings settings;
    settings.nCompanyID = m_nCompanyID;
    settings.nTrynoID = kTryno;
    KInstallRun run(settings, observer);
    ASSERT_TRUE(run.Start());

    // Past the one-second limit, into the slices: the fallback's probe, then
    // the sliced transfer's own progress.
    const bool bInSlices =
        ::WaitForSingleObject(fallback.get(), testenv::ScaledMs(kTransferStartMs)) ==
            WAIT_OBJECT_0 &&
        DrainProgress() && WaitForProgress();
    EXPECT_TRUE(bInSlices) << "the worker never reached the sliced download";
    EXPECT_EQ(::WaitForSingleObject(run.WorkerHandle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    const DWORD cancelled = ::GetTickCount();
    run.Cancel();  // the user confirmed leaving; the window then goes
    const DWORD wait = ::WaitForSingleObject(run.WorkerHandle(), 60000);
    const DWORD elapsed = ::GetTickCount() - cancelled;
    std::printf("worker ended %lu ms after the cancel\n", static_cast<unsigned long>(elapsed));
    EXPECT_EQ(wait, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_LT(elapsed, kEndBoundMs);
    run.Finish();
    g_fallbackStarted = nullptr;
}

}  // namespace
