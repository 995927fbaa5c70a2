/*
 * Restricts the png skin to a JPEG picture. Only six attribute names reach the png skin, the image
 * comes from the cache's JPEG lookup, and no DPI replacement is offered.
 */
#include "skin/skins/CVxJpgSkin.h"

#include "skin/resources/VxImageCache.h"

HRESULT CVxJpgSkin::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    static const char* const kNames[] = {"src", "subwidth",    "left",
                                         "top", "margin_left", "margin_right"};
    for (const char* known : kNames) {
        if (name == known)
            return CVxPngSkin::SetAttribute(name, value, bLoading);
    }
    return E_FAIL;
}

Gdiplus::Image* CVxJpgSkin::FetchImage() {
    return VxImageCache::Instance().GetJpgImage(static_cast<UINT>(GetSrc()));
}

Gdiplus::Image* CVxJpgSkin::FetchDpiImage(float*) {
    return nullptr;
}
