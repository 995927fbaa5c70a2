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

// The 32-bit DIB section selected into `hdc` when it is one and the device
// context maps logical to pixel coordinates one to one; false otherwise.
bool TargetDib(HDC hdc, DIBSECTION& dib) {
    HGDIOBJ bitmap = ::GetCurrentObject(hdc, OBJ_BITMAP);
    if (!bitmap || ::GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib))
        return false;
    POINT viewport{}, window{};
    return dib.dsBm.bmBits && dib.dsBm.bmBitsPixel == 32 && ::GetMapMode(hdc) == MM_TEXT &&
           ::GetGraphicsMode(hdc) == GM_COMPATIBLE &&
           ::GetViewportOrgEx(hdc, &viewport) && ::GetWindowOrgEx(hdc, &window) &&
           viewport.x == 0 && viewport.y == 0 && window.x == 0 && window.y == 0;
}

}  // namespace

void DrawFrame(HDC hdc, const RECT& rcClient) {
    if (!VxPngPool::Instance().IsGdiplusStarted())
        return;
    DIBSECTION dib{};
    if (!TargetDib(hdc, dib)) {
        Gdiplus::Graphics graphics(hdc);
        Stroke(graphics, rcClient);
        return;
    }
    // Straight into the back buffer's pixels: GDI+ drawing through a device
    // context copies the whole area out of the context and back in.
    ::GdiFlush();
    const int width = dib.dsBm.bmWidth;
    const int height = dib.dsBm.bmHeight;
    BYTE* scan0 = static_cast<BYTE*>(dib.dsBm.bmBits);
    INT stride = dib.dsBm.bmWidthBytes;
    if (dib.dsBmih.biHeight > 0) {  // bottom-up: the first row is the last in memory
        scan0 += static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
        stride = -stride;
    }
    Gdiplus::Bitmap target(width, height, stride, PixelFormat32bppRGB, scan0);
    Gdiplus::Graphics graphics(&target);
    // The context's clip (the update region) still bounds the drawing.
    VxGdi::unique_hrgn clip(::CreateRectRgn(0, 0, 0, 0));
    if (clip && ::GetClipRgn(hdc, clip.get()) == 1) {
        const Gdiplus::Region region(clip.get());
        graphics.SetClip(&region, Gdiplus::CombineModeReplace);
    }
    Stroke(graphics, rcClient);
}

}  // namespace KFramePainter
