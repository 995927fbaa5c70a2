#pragma once
// Stands in for the image cache in the fuzz build (found before the real header
// on the include path): the same interface the skins call, answering fake
// pictures whose size follows from the resource id, so that no GDI+ or
// imaging component is needed.
#include <windows.h>

#include <map>
#include <memory>

#include "base/UniqueAny.h"

namespace Gdiplus {
class Image;
}

class VxImageCache {
public:
    VxImageCache();
    ~VxImageCache();
    static VxImageCache& Instance();
    // Null for id 0 (a missing resource); else a picture of a size derived from the id.
    Gdiplus::Image* GetPngImage(UINT id);
    // A DPI picture at 1.5 times that size for odd ids, none for even ones.
    Gdiplus::Image* GetDpiImage(UINT id, float* scale);
    // A picture as for PNG.
    Gdiplus::Image* GetJpgImage(UINT id);
    // The shim's bitmap resource, as the real cache loads it.
    HBITMAP GetBitmap(UINT id);
    bool IsGdiplusStarted() const { return true; }
    void WarmUpCodecs() {}

private:
    std::map<UINT, std::unique_ptr<Gdiplus::Image>> m_images;
    std::map<UINT, std::unique_ptr<Gdiplus::Image>> m_dpiImages;
    std::map<UINT, std::unique_ptr<Gdiplus::Image>> m_jpgImages;
    std::map<UINT, torva::unique_hgdiobj> m_bitmaps;
};
