#include "windows/KDetectorMainDlg.h"

#include "core/KAppModule.h"
#include "core/KSingleInstance.h"

namespace {
constexpr wchar_t kWindowClass[] = L"TorvaSetupMainWindow";
constexpr int kWidth = 640;
constexpr int kHeight = 420;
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
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return m_nResult;
}

void KDetectorMainDlg::OnDestroy() {
    // A second front end may start as soon as this window is gone.
    if (m_pSingleInstance) m_pSingleInstance->Release();
    m_hWnd = nullptr;
    m_bEnded = true;
}

LRESULT CALLBACK KDetectorMainDlg::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<KDetectorMainDlg*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_DESTROY && self) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->OnDestroy();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
