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

    // The owner's child window with this element's id; null when none.
    HWND RealWindow() const;

protected:
    void PaintContent(HDC hdc) override;
    void OnPlaced() override;

private:
    RECT m_rcPlaced = {};
};
