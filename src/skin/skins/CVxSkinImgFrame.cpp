/*
 * Draws the "imgframe" skin from one frame of a prepared bitmap strip. Corners are copied at
 * `left` by `top` pixels, edges are stretched from the one-pixel line beside each corner, and the
 * inside may be filled with `crbg`. PartSides turns the `part` attribute into the sides to draw.
 * This lets several elements stacked in a row or a column share one frame.
 */
#include "skin/skins/CVxSkinImgFrame.h"

#include "skin/render/VxFillRender.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxSkinImgFrame::SetAttribute(std::string_view name, std::string_view value,
                                      bool bLoading) {
    if (name == "left") {
        m_nLeft = VxParseInt(value);
    } else if (name == "top") {
        m_nTop = VxParseInt(value);
    } else if (name == "crbg") {
        m_crBg = VxParseColor(value);
    } else if (name == "part") {
        m_strPart.assign(value);
    } else {
        return CVxImageSkin::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

// Any unrecognised part draws all four sides. For example, "top", "middle" and "bottom" stacked
// vertically give one frame: the first lacks a bottom, the second has only left and right, and the
// third lacks a top.
CVxSkinImgFrame::Sides CVxSkinImgFrame::PartSides() const {
    if (m_strPart == "top")
        return Sides{true, false, true, true};
    if (m_strPart == "middle")
        return Sides{false, false, true, true};
    if (m_strPart == "bottom")
        return Sides{false, true, true, true};
    if (m_strPart == "left")
        return Sides{true, true, true, false};
    if (m_strPart == "center")
        return Sides{true, true, false, false};
    if (m_strPart == "right")
        return Sides{true, true, false, true};
    return Sides{true, true, true, true};
}

// Nothing is drawn when Prepare fails. The right and bottom corners use the same sizes as the left
// and top ones, taken from the far edge of the frame. For example, with left 4 and a frame 20
// wide, the top-right corner comes from source columns fx+16 to fx+20.
void CVxSkinImgFrame::Draw(HDC hdc, const RECT& rc, int frame) {
    if (!Prepare())
        return;
    const int fx = FrameX(frame);
    const int fw = FrameWidth();
    const int fh = BitmapHeight();
    const int cw = m_nLeft;
    const int ch = m_nTop;
    const Sides sides = PartSides();
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // Corners where both of their sides are drawn.
    if (sides.top && sides.left)
        Blit(hdc, RECT{l, t, l + cw, t + ch}, fx, 0, cw, ch);
    // A corner is drawn only when both of its sides are drawn, so "middle" draws no corners at
    // all.
    if (sides.top && sides.right)
        Blit(hdc, RECT{r - cw, t, r, t + ch}, fx + fw - cw, 0, cw, ch);
    if (sides.bottom && sides.left)
        Blit(hdc, RECT{l, b - ch, l + cw, b}, fx, fh - ch, cw, ch);
    if (sides.bottom && sides.right)
        Blit(hdc, RECT{r - cw, b - ch, r, b}, fx + fw - cw, fh - ch, cw, ch);
    // Edges: the one-pixel line next to the corner, stretched.
    if (sides.top)
        Blit(hdc, RECT{l + cw, t, r - cw, t + ch}, fx + cw, 0, 1, ch);
    if (sides.bottom)
        Blit(hdc, RECT{l + cw, b - ch, r - cw, b}, fx + cw, fh - ch, 1, ch);
    if (sides.left)
        Blit(hdc, RECT{l, t + ch, l + cw, b - ch}, fx, ch, cw, 1);
    if (sides.right)
        Blit(hdc, RECT{r - cw, t + ch, r, b - ch}, fx + fw - cw, ch, cw, 1);
    // The inside fill uses the corner sizes as insets whatever the part, and it is drawn last,
    // over the area the edges leave.
    if (m_crBg != static_cast<COLORREF>(-1)) {
        VxFillRender::FillSolid(hdc, RECT{l + cw, t + ch, r - cw, b - ch}, m_crBg);
    }
}
