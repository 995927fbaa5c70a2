#pragma once
// Download progress as seen by the installer window: throttled progress
// messages to the window, and a stop as soon as the user chose to leave.

#include <windows.h>

#include <atomic>

#include "net/IDownloadCallback.h"

class KDowloadCallback : public IDownloadCallback {
public:
    using TickSource = DWORD(WINAPI*)();

    // `cancel` (may be null) is the window's counter, incremented when the user leaves.
    KDowloadCallback(HWND window, UINT message, const std::atomic<LONG>* cancel);

    // E_FAIL once the user left; otherwise 0, posting (wParam percent, lParam
    // bytes per ms) at most every 80 ms and only for progress, and always at the end.
    int OnProgress(int totalBytes, double fraction, int reserved) override;

    // Tests drive the tick count.
    void SetTickSourceForTest(TickSource source) { m_pTickSource = source; }

private:
    HWND m_hWnd;
    UINT m_nMessage;
    int m_nLastRate = 0;
    DWORD m_dwLastTick = 0;
    double m_dLastFraction = 0.0;
    const std::atomic<LONG>* m_pCancel;
    TickSource m_pTickSource = &::GetTickCount;
};
