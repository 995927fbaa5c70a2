#pragma once
// What rich-text objects draw through: text extent, text drawing, background
// colour, font and text colour. Implemented with GDI and with GDI+ (for
// layered windows, where GDI text would come out transparent).

#include <windows.h>

#include <string_view>

class IRichTextGraphics {
public:
    virtual ~IRichTextGraphics() = default;
    virtual SIZE TextExtent(std::wstring_view text) = 0;
    // Draws `text` with its top-left corner at (x, y).
    virtual void DrawTextAt(int x, int y, std::wstring_view text) = 0;
    // Colour behind drawn text; none (-1) draws no background.
    virtual void SetBackColor(COLORREF color) = 0;
    virtual void UseFont(HFONT font) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
};
