#include "windows/KDetectorMainDlg.h"

#include <shlobj.h>

#include <algorithm>

#include "base/Clock.h"
#include "base/InstalledProduct.h"
#include "base/KSingleInstance.h"
#include "base/StringConv.h"
#include "install/InstallMessages.h"
#include "install/ProcessLauncher.h"
#include "report/ReportMgr.h"
#include "report/ReportSteps.h"
#include "skin/core/VxNotify.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"
#include "windows/CheckInstallPath.h"
#include "windows/ExitCodes.h"
#include "windows/IElevationShell.h"
#include "windows/KAgreementLinks.h"
#include "windows/KAskAgressMainDlg.h"
#include "windows/KFramePainter.h"
#include "windows/KLiteMsgBoxCommon.h"
#include "windows/KRetryUACDlg.h"
#include "windows/KWindowIcons.h"
#include "windows/MainWindowIds.h"
#include "windows/ShutdownBlock.h"
#include "windows/WindowMessages.h"

using namespace mainwnd;

namespace {

std::wstring Text(int id) {
    const wchar_t* text = VxString::Instance().GetString(id);
    return text ? text : L"";
}

KInstallRunSettings RunSettings(int companyId, int trynoId, int flag, bool bFastInstall) {
    KInstallRunSettings settings;
    settings.nCompanyID = companyId;
    settings.nTrynoID = trynoId;
    settings.nFlag = flag;
    settings.bFastInstall = bFastInstall;
    return settings;
}

// The shell announces its restart with this message; its notification icons are gone then.
UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace

UINT KDetectorMainDlg::BringToFrontMessage() {
    static const UINT message =
        ::RegisterWindowMessageW(L"installtool_front_{5A1C3E77-9B2D-4e61-8F04-2C6B9D1E7A35}");
    return message;
}

KDetectorMainDlg::KDetectorMainDlg(int companyId, int trynoId, int flag, const wchar_t* commandLine,
                                   KSingleInstance* singleInstance)
    : CVxDialogViewEx(kLayoutId),
      m_nCompanyID(companyId),
      m_nTrynoID(trynoId),
      m_nFlag(flag),
      m_cmdLine(commandLine),
      m_pSingleInstance(singleInstance),
      m_run(RunSettings(companyId, trynoId, flag, m_cmdLine.HasKey(L"fast_install")), m_observer) {
    m_report.FillIdentity(m_nCompanyID, m_nTrynoID);
    m_nStartMs = torva::NowMs();
    SetPaintOverlay(true);
}

KDetectorMainDlg::~KDetectorMainDlg() {
    FinishRun();
}

int KDetectorMainDlg::FinishRun() {
    if (m_bFinished)
        return exitcode::kOk;
    m_bFinished = true;
    // A second front end (the elevated copy among them) may start from here on.
    if (m_pSingleInstance)
        m_pSingleInstance->Release();
    // Leaving before the install: every wait of the run ends at once instead
    // of keeping a windowless process (and its install mutex) alive. An
    // elevated copy installs what this one downloads, so a hand-over lets the
    // download finish.
    if (!m_run.InstallBegun() && m_phase != Phase::HandedOver)
        m_run.Cancel();
    m_run.Finish();
    return exitcode::kOk;
}

void KDetectorMainDlg::ReportStep(int step) {
    const int elapsed =
        static_cast<int>(static_cast<unsigned>(torva::NowMs()) - static_cast<unsigned>(m_nStartMs));
    m_report.Report(step, 0, elapsed, 0);
}

// ---------------------------------------------------------------- start-up

void KDetectorMainDlg::OnInitDialog() {
    const HWND hwnd = GetHwnd();
    ReportStep(reportstep::kWindowShown);
    KWindowIcons::SetIcons(hwnd, true, true);
    ::SetWindowTextW(hwnd, Text(kStrInstallerName).c_str());
    for (UINT box : {kCheckAssociate, kCheckConverter, kCheckEbook}) SetElementCheck(box, true);
    SetElementAttribute(kFailureImage, "skin", "mainbg_banner0");
    m_bTrayWanted = GetElevationShell().IsAdministrator();
    m_observer.SetWindow(hwnd);
    AllowMessagesFromOtherRights();
    // A second start brings this window back.
    if (m_pSingleInstance)
        m_pSingleInstance->PublishWindow(hwnd);

    if (IsProductInstalled()) {
        SetShowOnModal(false);
        ResumeReports();
        AddTrayIcon();
        if (ShowMessageBox(Text(kStrAlreadyInstalled), Text(kStrProductName), L"打开",
                           Text(kStrExitInstall)) == KLiteMsgBox::kLeftButton)
            LaunchProduct();
        m_report.Report(reportstep::kFinal, 1, 0, 0);
        EndDialog(0);
        return;
    }

    // The run starts, and the held report uploads go, after the first frame
    // (OnFirstFrame): the worker's first moments and the uploads load
    // libraries and start threads, which would hold that frame back.
    m_strDefaultInstallPath = DefaultInstallFolder();
    // The default face at the window's scale, like the texts around it.
    m_edit.Create(hwnd,
                  VxFontPool::Instance().GetFont(0, VxDpiSettings::Instance().IsScalingEnabled()),
                  installpath::kMaxLength, m_strDefaultInstallPath);
    // The default folder is checked like any other.
    RunPathCheck();

    // Posted: the host gives the window its layout's size after this
    // message, which would undo the grown settings of a refused folder.
    if (m_cmdLine.HasKey(L"fast_install"))
        ::PostMessageW(hwnd, UM_START_INSTALL, 0, 0);
}

void KDetectorMainDlg::OnFirstFrame() {
    ResumeReports();
    m_run.Start();
    AddTrayIcon();
}

void KDetectorMainDlg::ResumeReports() {
    KInstallTool::ReportMgr::Instance().Resume();
}

void KDetectorMainDlg::AddTrayIcon() {
    if (m_bTrayWanted && !m_tray.IsAdded())
        m_tray.Add(GetHwnd());
}

// ---------------------------------------------------------------- install

std::wstring KDetectorMainDlg::ChosenInstallPath() const {
    const std::wstring* path = m_cmdLine.GetValue(L"install_path");
    return KInstallOptions::CanonicalFolder(
        path && !m_bCmdLinePathRefused ? *path : m_edit.GetText(MAX_PATH));
}

KInstallOptions KDetectorMainDlg::ChosenOptions() const {
    KInstallOptions options;
    options.nAssociate = m_cmdLine.GetNumber(L"associate", GetElementCheck(kCheckAssociate));
    options.nAssociateConverter =
        m_cmdLine.GetNumber(L"associateconverter", GetElementCheck(kCheckConverter));
    options.nAssociateEbook = m_cmdLine.GetNumber(L"associateebook", GetElementCheck(kCheckEbook));
    return options;
}

// Nothing can install once the failure page shows or the run is over: the
// progress page would wait at 95 % for good.
bool KDetectorMainDlg::CanStartInstall() const {
    return m_phase == Phase::Start && !m_run.HasEnded();
}

void KDetectorMainDlg::StartInstall() {
    if (!CanStartInstall())
        return;
    const bool bFastInstall = m_cmdLine.HasKey(L"fast_install");
    if (!bFastInstall)
        ReportStep(reportstep::kInstallClicked);
    // Every route checks the folder: the button, the offer dialog and the
    // elevated copy with the folder it was given.
    const std::wstring folder = ChosenInstallPath();
    const int code = CheckInstallPath(folder);
    if (code != installpath::kOk) {
        RefuseFolder(folder, code);
        return;
    }
    if (!GetElevationShell().IsAdministrator()) {
        if (bFastInstall) {
            // This is the copy that was to have the rights: another relaunch
            // would only start a chain of copies.
            ShowFailurePage(2);
            return;
        }
        ReportStep(reportstep::kElevating);
        ElevateAndRelaunch(m_cmdLine.GetCommandLine(), folder, ChosenOptions(), *this);
        return;
    }
    m_options = ChosenOptions();
    if (!m_run.BeginInstall(KInstallChoices{folder, m_options}))
        return;
    m_phase = Phase::Progress;

    for (UINT id : {kBannerText, kStartBanner, kStartPage, kFailurePage}) ShowElement(id, false);
    ShowElement(kProgressPage, true);
    ShowElement(kInstallText, true);
    // Keyboard and screen-reader users land on the progress, which reads its percentage.
    FocusElement(kPercentText);
    const HWND hwnd = GetHwnd();
    ::SetTimer(hwnd, kTimerFakeProgress, kFakeFastMs, nullptr);
    m_bBannerFlag = true;
    ::SetTimer(hwnd, kTimerBanner, kBannerMs, nullptr);
    // The first banner now: the start banner is gone, and the header would
    // otherwise stay blank for a whole banner period.
    OnTimer(kTimerBanner);
    ToggleSettings(false);
}

// The start page stays, with the settings open at the folder and its message.
void KDetectorMainDlg::RefuseFolder(const std::wstring& folder, int code) {
    if (m_cmdLine.HasKey(L"install_path") && !m_bCmdLinePathRefused) {
        m_bCmdLinePathRefused = true;
        m_edit.SetText(folder);
    }
    ToggleSettings(true);
    OnPathChecked(code);
}

int KDetectorMainDlg::ShowRetryDialog() {
    KRetryUACDlg retry;
    return static_cast<int>(retry.DoModal());
}

void KDetectorMainDlg::EndForElevation(torva::unique_process copy) {
    // The copy's own single-instance check must find the object gone: it is
    // let go now, not after this window and its worker are torn down.
    if (m_pSingleInstance)
        m_pSingleInstance->Release();
    m_phase = Phase::HandedOver;
    copy.reset();  // the copy runs on its own; only a silent run waits for it
    EndDialog(kEndHandedOver);
}

void KDetectorMainDlg::RunPathCheck() {
    ::PostMessageW(GetHwnd(), UM_PATH_CHECKED, CheckInstallPath(m_edit.GetText(MAX_PATH)), 0);
}

void KDetectorMainDlg::OnPathChecked(int code) {
    m_nPathCode = code;
    EnableElement(kInstallButton, code == installpath::kOk && GetElementCheck(kCheckConverter));
    for (int k = installpath::kUnusable; k <= installpath::kTooLong; ++k)
        ShowElement(kPathMessageBase + k, k == code);
}

// ---------------------------------------------------------------- pages

int KDetectorMainDlg::ShownPercent() const {
    return torva::LeadingInt(GetElementText(kPercentText));
}

void KDetectorMainDlg::SetProgress(int percent) {
    SetElementText(kPercentText, torva::DecimalText(percent) + L"%");
    const int x = percent * kBarWidth / 100;
    SetElementAttribute(kBarValue, "pos",
                        std::to_string(kBarLeft) + ",91," + std::to_string(kBarLeft + x) + ",94");
    ShowElement(kBarValue, true);
    if (x >= kMarkerMinX)
        SetElementAttribute(kBarMarker, "pos",
                            std::to_string(x - 26) + ",78," + std::to_string(x + 50) + ",106");
    ShowElement(kBarMarker, true);
    m_tray.SetState(traystate::kDownloading, percent);
}

void KDetectorMainDlg::ShowFailurePage(int kind) {
    m_phase = Phase::Failure;
    ::KillTimer(GetHwnd(), kTimerBanner);
    for (UINT id : {kStartPage, kProgressPage, kInstallText}) ShowElement(id, false);
    ShowElement(kFailurePage, true);
    ShowElement(kFailureImage, true);
    ShowElement(kLowerPanel, false);
    ShowElement(kBannerText, false);
    SetElementAttribute(kFailureImage, "skin", "mainbg_error_new");
    SetElementAttribute(kFailureImage, "pos", "0,0,-0,224");
    const int texts[] = {kStrNetworkDown, kStrFailureUnused, kStrInstallFailed};
    if (kind >= 0 && kind < 3) {
        SetElementText(kFailureText, Text(texts[kind]));
        ShowElement(kFailureText, true);
    }
    // Enter leaves; the focus, with the page's only button, follows the page.
    SetDefaultElement(kLeaveButton);
    FocusElement(kLeaveButton);
}

// A failure while the window is away (hidden behind the tray icon or
// minimised): the window comes back with its failure page, and a balloon says why.
void KDetectorMainDlg::ComeBackWithFailure(int textId) {
    if (!m_bHiddenToTray && !::IsIconic(GetHwnd()))
        return;
    RestoreFromTray();
    m_tray.ShowBalloon(Text(textId), Text(kStrProductName));
}

void KDetectorMainDlg::ToggleSettings(bool bExpand) {
    if (bExpand == m_bSettingsExpanded)
        return;
    m_bSettingsExpanded = bExpand;
    SetElementAttribute(kSettingsArrow, "skin", bExpand ? "expand_arrow_up" : "expand_arrow_down");
    const HWND hwnd = GetHwnd();
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    // The panel's height at the layout's scale, like every other measure of it.
    const int panel = VxDpiSettings::Instance().ScaleIfEnabled(kSettingsHeight);
    const int height = rc.bottom - rc.top + (bExpand ? panel : -panel);
    int top = rc.top;
    if (bExpand) {
        // Growing keeps the window's place unless its bottom would leave the
        // work area; then it moves up, never above the work area's top.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) &&
            top + height > monitor.rcWork.bottom)
            top = (std::max)(monitor.rcWork.top, monitor.rcWork.bottom - height);
    }
    ::SetWindowPos(hwnd, nullptr, rc.left, top, rc.right - rc.left, height,
                   SWP_NOZORDER | SWP_NOACTIVATE | (top == rc.top ? SWP_NOMOVE : 0));
}

void KDetectorMainDlg::OnDrawOverlay(HDC hdc, HRGN) {
    RECT rcClient;
    ::GetClientRect(GetHwnd(), &rcClient);
    KFramePainter::DrawFrame(hdc, rcClient);
}

// ---------------------------------------------------------------- user actions

void KDetectorMainDlg::ConfirmClose() {
    if (m_phase == Phase::HandedOver)
        return;
    if (m_phase == Phase::Progress) {
        // The install goes on behind the tray icon (added here at the latest:
        // it is the only way back to the window). Without an icon the shell
        // took, hiding would leave the user nothing to come back by: the
        // window goes to the taskbar instead.
        AddTrayIcon();
        if (!m_tray.IsAdded()) {
            ::ShowWindow(GetHwnd(), SW_MINIMIZE);
            return;
        }
        m_bHiddenToTray = true;
        ::ShowWindow(GetHwnd(), SW_HIDE);
        m_tray.ShowBalloon(Text(kStrInstalling), Text(kStrProductName));
        return;
    }
    if (m_phase == Phase::Failure) {
        EndDialog(0);
        return;
    }
    if (ShowMessageBox(Text(kStrConfirmLeave), Text(kStrProductName), Text(kStrOk),
                       Text(kStrCancel)) != KLiteMsgBox::kLeftButton)
        return;
    ReportStep(reportstep::kUserLeft);
    m_run.Cancel();  // every wait of the run ends now, not when the window is gone
    EndDialog(0);
}

void KDetectorMainDlg::BrowseInstallPath() {
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    PIDLIST_ABSOLUTE root = nullptr;
    ::SHGetSpecialFolderLocation(GetHwnd(), CSIDL_DRIVES, &root);
    const std::wstring title = Text(kStrChooseFolder);
    BROWSEINFOW info = {};
    info.hwndOwner = GetHwnd();
    info.pidlRoot = root;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    wchar_t folder[MAX_PATH] = {};
    if (chosen && ::SHGetPathFromIDListW(chosen, folder)) {
        std::wstring path = folder;
        if (path.empty() || path.back() != L'\\')
            path += L'\\';
        m_edit.SetText(path);
        RunPathCheck();
    }
    ::CoTaskMemFree(chosen);
    ::CoTaskMemFree(root);
    ::SetCurrentDirectoryW(previous);
}

void KDetectorMainDlg::ShowOffer() {
    KAskAgressMainDlg offer;
    const INT_PTR result = offer.DoModal();
    if (result == KAskAgressMainDlg::kAgree)
        StartInstall();
    else if (result == KAskAgressMainDlg::kGiveUp)
        EndDialog(0);
}

void KDetectorMainDlg::RestoreFromTray() {
    const HWND hwnd = GetHwnd();
    m_bHiddenToTray = false;
    ::ShowWindow(hwnd, ::IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(hwnd);
}

// A second start asked for this front end: the window comes back if it was
// away, and whatever of ours is in front (a question, the offer) comes forward.
void KDetectorMainDlg::BringToFront() {
    const HWND hwnd = GetHwnd();
    if (m_bHiddenToTray || ::IsIconic(hwnd))
        RestoreFromTray();
    CVxDialogViewImplEx* modal = CVxDialogViewImplEx::CurrentModal();
    const HWND front = modal && modal->GetHwnd() ? modal->GetHwnd() : hwnd;
    if (::IsWindowVisible(front)) {
        ::BringWindowToTop(front);
        ::SetForegroundWindow(front);
    }
}

// An elevated front end still hears a second start and the shell's restart
// from processes with fewer rights.
void KDetectorMainDlg::AllowMessagesFromOtherRights() {
    using FilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    const auto filter = reinterpret_cast<FilterFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")));
    if (!filter)
        return;
    constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
    filter(GetHwnd(), BringToFrontMessage(), kAllow, nullptr);
    filter(GetHwnd(), TaskbarCreatedMessage(), kAllow, nullptr);
}

void KDetectorMainDlg::OnClick(UINT elementId) {
    switch (elementId) {
        case kCloseButton:
            ConfirmClose();
            break;
        case kMinimizeButton:
            ::ShowWindow(GetHwnd(), SW_MINIMIZE);
            break;
        case kInstallButton:
            StartInstall();
            break;
        case kSettingsToggle:
            ToggleSettings(!m_bSettingsExpanded);
            break;
        case kDisagreeButton:
            ShowOffer();
            break;
        case kBrowseButton:
            BrowseInstallPath();
            break;
        case kAgreementLink:
            KAgreementLinks::OpenAgreementLink(KAgreementLinks::Link::Agreement);
            break;
        case kPrivacyLink:
            KAgreementLinks::OpenAgreementLink(KAgreementLinks::Link::Privacy);
            break;
        case kLeaveButton:
            EndDialog(0);
            break;
        case kCheckConverter:
            // The option and the folder check both hold the button.
            EnableElement(kInstallButton,
                          GetElementCheck(kCheckConverter) && m_nPathCode == installpath::kOk);
            break;
        default:
            break;
    }
}

void KDetectorMainDlg::OnTimer(UINT_PTR timerId) {
    const HWND hwnd = GetHwnd();
    switch (timerId) {
        case kTimerFakeProgress:
            ++m_nFakeCounter;
            if (static_cast<int>(m_nFakeCounter) >= ShownPercent())
                SetProgress(static_cast<int>(m_nFakeCounter));
            if (m_nFakeCounter >= kFakeStop)
                ::KillTimer(hwnd, kTimerFakeProgress);
            else if (m_nFakeCounter >= kFakeSlowFrom)
                ::SetTimer(hwnd, kTimerFakeProgress, kFakeSlowMs, nullptr);
            break;
        case kTimerFinalCreep:
            if (m_nFinalCounter > 100) {
                ::KillTimer(hwnd, kTimerFinalCreep);
            } else {
                SetProgress(static_cast<int>(m_nFinalCounter));
                ++m_nFinalCounter;
            }
            break;
        case kTimerBanner:
            ShowElement(kBannerA, m_bBannerFlag);
            if (!m_bBannerFlag)
                ShowElement(kBannerB, true);
            m_bBannerFlag = !m_bBannerFlag;
            break;
        default:
            break;
    }
}

bool KDetectorMainDlg::OnOutcome(UINT message) {
    const HWND hwnd = GetHwnd();
    ::KillTimer(hwnd, kTimerFinalCreep);
    switch (message) {
        case UM_PREPARE_FAILED:
            ShowFailurePage(0);
            m_tray.SetState(traystate::kDownloadFailed, 0);
            ComeBackWithFailure(kStrNetworkDown);
            break;
        case UM_INSTALL_SUCCEEDED:
            m_tray.SetState(traystate::kInstalled, 0);
            ::ShowWindow(hwnd, SW_HIDE);
            LaunchProduct();
            EndDialog(0);
            ReportStep(reportstep::kInstallSucceeded);
            break;
        case UM_INSTALL_FAILED:
            m_tray.SetState(traystate::kInstallFailed, 0);
            ShowFailurePage(2);
            ComeBackWithFailure(kStrInstallFailed);
            ReportStep(reportstep::kInstallFailed);
            break;
        default:
            return false;
    }
    // The packets ran: a shutdown held for them may go on.
    if (m_bShutdownBlocked) {
        m_bShutdownBlocked = false;
        shutdownblock::Destroy(hwnd);
    }
    return true;
}

// The session ends (log-off, shut-down): packets that run are never cut off,
// the shutdown waits with a reason the system shows; otherwise the run stops
// and the window goes.
bool KDetectorMainDlg::OnQueryEndSession() {
    if (m_run.IsInstalling()) {
        m_bShutdownBlocked = shutdownblock::Create(GetHwnd(), L"installing");
        return false;
    }
    return true;
}

void KDetectorMainDlg::OnEndSession(bool bEnding) {
    if (!bEnding || m_run.IsInstalling())
        return;
    // The process may be ended once this returns: the run is stopped and
    // waited for now, and the tray icon goes with the window.
    m_run.Cancel();
    m_run.Finish();
    m_tray.Remove();
    EndDialog(0);
}

void KDetectorMainDlg::OnCommand(WPARAM wParam) {
    if (LOWORD(wParam) == KInstallPathEdit::kControlId && HIWORD(wParam) == EN_CHANGE)
        RunPathCheck();
}

bool KDetectorMainDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return false;
        case WM_DESTROY:
            m_tray.Remove();
            if (m_pSingleInstance)
                m_pSingleInstance->PublishWindow(nullptr);
            return false;
        case WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            if (notify->hdr.code == VxNotifyCode::kRealWindowMoved) {
                m_edit.PlaceText();
                return false;
            }
            if (notify->hdr.code != VxNotifyCode::kCommand)
                return false;
            OnClick(notify->elementId);
            return true;
        }
        case WM_TIMER:
            OnTimer(wParam);
            return true;
        case WM_COMMAND:
            if (LOWORD(wParam) != KInstallPathEdit::kControlId)
                return false;
            OnCommand(wParam);
            return true;
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) != m_edit.GetHwnd())
                return false;
            result = m_edit.OnCtlColor(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_CLOSE:
            // Left to the host as the cancel command.
            ::SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            return true;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) != SC_CLOSE)
                return false;
            ConfirmClose();
            return true;
        case UM_PATH_CHECKED:
            OnPathChecked(static_cast<int>(wParam));
            return true;
        case UM_START_INSTALL:
            StartInstall();
            return true;
        case UM_DOWNLOAD_PROGRESS: {
            const unsigned percent = static_cast<unsigned>(wParam) * 95 / 100;
            if (percent > m_nFakeCounter)
                SetProgress(static_cast<int>(percent));
            return true;
        }
        case UM_DOWNLOAD_DONE:
            m_nFinalCounter = kDownloadDonePercent;
            SetProgress(kDownloadDonePercent);
            m_tray.SetState(traystate::kDownloaded, 0);
            ::SetTimer(hwnd, kTimerFinalCreep, kFinalCreepMs, nullptr);
            return true;
        case UM_PREPARE_FAILED:
        case UM_INSTALL_SUCCEEDED:
        case UM_INSTALL_FAILED:
            return OnOutcome(message);
        case WM_QUERYENDSESSION:
            result = OnQueryEndSession() ? TRUE : FALSE;
            return true;
        case WM_ENDSESSION:
            OnEndSession(wParam != FALSE);
            return true;
        case UM_TRAY_NOTIFY:
            if (wParam == KTrayIcon::kIconId &&
                (lParam == WM_LBUTTONDOWN || lParam == WM_RBUTTONDOWN))
                RestoreFromTray();
            return true;
        default:
            if (message == BringToFrontMessage()) {
                BringToFront();
                result = 1;
                return true;
            }
            if (message == TaskbarCreatedMessage()) {
                m_tray.Restore();
                return true;
            }
            return false;
    }
}
