/*
 * Draws the "gradation" skin by filling the whole rectangle with the `to` colour and then painting
 * a linear gradient from `from` to `to` over it. The gradient covers either the whole rectangle or
 * a band `size` pixels deep from its left or top edge. SetAttribute fills the four fields that
 * Draw reads, and the nine-grid draw ignores scaling and alpha and draws the same way.
 */
#include "skin/skins/CVxSkinGradation.h"

#include <algorithm>

#include "skin/render/VxGdiScope.h"
#include "skin/render/VxFillRender.h"
#include "skin/render/VxGradientRender.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxSkinGradation::SetAttribute(std::string_view name, std::string_view value,
                                       bool bLoading) {
    if (name == "from") {
        m_crFrom = VxParseColor(value);
    } else if (name == "to") {
        m_crTo = VxParseColor(value);
    } else if (name == "direction") {
        // Any value other than exactly "vert", including "horz" or a typo, gives a left-to-right
        // gradient.
        m_bVertical = value == "vert";
    } else if (name == "size") {
        m_nSize = VxParseInt(value);
    } else {
        return CVxSkinBase::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxSkinGradation::Draw(HDC hdc, const RECT& rc, int) {
    if (m_crTo != kVxNoColor)
        VxFillRender::FillSolid(hdc, rc, m_crTo);
    // With only `to` set, the solid fill is the whole drawing; with only `from` set, nothing is
    // drawn.
    if (m_crFrom == kVxNoColor || m_crTo == kVxNoColor)
        return;
    RECT band = rc;
    // A zero or negative size takes the branch below, so the gradient spans the whole rectangle.
    if (m_nSize > 0) {
        // The band keeps its full size and is clipped by the rectangle.
        if (m_bVertical) {
            band.bottom = std::min<LONG>(rc.bottom, rc.top + m_nSize);
        } else {
            band.right = std::min<LONG>(rc.right, rc.left + m_nSize);
        }
        // The gradient is computed over the full `size` even past the rectangle. For example, a
        // vertical size of 40 on a rectangle 30 high spans 40 pixels and only the top 30 show, so
        // the bottom row never quite reaches `to`.
        RECT full = rc;
        if (m_bVertical) {
            full.bottom = rc.top + m_nSize;
        } else {
            full.right = rc.left + m_nSize;
        }
        VxGdi::SavedDc saved(hdc);
        ::IntersectClipRect(hdc, band.left, band.top, band.right, band.bottom);
        VxGradientRender::Fill(hdc, full, m_crFrom, m_crTo, m_bVertical);
        return;
    }
    VxGradientRender::Fill(hdc, band, m_crFrom, m_crTo, m_bVertical);
}

void CVxSkinGradation::DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool, BYTE) {
    Draw(hdc, rc, frame);
}
