#include "windows/KFramePainter.h"

#include <algorithm>

// GDI+ headers expect these two in their namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/host/VxGdiScope.h"
#include "skin/resources/VxPngPool.h"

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

}  // namespace

void DrawFrame(HDC hdc, const RECT& rcClient) {
    if (!VxPngPool::Instance().IsGdiplusStarted())
        return;
    const int width = rcClient.right - rcClient.left;
    const int height = rcClient.bottom - rcClient.top;
    if (width <= 0 || height <= 0)
        return;
    // GDI+ drawing through a device context is slow (each call copies the
    // whole area out of the context and back); on a bitmap of its own it is
    // not. GDI copies the pixels out and back in, which keeps the context's
    // row order, mapping and clip (the update region) as they are.
    VxGdi::DibSurface buffer;  // top-down 32-bit, as the GDI+ bitmap below reads it
    if (!buffer.Create(width, height)) {
        Gdiplus::Graphics graphics(hdc);
        Stroke(graphics, rcClient);
        return;
    }
    ::BitBlt(buffer.Dc(), 0, 0, width, height, hdc, rcClient.left, rcClient.top, SRCCOPY);
    ::GdiFlush();
    {
        Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppRGB,
                               reinterpret_cast<BYTE*>(buffer.Bits()));
        Gdiplus::Graphics graphics(&target);
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-rcClient.left),
                                    static_cast<Gdiplus::REAL>(-rcClient.top));
        Stroke(graphics, rcClient);
    }
    ::BitBlt(hdc, rcClient.left, rcClient.top, width, height, buffer.Dc(), 0, 0, SRCCOPY);
}

}  // namespace KFramePainter
