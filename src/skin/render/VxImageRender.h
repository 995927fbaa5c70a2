#pragma once
// Image drawing shared by the skins: GDI+ pictures rendered once into
// premultiplied bitmaps, pieces of those bitmaps alpha blended onto a device
// context, gray copies, and temporary turns of a GDI+ image.

#include <windows.h>

#include "skin/render/CVxBitmap.h"

namespace Gdiplus {
class Image;
}

// A rectangle as origin and size, as the skins' piece arithmetic uses it.
struct VxRectWH {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

namespace VxImageRender {

// Draws the part `src` of `image` scaled into `dst` of `target` (high-quality
// interpolation, edges not faded). `target` keeps what lies outside `dst`.
bool RenderImageInto(Gdiplus::Image& image, const VxRectWH& src, CVxBitmap& target,
                     const VxRectWH& dst);
// A new bitmap of width x height holding the part `src` of `image` scaled to it.
bool RenderImage(Gdiplus::Image& image, const VxRectWH& src, int width, int height, CVxBitmap& out);
// The whole image at its own size.
bool RenderWholeImage(Gdiplus::Image& image, CVxBitmap& out);

// Alpha blends the source piece of `bitmap` onto `dst` of `hdc` with per-pixel
// alpha and the constant `alpha`, stretched when the sizes differ. The source
// is clipped to the bitmap first; a piece left empty, or with an empty
// destination, draws nothing and answers false.
bool BlendPiece(HDC hdc, const VxRectWH& dst, const CVxBitmap& bitmap, const VxRectWH& src,
                BYTE alpha);

// A copy of `source` in gray levels: each non-zero pixel becomes
// (30 red + 59 green + 11 blue) / 100 in all three channels, alpha kept.
bool MakeGray(const CVxBitmap& source, CVxBitmap& out);

// The GDI+ rotate-flip type that undoes `type` (1 and 3 swap, 5 and 7 swap,
// 2, 4 and 6 undo themselves); 0 for 0 and for values outside 1 to 7.
int InverseFlipType(int type);

// Turns a shared image by a rotate-flip type for the length of a draw and
// back again afterwards; type 0 leaves it alone.
class FlipScope {
public:
    FlipScope(Gdiplus::Image* image, int type);
    ~FlipScope();
    FlipScope(const FlipScope&) = delete;
    FlipScope& operator=(const FlipScope&) = delete;

private:
    Gdiplus::Image* m_pImage;
    int m_nType;
};

}  // namespace VxImageRender
