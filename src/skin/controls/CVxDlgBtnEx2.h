#pragma once
// "dlgbtnEx2": a one-piece container button whose style skin is drawn with the
// state frame (3 disabled, 2 pushed, 1 hovered, 0 normal).

#include "skin/controls/CVxDialogButton.h"

class CVxDlgBtnEx2 : public CVxDialogButton {
public:
    const char* GetElementName() const override { return "dlgbtnEx2"; }
    void PaintBackground(HDC hdc) override;
    // A double click in the header maximises the window, as on any caption.
    bool TakesHeaderDoubleClick() const override { return false; }
};
