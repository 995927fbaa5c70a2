/*
 * Implements the rich-text drawing interface with GDI+ through a Graphics object made over the
 * device context. Font and colours are kept as members instead of being selected into the context.
 * UseFont turns an HFONT into a GDI+ font, SetTextColor and SetBackColor only store colours, and
 * DrawTextAt uses them to fill the background and draw the string. Measuring and drawing share one
 * typographic string format that counts trailing spaces.
 */
#include "skin/richtext/CRichTextGdiPlusGraphics.h"

#include <objidl.h>
#include <algorithm>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/core/VxAttrValue.h"

namespace {
Gdiplus::Color ToColor(COLORREF color, BYTE alpha) {
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}
}  // namespace

CRichTextGdiPlusGraphics::CRichTextGdiPlusGraphics(HDC hdc, BYTE alpha)
    : m_hDc(hdc),
      m_byAlpha(alpha == 255 ? 254 : alpha),
      m_graphics(std::make_unique<Gdiplus::Graphics>(hdc)),
      m_format(
          std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic())),
      m_crBack(kVxNoColor) {
    m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // Without this flag the typographic format leaves trailing spaces out of the measured width,
    // so a run ending in a space would measure short and the next run would overlap it.
    m_format->SetFormatFlags(m_format->GetFormatFlags() |
                             Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    // Starts with the font already selected in the context. If GDI+ cannot use it, m_font stays
    // empty and measuring and drawing do nothing until a later UseFont succeeds.
    UseFont(static_cast<HFONT>(::GetCurrentObject(hdc, OBJ_FONT)));
}

CRichTextGdiPlusGraphics::~CRichTextGdiPlusGraphics() = default;

SIZE CRichTextGdiPlusGraphics::TextExtent(std::wstring_view text) {
    if (!m_font)
        return SIZE{0, 0};
    const int height = static_cast<int>(m_font->GetHeight(m_graphics.get()) + 0.5f);
    if (text.empty())
        return SIZE{0, height};
    Gdiplus::RectF box;
    m_graphics->MeasureString(text.data(), static_cast<INT>(text.size()), m_font.get(),
                              Gdiplus::PointF(0, 0), m_format.get(), &box);
    return SIZE{static_cast<LONG>(box.Width + 0.5f),
                std::max(height, static_cast<int>(box.Height + 0.5f))};
}

void CRichTextGdiPlusGraphics::DrawTextAt(int x, int y, std::wstring_view text) {
    if (!m_font || text.empty())
        return;
    if (m_crBack != kVxNoColor) {
        const SIZE size = TextExtent(text);
        // The background is always fully opaque, whatever the text alpha is.
        Gdiplus::SolidBrush back(ToColor(m_crBack, 255));
        m_graphics->FillRectangle(&back, x, y, static_cast<INT>(size.cx),
                                  static_cast<INT>(size.cy));
    }
    Gdiplus::SolidBrush brush(ToColor(m_crText, m_byAlpha));
    m_graphics->DrawString(text.data(), static_cast<INT>(text.size()), m_font.get(),
                           Gdiplus::PointF(static_cast<float>(x), static_cast<float>(y)),
                           m_format.get(), &brush);
}

void CRichTextGdiPlusGraphics::SetBackColor(COLORREF color) {
    m_crBack = color;
}

void CRichTextGdiPlusGraphics::UseFont(HFONT font) {
    if (font == nullptr)
        return;
    auto made = std::make_unique<Gdiplus::Font>(m_hDc, font);
    // A font GDI+ rejects leaves the previous font in place.
    if (made->GetLastStatus() == Gdiplus::Ok)
        m_font = std::move(made);
}

void CRichTextGdiPlusGraphics::SetTextColor(COLORREF color) {
    if (color != kVxNoColor)
        m_crText = color;
}
