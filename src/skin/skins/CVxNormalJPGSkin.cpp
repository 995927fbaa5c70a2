#include "skin/skins/CVxNormalJPGSkin.h"

#include "skin/skins/VxJpgPool.h"

Gdiplus::Image* CVxNormalJPGSkin::FetchResourceImage() {
    return VxJpgPool::Instance().GetJpgImage(static_cast<UINT>(GetSrc()));
}
