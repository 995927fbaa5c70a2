#pragma once
// "realwndex": a real-window place-holder whose window also follows the host
// window itself: when the host moves, the window moves with it; when the host
// is shown or hidden, so is the window. This is what an owned top-level
// window needs (a layered host shows no child windows), attached by its
// owner with AttachWindow; a child window found by its id behaves as under
// "realwnd".

#include "skin/controls/CVxRealWnd.h"

class CVxRealWndEx : public CVxRealWnd {
public:
    const char* GetElementName() const override { return "realwndex"; }
    void HostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
