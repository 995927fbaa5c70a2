#pragma once
// The skin kind of every picture in the program's own skin XML ("png"): a
// PNG image, optionally a strip of equally wide state frames, optionally
// stretched in three or nine parts by margins, mirrored, drawn gray, and
// replaced by a DPI-specific image on scaled screens.

#include <windows.h>

#include <map>
#include <string_view>
#include <utility>

#include "skin/render/CVxBitmap.h"
#include "skin/skins/CVxSkinBase.h"
#include "skin/skins/VxSkinPieces.h"

namespace Gdiplus {
class Image;
class Rect;
}  // namespace Gdiplus

class CVxPngSkin : public CVxSkinBase {
public:
    CVxPngSkin() = default;

    const char* GetElementName() const override { return "png"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    void DrawFit(HDC hdc, const RECT& rc, int frame, int fit) override;
    void Draw(HDC hdc, const RECT& rc, int frame) override;
    void DrawImageF(Gdiplus::Graphics& graphics, const Gdiplus::RectF& dst,
                    const Gdiplus::RectF& src, const Gdiplus::ImageAttributes* attributes) override;
    void DrawPoints(HDC hdc, const POINT (&points)[3], const RECT& src) override;
    void DrawAlpha(HDC hdc, const RECT& dst, const RECT& src, BYTE alpha) override;
    void DrawPart(HDC hdc, const RECT& dst, const RECT& src) override;
    void DrawTiled(HDC hdc, const RECT& rc) override;
    void DrawGray(HDC hdc, const RECT& dst, const RECT& src) override;
    void DrawMirrored(HDC hdc, const RECT& rc) override;
    SIZE GetSkinSize() override;
    bool IgnoreState() override;
    bool Prepare() override;
    void DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool dpiScaled, BYTE alpha) override;
    void DrawNineGridWith(HDC hdc, int frame, const RECT& dst, const RECT& margins,
                          BYTE alpha) override;
    // GDI+ draw of a part of the picture into a given graphics.
    virtual void DrawImageTo(Gdiplus::Graphics& graphics, const Gdiplus::Rect& dst,
                             const Gdiplus::Rect& src);

    int GetSrc() const { return m_nSrc; }
    bool IsLoaded() const { return m_bLoaded; }

protected:
    // The picture of resource `src` (kinds with other sources replace this).
    virtual Gdiplus::Image* FetchImage();
    // Its DPI-specific replacement and that one's scale; null when none.
    virtual Gdiplus::Image* FetchDpiImage(float* scale);
    // Constant alpha of the ordinary draws.
    virtual BYTE ConstantAlpha() const { return 255; }

private:
    // Which picture a cache was built from.
    enum class CacheSource { Base, Dpi };

    // The rotate-flip type in force: `flip` forces a left-right mirror.
    int FlipType() const { return m_nFlip != 0 ? 4 : m_nFlipType; }
    int FrameCount() const;
    VxPieceLayout Layout() const;
    // The picture at `factor` times its size (frames scaled one by one),
    // built once and kept; null without a picture.
    const CVxBitmap* Cache(CacheSource source, float factor);
    bool BuildCache(Gdiplus::Image* image, int sourceFrameWidth, float factor, CVxBitmap& out);
    void BlendPieces(HDC hdc, const CVxBitmap& cache, const std::vector<VxPiece>& pieces,
                     BYTE alpha);

    bool m_bLoaded = false;
    Gdiplus::Image* m_pImage = nullptr;  // owned by the image cache
    Gdiplus::Image* m_pDpiImage = nullptr;
    float m_fDpiScale = 1.0f;
    int m_nSrc = 0;
    int m_nSubWidth = 0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    int m_nMiddleTile = 0;
    int m_nFlip = 0;
    int m_nFlipType = 0;
    int m_nWantImgWidth = 0;
    CVxBitmap m_grayCache;
    // By source and factor in thousandths; factor 1000 of the base picture
    // is the draw cache.
    std::map<std::pair<CacheSource, int>, CVxBitmap> m_caches;
};
