#include "windows/KDetectorMainDlg.h"

#include <cstdio>

#include "base/Clock.h"
#include "install/InstallMessages.h"
#include "install/InstallWorker.h"
#include "base/KAppModule.h"
#include "base/KSingleInstance.h"
#include "install/ProcessLauncher.h"
#include "base/RunIdentity.h"
#include "base/StringConv.h"

namespace {
constexpr wchar_t kWindowClass[] = L"TorvaSetupMainWindow";
constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr int kInstallButtonId = 100;
constexpr wchar_t kDefaultInstallFolder[] = L"C:\\Program Files\\TorvaPDF";

// Window step reports.
constexpr int kReportWindowReady = 6;
constexpr int kReportUserInstall = 7;
constexpr int kReportInstallSucceeded = 71;
constexpr int kReportInstallFailed = 72;
}  // namespace

KDetectorMainDlg::KDetectorMainDlg(int companyId, int trynoId, int flag, const wchar_t* commandLine,
                                   KSingleInstance* singleInstance)
    : m_nCompanyID(companyId),
      m_nTrynoID(trynoId),
      m_nFlag(flag),
      m_strCommandLine(commandLine ? commandLine : L""),
      m_pSingleInstance(singleInstance) {}

KDetectorMainDlg::~KDetectorMainDlg() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

INT_PTR KDetectorMainDlg::DoModal() {
    const HINSTANCE instance = KAppModule::Instance().Handle();
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &KDetectorMainDlg::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(200));
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);  // a second registration of the same class is harmless

    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    m_hWnd = ::CreateWindowExW(0, kWindowClass, L"TorvaPDF", WS_OVERLAPPEDWINDOW, x, y, kWidth,
                               kHeight, nullptr, nullptr, instance, this);
    if (!m_hWnd) {
        OnDestroy();
        return -1;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::UpdateWindow(m_hWnd);

    MSG message;
    while (!m_bEnded && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(m_hWnd, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return m_nResult;
}

int KDetectorMainDlg::ElapsedMs() const {
    return static_cast<int>(static_cast<unsigned>(torva::NowMs()) - static_cast<unsigned>(m_nCreatedMs));
}

void KDetectorMainDlg::SetStatus(const wchar_t* text) { ::SetWindowTextW(m_hStatus, text); }

void KDetectorMainDlg::OnCreate() {
    m_nCreatedMs = torva::NowMs();
    const HINSTANCE instance = KAppModule::Instance().Handle();
    m_hStatus = ::CreateWindowExW(0, L"STATIC", L"Preparing the installation...",
                                  WS_CHILD | WS_VISIBLE | SS_CENTER, 20, 140, kWidth - 60, 40, m_hWnd,
                                  nullptr, instance, nullptr);
    m_hInstallButton = ::CreateWindowExW(
        0, L"BUTTON", L"Install", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON,
        (kWidth - 160) / 2 - 10, 220, 160, 44, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInstallButtonId)), instance, nullptr);

    const auto args = torva::ParseStartupArgs(m_strCommandLine.c_str());
    m_bFastInstall = args && args->count(L"fast_install");

    m_report.FillIdentity(m_nCompanyID, m_nTrynoID);
    m_report.Report(kReportWindowReady, 0, ElapsedMs(), 0);

    m_hQuitEvent.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    m_hStartEvent.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    m_pWorkerState = std::make_unique<KInstallWorkerState>();
    KInstallWorkerState& state = *m_pWorkerState;
    state.hWnd = m_hWnd;
    state.nCompanyID = m_nCompanyID;
    state.nTrynoID = m_nTrynoID;
    state.nFlag = m_nFlag;
    state.hQuitEvent = m_hQuitEvent.get();
    state.hStartEvent = m_hStartEvent.get();
    state.bFastInstall = m_bFastInstall;
    state.bSilent = torva::IsSilent();
    m_hWorker.reset(::CreateThread(nullptr, 0, &InstallWorkerThreadProc, &state, 0, nullptr));

    // The elevated copy starts the install at once; the worker waits for the
    // first front end's preparation before it uses the start event.
    if (m_bFastInstall) StartInstall();
}

void KDetectorMainDlg::StartInstall() {
    if (!m_pWorkerState) return;
    if (!m_bFastInstall) m_report.Report(kReportUserInstall, 0, ElapsedMs(), 0);
    KInstallWorkerState& state = *m_pWorkerState;
    const auto args = torva::ParseStartupArgs(m_strCommandLine.c_str());
    auto find = [&](const wchar_t* key) -> const std::wstring* {
        if (!args) return nullptr;
        auto it = args->find(key);
        return it == args->end() ? nullptr : &it->second;
    };
    // An option key given on the command line overrides its default of 1.
    auto option = [&](const wchar_t* key) {
        const std::wstring* value = find(key);
        return value && !value->empty() && torva::LeadingInt(*value) == 0 ? 0 : 1;
    };
    const std::wstring* path = find(L"install_path");
    state.strInstallPath = path && !path->empty() ? *path : std::wstring(kDefaultInstallFolder);
    state.nAssociate = option(L"associate");
    state.nAssociateConverter = option(L"associateconverter");
    state.nAssociateEbook = option(L"associateebook");
    wchar_t params[128];
    std::swprintf(params, 128, L"/associate:%d /associateconverter:%d /associateebook:%d",
                  state.nAssociate, state.nAssociateConverter, state.nAssociateEbook);
    state.strInstallParams = params;
    ::EnableWindow(m_hInstallButton, FALSE);
    SetStatus(L"Installing TorvaPDF...");
    ::SetEvent(m_hStartEvent.get());
}

void KDetectorMainDlg::OnDestroy() {
    // A second front end may start as soon as this window is gone.
    if (m_pSingleInstance) m_pSingleInstance->Release();
    if (m_hWorker) {
        ::SetEvent(m_hQuitEvent.get());
        ::WaitForSingleObject(m_hWorker.get(), INFINITE);
        m_hWorker.reset();
    }
    m_hWnd = nullptr;
    m_bEnded = true;
}

LRESULT KDetectorMainDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case UM_DOWNLOAD_PROGRESS: {
            wchar_t text[64];
            std::swprintf(text, 64, L"Downloading... %u%%", static_cast<unsigned>(wParam));
            SetStatus(text);
            return 0;
        }
        case UM_DOWNLOAD_DONE:
            SetStatus(L"Ready to install.");
            ::EnableWindow(m_hInstallButton, TRUE);
            ::SetFocus(m_hInstallButton);
            return 0;
        case UM_PREPARE_FAILED:
            SetStatus(L"The network is not available. Please check your connection and try again.");
            return 0;
        case UM_INSTALL_SUCCEEDED:
            m_report.Report(kReportInstallSucceeded, 0, ElapsedMs(), 0);
            ::ShowWindow(m_hWnd, SW_HIDE);
            LaunchProduct();
            ::DestroyWindow(m_hWnd);
            return 0;
        case UM_INSTALL_FAILED:
            m_report.Report(kReportInstallFailed, 0, ElapsedMs(), 0);
            SetStatus(L"The installation failed.");
            return 0;
        case UM_SILENT_FINISHED:
            ::DestroyWindow(m_hWnd);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kInstallButtonId && HIWORD(wParam) == BN_CLICKED) StartInstall();
            return 0;
        default:
            return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK KDetectorMainDlg::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<KDetectorMainDlg*>(create->lpCreateParams);
        self->m_hWnd = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<KDetectorMainDlg*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_CREATE) {
        self->OnCreate();
        return 0;
    }
    if (message == WM_DESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->OnDestroy();
        return 0;
    }
    return self->HandleMessage(message, wParam, lParam);
}
