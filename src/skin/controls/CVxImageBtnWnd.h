#pragma once
// "imgbtn": an image whose frame follows the button state, with an optional
// icon, mask and caption; inside a group it toggles like a tab button.

#include "skin/controls/CVxImageWnd.h"

class CVxImageBtnWnd : public CVxImageWnd {
public:
    const char* GetElementName() const override { return "imgbtn"; }
    bool RedrawsOnStateChange() const override { return true; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::PushButton; }
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Frame of the state: in a group 2 checked or pushed, 1 hovered, else 0;
    // outside one 3 disabled, 2 pushed, 1 hovered, else 0.
    int StateFrame() const;

protected:
    void PaintContent(HDC hdc) override;

private:
    void PaintCaption(HDC hdc);
};
