/*
 * Forwards the skin framework's start-up calls to its process-wide singletons for skins, styles,
 * strings, fonts and images. The instance handles are ignored, and each loader returns its
 * singleton's own result.
 */
#include "skin/VxSkinResources.h"

#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxString.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyleTable.h"

namespace VxSkin {

bool LoadSkins(HINSTANCE, UINT) {
    return VxSkinTable::Instance().LoadFromResources();
}

bool LoadStyles(HINSTANCE, UINT resourceId) {
    return VxStyleTable::Instance().LoadStyles(resourceId);
}

bool LoadStringTable(HINSTANCE, UINT resourceId) {
    return VxString::Instance().LoadStrings(resourceId);
}

std::wstring GetString(UINT id) {
    const wchar_t* text = VxString::Instance().GetString(static_cast<int>(id));
    // A null from the string table becomes an empty string, so a wstring is never built from a
    // null pointer.
    return text ? text : std::wstring();
}

void SetDefaultFont(const std::wstring& face, int height) {
    VxFontPool::Instance().SetDefaultFont(face, height);
}

void WarmUpImageCodecs() {
    VxImageCache::Instance().WarmUpCodecs();
}

}  // namespace VxSkin
