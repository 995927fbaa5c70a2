#pragma once
// "dlgbtn": a container that is one button over its whole area (its children
// are drawn, never hit) and redraws on every state change.

#include "skin/element/CVxDialog.h"

class CVxDialogButton : public CVxDialog {
public:
    CVxDialogButton() { SetOnlyDrawChild(true); }
    const char* GetElementName() const override { return "dlgbtn"; }
    bool Load(const TiXmlElement* element) override;
    bool RedrawsOnStateChange() const override { return true; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::PushButton; }
};
