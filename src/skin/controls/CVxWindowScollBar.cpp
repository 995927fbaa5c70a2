/*
 * Draws a list's vertical scroll thumb from the parent list's content height, view height and
 * offset, using the fixed scroll skins or the bar colours. Dragging it turns mouse movement into a
 * new list offset through ScrollTo, and wheel messages go to the list.
 */
#include "skin/controls/CVxWindowScollBar.h"

#include <algorithm>

#include "base/StringConv.h"
#include "skin/controls/CVxListWnd.h"
#include "skin/controls/VxMouseParams.h"
#include "skin/core/VxState.h"
#include "skin/render/VxFillRender.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxWindowScollBar::SetAttribute(std::string_view name, std::string_view value,
                                        bool bLoading) {
    if (name == "color_bar") {
        m_crBar = VxParseColor(value);
    } else if (name == "color_bar_hv") {
        m_crBarHover = VxParseColor(value);
    } else if (name == "color_bar_border") {
        m_crBarBorder = VxParseColor(value);
    } else if (name == "rectanglebar") {
        m_bRectangle = torva::LeadingInt(value) != 0;
    } else if (name == "barwidth") {
        m_nBarWidth = torva::LeadingInt(value);
    } else if (name == "barheight") {
        m_nBarHeight = torva::LeadingInt(value);
    } else if (name == "permanent_hide") {
        m_bPermanentHide = torva::LeadingInt(value) != 0;
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

// Null when the parent is not a list; painting and dragging then do nothing.
CVxListWnd* CVxWindowScollBar::List() const {
    return dynamic_cast<CVxListWnd*>(ParentElement());
}

// Track 100, view 100, content 400: the thumb is 25, travel 75, and a scroll of 150 out of 300
// puts its top at 37.
RECT CVxWindowScollBar::ThumbRect(int content, int view, int scroll) const {
    RECT rc = m_rc;
    const int track = rc.bottom - rc.top;
    // With no overflow the thumb fills the whole track.
    if (content <= view || content <= 0 || track <= 0)
        return rc;
    int thumb = m_nBarHeight > 0 ? ScaleUp(m_nBarHeight) : track * view / content;
    // The thumb is at least 16 pixels, or the whole track if that is shorter.
    thumb = std::clamp(thumb, std::min(track, 16), track);
    const int travel = track - thumb;
    const int top = content > view ? travel * scroll / (content - view) : 0;
    rc.top += top;
    rc.bottom = rc.top + thumb;
    return rc;
}

void CVxWindowScollBar::PaintContent(HDC hdc) {
    CVxListWnd* list = List();
    if (!list)
        return;
    const RECT thumb = ThumbRect(list->ContentHeight(), list->ViewHeight(), list->GetScroll());
    // The background skin is optional; with the thumb skin present, the hover frame is used and
    // the colour fill is skipped.
    if (CVxSkinBase* bg = GetSkin("vx_scroll_bg"))
        bg->DrawNineGrid(hdc, m_rc, 0, ScalesFonts(), 255);
    if (CVxSkinBase* bar = GetSkin("vx_scroll_bar")) {
        bar->DrawNineGrid(hdc, thumb, (GetState() & VxState::kHover) ? 1 : 0, ScalesFonts(), 255);
        return;
    }
    const COLORREF fill =
        (GetState() & (VxState::kHover | VxState::kPushed)) ? m_crBarHover : m_crBar;
    VxFillRender::FillAlpha(hdc, thumb, fill, 255);
    if (m_crBarBorder != kVxNoColor) {
        // The border is a single pixel down the thumb's left edge.
        VxFillRender::FillSolid(hdc, RECT{thumb.left, thumb.top, thumb.left + 1, thumb.bottom},
                                m_crBarBorder);
    }
}

bool CVxWindowScollBar::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* pResult) {
    CVxListWnd* list = List();
    switch (message) {
        case WM_LBUTTONDOWN:
            if (list) {
                m_nDragY = VxMouseY(lParam);
                m_nDragScroll = list->GetScroll();
            }
            break;
        case WM_MOUSEMOVE:
            if (list && m_nDragY >= 0 && (wParam & MK_LBUTTON)) {
                const int track = m_rc.bottom - m_rc.top;
                const int content = list->ContentHeight();
                if (track > 0) {
                    // Track 100 and content 400: a 10-pixel drag scrolls 40. ScrollTo clamps the
                    // result.
                    list->ScrollTo(m_nDragScroll + (VxMouseY(lParam) - m_nDragY) * content / track);
                }
            }
            break;
        case WM_LBUTTONUP:
            m_nDragY = -1;
            break;
        case WM_MOUSEWHEEL:
            // The wheel goes to the list; with no list it is reported unhandled and skips the base
            // class.
            return list && list->ProcessMessage(message, wParam, lParam, pResult);
        default:
            break;
    }
    return CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
}
