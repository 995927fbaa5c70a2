/*
 * Carries out an install with no visible window and returns the process's exit code. Run creates a
 * message-only window whose WindowProc hands each message from WM_USER up to OnRunEvent. It ends
 * at once when the product is already installed; otherwise it starts the run and StartInstall,
 * then pumps messages until m_bEnded is set. StartInstall checks the folder and either begins the
 * install or, without administrator rights, relaunches an elevated copy and hands over through
 * EndForElevation. Finish is reached by every return of Run and by the destructor; it winds the
 * run and the tray icon down and, if a copy was handed over, waits for it and takes its exit code.
 */
#include "windows/KSilentRun.h"

#include <utility>

#include "base/Clock.h"
#include "base/InstalledProduct.h"
#include "base/KSingleInstance.h"
#include "install/InstallMessages.h"
#include "install/ProcessLauncher.h"
#include "report/ReportMgr.h"
#include "report/ReportSteps.h"
#include "windows/CheckInstallPath.h"
#include "windows/ExitCodes.h"
#include "windows/IElevationShell.h"
#include "windows/MainWindowIds.h"

using namespace mainwnd;

namespace {

constexpr wchar_t kWindowClass[] = L"TorvaSilentRun";

KInstallRunSettings RunSettings(int companyId, int trynoId, bool bFastInstall) {
    KInstallRunSettings settings;
    settings.nCompanyID = companyId;
    settings.nTrynoID = trynoId;
    settings.bFastInstall = bFastInstall;
    return settings;
}

}  // namespace

// m_run's initializer reads m_cmdLine and m_observer, which are declared before it in the class
// and so are already built.
KSilentRun::KSilentRun(int companyId, int trynoId, const wchar_t* commandLine,
                       KSingleInstance* singleInstance)
    : m_cmdLine(commandLine),
      m_pSingleInstance(singleInstance),
      m_observer(nullptr, true),
      m_run(RunSettings(companyId, trynoId, m_cmdLine.HasKey(L"fast_install")), m_observer),
      m_nExitCode(exitcode::kPrepareFailed) {
    m_report.FillIdentity(companyId, trynoId);
    m_nStartMs = torva::NowMs();
}

KSilentRun::~KSilentRun() {
    Finish();
}

void KSilentRun::ReportStep(int step) {
    // Both times are cut to 32 unsigned bits before subtracting, so a wrap of the low bits still
    // gives the right span: a start of 4294967040 and a now of 256 give 512 ms.
    const int elapsed =
        static_cast<int>(static_cast<unsigned>(torva::NowMs()) - static_cast<unsigned>(m_nStartMs));
    m_report.Report(step, 0, elapsed, 0);
}

bool KSilentRun::CreateMessageWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &KSilentRun::WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    ::RegisterClassW(&wc);  // fails harmlessly when registered already
    m_hWnd.reset(::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, this));
    return static_cast<bool>(m_hWnd);
}

LRESULT CALLBACK KSilentRun::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object pointer is stored on WM_NCCREATE; messages that arrive before it find no pointer
    // and get default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<KSilentRun*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Every message from WM_USER up is consumed with 0, whether known or not; system messages keep
    // default handling.
    if (self && message >= WM_USER) {
        self->OnRunEvent(message, wParam);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

int KSilentRun::Run() {
    // The same steps as an interactive run reports, in the same order.
    ReportStep(reportstep::kWindowShown);
    if (!CreateMessageWindow())
        return Finish();
    m_observer.SetWindow(m_hWnd.get());
    KInstallTool::ReportMgr::Instance().Resume();

    if (IsProductInstalled()) {
        m_report.Report(reportstep::kFinal, 1, 0, 0);
        m_nExitCode = exitcode::kOk;
        return Finish();
    }
    m_run.Start();
    // Without administrator rights no icon is added, and m_tray's SetState calls only record the
    // state.
    if (GetElevationShell().IsAdministrator())
        m_tray.Add(m_hWnd.get());
    StartInstall();

    MSG msg;
    // m_bEnded is checked before each wait, so an End already reached in StartInstall skips the
    // loop; GetMessageW returning 0 on WM_QUIT or -1 on error also stops it.
    while (!m_bEnded && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return Finish();
}

void KSilentRun::StartInstall() {
    if (m_run.HasEnded())
        return;  // the preparation failed already; its event says so
    const bool bFastInstall = m_cmdLine.HasKey(L"fast_install");
    if (!bFastInstall)
        ReportStep(reportstep::kInstallClicked);
    const std::wstring* given = m_cmdLine.GetValue(L"install_path");
    const std::wstring folder =
        KInstallOptions::CanonicalFolder(given ? *given : DefaultInstallFolder());
    if (CheckInstallPath(folder) != installpath::kOk) {
        End(exitcode::kFolderRefused);
        return;
    }
    KInstallOptions options;
    options.nAssociate = m_cmdLine.GetNumber(L"associate", 1);
    options.nAssociateConverter = m_cmdLine.GetNumber(L"associateconverter", 1);
    options.nAssociateEbook = m_cmdLine.GetNumber(L"associateebook", 1);
    if (!GetElevationShell().IsAdministrator()) {
        // The copy that was to have the rights starts no chain of copies.
        if (bFastInstall) {
            End(exitcode::kElevationFailed);
            return;
        }
        ReportStep(reportstep::kElevating);
        if (!ElevateAndRelaunch(m_cmdLine.GetCommandLine(), folder, options, *this))
            End(exitcode::kElevationFailed);
        return;
    }
    m_run.BeginInstall(KInstallChoices{folder, options});
}

void KSilentRun::EndForElevation(torva::unique_process copy) {
    // The copy's own single-instance check must find the object gone.
    if (m_pSingleInstance)
        m_pSingleInstance->Release();
    m_bHandedOver = true;
    m_hElevatedCopy = std::move(copy);
    m_bEnded = true;  // the copy's exit code, once it ends, is this run's
}

void KSilentRun::End(int exitCode) {
    m_nExitCode = exitCode;
    m_bEnded = true;
}

void KSilentRun::OnRunEvent(UINT message, WPARAM wParam) {
    switch (message) {
        case UM_DOWNLOAD_PROGRESS:
            m_tray.SetState(
                traystate::kDownloading,
                static_cast<int>(wParam) * static_cast<int>(kDownloadDonePercent) / 100);
            break;
        case UM_DOWNLOAD_DONE:
            m_tray.SetState(traystate::kDownloaded, 0);
            break;
        case UM_PREPARE_FAILED:
            m_nExitCode = exitcode::kPrepareFailed;
            m_tray.SetState(traystate::kDownloadFailed, 0);
            break;
        case UM_INSTALL_SUCCEEDED:
            m_nExitCode = exitcode::kOk;
            m_tray.SetState(traystate::kInstalled, 0);
            LaunchProduct();
            ReportStep(reportstep::kInstallSucceeded);
            break;
        case UM_INSTALL_FAILED:
            m_nExitCode = exitcode::kInstallFailed;
            m_tray.SetState(traystate::kInstallFailed, 0);
            ReportStep(reportstep::kInstallFailed);
            break;
        // The result events only set the exit code; of the run's events, this is the only one that
        // stops the loop.
        case UM_SILENT_FINISHED:
            m_bEnded = true;
            break;
        default:
            break;
    }
}

int KSilentRun::Finish() {
    if (m_pSingleInstance)
        m_pSingleInstance->Release();
    // An elevated copy installs what this run downloads: its download goes on.
    if (!m_run.InstallBegun() && !m_bHandedOver)
        m_run.Cancel();
    m_run.Finish();
    m_tray.Remove();
    if (m_hElevatedCopy) {
        // The copy installs; its outcome is this run's.
        DWORD code = exitcode::kElevationFailed;
        // A failed wait or a failed GetExitCodeProcess gives kElevationFailed; INFINITE keeps
        // Finish here until the copy ends.
        if (::WaitForSingleObject(m_hElevatedCopy.get(), INFINITE) != WAIT_OBJECT_0 ||
            !::GetExitCodeProcess(m_hElevatedCopy.get(), &code))
            code = exitcode::kElevationFailed;
        m_nExitCode = static_cast<int>(code);
        // Reset so that a later Finish, such as the destructor's, does not wait again.
        m_hElevatedCopy.reset();
    }
    return m_nExitCode;
}
