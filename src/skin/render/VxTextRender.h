#pragma once
// Text drawing and measuring of the elements: DrawText, DrawShadowText and
// GDI+ strings, each with the font the device context holds.

#include <windows.h>

#include <string_view>

namespace VxTextRender {

// GDI+ string settings taken from a style.
struct GdiplusText {
    // DrawText flags: DT_CENTER, DT_VCENTER and the ellipsis flags are used.
    UINT uTextMode = 0;
    // Extra alignment: DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_SINGLELINE.
    UINT uTextModeEx = 0;
    // Gdiplus::TextRenderingHint value.
    int nRenderingHint = 0;
};

void DrawGdi(HDC hdc, std::wstring_view text, const RECT& rc, UINT textMode);
// DrawShadowText of comctl32 with a 2, 2 shadow offset; false when the
// function is missing or fails (the caller then draws plain text).
bool DrawShadow(HDC hdc, std::wstring_view text, const RECT& rc, UINT textMode, COLORREF crText,
                COLORREF crShadow);
// The device context's font and text colour with the constant alpha.
void DrawGdiplus(HDC hdc, std::wstring_view text, const RECT& rc, BYTE alpha,
                 const GdiplusText& format);

// Size of the text in hFont laid out in box (DrawText with DT_CALCRECT).
SIZE MeasureGdi(HFONT hFont, std::wstring_view text, const RECT& box, UINT textMode);
// Size of the text measured by GDI+ with near alignment in a layout box of
// box's size; fractions are rounded up.
SIZE MeasureGdiplus(HFONT hFont, std::wstring_view text, const RECT& box);

}  // namespace VxTextRender
