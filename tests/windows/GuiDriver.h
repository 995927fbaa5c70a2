#pragma once
// Playing the user of a window under Wine's X11 driver: xdotool moves the
// pointer and clicks at screen positions, ImageMagick's import keeps
// screenshots, and the screen's pixels are read back through GDI.

#include <windows.h>

#include <string>
#include <vector>

#include "common/TestEnv.h"

namespace gui {

// Clicks the left button at a point of `hwnd`'s client area: the press
// follows the pointer's arrival there, and for a window of another process
// returns once that process has asked for more input with none waiting
// (WaitForInputIdle). That is no proof that the click's work is done (a
// handler may still be under way, and a window of this process gives
// nothing to wait on): callers wait for the click's effect.
bool ClickAt(HWND hwnd, int x, int y);
// Types ASCII text into the focused control; `keys` is an xdotool key list.
// Both return when the front end of the process `pid` (0: no wait) has taken the keys.
bool TypeText(const std::string& text, DWORD pid = 0);
bool PressKeys(const std::string& keys, DWORD pid = 0);
// Until the process `pid` (another than this one) has taken its pending input
// and waits for more; false when it did not within the (scaled) time.
bool WaitUntilIdle(DWORD pid, DWORD timeoutMs = 10000);

// The first visible top-level window of `pid` whose client size is
// `width` x `height` (0 for any): now, or waiting up to `timeoutMs` for it
// to be shown and painted (see WaitForPaint).
HWND FindVisibleWindow(DWORD pid, int width, int height);
HWND WaitForWindow(DWORD pid, int width, int height, DWORD timeoutMs);
// Until the window's client area shows what it painted: the X server shows
// a window Wine has not painted yet as black, which no window of ours is.
bool WaitForPaint(HWND hwnd, DWORD timeoutMs = 10000);
// Polls `condition` every 100 ms up to `timeoutMs` (scaled by the time factor).
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    return testenv::WaitUntil(condition, timeoutMs, 100);
}
bool AnyVisibleWindow(DWORD pid);
// Top-level windows of `pid`, shown or not (message-only windows are none).
int CountTopLevelWindows(DWORD pid);

// Screenshot of the window's screen rectangle into <build>/artifacts/windows/<name>.png.
bool Screenshot(HWND hwnd, const std::string& name);
// Pixels of a client rectangle of `hwnd` that differ from `background` by
// more than `tolerance` in any channel, read from the screen.
int CountInk(HWND hwnd, const RECT& rcClient, COLORREF background, int tolerance = 40);
// Pixels of a client rectangle within `tolerance` of `colour` in every channel.
int CountColour(HWND hwnd, const RECT& rcClient, COLORREF colour, int tolerance = 24);
// The screen colours of a client rectangle, row by row.
std::vector<COLORREF> Snapshot(HWND hwnd, const RECT& rcClient);
// The screen colour at a client point.
COLORREF PixelAt(HWND hwnd, int x, int y);

}  // namespace gui
