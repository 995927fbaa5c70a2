#pragma once
// "check": a check box drawn by the visual-styles theme (or the classic frame
// control) at the element's left edge, with its text beside it. Releasing the
// button inside the element toggles the checked bit; the owner then reads it.

#include <string>

#include "skin/element/CVxWindow.h"

class CVxCheckBox : public CVxWindow {
public:
    const char* GetElementName() const override { return "check"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool RedrawsOnStateChange() const override { return true; }
    bool IsClickable() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::CheckButton; }
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Theme state of the box (BUTTON part 3): checked 8 disabled, 7 pushed,
    // 6 hovered, 5 normal; unchecked 4, 3, 2, 1.
    int ThemeState() const;
    // DrawFrameControl flags of the box.
    UINT FrameControlState() const;

protected:
    void PaintContent(HDC hdc) override;
    SIZE MeasureRaw(const RECT& box, SIZE offered) override;
    // Radio buttons differ in the part they draw and in what a release does.
    virtual int ThemePart() const { return 3; }
    virtual UINT FrameControlKind() const { return DFCS_BUTTONCHECK; }
    virtual void OnReleased();
    RECT BoxRect() const;

    int m_nBoxSize = 13;
    int m_nBoxHeight = 0;
    int m_nTextSpacing = 4;
    std::string m_strSkin = "cmn_checkbox";
    std::string m_strSkinCheck = "cmn_checkbox_check";
    int m_nUniqueId = 0;
};
