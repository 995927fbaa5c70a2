// Start of the process to the first paint of its window, watched from
// outside on the screen the user sees: the installer front end (the real
// executable, against the local services) and a bare Win32 window painting one
// colour; then the whole run, start to product started, with the user
// agreeing as soon as the window shows. Each run is a fresh process.
//
// bench_startup_exe.exe SETUP_EXE PACKETS_DIR [runs]  (local services running)
// bench_startup_exe.exe --bare                         (the reference window)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "TestChannel.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "common/TestEnv.h"
#include "TestPorts.h"

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 476;
constexpr COLORREF kBareColour = RGB(18, 160, 90);
constexpr POINT kInstall = {340, 298};      // the install button of the start page
constexpr POINT kInstallSkin = {240, 290};  // a point of it that its label leaves blue
constexpr int kTryno = 12;
constexpr char kPacketBase[] = TORVA_PACKET_ORIGIN "/packets/";

LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        torva::unique_hgdiobj brush(::CreateSolidBrush(kBareColour));
        ::FillRect(ps.hdc, &ps.rcPaint, static_cast<HBRUSH>(brush.get()));
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_DESTROY)
        ::PostQuitMessage(0);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunBare() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &BareProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TorvaBareWindow";
    ::RegisterClassW(&wc);
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    ::CreateWindowExW(0, wc.lpszClassName, L"bare", WS_POPUP | WS_VISIBLE, x, y, kWidth, kHeight,
                      nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}

// Milliseconds from `start` until `painted` holds for the pixel at `point` of
// the process's main window; negative when it never did within 30 s.
template <typename Painted>
double WaitForPaint(DWORD pid, double start, POINT point, Painted painted, HWND* window) {
    while (testenv::PreciseMs() - start < 30000) {
        const HWND found = gui::FindVisibleWindow(pid, kWidth, kHeight);
        if (found && painted(gui::PixelAt(found, point.x, point.y))) {
            *window = found;
            return testenv::PreciseMs() - start;
        }
        ::Sleep(1);
    }
    return -1;
}

torva::unique_process Start(const std::wstring& exe, const std::wstring& arguments,
                            const std::wstring& folder, DWORD* pid) {
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return torva::unique_process();
    ::CloseHandle(info.hThread);
    *pid = info.dwProcessId;
    return torva::unique_process(info.hProcess);
}

void End(torva::unique_process& process) {
    if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT)
        ::TerminateProcess(process.get(), 1);
    if (process)
        ::WaitForSingleObject(process.get(), 10000);
    process.reset();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"--bare")
        return RunBare();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup_exe SETUP_EXE PACKETS_DIR [runs]\n");
        return 2;
    }
    const std::wstring setup = argv[1];
    const std::string packetsDir = torva::WideToAnsi(argv[2]);
    const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
    const char* services = std::getenv("TORVA_SERVICES_DIR");
    if (!services) {
        std::fprintf(stderr, "TORVA_SERVICES_DIR is not set\n");
        return 2;
    }
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring scratch = testenv::MakeScratchDir(L"bench-startup");

    std::vector<double> bare, skinned, whole;
    for (int i = 0; i < runs; ++i) {
        DWORD pid = 0;
        HWND window = nullptr;
        double start = testenv::PreciseMs();
        torva::unique_process process = Start(self, L"--bare", L"", &pid);
        const double barePaint = WaitForPaint(
            pid, start, POINT{kWidth / 2, kHeight / 2}, [](COLORREF c) { return c == kBareColour; },
            &window);
        End(process);

        // The front end of a fresh channel, named as users download it.
        const int companyId = 30000 + static_cast<int>(::GetCurrentProcessId() % 1000) * 10 + i;
        testchannel::RemoveProduct();
        const std::string served = "bench-" + std::to_string(companyId);
        const std::string config = testchannel::ServePackets(
            companyId, kTryno, packetsDir, std::string(services) + "/packets/" + served,
            std::string(kPacketBase) + served + "/", "%TEMP%\\torva-" + served);
        if (!testchannel::Publish(companyId, config)) {
            std::fprintf(stderr, "the configuration service did not take the configuration\n");
            return 1;
        }
        const std::wstring exe = scratch + L"\\TorvaPDF_Setup_" + std::to_wstring(companyId) +
                                 L"_" + std::to_wstring(kTryno) + L"_1.0.0.1.exe";
        ::CopyFileW(setup.c_str(), exe.c_str(), FALSE);
        start = testenv::PreciseMs();
        process = Start(exe, L"", scratch, &pid);
        // Painted: the install button shows its blue.
        const double firstPaint = WaitForPaint(
            pid, start, kInstallSkin,
            [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 120; }, &window);
        double productStarted = -1;
        if (firstPaint >= 0) {
            // The user agrees at once; the run ends with the product's own log.
            gui::ClickAt(window, kInstall.x, kInstall.y);
            const std::wstring log = testchannel::ProductFolder() + L"torvapdf_log.txt";
            while (testenv::PreciseMs() - start < 120000 && !testenv::FileExists(log)) ::Sleep(5);
            if (testenv::FileExists(log))
                productStarted = testenv::PreciseMs() - start;
        }
        // The front end ends by itself after the install; the next run starts
        // on a settled machine.
        ::WaitForSingleObject(process.get(), 30000);
        End(process);
        ::Sleep(1000);
        std::printf(
            "run %d: bare %.0f ms, installer first paint %.0f ms, product started %.0f ms\n", i + 1,
            barePaint, firstPaint, productStarted);
        std::fflush(stdout);
        if (barePaint >= 0 && firstPaint >= 0) {
            bare.push_back(barePaint);
            skinned.push_back(firstPaint);
        }
        if (productStarted >= 0)
            whole.push_back(productStarted);
    }
    testchannel::RemoveProduct();
    testenv::RemoveTree(scratch);

    const double bareMs = Median(bare);
    const double skinnedMs = Median(skinned);
    std::printf("process start to first paint, median of %zu runs:\n", skinned.size());
    std::printf("  bare Win32 window   %8.0f ms\n", bareMs);
    std::printf("  installer window    %8.0f ms\n", skinnedMs);
    std::printf("  ratio               %8.2f (target at most 1.50)\n",
                bareMs > 0 ? skinnedMs / bareMs : 0.0);
    std::printf(
        "process start to product started (user agrees at first paint), median of %zu "
        "runs: %.0f ms\n",
        whole.size(), Median(whole));
    return 0;
}
