#pragma once
// One install run: the worker thread that drives one install controller from
// the configuration to the packet run, the events that steer it, its cancel
// and the user's choices. Whoever starts the run (the window, the silent run)
// watches it through an observer, called on the worker thread.
//
// The worker prepares at once (configuration, conditions, downloads), waits
// for BeginInstall or the end, installs, and decides by the product's traces.
// Cancel reaches every wait of the worker: the transfers, the probes, the
// pauses, the wait for another front end and the wait for the start; a
// packet already running is waited for, and no other starts after it.

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "base/RunCancel.h"
#include "base/UniqueAny.h"
#include "install/IInstallRunObserver.h"
#include "install/KInstallChoices.h"

struct KInstallRunSettings {
    int nCompanyID = -1;
    int nTrynoID = -1;
    int nFlag = 0;              // the init flag; the front end always passes 0
    bool bFastInstall = false;  // the elevated copy: another front end prepared
    // Runs on the worker thread before its first step (the entry's firewall
    // permission, which must precede the first transfer but not the window).
    std::function<void()> fnPrepare;
};

class KInstallRun {
public:
    // `observer` (not owned) outlives the run.
    KInstallRun(KInstallRunSettings settings, IInstallRunObserver& observer);
    // Finish.
    ~KInstallRun();
    KInstallRun(const KInstallRun&) = delete;
    KInstallRun& operator=(const KInstallRun&) = delete;

    // The work of KInstallRunSettings::fnPrepare; before Start.
    void SetPreparation(std::function<void()> prepare) {
        m_settings.fnPrepare = std::move(prepare);
    }
    // Starts the worker; false when it runs already or could not start.
    bool Start();
    // Hands the choices over and lets the worker install once it is prepared;
    // false when the install began already or the worker has ended.
    bool BeginInstall(const KInstallChoices& choices);
    // Stops the run at its next wait; a running packet is waited for.
    void Cancel();
    // Ends the waiting worker and waits for it to end (without a limit: a
    // packet that runs is never left behind). A run not cancelled and not
    // installing ends after its current step.
    void Finish();

    bool IsStarted() const { return static_cast<bool>(m_hThread); }
    // The worker thread (null before Start), for waits beside other handles.
    HANDLE WorkerHandle() const { return m_hThread.get(); }
    bool HasEnded() const;
    bool InstallBegun() const { return m_bInstallBegun.load(); }
    // Packets are being checked or run: a shutdown would cut one off.
    bool IsInstalling() const { return m_bInstalling.load(); }
    bool IsCancelled() const { return m_cancel.IsSet(); }

private:
    static DWORD WINAPI ThreadProc(LPVOID param);
    void Run();

    KInstallRunSettings m_settings;
    IInstallRunObserver& m_observer;
    torva::unique_event m_hQuitEvent;   // auto-reset: ends the waits of the worker
    torva::unique_event m_hStartEvent;  // auto-reset: the install may begin
    torva::KCancelSignal m_cancel;
    std::atomic<LONG> m_nCancel{0};  // the download callback's view of the cancel
    KInstallChoices m_choices;       // written before the start event, read after it
    std::atomic<bool> m_bInstallBegun{false};
    std::atomic<bool> m_bInstalling{false};
    torva::unique_thread m_hThread;
};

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
