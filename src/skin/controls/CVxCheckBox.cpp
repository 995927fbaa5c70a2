/*
 * Paints a check box as a themed or classic box at the element's left edge, with its text after
 * the box and spacing. ThemeState and FrameControlState read the same state bits, so the painter
 * can use either drawing path. Measuring adds the box and spacing to the text size and keeps at
 * least the box height. Subclasses change the theme part, the frame kind and what a release does.
 */
#include "skin/controls/CVxCheckBox.h"

#include "base/StringConv.h"
#include "skin/controls/VxMouseParams.h"
#include "skin/controls/VxThemePainter.h"
#include "skin/core/VxState.h"
#include "skin/render/VxDcScope.h"
#include "skin/render/VxTextRender.h"
#include "skin/style/VxStyle.h"

// Unknown names fall through to CVxWindow. "checkbox_size" and "radiobox_size" set the same field,
// so the one read last wins.
HRESULT CVxCheckBox::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "check") {
        // Read but not applied: the owner sets the checked state.
    } else if (name == "skin") {
        m_strSkin.assign(value);
    } else if (name == "skin_check") {
        m_strSkinCheck.assign(value);
    } else if (name == "checkbox_size" || name == "radiobox_size") {
        m_nBoxSize = torva::LeadingInt(value);
    } else if (name == "checkbox_sizeH") {
        m_nBoxHeight = torva::LeadingInt(value);
    } else if (name == "text_spacing") {
        m_nTextSpacing = torva::LeadingInt(value);
    } else if (name == "unique_id") {
        m_nUniqueId = torva::LeadingInt(value);
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

int CVxCheckBox::ThemeState() const {
    const DWORD state = GetState();
    // Checked states start at 5 and unchecked at 1. Disabled outranks pushed, and pushed outranks
    // hover. For example, checked and hovered gives 5 + 1 = 6, and unchecked and disabled gives 1
    // + 3 = 4.
    const int base = (state & VxState::kChecked) ? 5 : 1;
    if (IsDisabled())
        return base + 3;
    if (state & VxState::kPushed)
        return base + 2;
    if (state & VxState::kHover)
        return base + 1;
    return base;
}

UINT CVxCheckBox::FrameControlState() const {
    const DWORD state = GetState();
    // DFCS_TRANSPARENT leaves the element's background showing around the classic box.
    UINT flags = FrameControlKind() | DFCS_TRANSPARENT;
    if (IsDisabled())
        flags |= DFCS_INACTIVE;
    if (state & VxState::kHover)
        flags |= DFCS_HOT;
    if (state & VxState::kPushed)
        flags |= DFCS_PUSHED;
    if (state & VxState::kChecked)
        flags |= DFCS_CHECKED;
    return flags;
}

RECT CVxCheckBox::BoxRect() const {
    // The box spans the whole element height; only its width comes from the scaled box size.
    return RECT{m_rc.left, m_rc.top, m_rc.left + ScaleUp(m_nBoxSize), m_rc.bottom};
}

void CVxCheckBox::PaintContent(HDC hdc) {
    RECT box = BoxRect();
    VxThemePainter::DrawButton(GetContainerWindow(), hdc, ThemePart(), ThemeState(),
                               FrameControlState(), box);
    if (m_strText.empty())
        return;
    VxDcScope scope = PrepareDc(hdc);
    RECT rcText = TextRect();
    // The text starts after the box and the spacing. With the defaults that is 13 + 4 = 17 units,
    // scaled.
    rcText.left += ScaleUp(m_nTextSpacing + m_nBoxSize);
    const VxStyle& style = Style();
    // Bottom alignment is replaced with vertical centring, so the text lines up with the box.
    const UINT mode = (TextMode() & ~DT_BOTTOM) | DT_VCENTER;
    if (style.GetGdiPlus() != 0) {
        VxTextRender::GdiplusText format;
        format.uTextMode = mode;
        format.uTextModeEx = style.GetTextModeEx();
        format.nRenderingHint = style.GetGdiTxtRndHint();
        const int alpha = style.GetAlphaTxt() >= 255 ? 254 : style.GetAlphaTxt();
        VxTextRender::DrawGdiplus(hdc, m_strText, rcText, static_cast<BYTE>(alpha), format);
    } else {
        VxTextRender::DrawGdi(hdc, m_strText, rcText, mode);
    }
}

SIZE CVxCheckBox::MeasureRaw(const RECT& box, SIZE offered) {
    SIZE size = CVxWindow::MeasureRaw(box, offered);
    size.cx += ScaleUp(m_nTextSpacing + m_nBoxSize);
    // The minimum height is the box height when set, else the box size. With the defaults it is
    // ScaleUp(13).
    const int minHeight = ScaleUp(m_nBoxHeight ? m_nBoxHeight : m_nBoxSize);
    if (size.cy < minHeight)
        size.cy = minHeight;
    return size;
}

void CVxCheckBox::OnReleased() {
    if (GetState() & VxState::kChecked) {
        ChangeState(0, VxState::kChecked);
    } else {
        ChangeState(VxState::kChecked, 0);
    }
}

bool CVxCheckBox::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bHandled = CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
    if (message == WM_LBUTTONUP) {
        const POINT pt{VxMouseX(lParam), VxMouseY(lParam)};
        // The base handler runs first and its result is returned unchanged. A radio kind acts on
        // any release it is handed, while a check box acts only on a release inside its rectangle.
        if (::PtInRect(&m_rc, pt) || FrameControlKind() == DFCS_BUTTONRADIO) {
            OnReleased();
            Invalidate();
        }
    }
    return bHandled;
}
