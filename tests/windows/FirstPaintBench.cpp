// Start of the process to the first paint of the main installer window,
// against a bare Win32 window, under the same conditions (each run a fresh
// process). Run under wine: bench_first_paint.exe [runs]. It starts itself
// with --bare or --skinned and reads the child's figure from its exit code.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DeploySettings.h"
#include "resource.h"
#include "skin/VxSkinResources.h"
#include "windows/KDetectorMainDlg.h"

namespace {

// Milliseconds since this process was created.
DWORD SinceProcessStart() {
    FILETIME created, exited, kernel, user, now;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = created.dwLowDateTime;
    a.HighPart = created.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return static_cast<DWORD>((b.QuadPart - a.QuadPart) / 10000);
}

DWORD g_dwFirstPaint = 0;

LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::FillRect(ps.hdc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::EndPaint(hwnd, &ps);
        if (!g_dwFirstPaint) {
            g_dwFirstPaint = SinceProcessStart();
            ::PostQuitMessage(0);
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunBare() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &BareProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TorvaBareWindow";
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"bare", WS_POPUP | WS_VISIBLE, 100, 100,
                                  680, 476, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    ::DestroyWindow(hwnd);
    return static_cast<int>(g_dwFirstPaint);
}

// The main window, ending at its first presentation.
class FirstPaintWindow : public KDetectorMainDlg {
public:
    FirstPaintWindow() : KDetectorMainDlg(240, 12, 0, L"", nullptr) {}

protected:
    void OnBeforePresent(HDC hdc) override {
        KDetectorMainDlg::OnBeforePresent(hdc);
        if (!g_dwFirstPaint) {
            g_dwFirstPaint = SinceProcessStart();
            EndDialog(0);
        }
    }
};

int RunSkinned() {
    // Nothing listens there: the worker and the reports end at once and leave
    // the local services alone.
    for (deploy::Text text :
         {deploy::Text::ConfigUrl0, deploy::Text::ConfigUrl1, deploy::Text::ReportUrl})
        deploy::OverrideTextForTest(text, L"http://127.0.0.1:9/");
    // What the entry does before the window: the skin resources and the font.
    const HINSTANCE self = ::GetModuleHandleW(nullptr);
    VxSkin::LoadSkins(self, IDR_SKINS_XML);
    VxSkin::LoadStyles(self, IDR_STYLES_XML);
    VxSkin::LoadStringTable(self, IDR_STRINGS_XML);
    VxSkin::SetDefaultFont(VxSkin::GetString(0), -12);
    {
        FirstPaintWindow window;
        window.DoModal();
    }
    return static_cast<int>(g_dwFirstPaint);
}

DWORD RunChild(const wchar_t* mode) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + mode;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info))
        return 0;
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hProcess);
    ::CloseHandle(info.hThread);
    return code;
}

double Median(std::vector<DWORD> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--bare")
        return RunBare();
    if (argc > 1 && std::wstring(argv[1]) == L"--skinned")
        return RunSkinned();
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    std::vector<DWORD> bare, skinned;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(RunChild(L"--bare"));
        skinned.push_back(RunChild(L"--skinned"));
    }
    const double bareMs = Median(bare);
    const double skinnedMs = Median(skinned);
    std::printf("start to first paint, median of %d runs:\n", runs);
    std::printf("  bare Win32 window   %8.0f ms\n", bareMs);
    std::printf("  main installer      %8.0f ms\n", skinnedMs);
    std::printf("  ratio               %8.2f (target at most 1.50)\n",
                bareMs > 0 ? skinnedMs / bareMs : 0.0);
    return 0;
}
