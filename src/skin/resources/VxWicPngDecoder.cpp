/*
 * Decodes PNG data from a COM stream into a GDI+ bitmap with the system imaging component's PNG
 * decoder. EnsureComponents runs its setup once per object: it joins the thread to COM and keeps
 * the decoder class factory and the imaging factory for later Decode calls. A failed setup is
 * remembered, so later calls return null at once. For each stream, Decode makes a fresh decoder
 * from the kept factory, reads frame 0 and checks its size. It converts any pixel format other
 * than 32-bit BGRA, then copies the pixels into a locked GDI+ bitmap buffer.
 */
#include "skin/resources/VxWicPngDecoder.h"

#include <algorithm>
#include <climits>

// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

bool VxWicPngDecoder::EnsureComponents() {
    // Later calls give the first attempt's outcome without retrying; both pointers are set only
    // when that attempt succeeded.
    if (m_bTried)
        return m_pngDecoders && m_imaging;
    m_bTried = true;
    // Held in a member rather than a local, so the thread stays joined after this call returns.
    m_apartment.emplace(COINIT_APARTMENTTHREADED);
    // A thread already in the multithreaded apartment keeps it; COM works there too.
    if (!m_apartment->ok() && m_apartment->hr() != RPC_E_CHANGED_MODE)
        return false;
    if (FAILED(::CoGetClassObject(CLSID_WICPngDecoder, CLSCTX_INPROC_SERVER, nullptr,
                                  __uuidof(IClassFactory), m_pngDecoders.put_void())) ||
        FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IWICImagingFactory), m_imaging.put_void()))) {
        // Releases whichever of the two was obtained; because m_bTried is already set, no later
        // call retries.
        m_pngDecoders.reset();
        m_imaging.reset();
        return false;
    }
    return true;
}

std::unique_ptr<Gdiplus::Bitmap> VxWicPngDecoder::Decode(IStream* stream,
                                                         unsigned long long maxPixels) {
    if (!stream || !EnsureComponents())
        return nullptr;
    torva::ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(m_pngDecoders->CreateInstance(nullptr, __uuidof(IWICBitmapDecoder),
                                             decoder.put_void())) ||
        FAILED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand)))
        return nullptr;
    torva::ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format = {};
    // The GDI+ bitmap takes INT sizes and a 4-byte-per-pixel row, hence width up to INT_MAX / 4.
    // The pixel limit is checked in 64 bits: 70000 x 70000 is 4.9e9, which would wrap a 32-bit
    // UINT.
    if (FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(frame->GetPixelFormat(&format)) || width == 0 || height == 0 ||
        width > INT_MAX / 4 || height > INT_MAX ||
        (maxPixels != 0 && static_cast<unsigned long long>(width) * height > maxPixels))
        return nullptr;

    // Palette, grey and 64-bit pictures go through a converter; 32-bit BGRA is
    // already GDI+'s straight ARGB layout.
    IWICBitmapSource* source = frame.get();
    torva::ComPtr<IWICFormatConverter> converter;
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        if (FAILED(m_imaging->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                         WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)))
            return nullptr;
        source = converter.get();
    }

    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width),
                                                    static_cast<INT>(height), PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData bits = {};
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &bits) !=
        Gdiplus::Ok)
        return nullptr;
    const UINT stride = static_cast<UINT>(bits.Stride);
    const UINT64 size = static_cast<UINT64>(stride) * height;
    // CopyPixels takes an unsigned stride and buffer size, so a non-positive stride or a buffer
    // over UINT_MAX bytes is refused. For example, a stride of 4000 with a height of 2,000,000
    // makes 8e9 bytes.
    const HRESULT copied = bits.Stride > 0 && size <= UINT_MAX
                               ? source->CopyPixels(nullptr, stride, static_cast<UINT>(size),
                                                    static_cast<BYTE*>(bits.Scan0))
                               : E_INVALIDARG;
    // Unlocked before the copy result is checked, so the bitmap is never returned or destroyed
    // while locked; after a failed copy it is dropped.
    bitmap->UnlockBits(&bits);
    if (FAILED(copied))
        return nullptr;
    return bitmap;
}
