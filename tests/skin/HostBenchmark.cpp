// Figures of the dialog host, printed from one run:
// - a full repaint of the layered 680 x 476 demo (about 60 elements): back
//   buffer cleared, every element painted (and, separately, presented with
//   UpdateLayeredWindow and the drop shadow);
// - the process's memory and GDI/USER handle counts after 1000 repaints and
//   after 100 open/close cycles of the dialog (Wine answers 0 for the handle
//   counts: its GetGuiResources is a stub).

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "HostTestSupport.h"

namespace {

struct Usage {
    SIZE_T privateBytes;
    SIZE_T workingSet;
    DWORD gdi;
    DWORD user;
};

Usage Measure() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(),
                           reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    return {counters.PrivateUsage, counters.WorkingSetSize,
            ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS),
            ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS)};
}

void Print(const char* label, const Usage& usage) {
    std::printf("%-34s private %7zu KiB  working set %7zu KiB  GDI %4lu  USER %4lu\n", label,
                usage.privateBytes / 1024, usage.workingSet / 1024, usage.gdi, usage.user);
}

void Report(const char* what, int elements, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times) total += t;
    const size_t n = times.size();
    std::printf("%s, 680 x 476 layered, %d elements, %zu runs:\n", what, elements, n);
    std::printf("  mean %.2f ms  median %.2f ms  p95 %.2f ms  max %.2f ms\n", total / n,
                times[n / 2], times[n * 95 / 100], times.back());
}

double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& frequency) {
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain() {
    hosttest::LoadTables();
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);

    hosttest::RecordingDialog dialog(hosttest::kLayeredLayout);
    HWND hwnd = dialog.Create(nullptr);
    if (!hwnd) {
        std::printf("the layered demo could not be created\n");
        return 1;
    }
    ::ShowWindow(hwnd, SW_SHOWNA);
    ::UpdateWindow(hwnd);
    // The tooltip and the shadow are made once the first frame is on the screen.
    for (int i = 0; i < 100 && dialog.FirstFrames() == 0; ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
    int elements = 0;
    for (const CVxDialog* section :
         {dialog.Layout().Header(), dialog.Layout().Body(), dialog.Layout().Footer()}) {
        if (section)
            elements += 1 + static_cast<int>(section->ChildCount());
    }
    const Usage start = Measure();
    Print("after the first paint", start);

    // Painting every element into the back buffer (WM_PRINT: the full-repaint
    // path without presenting), then the same with UpdateLayeredWindow and
    // the shadow, as WM_PAINT does.
    skintree::Canvas target(680, 476);
    constexpr int kRepaints = 1000;
    std::vector<double> times;
    times.reserve(kRepaints);
    for (int i = 0; i < kRepaints; ++i) {
        LARGE_INTEGER a, b;
        ::QueryPerformanceCounter(&a);
        ::SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(target.Dc()), PRF_CLIENT);
        ::QueryPerformanceCounter(&b);
        times.push_back(Ms(a, b, frequency));
    }
    Report("full repaint into the back buffer", elements, times);
    const Usage repainted = Measure();
    Print("after 1000 repaints", repainted);

    constexpr int kPresented = 100;
    times.clear();
    for (int i = 0; i < kPresented; ++i) {
        LARGE_INTEGER a, b;
        ::QueryPerformanceCounter(&a);
        dialog.RedrawAll();
        ::SendMessageW(hwnd, WM_PAINT, 0, 0);
        ::QueryPerformanceCounter(&b);
        times.push_back(Ms(a, b, frequency));
    }
    Report("full repaint, presented with the shadow", elements, times);
    Print("after the presented repaints", Measure());
    ::DestroyWindow(hwnd);

    // Open and close: layout load, window, back buffer, a full paint,
    // destruction. Not shown (so without the tooltip and the shadow, which
    // come with a first frame on the screen): hiding a shown window costs
    // Wine seconds of waiting without a window manager.
    Usage firstCycle{};
    constexpr int kCycles = 100;
    for (int i = 0; i < kCycles; ++i) {
        hosttest::RecordingDialog cycle(hosttest::kLayeredLayout);
        HWND window = cycle.Create(nullptr);
        ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(target.Dc()), PRF_CLIENT);
        ::DestroyWindow(window);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        if (i == 0) {
            firstCycle = Measure();
            Print("after the first open/close cycle", firstCycle);
        }
    }
    const Usage cycled = Measure();
    Print("after 100 open/close cycles", cycled);
    std::printf("growth after the first cycle: working set %+lld KiB, GDI %+ld, USER %+ld\n",
                (static_cast<long long>(cycled.workingSet) -
                 static_cast<long long>(firstCycle.workingSet)) /
                    1024,
                static_cast<long>(cycled.gdi) - static_cast<long>(firstCycle.gdi),
                static_cast<long>(cycled.user) - static_cast<long>(firstCycle.user));
    return 0;
}
