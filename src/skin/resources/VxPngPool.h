#pragma once
// Process-wide cache of the decoded PNG skin images, embedded ("png"
// resources) and DPI-specific (files found by VxDpiSettings::FindScaledImage).

#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace Gdiplus {
class Image;
}
struct IStream;

class VxPngPool {
public:
    // Starts GDI+ (version 1); the destructor deletes the images and shuts it down.
    VxPngPool();
    ~VxPngPool();
    VxPngPool(const VxPngPool&) = delete;
    VxPngPool& operator=(const VxPngPool&) = delete;

    static VxPngPool& Instance();
    // Replaces the process-wide pool (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxPngPool> pool);

    // Image of "png" resource `id` (low 16 bits); null when missing or undecodable.
    Gdiplus::Image* GetPngImage(UINT id);
    // DPI-specific image of `id` and its scale; null when there is none.
    Gdiplus::Image* GetDpiImage(UINT id, float* scale);

    // Decodes PNG (or any GDI+ format) bytes; null on failure.
    static std::unique_ptr<Gdiplus::Image> ImageFromBytes(const std::string& bytes);

private:
    struct Entry {
        std::unique_ptr<Gdiplus::Image> image;
        std::unique_ptr<Gdiplus::Image> dpiImage;
        float fDpiScale = 1.0f;
        bool bPngTried = false;
        bool bDpiTried = false;
    };
    ULONG_PTR m_uGdiplusToken = 0;
    std::map<UINT, Entry> m_images;
};
