#pragma once
// Playing the user of a window under Wine's X11 driver: xdotool moves the
// pointer and clicks at screen positions, ImageMagick's import keeps
// screenshots, and the screen's pixels are read back through GDI.

#include <windows.h>

#include <string>

namespace gui {

// Clicks the left button at a point of `hwnd`'s client area.
bool ClickAt(HWND hwnd, int x, int y);
// Types ASCII text into the focused control; `keys` is an xdotool key list.
bool TypeText(const std::string& text);
bool PressKeys(const std::string& keys);

// The first visible top-level window of `pid` whose client size is
// `width` x `height` (0 for any): now, or waiting up to `timeoutMs`.
HWND FindVisibleWindow(DWORD pid, int width, int height);
HWND WaitForWindow(DWORD pid, int width, int height, DWORD timeoutMs);
// Polls `condition` every 100 ms up to `timeoutMs`.
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(100);
    }
}
bool AnyVisibleWindow(DWORD pid);

// Screenshot of the window's screen rectangle into <build>/artifacts/windows/<name>.png.
bool Screenshot(HWND hwnd, const std::string& name);
// Pixels of a client rectangle of `hwnd` that differ from `background` by
// more than `tolerance` in any channel, read from the screen.
int CountInk(HWND hwnd, const RECT& rcClient, COLORREF background, int tolerance = 40);
// The screen colour at a client point.
COLORREF PixelAt(HWND hwnd, int x, int y);

}  // namespace gui
