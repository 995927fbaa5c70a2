#pragma once
// Rich-text measuring on a device context with the font pool's fonts and
// the image cache's pictures.

#include <windows.h>

#include "skin/richtext/IVxRichMeasure.h"

class VxGdiRichMeasure : public IVxRichMeasure {
public:
    // `scaleFonts`: the element's DPI flag for the font pool.
    VxGdiRichMeasure(HDC hdc, bool scaleFonts) : m_hDc(hdc), m_bScaleFonts(scaleFonts) {}

    SIZE Measure(WORD fontCode, std::wstring_view text) override;
    int Fit(WORD fontCode, std::wstring_view text, int maxWidth) override;
    SIZE ImageSize(UINT id) override;

    // The pool's font for a code (may be null: the device context's font is used).
    HFONT Font(WORD fontCode) const;

private:
    HDC m_hDc;
    bool m_bScaleFonts;
};
