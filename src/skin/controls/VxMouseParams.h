#pragma once
// Coordinates and wheel steps of mouse messages, without <windowsx.h> (whose
// SelectFont macro collides with the device-context restorer).

#include <windows.h>

inline int VxMouseX(LPARAM lParam) {
    return static_cast<short>(LOWORD(lParam));
}
inline int VxMouseY(LPARAM lParam) {
    return static_cast<short>(HIWORD(lParam));
}
inline int VxWheelDelta(WPARAM wParam) {
    return static_cast<short>(HIWORD(wParam));
}
