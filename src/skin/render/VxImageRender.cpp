/*
 * Renders GDI+ images into premultiplied CVxBitmap surfaces, blends pieces of those bitmaps onto
 * device contexts, makes gray copies, and temporarily rotates or flips shared images.
 * RenderWholeImage and RenderImage create the target bitmap and then call RenderImageInto, which
 * draws straight into the bitmap's pixel memory. BlendPiece then reads from the bitmap's own
 * selected device context. FlipScope applies a rotate-flip when it is constructed and its inverse
 * when it is destroyed, so the image is unchanged once the scope ends.
 */
#include "skin/render/VxImageRender.h"

#include <algorithm>
// GDI+ headers expect min/max and the COM declarations of windows.h.
#include <objidl.h>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace VxImageRender {

bool RenderImageInto(Gdiplus::Image& image, const VxRectWH& src, CVxBitmap& target,
                     const VxRectWH& dst) {
    if (target.IsEmpty() || src.cx <= 0 || src.cy <= 0 || dst.cx <= 0 || dst.cy <= 0) {
        return false;
    }
    // Wrapping the DIB's own memory as premultiplied ARGB keeps the alpha
    // GDI+ draws; a Graphics made from the device context would drop it.
    Gdiplus::Bitmap surface(target.Width(), target.Height(), target.Stride(), PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(target.Bits()));
    Gdiplus::Graphics graphics(&surface);
    if (graphics.GetLastStatus() != Gdiplus::Ok)
        return false;
    // Equal source and destination sizes copy pixels one to one with nearest neighbour; any
    // scaling uses bicubic filtering.
    const bool sameSize = src.cx == dst.cx && src.cy == dst.cy;
    graphics.SetInterpolationMode(sameSize ? Gdiplus::InterpolationModeNearestNeighbor
                                           : Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Source copy writes the image's pixels, alpha included, instead of blending them over what
    // the target already holds.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // Tiling the edges stops the filter from fading the border into transparency.
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    const Gdiplus::Status status =
        graphics.DrawImage(&image, Gdiplus::Rect(dst.x, dst.y, dst.cx, dst.cy), src.x, src.y,
                           src.cx, src.cy, Gdiplus::UnitPixel, &attributes);
    return status == Gdiplus::Ok;
}

bool RenderImage(Gdiplus::Image& image, const VxRectWH& src, int width, int height,
                 CVxBitmap& out) {
    if (!out.Create(width, height))
        return false;
    if (!RenderImageInto(image, src, out, VxRectWH{0, 0, width, height})) {
        // After a failed draw, out holds no partly drawn bitmap.
        out.Reset();
        return false;
    }
    return true;
}

bool RenderWholeImage(Gdiplus::Image& image, CVxBitmap& out) {
    const int width = static_cast<int>(image.GetWidth());
    const int height = static_cast<int>(image.GetHeight());
    return RenderImage(image, VxRectWH{0, 0, width, height}, width, height, out);
}

bool BlendPiece(HDC hdc, const VxRectWH& dst, const CVxBitmap& bitmap, const VxRectWH& src,
                BYTE alpha) {
    if (hdc == nullptr || bitmap.IsEmpty() || dst.cx <= 0 || dst.cy <= 0)
        return false;
    // The source piece is clipped to the bitmap; e.g. x -5 and width 20 in a 10-wide bitmap give
    // left 0 and right 10, so those 10 columns are stretched over the whole destination.
    const int left = std::max(src.x, 0);
    const int top = std::max(src.y, 0);
    const int right = std::min(src.x + src.cx, bitmap.Width());
    const int bottom = std::min(src.y + src.cy, bitmap.Height());
    if (right <= left || bottom <= top)
        return false;
    // The constant alpha scales the per-pixel alpha; AC_SRC_ALPHA expects premultiplied pixels,
    // which these bitmaps hold.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return ::GdiAlphaBlend(hdc, dst.x, dst.y, dst.cx, dst.cy, bitmap.Dc(), left, top, right - left,
                           bottom - top, blend) != FALSE;
}

bool MakeGray(const CVxBitmap& source, CVxBitmap& out) {
    if (source.IsEmpty() || !out.Create(source.Width(), source.Height()))
        return false;
    const size_t count = static_cast<size_t>(source.Width()) * source.Height();
    const uint32_t* in = source.Bits();
    uint32_t* dst = out.Bits();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = in[i];
        // Zero pixels stay zero in out, which Create left cleared.
        if (p == 0)
            continue;
        const uint32_t red = (p >> 16) & 0xFF;
        const uint32_t green = (p >> 8) & 0xFF;
        const uint32_t blue = p & 0xFF;
        // E.g. red 200, green 100, blue 50 give (6000 + 5900 + 550) / 100 = 124.
        const uint32_t gray = (30 * red + 59 * green + 11 * blue) / 100;
        dst[i] = (p & 0xFF000000u) | (gray << 16) | (gray << 8) | gray;
    }
    return true;
}

int InverseFlipType(int type) {
    switch (type) {
        case 1:
            return 3;
        case 3:
            return 1;
        case 5:
            return 7;
        case 7:
            return 5;
        case 2:
        case 4:
        case 6:
            return type;
        default:
            return 0;
    }
}

FlipScope::FlipScope(Gdiplus::Image* image, int type)
    : m_pImage(image), m_nType(InverseFlipType(type) != 0 ? type : 0) {
    if (m_pImage != nullptr && m_nType != 0) {
        m_pImage->RotateFlip(static_cast<Gdiplus::RotateFlipType>(m_nType));
    }
}

FlipScope::~FlipScope() {
    if (m_pImage != nullptr && m_nType != 0) {
        m_pImage->RotateFlip(static_cast<Gdiplus::RotateFlipType>(InverseFlipType(m_nType)));
    }
}

}  // namespace VxImageRender
