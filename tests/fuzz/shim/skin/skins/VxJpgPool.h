#pragma once
// Stands in for the JPEG pool in the fuzz build, like the PNG pool's stand-in.
#include <windows.h>

#include <map>
#include <memory>

namespace Gdiplus {
class Image;
}

class VxJpgPool {
public:
    VxJpgPool();
    ~VxJpgPool();
    static VxJpgPool& Instance();
    Gdiplus::Image* GetJpgImage(UINT id);

private:
    std::map<UINT, std::unique_ptr<Gdiplus::Image>> m_images;
};
