/*
 * Draws a PNG picture from the image cache in one of three ways: whole, as a strip of equally wide
 * state frames, or in three or nine parts by margins. Prepare fetches the base picture, and any
 * DPI-specific one, once. Cache renders either picture, flipped as set, into a CVxBitmap kept per
 * source and per scale in thousandths. The draw methods cut that bitmap into pieces from
 * VxSkinPieces and blend them with BlendPiece. The alpha, gray, mirrored and GDI+ draws render
 * from the picture itself instead, and subclasses change where the picture comes from and its
 * constant alpha.
 */
#include "skin/skins/CVxPngSkin.h"

#include <algorithm>
#include <cmath>
#include <objidl.h>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/render/VxImageRender.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxScaleMath.h"
#include "skin/core/VxAttrValue.h"

namespace {

int Width(Gdiplus::Image* image) {
    return static_cast<int>(image->GetWidth());
}
int Height(Gdiplus::Image* image) {
    return static_cast<int>(image->GetHeight());
}

VxRectWH ToWH(const RECT& rc) {
    return VxRectWH{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

// Pixels at `factor` times `value`, rounded up so that a scaled frame never loses a column.
int ScaledSize(int value, float factor) {
    return VxScaleCeil(factor, value);
}

// Flip types that reverse left and right move frame k of a strip to the
// mirrored place; each frame is then still drawn mirrored in its own place.
bool ReversesFrames(int flipType) {
    return flipType == 2 || flipType == 4;
}

}  // namespace

HRESULT CVxPngSkin::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    // The base class gets first chance at every name, so a name it accepts never reaches the table
    // below.
    if (SUCCEEDED(CVxSkinBase::SetAttribute(name, value, bLoading)))
        return S_OK;
    struct Field {
        const char* name;
        // A pointer to member lets one table map each name to the int field it sets.
        int CVxPngSkin::*member;
    };
    static const Field kFields[] = {
        {"src", &CVxPngSkin::m_nSrc},
        {"subwidth", &CVxPngSkin::m_nSubWidth},
        {"left", &CVxPngSkin::m_nLeft},
        {"top", &CVxPngSkin::m_nTop},
        {"margin_left", &CVxPngSkin::m_nMarginLeft},
        {"margin_right", &CVxPngSkin::m_nMarginRight},
        {"margin_top", &CVxPngSkin::m_nMarginTop},
        {"margin_bottom", &CVxPngSkin::m_nMarginBottom},
        {"flip", &CVxPngSkin::m_nFlip},
        {"fliptype", &CVxPngSkin::m_nFlipType},
        {"middle_tile", &CVxPngSkin::m_nMiddleTile},
        {"wantimgwidth", &CVxPngSkin::m_nWantImgWidth},
    };
    for (const Field& field : kFields) {
        if (name == field.name) {
            // Every value is parsed as an integer, including flags such as flip.
            this->*field.member = VxParseInt(value);
            return S_OK;
        }
    }
    return E_FAIL;
}

Gdiplus::Image* CVxPngSkin::FetchImage() {
    return VxImageCache::Instance().GetPngImage(static_cast<UINT>(m_nSrc));
}

Gdiplus::Image* CVxPngSkin::FetchDpiImage(float* scale) {
    return VxImageCache::Instance().GetDpiImage(static_cast<UINT>(m_nSrc), scale);
}

bool CVxPngSkin::Prepare() {
    if (!m_bLoaded) {
        m_pImage = FetchImage();
        m_fDpiScale = 1.0f;
        // The DPI image is requested only when the base picture exists; its scale starts at 1 and
        // is written by the fetch.
        m_pDpiImage = m_pImage != nullptr ? FetchDpiImage(&m_fDpiScale) : nullptr;
        // A missing base picture leaves m_bLoaded false, so the next call tries both fetches
        // again.
        m_bLoaded = m_pImage != nullptr;
    }
    return m_bLoaded;
}

SIZE CVxPngSkin::GetSkinSize() {
    if (!Prepare())
        return SIZE{0, 0};
    return SIZE{m_nSubWidth != 0 ? m_nSubWidth : Width(m_pImage), Height(m_pImage)};
}

bool CVxPngSkin::IgnoreState() {
    return m_nSubWidth == 0;
}

int CVxPngSkin::FrameCount() const {
    // Without a picture, the width passed is 0.
    return VxSkinPieces::FrameCount(m_pImage != nullptr ? Width(m_pImage) : 0, m_nSubWidth);
}

VxPieceLayout CVxPngSkin::Layout() const {
    VxPieceLayout layout;
    layout.nSubWidth = m_nSubWidth;
    layout.nLeft = m_nLeft;
    layout.nTop = m_nTop;
    layout.nMarginLeft = m_nMarginLeft;
    layout.nMarginRight = m_nMarginRight;
    layout.nMarginTop = m_nMarginTop;
    layout.nMarginBottom = m_nMarginBottom;
    layout.bMiddleTile = m_nMiddleTile != 0;
    return layout;
}

bool CVxPngSkin::BuildCache(Gdiplus::Image* image, int sourceFrameWidth, float factor,
                            CVxBitmap& out) {
    const int flipType = FlipType();
    VxImageRender::FlipScope flip(image, flipType);
    const int width = Width(image);
    const int height = Height(image);
    // Rounded up; for example, height 21 at factor 1.5 gives 31.5, which becomes 32.
    const int scaledHeight = ScaledSize(height, factor);
    // Without frames, or when the frame width passed in is not positive, the whole picture is
    // scaled in one piece.
    if (m_nSubWidth == 0 || sourceFrameWidth <= 0) {
        return VxImageRender::RenderImage(*image, VxRectWH{0, 0, width, height},
                                          ScaledSize(width, factor), scaledHeight, out);
    }
    // Frames are scaled one by one into slots of equal width, so that frame
    // boundaries stay whole pixels at every scale.
    const int count = VxSkinPieces::FrameCount(width, sourceFrameWidth);
    // Each slot gets its own rounded-up width; for example, frame width 21 at factor 1.5 gives 32
    // per slot, and the bitmap is 32 times the frame count wide.
    const int frameWidth = ScaledSize(sourceFrameWidth, factor);
    if (!out.Create(frameWidth * count, scaledHeight))
        return false;
    for (int k = 0; k < count; ++k) {
        // For reversing flips, frame k is read from the k-th slot counted from the right, so
        // frames keep their order; for example, width 60, frame width 20 and k 0 read from x 40.
        const int sourceX =
            ReversesFrames(flipType) ? width - (k + 1) * sourceFrameWidth : k * sourceFrameWidth;
        VxImageRender::RenderImageInto(*image, VxRectWH{sourceX, 0, sourceFrameWidth, height}, out,
                                       VxRectWH{k * frameWidth, 0, frameWidth, scaledHeight});
    }
    return true;
}

const CVxBitmap* CVxPngSkin::Cache(CacheSource source, float factor) {
    if (!Prepare())
        return nullptr;
    // The factor is keyed in thousandths, so 1.25 becomes 1250, and factors that round alike share
    // one entry.
    const auto key = std::make_pair(source, VxSaturateCoord(std::round(factor * 1000.0L)));
    auto found = m_caches.find(key);
    if (found != m_caches.end())
        return found->second.IsEmpty() ? nullptr : &found->second;
    // operator[] inserts the entry before the build. std::map nodes never move, so the returned
    // pointer stays valid while other entries are added.
    CVxBitmap& cache = m_caches[key];
    // A failed build stays empty and is not tried again at every paint.
    if (source == CacheSource::Dpi) {
        if (m_pDpiImage != nullptr) {
            // The DPI picture is already at its scale, so it is copied at factor 1 and only the
            // frame width is scaled to match; for example, subwidth 20 at DPI scale 1.5 reads
            // 30-pixel frames.
            BuildCache(m_pDpiImage, ScaledSize(m_nSubWidth, m_fDpiScale), 1.0f, cache);
        }
    } else {
        BuildCache(m_pImage, m_nSubWidth, factor, cache);
    }
    return cache.IsEmpty() ? nullptr : &cache;
}

void CVxPngSkin::BlendPieces(HDC hdc, const CVxBitmap& cache, const std::vector<VxPiece>& pieces,
                             BYTE alpha) {
    for (const VxPiece& piece : pieces)
        VxImageRender::BlendPiece(hdc, piece.dst, cache, piece.src, alpha);
}

void CVxPngSkin::Draw(HDC hdc, const RECT& rc, int frame) {
    const CVxBitmap* cache = Cache(CacheSource::Base, 1.0f);
    if (cache == nullptr)
        return;
    // The unscaled base cache is used, so the layout's margins are in picture pixels.
    BlendPieces(hdc, *cache,
                VxSkinPieces::DrawPieces(Layout(), cache->Width(), cache->Height(), rc, frame),
                ConstantAlpha());
}

void CVxPngSkin::DrawFit(HDC hdc, const RECT& rc, int frame, int fit) {
    if (!Prepare())
        return;
    // wantimgwidth scales the picture so that its whole width becomes that many pixels; for
    // example, 200 for a 100-wide picture gives factor 2.
    const float factor = m_nWantImgWidth != 0 ? static_cast<float>(m_nWantImgWidth) /
                                                    static_cast<float>(Width(m_pImage))
                                              : 1.0f;
    const CVxBitmap* cache = Cache(CacheSource::Base, factor);
    if (cache == nullptr)
        return;
    VxPieceLayout layout = Layout();
    if (m_nSubWidth != 0) {
        const int count = FrameCount();
        // The per-frame width is taken from the scaled cache, not from subwidth, so the pieces
        // match the scaled slots.
        layout.nSubWidth = cache->Width() / count;
        // fit 1 stretches the chosen frame over all of rc with no margins; any other fit uses the
        // margin layout.
        if (fit == 1) {
            const int k = VxSkinPieces::FrameIndex(frame, count);
            VxImageRender::BlendPiece(
                hdc, ToWH(rc), *cache,
                VxRectWH{k * layout.nSubWidth, 0, layout.nSubWidth, cache->Height()},
                ConstantAlpha());
            return;
        }
    }
    BlendPieces(hdc, *cache,
                VxSkinPieces::DrawPieces(layout, cache->Width(), cache->Height(), rc, frame),
                ConstantAlpha());
}

void CVxPngSkin::DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool dpiScaled, BYTE alpha) {
    if (!Prepare())
        return;
    // Only dpiScaled draws take the screen scale; the others draw at 1.
    const float scale = dpiScaled ? VxDpiSettings::Instance().GetScale() : 1.0f;
    // The DPI picture is used only when its own scale equals the screen scale exactly and that
    // scale is not 1; otherwise the base picture is scaled by the screen scale.
    const bool useDpi =
        dpiScaled && m_pDpiImage != nullptr && scale != 1.0f && scale == m_fDpiScale;
    const float factor = useDpi ? 1.0f : scale;
    const CVxBitmap* cache = Cache(useDpi ? CacheSource::Dpi : CacheSource::Base, factor);
    if (cache == nullptr)
        return;
    const int count = FrameCount();
    const int frameWidth = cache->Width() / count;
    const int k = VxSkinPieces::FrameIndex(frame, count);
    // Margins and offsets follow the picture: the DPI image is drawn at its
    // own scale, the base image at the factor it was scaled by.
    const float marginScale = useDpi ? scale : factor;
    auto scaled = [marginScale](int v) {
        // The product is computed in float; for example, margin 4 at scale 1.5 gives 6.
        return VxSaturateCoord(static_cast<long double>(v * marginScale));
    };
    VxPieceLayout layout = Layout();
    layout.nLeft = scaled(m_nLeft);
    layout.nTop = scaled(m_nTop);
    layout.nMarginLeft = scaled(m_nMarginLeft);
    layout.nMarginRight = scaled(m_nMarginRight);
    layout.nMarginTop = scaled(m_nMarginTop);
    layout.nMarginBottom = scaled(m_nMarginBottom);
    BlendPieces(
        hdc, *cache,
        VxSkinPieces::NineGridPieces(rc, k * frameWidth, frameWidth, cache->Height(), layout),
        alpha);
}

void CVxPngSkin::DrawNineGridWith(HDC hdc, int frame, const RECT& dst, const RECT& margins,
                                  BYTE alpha) {
    const CVxBitmap* cache = Cache(CacheSource::Base, 1.0f);
    if (cache == nullptr)
        return;
    const int count = FrameCount();
    const int frameWidth = cache->Width() / count;
    const int k = VxSkinPieces::FrameIndex(frame, count);
    // A fresh layout: only the margins come from the arguments, and the other fields keep
    // VxPieceLayout's defaults instead of the skin's attributes.
    VxPieceLayout layout;
    layout.nMarginLeft = margins.left;
    layout.nMarginTop = margins.top;
    layout.nMarginRight = margins.right;
    layout.nMarginBottom = margins.bottom;
    BlendPieces(
        hdc, *cache,
        VxSkinPieces::NineGridPieces(dst, k * frameWidth, frameWidth, cache->Height(), layout),
        alpha);
}

void CVxPngSkin::DrawPart(HDC hdc, const RECT& dst, const RECT& src) {
    const CVxBitmap* cache = Cache(CacheSource::Base, 1.0f);
    if (cache == nullptr)
        return;
    // src is read from the base cache, so it addresses the picture after its flip.
    VxImageRender::BlendPiece(hdc, ToWH(dst), *cache, ToWH(src), ConstantAlpha());
}

void CVxPngSkin::DrawTiled(HDC hdc, const RECT& rc) {
    const CVxBitmap* cache = Cache(CacheSource::Base, 1.0f);
    if (cache == nullptr)
        return;
    const int width = cache->Width();
    const int height = cache->Height();
    // Only whole copies are drawn. A leftover strip at the right or bottom edge that is narrower
    // than the picture stays undrawn, and an rc smaller than the picture draws nothing.
    for (int y = rc.top; y + height <= rc.bottom; y += height) {
        for (int x = rc.left; x + width <= rc.right; x += width) {
            VxImageRender::BlendPiece(hdc, VxRectWH{x, y, width, height}, *cache,
                                      VxRectWH{0, 0, width, height}, ConstantAlpha());
        }
    }
}

void CVxPngSkin::DrawAlpha(HDC hdc, const RECT& dst, const RECT& src, BYTE alpha) {
    if (!Prepare())
        return;
    // These direct draws honour `flip` but not fliptype: they apply type 4 or nothing.
    VxImageRender::FlipScope flip(m_pImage, m_nFlip != 0 ? 4 : 0);
    // A temporary bitmap scaled to dst is rendered on every call, and nothing is kept.
    CVxBitmap temporary;
    const VxRectWH target = ToWH(dst);
    if (!VxImageRender::RenderImage(*m_pImage, ToWH(src), target.cx, target.cy, temporary))
        return;
    VxImageRender::BlendPiece(hdc, target, temporary, VxRectWH{0, 0, target.cx, target.cy}, alpha);
}

void CVxPngSkin::DrawGray(HDC hdc, const RECT& dst, const RECT& src) {
    if (!Prepare())
        return;
    // The gray copy is built on the first call and reused afterwards, so later calls with another
    // dst or src still blend from that first result.
    if (m_grayCache.IsEmpty()) {
        VxImageRender::FlipScope flip(m_pImage, m_nFlip != 0 ? 4 : 0);
        CVxBitmap colour;
        const VxRectWH target = ToWH(dst);
        if (!VxImageRender::RenderImage(*m_pImage, ToWH(src), target.cx, target.cy, colour))
            return;
        VxImageRender::MakeGray(colour, m_grayCache);
    }
    // Drawn at alpha 255, ignoring ConstantAlpha.
    VxImageRender::BlendPiece(hdc, ToWH(dst), m_grayCache,
                              VxRectWH{0, 0, m_grayCache.Width(), m_grayCache.Height()}, 255);
}

void CVxPngSkin::DrawMirrored(HDC hdc, const RECT& rc) {
    if (!Prepare())
        return;
    // Always mirrored left to right, whatever flip says, and stretched over all of rc.
    VxImageRender::FlipScope flip(m_pImage, 4);
    CVxBitmap temporary;
    const VxRectWH target = ToWH(rc);
    if (!VxImageRender::RenderImage(*m_pImage, VxRectWH{0, 0, Width(m_pImage), Height(m_pImage)},
                                    target.cx, target.cy, temporary)) {
        return;
    }
    VxImageRender::BlendPiece(hdc, target, temporary, VxRectWH{0, 0, target.cx, target.cy}, 255);
}

void CVxPngSkin::DrawPoints(HDC hdc, const POINT (&points)[3], const RECT& src) {
    if (!Prepare())
        return;
    VxImageRender::FlipScope flip(m_pImage, m_nFlip != 0 ? 4 : 0);
    // GDI+ draws the source part onto the parallelogram given by the three points, without the
    // cache or the constant alpha.
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::Point corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = Gdiplus::Point(points[i].x, points[i].y);
    const VxRectWH part = ToWH(src);
    graphics.DrawImage(m_pImage, corners, 3, part.x, part.y, part.cx, part.cy, Gdiplus::UnitPixel);
}

void CVxPngSkin::DrawImageF(Gdiplus::Graphics& graphics, const Gdiplus::RectF& dst,
                            const Gdiplus::RectF& src, const Gdiplus::ImageAttributes* attributes) {
    if (!Prepare())
        return;
    // No flip is applied here, unlike in the other direct draws.
    graphics.DrawImage(m_pImage, dst, src.X, src.Y, src.Width, src.Height, Gdiplus::UnitPixel,
                       attributes);
}

void CVxPngSkin::DrawImageTo(Gdiplus::Graphics& graphics, const Gdiplus::Rect& dst,
                             const Gdiplus::Rect& src) {
    if (!Prepare())
        return;
    VxImageRender::FlipScope flip(m_pImage, m_nFlip != 0 ? 4 : 0);
    graphics.DrawImage(m_pImage, dst, src.X, src.Y, src.Width, src.Height, Gdiplus::UnitPixel);
}
