#pragma once
// What an install run tells whoever watches it: the window, or the silent run.
// Every call comes on the run's worker thread; an observer that owns a window
// posts, it never touches the window from there.

class IInstallRunObserver {
public:
    virtual ~IInstallRunObserver() = default;
    // A packet download moved on: percent 0..100, rate in bytes per millisecond.
    virtual void OnDownloadProgress(int percent, int rate) = 0;
    // Every packet is ready: the install may begin.
    virtual void OnReady() = 0;
    // The configuration, the conditions or the downloads failed.
    virtual void OnPrepareFailed() = 0;
    // The packets ran and the product is found installed.
    virtual void OnInstalled() = 0;
    // The packets ran (or could not) and the product is not found installed.
    virtual void OnInstallFailed() = 0;
    // The worker's last call, after the final report.
    virtual void OnFinished() = 0;
};
