#pragma once
// Common interface of every skin: a named picture that elements draw as
// background, button face, frame or icon. The drawing operations follow the
// attribute operations of CVxObject; a kind that has no use for one keeps the
// default here, which draws nothing and answers 0 or an empty size.

#include <windows.h>

#include "skin/core/CVxObject.h"

namespace Gdiplus {
class Graphics;
class ImageAttributes;
class RectF;
}  // namespace Gdiplus

class CVxSkinBase : public CVxObject {
public:
    CVxSkinBase() = default;
    CVxSkinBase(const CVxSkinBase&) = delete;
    CVxSkinBase& operator=(const CVxSkinBase&) = delete;
    ~CVxSkinBase() override = default;

    // Draws the picture into rc; with frames, fit 1 stretches the frame over rc.
    virtual void DrawFit(HDC hdc, const RECT& rc, int frame, int fit);
    // The ordinary draw: frame `frame` of a strip, or the picture stretched by its margins.
    virtual void Draw(HDC hdc, const RECT& rc, int frame);
    // GDI+ draw with real-valued rectangles.
    virtual void DrawImageF(Gdiplus::Graphics& graphics, const Gdiplus::RectF& dst,
                            const Gdiplus::RectF& src, const Gdiplus::ImageAttributes* attributes);
    // GDI+ parallelogram draw: points are the destination's top-left, top-right, bottom-left.
    virtual void DrawPoints(HDC hdc, const POINT (&points)[3], const RECT& src);
    virtual void DrawAlpha(HDC hdc, const RECT& dst, const RECT& src, BYTE alpha);
    // Stretches the source rectangle over the destination.
    virtual void DrawPart(HDC hdc, const RECT& dst, const RECT& src);
    // Repeats the whole picture from rc's top-left corner, whole copies only.
    virtual void DrawTiled(HDC hdc, const RECT& rc);
    virtual void DrawGray(HDC hdc, const RECT& dst, const RECT& src);
    virtual void DrawMirrored(HDC hdc, const RECT& rc);
    // Size of one frame; empty without a picture.
    virtual SIZE GetSkinSize();
    // True when the picture does not depend on the element's state.
    virtual bool IgnoreState();
    // Loads the picture on first use; true when it can be drawn.
    virtual bool Prepare();
    // Nine-part draw by the skin's own margins; what element backgrounds use.
    virtual void DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool dpiScaled, BYTE alpha);
    // Nine-part draw by given margins (left, top, right, bottom widths).
    virtual void DrawNineGridWith(HDC hdc, int frame, const RECT& dst, const RECT& margins,
                                  BYTE alpha);
};
