/*
 * Runs a skinned modal box with a title, a message, an icon and two labelled buttons, and returns
 * which one ended it. The constructor stores the texts, the setters choose the icon and the button
 * mode, and OnBeforeModalLoop copies all of it into the layout's elements, so the setters must be
 * called before DoModal. ProcessWindowMessage ends the dialog with kLeftButton or kRightButton, or
 * with kClosed for the close element and the system close command.
 */
#include "windows/KLiteMsgBoxCommon.h"

#include <utility>

#include "skin/core/VxNotify.h"
#include "windows/KWindowIcons.h"

namespace KLiteMsgBox {
namespace {

constexpr UINT kTitle = 1011;
constexpr UINT kClose = 1012;
constexpr UINT kMessage = 1021;
constexpr UINT kIcon = 1022;
constexpr UINT kButtonRow = 1060;
constexpr UINT kLeft = 1061;
constexpr UINT kLeftLabel = 1062;
constexpr UINT kRight = 1065;
constexpr UINT kRightLabel = 1066;

}  // namespace

KLiteMsgBoxCommon::KLiteMsgBoxCommon(std::wstring title, std::wstring text, std::wstring leftText,
                                     std::wstring rightText)
    : CVxDialogViewEx(kLayoutId),
      m_strTitle(std::move(title)),
      m_strText(std::move(text)),
      m_strLeftText(std::move(leftText)),
      m_strRightText(std::move(rightText)) {
    SetShadowPaintHook(&m_shadowPainter);
}

KLiteMsgBoxCommon::~KLiteMsgBoxCommon() {
    // Cleared before m_shadowPainter is destroyed, so the base class keeps no pointer to the
    // destroyed member.
    SetShadowPaintHook(nullptr);
}

void KLiteMsgBoxCommon::OnBeforeModalLoop() {
    SetElementText(kMessage, m_strText);
    // A non-empty skin name wins; the icon index, 3 unless set, is used only when there is no skin
    // name.
    if (!m_strIconSkin.empty())
        SetElementAttribute(kIcon, "skin", m_strIconSkin);
    else
        SetElementAttribute(kIcon, "sub", std::to_string(m_nIconIndex));
    ShowElement(kButtonRow, true);
    SetElementText(kLeftLabel, m_strLeftText);
    SetElementText(kRightLabel, m_strRightText);
    SetElementText(kTitle, m_strTitle);
    // The title a screen reader announces with the window.
    ::SetWindowTextW(GetHwnd(), m_strTitle.c_str());
    // Right-only mode hides the left button and makes the right one the default; both-button mode
    // keeps the layout's own setup.
    if (m_nButtonMode == kRightButtonOnly) {
        ShowElement(kLeft, false);
        SetDefaultElement(kRight);
    }
}

bool KLiteMsgBoxCommon::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            KWindowIcons::SetIcons(hwnd, true, false);
            return false;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam, so they are masked off before comparing
            // with SC_CLOSE.
            if ((wParam & 0xFFF0) != SC_CLOSE)
                return false;
            EndDialog(kClosed);
            result = 0;
            return true;
        case WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            if (notify->hdr.code != VxNotifyCode::kCommand)
                return false;
            if (notify->elementId == kClose)
                EndDialog(kClosed);
            else if (notify->elementId == kLeft)
                EndDialog(kLeftButton);
            else if (notify->elementId == kRight)
                EndDialog(kRightButton);
            else
                return false;
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace KLiteMsgBox

int ShowMessageBox(const std::wstring& text, const std::wstring& title,
                   const std::wstring& leftText, const std::wstring& rightText) {
    KLiteMsgBox::KLiteMsgBoxCommon box(title, text, leftText, rightText);
    box.SetIconSkin("lite_msg_box_icons");
    return static_cast<int>(box.DoModal());
}
