/*
 * Paints an image button in layers: the skin frame, a centred icon, a mask shown only when the
 * button is neither checked nor hovered, then the caption on top. A button in a group toggles its
 * checked bit on release. Turning it on asks the group table to uncheck the others, which gives
 * tab-like behaviour.
 */
#include "skin/controls/CVxImageBtnWnd.h"

#include "skin/controls/VxGroupTable.h"
#include "skin/core/VxState.h"
#include "skin/render/VxDcScope.h"
#include "skin/skins/VxSkinTable.h"

int CVxImageBtnWnd::StateFrame() const {
    const DWORD state = GetState();
    // A grouped button shows checked the same as pushed and never uses the disabled frame.
    if (!m_strGroup.empty()) {
        if (state & (VxState::kChecked | VxState::kPushed))
            return 2;
        return (state & VxState::kHover) ? 1 : 0;
    }
    if (IsDisabled())
        return 3;
    if (state & VxState::kPushed)
        return 2;
    return (state & VxState::kHover) ? 1 : 0;
}

void CVxImageBtnWnd::PaintContent(HDC hdc) {
    if (CVxSkinBase* skin = GetSkin(m_strSkin))
        PaintSkin(hdc, skin, StateFrame());
    if (CVxSkinBase* ico = GetSkin(m_strIco)) {
        const SIZE size = ico->GetSkinSize();
        const int cx = ScaleUp(size.cx);
        const int cy = ScaleUp(size.cy);
        const int x = m_rc.left + (m_rc.right - m_rc.left - cx) / 2;
        // An ico_top below 1 centres the icon vertically; otherwise it is a scaled offset from the
        // top. The icon is always centred horizontally.
        const int y = m_nIcoTop < 1 ? m_rc.top + (m_rc.bottom - m_rc.top - cy) / 2
                                    : m_rc.top + ScaleUp(m_nIcoTop);
        ico->DrawNineGrid(hdc, RECT{x, y, x + cx, y + cy}, 0, ScalesFonts(), 255);
    }
    if (!(GetState() & (VxState::kChecked | VxState::kHover))) {
        if (CVxSkinBase* mask = GetSkin(m_strMask)) {
            mask->DrawNineGrid(hdc, m_rc, 0, ScalesFonts(), 255);
        }
    }
    PaintCaption(hdc);
}

void CVxImageBtnWnd::PaintCaption(HDC hdc) {
    if (m_strCaption.empty())
        return;
    VxDcScope scope = PrepareDc(hdc);
    scope.SetBkMode(TRANSPARENT);
    RECT rc{m_rc.left, m_rc.top + ScaleUp(m_nCaptionTop), m_rc.right, m_rc.bottom};
    RECT measured = rc;
    ::DrawTextW(hdc, m_strCaption.c_str(), static_cast<int>(m_strCaption.size()), &measured,
                DT_SINGLELINE | DT_CALCRECT);
    // The first DrawTextW call only measures the caption's width. A caption wider than the button
    // grows on both sides, with the odd pixel going right: 7 extra pixels move the left edge by 3
    // and the right edge by 4.
    const int extra = (measured.right - measured.left) - (rc.right - rc.left);
    if (extra > 0) {
        // A wider caption stays centred on the button.
        rc.left -= extra / 2;
        rc.right += extra - extra / 2;
    }
    ::DrawTextW(hdc, m_strCaption.c_str(), static_cast<int>(m_strCaption.size()), &rc,
                DT_SINGLELINE | DT_CENTER | DT_TOP);
}

bool CVxImageBtnWnd::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bHandled = CVxImageWnd::ProcessMessage(message, wParam, lParam, pResult);
    // The host hands the release to the element that was pressed.
    if (message == WM_LBUTTONUP && !m_strGroup.empty()) {
        if (GetState() & VxState::kChecked) {
            ChangeState(0, VxState::kChecked);
        } else {
            ChangeState(VxState::kChecked, 0);
            VxGroupTable::Instance().UncheckOthers(m_strGroup, GetHandle());
        }
        Invalidate();
    }
    return bHandled;
}
