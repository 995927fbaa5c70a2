#pragma once
// What the host's mouse router needs from its window: hit testing, the
// window's switches, redraws, notifications, the tooltip and link opening.

#include <windows.h>

#include <string>

#include "skin/core/VxHandle.h"

class CVxWindow;

class IVxMouseSite {
public:
    virtual ~IVxMouseSite() = default;
    virtual HWND SiteWindow() const = 0;
    // Header, then body, then footer; 0 when nothing is hit.
    virtual VxHandle SiteHitTest(int x, int y) const = 0;
    virtual bool SiteIsInHeader(const CVxWindow* element) const = 0;
    virtual bool SiteIsChildWindow() const = 0;
    virtual bool SiteIsMovable() const = 0;
    virtual bool SiteIsResizable() const = 0;
    // Adds the element's rectangle to the update region when it is visible.
    virtual void SiteRedraw(const CVxWindow* element) = 0;
    // A VxNotify from the host itself (idFrom -1).
    virtual void SiteNotify(UINT code, UINT elementId, const char* elementName) = 0;
    virtual void SiteSetToolTip(const std::wstring& text) = 0;
    // Opens an element's `href` (the shell's "open" verb in the program).
    virtual void SiteOpenLink(const std::wstring& href) = 0;
};
