/*
 * Extends the png skin with a picture loaded from a file under a skin folder, falling back to the
 * resource picture. The constant alpha comes either from an attribute or from an ini file beside
 * the executable. The folder is one static string shared by every instance and set through
 * SetSkinFolder. While it is empty, FetchImage goes straight to FetchResourceImage, which
 * subclasses override.
 */
#include "skin/skins/CVxNormalPngSkin.h"

#include <algorithm>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "base/ModulePath.h"
#include "base/StringConv.h"
#include "skin/resources/VxImageCache.h"
#include "skin/core/VxAttrValue.h"

namespace {
// A function-local static, so the shared string is constructed on first use.
std::wstring& SkinFolder() {
    static std::wstring folder;
    return folder;
}
}  // namespace

CVxNormalPngSkin::CVxNormalPngSkin() = default;
CVxNormalPngSkin::~CVxNormalPngSkin() = default;

void CVxNormalPngSkin::SetSkinFolder(const std::wstring& folder) {
    SkinFolder() = folder;
}

HRESULT CVxNormalPngSkin::SetAttribute(std::string_view name, std::string_view value,
                                       bool bLoading) {
    if (name == "file") {
        m_strFile = torva::Utf8ToWide(value);
    } else if (name == "alpha") {
        // Clamped so that ConstantAlpha's cast to BYTE cannot wrap; for example, 300 becomes 255
        // and -5 becomes 0.
        m_nAlpha = std::clamp(VxParseInt(value), 0, 255);
    } else if (name == "extern_alpha_key") {
        m_strAlphaKey = torva::Utf8ToWide(value);
    } else if (name == "fliptype" || name == "wantimgwidth") {
        // These are rejected before the png skin sees them, so neither png attribute can be set on
        // this kind or its JPEG subclass.
        return E_FAIL;  // not attributes of the file-based kinds
    } else {
        return CVxPngSkin::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

Gdiplus::Image* CVxNormalPngSkin::FetchImage() {
    if (!m_strFile.empty() && !SkinFolder().empty()) {
        const std::wstring path = SkinFolder() + L"\\" + m_strFile;
        // Existence is checked first, and a file that GDI+ fails to load also falls back to the
        // resource.
        if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path.c_str()));
            if (image && image->GetLastStatus() == Gdiplus::Ok) {
                // The loaded image is owned by this instance and replaces any earlier one; the
                // returned pointer is what Prepare keeps.
                m_fileImage = std::move(image);
                return m_fileImage.get();
            }
        }
    }
    return FetchResourceImage();
}

Gdiplus::Image* CVxNormalPngSkin::FetchResourceImage() {
    return VxImageCache::Instance().GetPngImage(static_cast<UINT>(GetSrc()));
}

Gdiplus::Image* CVxNormalPngSkin::FetchDpiImage(float*) {
    return nullptr;
}

BYTE CVxNormalPngSkin::ConstantAlpha() const {
    if (m_strAlphaKey.empty())
        return static_cast<BYTE>(m_nAlpha);
    // The ini file is read on every call. A missing file or key gives 255, and so does any value
    // above 255, including a negative one, which comes back as a large unsigned number.
    const std::wstring ini = torva::GetOwnDirectory() + L"\\data\\skin\\skincfg.ini";
    const UINT value = ::GetPrivateProfileIntW(L"alpha", m_strAlphaKey.c_str(), 255, ini.c_str());
    return static_cast<BYTE>(std::min<UINT>(value, 255));
}
