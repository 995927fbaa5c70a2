#include "windows/KFramePainter.h"

#include <algorithm>

// GDI+ headers expect these two in their namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/render/VxGdiScope.h"
#include "skin/resources/VxImageCache.h"

namespace KFramePainter {

namespace {

void Stroke(Gdiplus::Graphics& graphics, const RECT& rcClient) {
    const Gdiplus::Pen pen(Gdiplus::Color(100, 138, 138, 138), 2.0f);
    const Gdiplus::Point corners[] = {
        {rcClient.left, rcClient.top},
        {rcClient.right, rcClient.top},
        {rcClient.right, rcClient.bottom},
        {rcClient.left, rcClient.bottom},
    };
    graphics.DrawPolygon(&pen, corners, 4);
}

// The line of width 2 centred on the client edges touches only pixels this
// close to an edge.
constexpr int kBand = 4;

// Strokes the whole frame into the part `band` of the context (client
// coordinates), on a bitmap the size of that part: GDI+ fills a stroke over
// the bounds of what it may touch, so four thin bands cost a fraction of one
// buffer the size of the window, and the pixels are the same.
bool StrokeBand(HDC hdc, const RECT& rcClient, const RECT& band) {
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    if (width <= 0 || height <= 0)
        return true;
    VxGdi::DibSurface buffer;  // top-down 32-bit, as the GDI+ bitmap below reads it
    if (!buffer.Create(width, height))
        return false;
    ::BitBlt(buffer.Dc(), 0, 0, width, height, hdc, band.left, band.top, SRCCOPY);
    ::GdiFlush();
    {
        Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppRGB,
                               reinterpret_cast<BYTE*>(buffer.Bits()));
        Gdiplus::Graphics graphics(&target);
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-band.left),
                                    static_cast<Gdiplus::REAL>(-band.top));
        Stroke(graphics, rcClient);
    }
    ::BitBlt(hdc, band.left, band.top, width, height, buffer.Dc(), 0, 0, SRCCOPY);
    return true;
}

}  // namespace

void DrawFrame(HDC hdc, const RECT& rcClient) {
    if (!VxImageCache::Instance().IsGdiplusStarted())
        return;
    const int width = rcClient.right - rcClient.left;
    const int height = rcClient.bottom - rcClient.top;
    if (width <= 0 || height <= 0)
        return;
    // GDI+ drawing through a device context is slow (each call copies the
    // whole area out of the context and back); on bitmaps of its own it is
    // not. GDI copies the pixels out and back in, which keeps the context's
    // row order, mapping and clip (the update region) as they are. The bands
    // do not overlap: each pixel is blended once.
    const LONG inner = std::min<LONG>(kBand, height / 2);
    const LONG side = std::min<LONG>(kBand, width / 2);
    const RECT bands[] = {
        {rcClient.left, rcClient.top, rcClient.right, rcClient.top + inner},
        {rcClient.left, rcClient.bottom - inner, rcClient.right, rcClient.bottom},
        {rcClient.left, rcClient.top + inner, rcClient.left + side, rcClient.bottom - inner},
        {rcClient.right - side, rcClient.top + inner, rcClient.right, rcClient.bottom - inner},
    };
    for (const RECT& band : bands) {
        if (!StrokeBand(hdc, rcClient, band)) {
            // No memory for the band's bitmap: the slow way, through the context.
            Gdiplus::Graphics graphics(hdc);
            graphics.SetClip(
                Gdiplus::Rect(band.left, band.top, band.right - band.left, band.bottom - band.top));
            Stroke(graphics, rcClient);
        }
    }
}

}  // namespace KFramePainter
