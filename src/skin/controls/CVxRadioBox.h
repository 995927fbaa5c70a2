#pragma once
// "radio": a check box drawn as a radio button; releasing the button after a
// press on it checks it and unchecks the other members of its `group`.

#include <string>

#include "skin/controls/CVxCheckBox.h"

class CVxRadioBox : public CVxCheckBox {
public:
    ~CVxRadioBox() override;
    const char* GetElementName() const override { return "radio"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void OnAttributesLoaded() override;
    VxAccRole AccRole() const override { return VxAccRole::RadioButton; }
    // A double click in the header maximises the window, as on any caption.
    bool TakesHeaderDoubleClick() const override { return false; }

protected:
    int ThemePart() const override { return 2; }
    UINT FrameControlKind() const override { return DFCS_BUTTONRADIO; }
    void OnReleased() override;

private:
    std::string m_strGroup;
};
