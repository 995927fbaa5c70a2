/*
 * Draws a GDI bitmap from the image cache, picked by the integer `src`, either whole or as one
 * frame of a horizontal strip `subwidth` pixels wide. SetAttribute records the settings, and
 * Prepare looks the bitmap up and reads its size. Draw works out the frame's source x and hands
 * the rectangles to Blit, which copies, colour-keys or alpha-blends according to `mode`. Prepare
 * retries the lookup on every call while the bitmap is still null, so settings made before the
 * first successful draw take effect.
 */
#include "skin/skins/CVxImageSkin.h"

#include "skin/render/VxGdiScope.h"
#include "skin/resources/VxImageCache.h"
#include "skin/skins/VxSkinPieces.h"
#include "skin/core/VxAttrValue.h"

HRESULT CVxImageSkin::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "src") {
        m_nSrc = VxParseInt(value);
    } else if (name == "mode") {
        // Any value other than mask or alpha selects the plain stretched copy.
        if (value == "mask") {
            m_mode = Mode::Mask;
        } else if (value == "alpha") {
            m_mode = Mode::Alpha;
        } else {
            m_mode = Mode::None;
        }
    } else if (name == "maskcolor") {
        m_crMask = VxParseColor(value);
    } else if (name == "subwidth") {
        m_nSubWidth = VxParseInt(value);
    } else if (name == "stretch-x") {
        m_nStretchX = VxParseInt(value);
    } else if (name == "stretch-y") {
        m_nStretchY = VxParseInt(value);
    } else {
        // Names not handled here go to the base class, and its result is returned unchanged.
        return CVxSkinBase::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

bool CVxImageSkin::Prepare() {
    if (m_hBitmap == nullptr) {
        m_hBitmap = VxImageCache::Instance().GetBitmap(static_cast<UINT>(m_nSrc));
        BITMAP info{};
        // The height is taken as its absolute value, so a negative bmHeight still gives a positive
        // size; if GetObjectW fails, the size stays {0,0} while the bitmap is still reported
        // usable.
        if (m_hBitmap != nullptr && ::GetObjectW(m_hBitmap, sizeof(info), &info) != 0) {
            m_size = SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
        }
    }
    return m_hBitmap != nullptr;
}

SIZE CVxImageSkin::GetSkinSize() {
    if (!Prepare())
        return SIZE{0, 0};
    // The width is one frame: subwidth, or the whole bitmap when subwidth is 0.
    return SIZE{FrameWidth(), m_size.cy};
}

int CVxImageSkin::FrameX(int frame) const {
    const int count = VxSkinPieces::FrameCount(m_size.cx, m_nSubWidth);
    return VxSkinPieces::FrameIndex(frame, count) * FrameWidth();
}

void CVxImageSkin::Blit(HDC hdc, const RECT& dst, int sx, int sy, int sw, int sh) const {
    const int dw = dst.right - dst.left;
    const int dh = dst.bottom - dst.top;
    // No bitmap, or an empty destination or source size, draws nothing.
    if (m_hBitmap == nullptr || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // The bitmap is selected into a memory DC compatible with the target, so the GDI blit
    // functions can read from it.
    VxGdi::unique_hdc source(::CreateCompatibleDC(hdc));
    if (!source)
        return;
    VxGdi::SelectScope select(source.get(), m_hBitmap);
    switch (m_mode) {
        case Mode::Mask:
            ::GdiTransparentBlt(hdc, dst.left, dst.top, dw, dh, source.get(), sx, sy, sw, sh,
                                m_crMask);
            break;
        case Mode::Alpha: {
            // With AC_SRC_ALPHA, AlphaBlend reads the bitmap's per-pixel alpha as premultiplied; a
            // constant alpha of 255 leaves it unscaled.
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ::GdiAlphaBlend(hdc, dst.left, dst.top, dw, dh, source.get(), sx, sy, sw, sh, blend);
            break;
        }
        case Mode::None:
            ::SetStretchBltMode(hdc, COLORONCOLOR);
            ::StretchBlt(hdc, dst.left, dst.top, dw, dh, source.get(), sx, sy, sw, sh, SRCCOPY);
            break;
    }
}

void CVxImageSkin::Draw(HDC hdc, const RECT& rc, int frame) {
    if (!Prepare())
        return;
    // Stretching needs both stretch-x and stretch-y to be non-zero; with only one set, the frame
    // keeps its own size. Only rc's top-left is used, and its right and bottom are ignored.
    const bool stretch = m_nStretchX != 0 && m_nStretchY != 0;
    const int width = stretch ? m_nStretchX : FrameWidth();
    const int height = stretch ? m_nStretchY : m_size.cy;
    Blit(hdc, RECT{rc.left, rc.top, rc.left + width, rc.top + height}, FrameX(frame), 0,
         FrameWidth(), m_size.cy);
}

void CVxImageSkin::DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool, BYTE) {
    // The nine-grid draw ignores scaling and alpha and draws exactly as Draw does.
    Draw(hdc, rc, frame);
}
