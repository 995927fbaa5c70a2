#pragma once
// Solid fills and borders of element backgrounds.

#include <windows.h>

namespace VxFillRender {

// Opaque GDI fill; leaves the pixels' alpha as GDI does (0 in 32-bit bitmaps).
void FillSolid(HDC hdc, const RECT& rc, COLORREF cr);
// GDI+ fill with a constant alpha, for layered windows.
void FillAlpha(HDC hdc, const RECT& rc, COLORREF cr, BYTE alpha);
// A Rectangle along the edges with the current pen and brush.
void Border(HDC hdc, const RECT& rc);

}  // namespace VxFillRender
