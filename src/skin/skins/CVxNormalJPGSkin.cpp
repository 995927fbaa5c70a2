/*
 * Makes the file-based skin's resource fallback a cached JPEG instead of a PNG.
 */
#include "skin/skins/CVxNormalJPGSkin.h"

#include "skin/resources/VxImageCache.h"

Gdiplus::Image* CVxNormalJPGSkin::FetchResourceImage() {
    return VxImageCache::Instance().GetJpgImage(static_cast<UINT>(GetSrc()));
}
