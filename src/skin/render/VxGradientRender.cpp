/*
 * Fills rectangles with two-vertex GDI gradients and draws one-pixel frames with a temporary solid
 * brush.
 */
#include "skin/render/VxGradientRender.h"

#include "base/UniqueAny.h"

namespace VxGradientRender {

namespace {
COLOR16 Channel(BYTE value) {
    // TRIVERTEX channels are 16-bit, so each 8-bit value moves to the high byte: 0xFF becomes
    // 0xFF00.
    return static_cast<COLOR16>(value << 8);
}

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
    TRIVERTEX vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.Red = Channel(GetRValue(color));
    vertex.Green = Channel(GetGValue(color));
    vertex.Blue = Channel(GetBValue(color));
    vertex.Alpha = 0xFF00;
    return vertex;
}
}  // namespace

void Fill(HDC hdc, const RECT& rc, COLORREF from, COLORREF to, bool vertical) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    TRIVERTEX vertices[2] = {Vertex(rc.left, rc.top, from), Vertex(rc.right, rc.bottom, to)};
    // The single rectangle piece spans vertex 0 at the top-left to vertex 1 at the bottom-right.
    GRADIENT_RECT piece{0, 1};
    ::GdiGradientFill(hdc, vertices, 2, &piece, 1,
                      vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void Outline(HDC hdc, const RECT& rc, COLORREF color) {
    torva::unique_hgdiobj brush(::CreateSolidBrush(color));
    if (brush)
        ::FrameRect(hdc, &rc, static_cast<HBRUSH>(brush.get()));
}

}  // namespace VxGradientRender
