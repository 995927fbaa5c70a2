#pragma once
// "realwnd": a place-holder for a real child window of the host whose control
// id equals the element's id. The real window follows the element's rectangle
// and visibility; the element itself paints nothing.

#include "skin/element/CVxWindow.h"

class CVxRealWnd : public CVxWindow {
public:
    ~CVxRealWnd() override;
    const char* GetElementName() const override { return "realwnd"; }
    bool RedrawsOnStateChange() const override { return false; }
    void OnRealWindowVisibility(bool bShow) override;
    bool HostsRealWindow() const override { return true; }
    // The window the owner attached, else the owner's child window with this
    // element's id; null when none.
    HWND RealWindow() const override;
    // For a window that has no control id to be found by (an owned top-level
    // window): the element places and shows it from now on. Null detaches.
    void AttachWindow(HWND hwnd);

protected:
    void PaintContent(HDC hdc) override;
    void OnPlaced() override;
    // Moves the real window to the element's place: a child in the host's
    // client coordinates, a top-level window on the screen.
    void PlaceWindow(HWND real) const;
    // The real window is a top-level window (owned by the host), not a child.
    static bool IsTopLevel(HWND real);

private:
    RECT m_rcPlaced = {};
    HWND m_hAttached = nullptr;
};
