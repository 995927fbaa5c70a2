#pragma once
// The one process-wide cache of the skins' decoded pictures: embedded PNG
// ("png" resources) and JPEG ("jpg") images, DPI-specific PNG files (found by
// VxDpiSettings::FindScaledImage) and bitmap resources. Each is decoded once
// on first use and kept, a missing one remembered as missing.

#include <objidl.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "base/ComPtr.h"
#include "base/UniqueAny.h"
#include "skin/resources/VxWicPngDecoder.h"

namespace Gdiplus {
class Image;
}

class VxImageCache {
public:
    // Starts GDI+ (version 1); the destructor deletes the images and shuts it down.
    VxImageCache();
    ~VxImageCache();
    VxImageCache(const VxImageCache&) = delete;
    VxImageCache& operator=(const VxImageCache&) = delete;

    static VxImageCache& Instance();
    // Replaces the process-wide cache (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxImageCache> cache);

    // Image of "png" resource `id` (looked up by its low 16 bits); null when
    // missing or undecodable. The cache keeps it.
    Gdiplus::Image* GetPngImage(UINT id);
    // DPI-specific image of `id` and the scale it was drawn for; null when
    // there is none (the caller then draws the embedded image at 1.0).
    Gdiplus::Image* GetDpiImage(UINT id, float* scale);
    // Image of "jpg" resource `id`; null when missing or undecodable.
    Gdiplus::Image* GetJpgImage(UINT id);
    // Bitmap resource `id` of the executable (low 16 bits) as a DIB section;
    // null when there is none. The cache owns it.
    HBITMAP GetBitmap(UINT id);

    bool IsGdiplusStarted() const { return m_uGdiplusToken != 0; }

    // Loads the image codecs on a background thread by decoding one embedded
    // picture with a decoder of its own (and dropping it), so that the first
    // paint does not wait for them. Once per cache; the destructor waits for it.
    void WarmUpCodecs();

private:
    // GDI+ reads an image from its stream lazily, so the stream lives as long
    // as an image GDI+ decoded; a decoded bitmap needs none.
    struct Decoded {
        torva::ComPtr<IStream> stream;
        std::unique_ptr<Gdiplus::Image> image;
    };
    struct Entry {
        Decoded png;
        Decoded dpi;
        float fDpiScale = 1.0f;
        bool bPngTried = false;
        bool bDpiTried = false;
    };
    // The imaging component's PNG decoder first, GDI+'s loader for anything it refuses.
    // `bPngOnly`: PNG through the PNG decoder and nothing else, and no
    // picture of more than 4096 x 4096 pixels (pictures from files beside the
    // executable).
    static Decoded Decode(const std::string& bytes, VxWicPngDecoder& decoder,
                          bool bPngOnly = false);

    ULONG_PTR m_uGdiplusToken = 0;
    VxWicPngDecoder m_decoder;
    std::map<UINT, Entry> m_images;
    std::map<UINT, Decoded> m_jpgImages;
    std::map<UINT, torva::unique_hgdiobj> m_bitmaps;
    std::thread m_warmUp;  // touches no member: the cache's state stays on its thread
};
