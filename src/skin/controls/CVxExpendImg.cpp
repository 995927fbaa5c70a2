/*
 * Composes a skin onto an off-screen bitmap the size of the element, then alpha-blends that bitmap
 * onto the target. The skin is laid out as a nine-grid whose centre is either stretched or drawn
 * at no more than its own size. Attributes give the skin name, the margins in picture pixels, the
 * stretch switch and a constant alpha.
 */
#include "skin/controls/CVxExpendImg.h"

#include <algorithm>

#include "base/StringConv.h"
#include "skin/render/CVxBitmap.h"
#include "skin/skins/VxSkinTable.h"

HRESULT CVxExpendImg::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "skin") {
        m_strSkin.assign(value);
    } else if (name == "skinalpha") {
        // The alpha is clamped to 0..255 because it ends up in the byte of the blend function.
        m_nSkinAlpha = std::clamp(torva::LeadingInt(value), 0, 255);
    } else if (name == "margin_left") {
        m_nMarginLeft = torva::LeadingInt(value);
    } else if (name == "margin_right") {
        m_nMarginRight = torva::LeadingInt(value);
    } else if (name == "margin_top") {
        m_nMarginTop = torva::LeadingInt(value);
    } else if (name == "margin_bottom") {
        m_nMarginBottom = torva::LeadingInt(value);
    } else if (name == "stretch") {
        m_bStretch = torva::LeadingInt(value) != 0;
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxExpendImg::PaintContent(HDC hdc) {
    CVxSkinBase* skin = GetSkin(m_strSkin);
    const int cx = m_rc.right - m_rc.left;
    const int cy = m_rc.bottom - m_rc.top;
    // Nothing is drawn for an unknown skin, an empty element or, just below, a picture with no
    // area.
    if (!skin || cx <= 0 || cy <= 0)
        return;
    const SIZE size = skin->GetSkinSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CVxBitmap surface;
    if (!surface.Create(cx, cy))
        return;

    const RECT dst{0, 0, cx, cy};
    // Destination widths of the four sides (margins are scaled, the picture's are not).
    const RECT margins{ScaleUp(m_nMarginLeft), ScaleUp(m_nMarginTop), ScaleUp(m_nMarginRight),
                       ScaleUp(m_nMarginBottom)};
    // The destination centre uses scaled margins, while the source centre uses the raw ones
    // because the picture itself is not scaled. If ScaleUp(4) is 6, a left margin of 4 starts the
    // destination centre at 6 and the source centre at 4.
    const RECT centre{margins.left, margins.top, cx - margins.right, cy - margins.bottom};
    const RECT srcCentre{m_nMarginLeft, m_nMarginTop, size.cx - m_nMarginRight,
                         size.cy - m_nMarginBottom};
    if (m_bStretch) {
        skin->DrawNineGridWith(surface.Dc(), 0, dst, margins, 255);
    } else {
        // Everything but the centre, then the centre at most at its own size.
        const int saved = ::SaveDC(surface.Dc());
        ::ExcludeClipRect(surface.Dc(), centre.left, centre.top, centre.right, centre.bottom);
        skin->DrawNineGridWith(surface.Dc(), 0, dst, margins, 255);
        ::RestoreDC(surface.Dc(), saved);
        RECT piece = centre;
        // The piece takes the smaller of the destination and source centre sizes. A 40-wide source
        // centre in a 100-wide slot draws 40 pixels from the slot's left edge and leaves the rest
        // empty.
        piece.right = std::min(piece.right, piece.left + (srcCentre.right - srcCentre.left));
        piece.bottom = std::min(piece.bottom, piece.top + (srcCentre.bottom - srcCentre.top));
        // Margins as large as the element or the picture leave an empty piece, and nothing is
        // drawn.
        if (piece.right > piece.left && piece.bottom > piece.top) {
            RECT src = srcCentre;
            src.right = src.left + (piece.right - piece.left);
            src.bottom = src.top + (piece.bottom - piece.top);
            skin->DrawPart(surface.Dc(), piece, src);
        }
    }
    // AC_SRC_ALPHA combines the bitmap's per-pixel alpha with the constant alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(m_nSkinAlpha), AC_SRC_ALPHA};
    ::GdiAlphaBlend(hdc, m_rc.left, m_rc.top, cx, cy, surface.Dc(), 0, 0, cx, cy, blend);
}
