#pragma once
// A silent run: the install run with nobody to see or ask. It shows no window
// (a message-only window receives the run's events and owns the tray icon of
// an administrator's run), installs into the command line's folder (or the
// default one) with its options, hands over to an elevated copy when it lacks
// the rights, and tells the outcome by the process's exit code (ExitCodes.h).

#include <windows.h>

#include <functional>
#include <string>

#include "base/UniqueAny.h"
#include "install/KInstallOptions.h"
#include "install/KInstallRun.h"
#include "install/KMessageRunObserver.h"
#include "report/KInstallToolReport.h"
#include "windows/CCmdLineParser.h"
#include "windows/ElevateAndRelaunch.h"
#include "windows/KTrayIcon.h"

class KSingleInstance;

class KSilentRun : private IElevationHost {
public:
    KSilentRun(int companyId, int trynoId, const wchar_t* commandLine,
               KSingleInstance* singleInstance);
    ~KSilentRun() override;
    KSilentRun(const KSilentRun&) = delete;
    KSilentRun& operator=(const KSilentRun&) = delete;

    // Work the run's worker does before its first step; set before Run.
    void SetWorkerPreparation(std::function<void()> prepare) {
        m_run.SetPreparation(std::move(prepare));
    }

    // The whole silent run, to its end (an elevated copy's included); the
    // process's exit code.
    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateMessageWindow();
    void StartInstall();
    void OnRunEvent(UINT message, WPARAM wParam);
    void End(int exitCode);
    int Finish();

    void ReportStep(int step) override;
    int ShowRetryDialog() override { return 0; }  // nobody to ask: the refusal stands
    void EndForElevation(torva::unique_process copy) override;

    CCmdLineParser m_cmdLine;
    KSingleInstance* m_pSingleInstance;  // lent by the entry; released when the run ends
    KInstallTool::KInstallToolReport m_report;
    long long m_nStartMs = 0;
    torva::unique_hwnd m_hWnd;  // message-only: receives the run's events
    KMessageRunObserver m_observer;
    KInstallRun m_run;
    KTrayIcon m_tray;
    bool m_bEnded = false;  // nothing more to wait for
    bool m_bHandedOver = false;
    torva::unique_process m_hElevatedCopy;
    int m_nExitCode;
};
