/*
 * Drives a window from outside as a user would, running xdotool and ImageMagick import on the
 * Linux host through testenv::RunLinux and reading the screen back through GDI. Every input call
 * waits afterwards for the target process to go idle (WaitUntilIdle). Windows are found by
 * enumerating top-level windows and keeping those of the process that are visible and big enough,
 * optionally of an exact client size. WaitForWindow chains finding with WaitForPaint, so callers
 * get a window that already shows its first frame. Pixel readers convert client points to screen
 * points, so they see only what is on the screen.
 */
#include "GuiDriver.h"

#include <cstdlib>
#include <vector>

#include "base/UniqueAny.h"
#include "common/TestEnv.h"

namespace gui {
namespace {

// Host paths, run by RunLinux outside Wine, not Windows executables.
constexpr char kXdotool[] = "/usr/bin/xdotool";
constexpr char kImport[] = "/usr/bin/import";

// Passed through EnumWindows' LPARAM; zero width or height matches any size, and found stays null
// when nothing matches.
struct FindState {
    DWORD pid;
    int width;
    int height;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first window in EnumWindows order that passes
// every filter wins.
BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<FindState*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != state->pid || !::IsWindowVisible(hwnd))
        return TRUE;
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    if (rc.right < 50 || rc.bottom < 50)
        return TRUE;  // tooltips, shadows are not windows here
    // Example: width 680 and height 0 accept any window whose client is 680 wide, whatever its
    // height (at least 50).
    if ((state->width && rc.right != state->width) || (state->height && rc.bottom != state->height))
        return TRUE;
    state->found = hwnd;
    return FALSE;
}

POINT ToScreen(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

}  // namespace

bool WaitUntilIdle(DWORD pid, DWORD timeoutMs) {
    // Pid 0 or this process has nothing to wait on, so the call succeeds at once.
    if (!pid || pid == ::GetCurrentProcessId())
        return true;
    const torva::unique_process process(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
    // A process that has ended takes no more input.
    if (!process || ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
        return true;
    // WaitForInputIdle returns 0 on success; a timeout or failure gives false.
    return ::WaitForInputIdle(process.get(), testenv::ScaledMs(timeoutMs)) == 0;
}

bool ClickAt(HWND hwnd, int x, int y) {
    const POINT pt = ToScreen(hwnd, x, y);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    // Without --sync, which waits forever when the pointer is already there.
    bool ok =
        testenv::RunLinux({kXdotool, "mousemove", std::to_string(pt.x), std::to_string(pt.y)});
    // The press goes where the window system has the pointer: at the point
    // once the move has reached it.
    ok = WaitFor(
             [&] {
                 POINT now{};
                 return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
             },
             5000) &&
         ok;
    ok = testenv::RunLinux({kXdotool, "click", "1"}) && ok;
    WaitUntilIdle(pid);
    return ok;
}

bool TypeText(const std::string& text, DWORD pid) {
    // 20 ms between keystrokes.
    const bool ok = testenv::RunLinux({kXdotool, "type", "--delay", "20", text});
    WaitUntilIdle(pid);
    return ok;
}

bool PressKeys(const std::string& keys, DWORD pid) {
    const bool ok = testenv::RunLinux({kXdotool, "key", keys});
    WaitUntilIdle(pid);
    return ok;
}

HWND FindVisibleWindow(DWORD pid, int width, int height) {
    FindState state{pid, width, height, nullptr};
    ::EnumWindows(&FindWindowOfProcess, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

bool WaitForPaint(HWND hwnd, DWORD timeoutMs) {
    return WaitFor(
        [&] {
            RECT rc;
            if (!::IsWindow(hwnd) || !::GetClientRect(hwnd, &rc))
                return false;
            // The part of the client area on the screen (a window at 200 %
            // may be larger than the display).
            const POINT origin = ToScreen(hwnd, 0, 0);
            const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                              ::GetSystemMetrics(SM_CYSCREEN)};
            RECT shown{origin.x, origin.y, origin.x + rc.right, origin.y + rc.bottom};
            // A visible part smaller than 8 pixels either way counts as not painted yet.
            if (!::IntersectRect(&shown, &shown, &screen) || shown.right - shown.left < 8 ||
                shown.bottom - shown.top < 8)
                return false;
            // A grid of points over it: at most a tenth black.
            constexpr int kSteps = 12;
            const int width = shown.right - shown.left;
            const int height = shown.bottom - shown.top;
            int black = 0;
            HDC dc = ::GetDC(nullptr);
            // Samples the centre of each of 12 x 12 cells: for a width of 240, x runs from left +
            // 10 to left + 230. With 144 samples, up to 14 black ones pass (140 <= 144) and 15
            // fail. CLR_INVALID counts as black.
            for (int i = 0; i < kSteps; ++i) {
                for (int j = 0; j < kSteps; ++j) {
                    const COLORREF c =
                        ::GetPixel(dc, shown.left + width * (2 * i + 1) / (2 * kSteps),
                                   shown.top + height * (2 * j + 1) / (2 * kSteps));
                    if (c == RGB(0, 0, 0) || c == CLR_INVALID)
                        ++black;
                }
            }
            ::ReleaseDC(nullptr, dc);
            return black * 10 <= kSteps * kSteps;
        },
        timeoutMs);
}

// Row by row, one GetPixel per pixel, width * height entries; an empty rectangle gives an empty
// vector.
std::vector<COLORREF> Snapshot(HWND hwnd, const RECT& rcClient) {
    std::vector<COLORREF> pixels;
    const POINT origin = ToScreen(hwnd, rcClient.left, rcClient.top);
    HDC dc = ::GetDC(nullptr);
    for (int y = 0; y < rcClient.bottom - rcClient.top; ++y)
        for (int x = 0; x < rcClient.right - rcClient.left; ++x)
            pixels.push_back(::GetPixel(dc, origin.x + x, origin.y + y));
    ::ReleaseDC(nullptr, dc);
    return pixels;
}

// The WaitFor result is not used: found is checked instead, and a window not painted within 10000
// ms (scaled) gives nullptr as well.
HWND WaitForWindow(DWORD pid, int width, int height, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindVisibleWindow(pid, width, height)) != nullptr; }, timeoutMs);
    // The first frame, before anyone looks at it or clicks into it.
    if (found && !WaitForPaint(found, 10000))
        return nullptr;
    return found;
}

bool AnyVisibleWindow(DWORD pid) {
    return FindVisibleWindow(pid, 0, 0) != nullptr;
}

namespace {
struct TopLevelSearch {
    DWORD pid;
    int count;
};

// A named callback: the i686 target's window enumeration takes a stdcall
// function, which a lambda does not convert to.
BOOL CALLBACK CountOwnedWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->pid)
        ++search->count;
    return TRUE;
}
}  // namespace

// No visibility or size filter here, unlike FindVisibleWindow.
int CountTopLevelWindows(DWORD pid) {
    TopLevelSearch search = {pid, 0};
    ::EnumWindows(CountOwnedWindow, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

bool Screenshot(HWND hwnd, const std::string& name) {
    const std::string dir = std::string(TORVA_BINARY_DIR) + "/artifacts/windows";
    ::CreateDirectoryW(testenv::ToWinePath(std::string(TORVA_BINARY_DIR) + "/artifacts").c_str(),
                       nullptr);
    ::CreateDirectoryW(testenv::ToWinePath(dir).c_str(), nullptr);
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    // import's crop geometry WxH+X+Y from the window rectangle, frame included, e.g.
    // "680x476+100+100". It holds only digits, x and +, so narrowing each character keeps it.
    const std::wstring geometry = std::to_wstring(rc.right - rc.left) + L"x" +
                                  std::to_wstring(rc.bottom - rc.top) + L"+" +
                                  std::to_wstring(rc.left) + L"+" + std::to_wstring(rc.top);
    const std::string file = dir + "/" + name + ".png";
    return testenv::RunLinux({kImport, "-window", "root", "-crop",
                              std::string(geometry.begin(), geometry.end()), "+repage", file});
}

int CountInk(HWND hwnd, const RECT& rcClient, COLORREF background, int tolerance) {
    const POINT origin = ToScreen(hwnd, rcClient.left, rcClient.top);
    const int width = rcClient.right - rcClient.left;
    const int height = rcClient.bottom - rcClient.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    int ink = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(memory, x, y);
            // Any channel off by more than tolerance makes ink: against white at 40, (210,210,210)
            // counts and (220,220,220) does not.
            if (std::abs(GetRValue(c) - GetRValue(background)) > tolerance ||
                std::abs(GetGValue(c) - GetGValue(background)) > tolerance ||
                std::abs(GetBValue(c) - GetBValue(background)) > tolerance)
                ++ink;
        }
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return ink;
}

// Example: a 10 x 10 rectangle with 30 pixels off the colour gives 70.
int CountColour(HWND hwnd, const RECT& rcClient, COLORREF colour, int tolerance) {
    const int width = rcClient.right - rcClient.left;
    const int height = rcClient.bottom - rcClient.top;
    // Every pixel off the colour is ink against it.
    return width * height - CountInk(hwnd, rcClient, colour, tolerance);
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
    const POINT pt = ToScreen(hwnd, x, y);
    HDC screen = ::GetDC(nullptr);
    // GetPixel returns CLR_INVALID for a point it cannot read, and that value is passed on
    // unchanged.
    const COLORREF c = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

}  // namespace gui
