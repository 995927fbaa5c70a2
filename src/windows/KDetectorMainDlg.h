#pragma once
// The installer's main window (layout 11001): the agreement page with the
// install button and the collapsible install settings, the progress page
// while the packets download and install, and the failure page. It is a view
// of one install run (install/KInstallRun.h): it starts the run after its
// first frame, hands the user's choices to it, and shows the run's events,
// which reach it as the posted messages of install/InstallMessages.h. A
// silent run has no window (KSilentRun).

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "base/UniqueAny.h"
#include "install/KInstallOptions.h"
#include "install/KInstallRun.h"
#include "install/KMessageRunObserver.h"
#include "report/KInstallToolReport.h"
#include "skin/host/CVxDialogViewImplEx.h"
#include "windows/CCmdLineParser.h"
#include "windows/ElevateAndRelaunch.h"
#include "windows/KInstallPathEdit.h"
#include "windows/KTrayIcon.h"

class KSingleInstance;

class KDetectorMainDlg : public CVxDialogViewEx, private IElevationHost {
public:
    static constexpr UINT kLayoutId = 11001;
    // End code of a front end that handed over to its elevated copy.
    static constexpr int kEndHandedOver = 2;

    // Where the window is in the run; what a close and the install button do
    // depends on it, never on which page element happens to be visible.
    enum class Phase {
        Start,       // the start page; the run prepares meanwhile
        Progress,    // the install began: the progress page, shown or behind the tray icon
        Failure,     // the failure page: the user can only leave
        HandedOver,  // the elevated copy installs; this window ends
    };

    KDetectorMainDlg(int companyId, int trynoId, int flag, const wchar_t* commandLine,
                     KSingleInstance* singleInstance);
    ~KDetectorMainDlg() override;

    // Work the run's worker does before its first step; set before DoModal.
    void SetWorkerPreparation(std::function<void()> prepare) {
        m_run.SetPreparation(std::move(prepare));
    }

    // After DoModal: lets the single-instance object go, cancels the run
    // unless the install began or went to the elevated copy (every wait of
    // the run ends then; a packet that runs is waited for) and waits for its
    // worker. The process's exit code (ExitCodes.h): always 0, the user saw
    // the outcome. The destructor does the same when this was not called.
    int FinishRun();

    Phase GetPhase() const { return m_phase; }

    // The registered message a second front end sends to the first one's
    // window (published through the single-instance object) to bring it back.
    static UINT BringToFrontMessage();

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnDrawOverlay(HDC hdc, HRGN hrgnUpdate) override;
    void OnFirstFrame() override;
    // The install-folder edit paints itself: the host's back buffer stays off it.
    DWORD GetWndStyle(DWORD dwStyle) override { return dwStyle | WS_CLIPCHILDREN; }

private:
    void OnInitDialog();
    void AddTrayIcon();
    // The entry holds the report uploads until the window is on the screen
    // (or known to stay hidden); this lets them go.
    void ResumeReports();
    void OnClick(UINT elementId);
    void OnTimer(UINT_PTR timerId);
    void OnPathChecked(int code);
    void OnCommand(WPARAM wParam);
    bool OnOutcome(UINT message);
    bool OnQueryEndSession();
    void OnEndSession(bool bEnding);

    void StartInstall();
    bool CanStartInstall() const;
    void RefuseFolder(const std::wstring& folder, int code);
    void RunPathCheck();
    void ShowFailurePage(int kind);
    void ComeBackWithFailure(int textId);
    void SetProgress(int percent);
    void ConfirmClose();
    void ToggleSettings(bool bExpand);
    void BrowseInstallPath();
    void ShowOffer();
    void RestoreFromTray();
    void BringToFront();
    void AllowMessagesFromOtherRights();

    std::wstring ChosenInstallPath() const;
    KInstallOptions ChosenOptions() const;
    int ShownPercent() const;
    void ReportStep(int step) override;  // also the elevation's reports
    int ShowRetryDialog() override;
    void EndForElevation(torva::unique_process copy) override;

    int m_nCompanyID;
    int m_nTrynoID;
    int m_nFlag;
    CCmdLineParser m_cmdLine;
    KSingleInstance* m_pSingleInstance;  // lent by the entry; released first when the window goes
    KInstallTool::KInstallToolReport m_report;
    long long m_nStartMs = 0;

    Phase m_phase = Phase::Start;
    KMessageRunObserver m_observer;  // posts the run's events to this window
    KInstallRun m_run;

    std::wstring m_strDefaultInstallPath;
    KInstallOptions m_options;
    unsigned m_nFakeCounter = 0;
    unsigned m_nFinalCounter = 0;
    bool m_bSettingsExpanded = false;
    bool m_bBannerFlag = false;
    KTrayIcon m_tray;
    // An administrator's run has the notification icon; a shown window adds it
    // after its first frame (the shell takes tens of milliseconds to answer),
    // as it starts its worker then.
    bool m_bTrayWanted = false;
    bool m_bHiddenToTray = false;  // closed on the progress page; the tray icon brings it back
    KInstallPathEdit m_edit;
    int m_nPathCode = 0;  // the folder check's last answer for the edit's text
    // The command line's folder failed the check: the edit holds it now, and
    // what the user makes of it there is the folder.
    bool m_bCmdLinePathRefused = false;

    bool m_bShutdownBlocked = false;  // a shutdown waits for the running packets
    bool m_bFinished = false;
};
