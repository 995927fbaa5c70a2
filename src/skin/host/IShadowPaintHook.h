#pragma once
// Lets a window paint its own drop shadow instead of the default border pieces.

#include <windows.h>

class IShadowPaintHook {
public:
    virtual ~IShadowPaintHook() = default;
    // Paints the shadow into `hdc` (a 32-bit surface of the shadow window's
    // size) over `rc`; true when it painted, false to fall back to the default.
    virtual bool Paint(HDC hdc, const RECT& rc) = 0;
};
