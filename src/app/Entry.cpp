#include "app/Entry.h"

#include <commctrl.h>

#include "resource.h"
#include "base/Firewall.h"
#include "base/KAppModule.h"
#include "base/KSingleInstance.h"
#include "base/ModulePath.h"
#include "base/RunIdentity.h"
#include "base/SystemLibrary.h"
#include "base/KDumpMgr.h"
#include "report/KInstallToolReport.h"
#include "report/ReportMgr.h"
#include "report/ReportSteps.h"
#include "skin/VxSkinResources.h"
#include "windows/ExitCodes.h"
#include "windows/KDetectorMainDlg.h"
#include "windows/KSilentRun.h"

namespace {

constexpr int kDefaultFontHeight = -12;
constexpr UINT kDefaultFontStringId = 0;

// comctl32 is bound to version 6 by the manifest and loaded from the system only.
void InitCommonControlsBars() {
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static torva::unique_hmodule comctl = torva::LoadSystemLibrary(L"comctl32.dll");
    if (auto init = torva::GetProc<InitFn>(comctl.get(), "InitCommonControlsEx")) {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        init(&controls);
    }
}

// A copy started elevated by a front end that is still letting go of the
// object waits for it this long before it counts as a second start.
constexpr DWORD kHandOverWaitMs = 5000;
constexpr DWORD kHandOverPollMs = 100;
// How long a second start waits for the first front end to come forward.
constexpr UINT kBringToFrontWaitMs = 3000;

bool AcquireOrWaitForHandOver(KSingleInstance& singleInstance, bool bFastInstall) {
    if (singleInstance.Acquire() != KSingleInstance::Result::Exists)
        return true;
    if (!bFastInstall)
        return false;
    for (DWORD waited = 0; waited < kHandOverWaitMs; waited += kHandOverPollMs) {
        ::Sleep(kHandOverPollMs);
        if (singleInstance.Acquire() != KSingleInstance::Result::Exists)
            return true;
    }
    return false;
}

// The user started the installer again: the running front end's window comes
// back (from the tray, if hidden) so that the start is never answered by nothing.
void BringOtherFrontEndForward(const KSingleInstance& singleInstance) {
    const HWND other = singleInstance.PublishedWindow();
    if (!other || !::IsWindow(other))
        return;
    DWORD otherPid = 0;
    ::GetWindowThreadProcessId(other, &otherPid);
    // This process was started by the user and may hand the foreground on.
    ::AllowSetForegroundWindow(otherPid);
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(other, KDetectorMainDlg::BringToFrontMessage(), 0, 0, SMTO_ABORTIFHUNG,
                          kBringToFrontWaitMs, &answer);
}

int RunInstaller(HINSTANCE instance, const wchar_t* commandLine, KSingleInstance& singleInstance,
                 KFirewallPermission& firewall) {
    torva::ResolveRunIdentity(commandLine);
    const torva::RunIdentity& identity = torva::GetRunIdentity();

    // A second front end ends without a window, report or message of its own.
    const auto args = torva::ParseStartupArgs(commandLine);
    if (!AcquireOrWaitForHandOver(singleInstance, args && args->count(L"fast_install"))) {
        if (!identity.bSilent)
            BringOtherFrontEndForward(singleInstance);
        return identity.bSilent ? exitcode::kAnotherFrontEnd : exitcode::kOk;
    }

    {
        KInstallTool::KInstallToolReport startReport;
        startReport.FillIdentity(identity.nCompanyID, identity.nTrynoID);
        startReport.Report(reportstep::kStart, 0, 0, 0);
    }

    // The firewall permission precedes the first transfer, which is the run's
    // worker's; made there, it does not hold back the first frame.
    auto authorize = [&firewall] { firewall.Authorize(); };

    if (identity.bSilent) {
        // No window: the texts of the tray icon are all a silent run shows.
        VxSkin::LoadStringTable(instance, IDR_STRINGS_XML);
        KSilentRun silent(identity.nCompanyID, identity.nTrynoID, commandLine, &singleInstance);
        silent.SetWorkerPreparation(authorize);
        return silent.Run();
    }

    VxSkin::LoadSkins(instance, IDR_SKINS_XML);
    VxSkin::WarmUpImageCodecs();
    VxSkin::LoadStyles(instance, IDR_STYLES_XML);
    VxSkin::LoadStringTable(instance, IDR_STRINGS_XML);
    VxSkin::SetDefaultFont(VxSkin::GetString(kDefaultFontStringId), kDefaultFontHeight);

    KDetectorMainDlg window(identity.nCompanyID, identity.nTrynoID, 0, commandLine,
                            &singleInstance);
    window.SetWorkerPreparation(authorize);
    window.DoModal();
    return window.FinishRun();
}

}  // namespace

int RunFrontEnd(HINSTANCE instance, const wchar_t* commandLine, int /*showCommand*/) {
    // Before anything can load a library: never from the folder of a downloaded file.
    torva::HardenDllSearchPath();

    // The transfer library sets itself up at the first transfer (net/CurlGlobal),
    // and the uploads wait until the main window is on the screen (it resumes
    // them): neither holds back the first frame.
    KInstallTool::ReportMgr::Instance().Hold();
    KAppModule::Instance().Init(instance);
    ::DefWindowProcW(nullptr, 0, 0, 0);
    InitCommonControlsBars();
    KDumpMgr::Instance().InstallFilter();

    KFirewallPermission firewall(torva::GetOwnExePath());
    KSingleInstance singleInstance;
    const int exitCode = RunInstaller(instance, commandLine, singleInstance, firewall);
    singleInstance.Release();

    // Only an entry this run made goes; the worker that made it has ended.
    firewall.Revoke();
    KAppModule::Instance().Term();
    // Exit waits for every report upload still in flight.
    KInstallTool::ReportMgr::Instance().Clear();
    return exitCode;
}
