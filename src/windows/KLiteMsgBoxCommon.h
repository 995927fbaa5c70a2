#pragma once
// The skinned two-button message box (layout 61002) and the call that asks
// the user one question with it.

#include <windows.h>

#include <string>

#include "skin/host/CVxDialogViewImplEx.h"
#include "skin/host/WndShadowHelper.h"

namespace KLiteMsgBox {

// End codes.
constexpr int kClosed = 0;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

class KLiteMsgBoxCommon : public CVxDialogViewEx {
public:
    enum ButtonMode { kBothButtons = 0, kRightButtonOnly = 2 };
    static constexpr UINT kLayoutId = 61002;

    KLiteMsgBoxCommon(std::wstring title, std::wstring text, std::wstring leftText,
                      std::wstring rightText);
    ~KLiteMsgBoxCommon() override;

    void SetIconSkin(const std::string& skin) { m_strIconSkin = skin; }
    void SetIconIndex(int index) { m_nIconIndex = index; }
    void SetButtonMode(ButtonMode mode) { m_nButtonMode = mode; }

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnBeforeModalLoop() override;

private:
    std::wstring m_strTitle;
    std::wstring m_strText;
    std::string m_strIconSkin;
    int m_nIconIndex = 3;  // used only without an icon skin
    std::wstring m_strLeftText;
    std::wstring m_strRightText;
    ButtonMode m_nButtonMode = kBothButtons;
    WndShadowHelper m_shadowPainter;
};

}  // namespace KLiteMsgBox

// Asks one question over the active window: kLeftButton, kRightButton, or
// kClosed when the box was closed otherwise.
int ShowMessageBox(const std::wstring& text, const std::wstring& title,
                   const std::wstring& leftText, const std::wstring& rightText);
