/*
 * Passes host-window messages on to the real window: host moves place it again, and host show or
 * hide messages show or hide it, provided the element itself is visible.
 */
#include "skin/controls/CVxRealWndEx.h"

void CVxRealWndEx::HostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND real = RealWindow();
    if (!real)
        return;
    switch (message) {
        case WM_MOVE:
            // After a host move a top-level window needs new screen coordinates.
            PlaceWindow(real);
            break;
        case WM_SHOWWINDOW:
            // Sent before the host's visibility changes: go by the flag.
            ::ShowWindow(real, wParam && IsVisible() ? SW_SHOWNA : SW_HIDE);
            break;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            // Moves only when the position change really includes a move.
            if (pos && !(pos->flags & SWP_NOMOVE))
                PlaceWindow(real);
            // A hide flag wins over a show flag.
            if (pos && (pos->flags & SWP_HIDEWINDOW))
                ::ShowWindow(real, SW_HIDE);
            else if (pos && (pos->flags & SWP_SHOWWINDOW) && IsVisible())
                ::ShowWindow(real, SW_SHOWNA);
            break;
        }
        default:
            break;
    }
}
