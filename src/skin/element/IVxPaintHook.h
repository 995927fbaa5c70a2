#pragma once
// Lets an owner paint in place of, or on top of, an element.

#include <windows.h>

class CVxWindow;

class IVxPaintHook {
public:
    virtual ~IVxPaintHook() = default;
    // Called before the element paints its content (bAfter false): true skips
    // the element's own content; and again afterwards (bAfter true).
    virtual bool OnElementPaint(CVxWindow* element, HDC hdc, bool bAfter) = 0;
};
