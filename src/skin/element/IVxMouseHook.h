#pragma once
// Lets an owner see the mouse messages an element receives.

#include <windows.h>

class CVxWindow;

class IVxMouseHook {
public:
    virtual ~IVxMouseHook() = default;
    // WM_MOUSEMOVE, WM_MOUSELEAVE, WM_LBUTTONDOWN and WM_LBUTTONUP.
    virtual void OnElementMouse(CVxWindow* element, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
