#pragma once
// Process-wide cache of the GDI+ images of "jpg" resources, by id. GDI+
// must be running (the PNG pool starts it).

#include <objidl.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "base/ComPtr.h"

namespace Gdiplus {
class Image;
}

class VxJpgPool {
public:
    VxJpgPool() = default;
    ~VxJpgPool();
    VxJpgPool(const VxJpgPool&) = delete;
    VxJpgPool& operator=(const VxJpgPool&) = delete;

    static VxJpgPool& Instance();

    // Image of "jpg" resource `id`; null when missing or undecodable.
    Gdiplus::Image* GetJpgImage(UINT id);

    // An image decoded from bytes with the stream it reads from (GDI+ reads
    // lazily, so the stream lives as long as the image).
    struct Decoded {
        torva::ComPtr<IStream> stream;
        std::unique_ptr<Gdiplus::Image> image;
    };
    static Decoded Decode(const std::string& bytes);

private:
    std::map<UINT, Decoded> m_images;
};
