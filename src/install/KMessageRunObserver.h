#pragma once
// The run's events as the installer's window messages (InstallMessages.h),
// posted to one window. The install layer knows the numbers, not the window.

#include <windows.h>

#include "install/IInstallRunObserver.h"

class KMessageRunObserver : public IInstallRunObserver {
public:
    // `bTellFinished`: the run's end is posted too (UM_SILENT_FINISHED), for a
    // receiver that lives as long as the run does.
    explicit KMessageRunObserver(HWND window = nullptr, bool bTellFinished = false)
        : m_hWnd(window), m_bTellFinished(bTellFinished) {}

    // Set before the run starts; the worker only reads it.
    void SetWindow(HWND window) { m_hWnd = window; }

    void OnDownloadProgress(int percent, int rate) override;
    void OnReady() override;
    void OnPrepareFailed() override;
    void OnInstalled() override;
    void OnInstallFailed() override;
    void OnFinished() override;

private:
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    HWND m_hWnd;
    bool m_bTellFinished;
};
