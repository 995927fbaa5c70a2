#pragma once
// "realwnd2": as "realwnd", and the real window is asked to paint with the element.

#include "skin/controls/CVxRealWnd.h"

class CVxRealWnd2 : public CVxRealWnd {
public:
    const char* GetElementName() const override { return "realwnd2"; }

protected:
    void PaintContent(HDC hdc) override;
};
