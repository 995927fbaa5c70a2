#pragma once
// "skinbtn": a button drawn with its own `skin` (else its style's) in the
// state frame, its text over it in the state colours, sized by the skin.

#include <string>

#include "skin/element/CVxWindow.h"

class CVxSkinBase;

class CVxSkinBtnWnd : public CVxWindow {
public:
    const char* GetElementName() const override { return "skinbtn"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool RedrawsOnStateChange() const override { return true; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::PushButton; }
    void PaintBackground(HDC hdc) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CVxSkinBase* Skin() const;

    std::string m_strSkin;
};
