/*
 * Draws a button from its own `skin`, else the skin named by its style, picking the frame from the
 * disabled, pushed and hover states; with no skin the base background is painted. WM_NCCALCSIZE
 * takes the size from that skin.
 */
#include "skin/controls/CVxSkinBtnWnd.h"

#include "base/StringConv.h"
#include "skin/core/VxState.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyle.h"

HRESULT CVxSkinBtnWnd::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name != "skin")
        return CVxWindow::SetAttribute(name, value, bLoading);
    m_strSkin.assign(value);
    return S_OK;
}

// The element's own skin name wins; the style's wide name is converted to UTF-8; with neither,
// there is no skin.
CVxSkinBase* CVxSkinBtnWnd::Skin() const {
    if (!m_strSkin.empty())
        return GetSkin(m_strSkin);
    const std::wstring& styleSkin = Style().GetSkin();
    return styleSkin.empty() ? nullptr : GetSkin(torva::WideToUtf8(styleSkin));
}

void CVxSkinBtnWnd::PaintBackground(HDC hdc) {
    CVxSkinBase* skin = Skin();
    if (!skin) {
        // With no skin the base background is painted.
        CVxWindow::PaintBackground(hdc);
        return;
    }
    const DWORD state = GetState();
    // Disabled beats pushed, pushed beats hover: a pushed button under the mouse uses frame 2.
    const int frame = IsDisabled()                 ? 3
                      : (state & VxState::kPushed) ? 2
                      : (state & VxState::kHover)  ? 1
                                                   : 0;
    skin->DrawNineGrid(hdc, m_rc, frame, ScalesFonts(), 255);
}

bool CVxSkinBtnWnd::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bHandled = CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
    if (message == WM_NCCALCSIZE) {
        if (CVxSkinBase* skin = Skin()) {
            const SIZE size = skin->GetSkinSize();
            SIZE* pSize = reinterpret_cast<SIZE*>(lParam);
            // Each non-zero skin dimension replaces the proposed one, scaled; a zero keeps it.
            if (size.cx)
                pSize->cx = ScaleUp(size.cx);
            if (size.cy)
                pSize->cy = ScaleUp(size.cy);
        }
    }
    return bHandled;
}
