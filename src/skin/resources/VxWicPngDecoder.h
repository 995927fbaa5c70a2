#pragma once
// PNG decoding through the system imaging component's PNG decoder, whose class
// object is looked up once and kept. GDI+'s own loader searches the registry
// for a matching codec for every picture, which under Wine costs about 1.5 ms
// per picture against well under 0.1 ms this way; a skin of forty pictures
// pays that on its first pages.
//
// One decoder belongs to one thread: it joins that thread to COM (a
// single-threaded apartment, or the apartment the thread is already in) at its
// first picture and leaves at its end.

#include <objidl.h>
#include <unknwn.h>
#include <wincodec.h>
#include <windows.h>

#include <memory>
#include <optional>

#include "base/ComPtr.h"

namespace Gdiplus {
class Bitmap;
}

class VxWicPngDecoder {
public:
    VxWicPngDecoder() = default;
    VxWicPngDecoder(const VxWicPngDecoder&) = delete;
    VxWicPngDecoder& operator=(const VxWicPngDecoder&) = delete;

    // The first frame of the PNG in `stream` as a 32-bit bitmap with straight
    // alpha, independent of the stream; null when the component is missing or
    // the data is no PNG it reads (the caller then has GDI+ try), or when it
    // has more than `maxPixels` pixels (0: no limit).
    std::unique_ptr<Gdiplus::Bitmap> Decode(IStream* stream, unsigned long long maxPixels = 0);

private:
    bool EnsureComponents();

    // Declared first, so left last, after the objects below are released.
    std::optional<torva::ComApartment> m_apartment;
    torva::ComPtr<IClassFactory> m_pngDecoders;
    torva::ComPtr<IWICImagingFactory> m_imaging;  // makes the pixel format converters
    bool m_bTried = false;
};
