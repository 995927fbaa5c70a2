#pragma once
// "button": clickable text. It takes presses inside the header instead of
// dragging the window, and always redraws on hover and press.

#include "skin/element/CVxStatic.h"

class CVxButton : public CVxStatic {
public:
    const char* GetElementName() const override { return "button"; }
    bool RedrawsOnStateChange() const override { return true; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::PushButton; }
};
