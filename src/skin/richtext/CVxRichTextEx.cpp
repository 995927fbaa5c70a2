/*
 * Draws the inline images of a layout result. Each PNG resource id is decoded into a bitmap the
 * first time it is met, and later paints reuse it from m_images.
 */
#include "skin/richtext/CVxRichTextEx.h"

#include "skin/render/VxImageRender.h"
#include "skin/resources/VxImageCache.h"

void CVxRichTextEx::PaintImages(HDC hdc, const std::vector<VxRichImage>& images) {
    for (const VxRichImage& image : images) {
        auto found = m_images.find(image.nSrc);
        if (found == m_images.end()) {
            CVxBitmap bitmap;
            if (Gdiplus::Image* picture = VxImageCache::Instance().GetPngImage(image.nSrc)) {
                VxImageRender::RenderWholeImage(*picture, bitmap);
            }
            // An id with no PNG is stored too, as an empty bitmap, so it is looked up in the image
            // cache only once and is skipped on every later paint.
            found = m_images.emplace(image.nSrc, std::move(bitmap)).first;
        }
        const CVxBitmap& bitmap = found->second;
        if (bitmap.IsEmpty())
            continue;
        VxImageRender::BlendPiece(
            hdc,
            VxRectWH{image.rc.left, image.rc.top, image.rc.right - image.rc.left,
                     image.rc.bottom - image.rc.top},
            bitmap, VxRectWH{0, 0, bitmap.Width(), bitmap.Height()}, 255);
    }
}
