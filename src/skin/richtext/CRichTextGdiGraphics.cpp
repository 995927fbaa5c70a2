/*
 * Implements the rich-text drawing interface with plain GDI calls on one device context. The
 * constructor saves the context's state and the destructor restores it, so fonts, colours and
 * background modes set by the methods last only as long as this object.
 */
#include "skin/richtext/CRichTextGdiGraphics.h"

#include "skin/core/VxAttrValue.h"

CRichTextGdiGraphics::CRichTextGdiGraphics(HDC hdc) : m_hDc(hdc), m_nSaved(::SaveDC(hdc)) {
    ::SetBkMode(m_hDc, TRANSPARENT);
}

CRichTextGdiGraphics::~CRichTextGdiGraphics() {
    if (m_nSaved != 0)
        ::RestoreDC(m_hDc, m_nSaved);
}

SIZE CRichTextGdiGraphics::TextExtent(std::wstring_view text) {
    SIZE size{0, 0};
    // Empty text still reports the font's line height, with zero width, so a line break can size
    // an empty line.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(m_hDc, &metrics);
        size.cy = metrics.tmHeight;
    } else {
        ::GetTextExtentPoint32W(m_hDc, text.data(), static_cast<int>(text.size()), &size);
    }
    return size;
}

void CRichTextGdiGraphics::DrawTextAt(int x, int y, std::wstring_view text) {
    ::TextOutW(m_hDc, x, y, text.data(), static_cast<int>(text.size()));
}

void CRichTextGdiGraphics::SetBackColor(COLORREF color) {
    if (color == kVxNoColor) {
        ::SetBkMode(m_hDc, TRANSPARENT);
    } else {
        ::SetBkMode(m_hDc, OPAQUE);
        ::SetBkColor(m_hDc, color);
    }
}

void CRichTextGdiGraphics::UseFont(HFONT font) {
    // The saved state restores the original font at the end.
    if (font != nullptr)
        ::SelectObject(m_hDc, font);
}

void CRichTextGdiGraphics::SetTextColor(COLORREF color) {
    if (color != kVxNoColor)
        ::SetTextColor(m_hDc, color);
}
