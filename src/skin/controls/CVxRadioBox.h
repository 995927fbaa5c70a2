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

protected:
    int ThemePart() const override { return 2; }
    UINT FrameControlKind() const override { return DFCS_BUTTONRADIO; }
    void OnReleased() override;

private:
    std::string m_strGroup;
};
