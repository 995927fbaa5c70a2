#include "skin/render/VxFillRender.h"

#include <algorithm>

// GDI+ headers expect these two in the global namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/resources/VxImageCache.h"

namespace VxFillRender {

void FillSolid(HDC hdc, const RECT& rc, COLORREF cr) {
    // The DC brush fills without creating and deleting a brush per paint.
    const COLORREF old = ::SetDCBrushColor(hdc, cr);
    ::FillRect(hdc, &rc, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    ::SetDCBrushColor(hdc, old);
}

void FillAlpha(HDC hdc, const RECT& rc, COLORREF cr, BYTE alpha) {
    // The image pool owns the process's GDI+ session.
    if (!VxImageCache::Instance().IsGdiplusStarted())
        return;
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush brush(Gdiplus::Color(alpha, GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    graphics.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                           static_cast<INT>(rc.right - rc.left),
                           static_cast<INT>(rc.bottom - rc.top));
}

void Border(HDC hdc, const RECT& rc) {
    ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
}

}  // namespace VxFillRender
