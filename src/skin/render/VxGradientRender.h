#pragma once
// Two-colour linear gradients for the colour skins (button faces, gradations).

#include <windows.h>

namespace VxGradientRender {

// Fills rc with a gradient from `from` at its left (horizontal) or top
// (vertical) edge to `to` at the opposite edge.
void Fill(HDC hdc, const RECT& rc, COLORREF from, COLORREF to, bool vertical);
// A one-pixel outline of rc in `color`.
void Outline(HDC hdc, const RECT& rc, COLORREF color);

}  // namespace VxGradientRender
