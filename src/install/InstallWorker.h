#pragma once
// The install worker: the thread on which the installer window drives one
// install controller. The window owns this state and lends it to the thread;
// it writes the install choices only before it signals the start event.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

struct KInstallWorkerState {
    HWND hWnd = nullptr;  // receiver of the UM_* messages
    int nCompanyID = -1;
    int nTrynoID = -1;
    int nFlag = 0;  // the init flag; the window always passes 0
    std::atomic<LONG> nCancel{0};  // incremented by the window when the user leaves
    HANDLE hQuitEvent = nullptr;   // auto-reset, owned by the window
    HANDLE hStartEvent = nullptr;  // auto-reset, owned by the window
    bool bFastInstall = false;     // the window's command line has "fast_install"
    bool bSilent = false;          // the run identity's silent flag
    // Runs on the worker thread before its first step (the entry's firewall
    // permission, which must precede the first transfer but not the window).
    std::function<void()> fnPrepare;

    // Filled by the window before it signals the start event.
    std::wstring strInstallPath;
    std::wstring strInstallParams;
    int nAssociate = 1;
    int nAssociateConverter = 1;
    int nAssociateEbook = 1;
};

// The whole worker run on the calling thread; ends after the final report.
void RunInstallWorker(KInstallWorkerState& state);

// Thread procedure for CreateThread; `param` is the KInstallWorkerState.
DWORD WINAPI InstallWorkerThreadProc(LPVOID param);

// Tests shorten the waits of the worker: the polls for another front end's
// install phase, their interval, and the pause before the product is looked for.
struct InstallWorkerTimings {
    int nMutexPolls = 300;
    DWORD dwMutexPollMs = 1000;
    DWORD dwSettleMs = 1000;
};
void SetInstallWorkerTimingsForTest(const InstallWorkerTimings& timings);

// Name of the mutex that marks a front end's preparation phase.
extern const wchar_t kInstallPhaseMutexName[];
