/*
 * Answers layout's measuring questions on one device context. Each text query selects the pool's
 * font for its code only while it runs, and image sizes come from the cache's decoded PNGs.
 */
#include "skin/richtext/VxGdiRichMeasure.h"

#include <objidl.h>
#include <algorithm>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/render/VxGdiScope.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxImageCache.h"

HFONT VxGdiRichMeasure::Font(WORD fontCode) const {
    return VxFontPool::Instance().GetFont(fontCode, m_bScaleFonts);
}

SIZE VxGdiRichMeasure::Measure(WORD fontCode, std::wstring_view text) {
    SIZE size{0, 0};
    VxGdi::SelectScope font(m_hDc, Font(fontCode));
    // Empty text still gets a height, taken from the font metrics with a width of 0, so an empty
    // run keeps its line as high as the font.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(m_hDc, &metrics);
        size.cy = metrics.tmHeight;
        return size;
    }
    ::GetTextExtentPoint32W(m_hDc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

int VxGdiRichMeasure::Fit(WORD fontCode, std::wstring_view text, int maxWidth) {
    if (text.empty() || maxWidth <= 0)
        return 0;
    VxGdi::SelectScope font(m_hDc, Font(fontCode));
    INT fit = 0;
    SIZE size{};
    // GDI counts how many leading characters fit in maxWidth. A failing call counts as none
    // fitting, which the layout turns into one forced character at a line's start.
    if (!::GetTextExtentExPointW(m_hDc, text.data(), static_cast<int>(text.size()), maxWidth, &fit,
                                 nullptr, &size)) {
        return 0;
    }
    return fit;
}

SIZE VxGdiRichMeasure::ImageSize(UINT id) {
    Gdiplus::Image* image = VxImageCache::Instance().GetPngImage(id);
    if (image == nullptr)
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}
