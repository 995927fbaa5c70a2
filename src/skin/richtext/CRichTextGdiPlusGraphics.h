#pragma once
// Rich-text drawing with GDI+ (string drawing with a typographic string
// format), which writes alpha and so suits layered windows.

#include <windows.h>

#include <memory>

#include "skin/richtext/IRichTextGraphics.h"

namespace Gdiplus {
class Graphics;
class Font;
class StringFormat;
}  // namespace Gdiplus

class CRichTextGdiPlusGraphics : public IRichTextGraphics {
public:
    // `alpha` of the text (255 is drawn as 254, which layered windows need to show it).
    CRichTextGdiPlusGraphics(HDC hdc, BYTE alpha);
    ~CRichTextGdiPlusGraphics() override;
    CRichTextGdiPlusGraphics(const CRichTextGdiPlusGraphics&) = delete;
    CRichTextGdiPlusGraphics& operator=(const CRichTextGdiPlusGraphics&) = delete;

    SIZE TextExtent(std::wstring_view text) override;
    void DrawTextAt(int x, int y, std::wstring_view text) override;
    void SetBackColor(COLORREF color) override;
    void UseFont(HFONT font) override;
    void SetTextColor(COLORREF color) override;

private:
    HDC m_hDc;
    BYTE m_byAlpha;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
    std::unique_ptr<Gdiplus::Font> m_font;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBack;
};
