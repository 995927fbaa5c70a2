#pragma once
// Text-rectangle correction for the YaHei faces, whose glyphs sit lower in
// their cell than the layouts were drawn for: bottom-aligned and top-aligned
// text moves up by an amount that grows with the font size.

#include <windows.h>

class VxTextRectFix {
public:
    // k: default character height minus the selected font's (both negative
    // LOGFONT heights, so 6 for a font six pixels larger); h: the default
    // character size in pixels. Vertically centred text is not moved.
    static RECT Apply(RECT rc, UINT textMode, int k, int h, bool bAutoFix);
};
