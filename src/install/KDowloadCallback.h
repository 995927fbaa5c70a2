#pragma once
// Download progress as the run's watcher sees it: throttled progress, posted
// to a window or given to the run's observer, and a stop as soon as the user
// chose to leave.

#include <windows.h>

#include <atomic>

#include "install/IInstallRunObserver.h"
#include "net/IDownloadCallback.h"

class KDowloadCallback : public IDownloadCallback {
public:
    using TickSource = DWORD(WINAPI*)();

    // `cancel` (may be null) is the window's counter, incremented when the user leaves.
    KDowloadCallback(HWND window, UINT message, const std::atomic<LONG>* cancel);
    // The progress goes to `observer` (not owned) instead of a window.
    KDowloadCallback(IInstallRunObserver& observer, const std::atomic<LONG>* cancel);

    // E_FAIL once the user left; otherwise 0, posting (wParam percent, lParam
    // bytes per ms) at most every 80 ms and only for progress, and always at the end.
    int OnProgress(int totalBytes, double fraction, int reserved) override;

    // Tests drive the tick count.
    void SetTickSourceForTest(TickSource source) { m_pTickSource = source; }

private:
    void Send(int percent, int rate) const;

    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
    IInstallRunObserver* m_pObserver = nullptr;
    int m_nLastRate = 0;
    DWORD m_dwLastTick = 0;
    double m_dLastFraction = 0.0;
    const std::atomic<LONG>* m_pCancel;
    TickSource m_pTickSource = &::GetTickCount;
};
