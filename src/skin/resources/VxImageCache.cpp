#include "skin/resources/VxImageCache.h"

#include <mutex>
#include <algorithm>
#include <cstring>
#include <system_error>

// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxResourceLoader.h"

namespace {
// A 4 MiB PNG beside the executable can unpack to gigabytes; no skin picture
// comes near this.
constexpr unsigned long long kMaxFilePixels = 4096ull * 4096ull;

std::unique_ptr<VxImageCache>& Slot() {
    static std::unique_ptr<VxImageCache> cache;
    return cache;
}
// Guards the slot: two threads asking first at once would each make one, and
// one of them would go on with a destroyed object.
std::mutex g_slotMutex;
}  // namespace

VxImageCache::VxImageCache() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_uGdiplusToken, &input, nullptr) != Gdiplus::Ok)
        m_uGdiplusToken = 0;
}

VxImageCache::~VxImageCache() {
    if (m_warmUp.joinable())
        m_warmUp.join();
    m_images.clear();
    m_jpgImages.clear();
    m_bitmaps.clear();
    if (m_uGdiplusToken)
        Gdiplus::GdiplusShutdown(m_uGdiplusToken);
}

VxImageCache& VxImageCache::Instance() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<VxImageCache>();
    return *slot;
}

void VxImageCache::SetInstance(std::unique_ptr<VxImageCache> cache) {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    // The old cache's images go before a new GDI+ session starts.
    Slot().reset();
    Slot() = std::move(cache);
}

VxImageCache::Decoded VxImageCache::Decode(const std::string& bytes, VxWicPngDecoder& decoder,
                                           bool bPngOnly) {
    Decoded decoded;
    if (bytes.empty())
        return decoded;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return decoded;
    void* target = ::GlobalLock(memory);
    if (!target) {
        ::GlobalFree(memory);
        return decoded;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    ::GlobalUnlock(memory);
    // The stream frees the memory block when it is released.
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, decoded.stream.put()))) {
        ::GlobalFree(memory);
        return decoded;
    }
    if (std::unique_ptr<Gdiplus::Bitmap> bitmap =
            decoder.Decode(decoded.stream.get(), bPngOnly ? kMaxFilePixels : 0)) {
        decoded.stream.reset();
        decoded.image = std::move(bitmap);
        return decoded;
    }
    if (bPngOnly) {
        // GDI+ would read any format it knows, metafiles included.
        decoded.stream.reset();
        return decoded;
    }
    LARGE_INTEGER start = {};
    if (FAILED(decoded.stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        decoded.stream.reset();
        return decoded;
    }
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(decoded.stream.get()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        decoded.stream.reset();
        return decoded;
    }
    decoded.image = std::move(image);
    return decoded;
}

Gdiplus::Image* VxImageCache::GetPngImage(UINT id) {
    if (!m_uGdiplusToken)
        return nullptr;
    Entry& entry = m_images[id];
    if (!entry.bPngTried) {
        entry.bPngTried = true;
        std::string bytes;
        if (VxResourceLoader::Instance().LoadResourceData(L"png", id, bytes))
            entry.png = Decode(bytes, m_decoder);
    }
    return entry.png.image.get();
}

Gdiplus::Image* VxImageCache::GetDpiImage(UINT id, float* scale) {
    if (!m_uGdiplusToken)
        return nullptr;
    Entry& entry = m_images[id];
    if (!entry.bDpiTried) {
        entry.bDpiTried = true;
        std::string bytes;
        float found = 1.0f;
        if (VxDpiSettings::Instance().FindScaledImage(id, bytes, found)) {
            entry.dpi = Decode(bytes, m_decoder, true);
            if (entry.dpi.image)
                entry.fDpiScale = found;
        }
    }
    if (scale)
        *scale = entry.fDpiScale;
    return entry.dpi.image.get();
}

Gdiplus::Image* VxImageCache::GetJpgImage(UINT id) {
    if (!m_uGdiplusToken)
        return nullptr;
    auto found = m_jpgImages.find(id);
    if (found == m_jpgImages.end()) {
        std::string bytes;
        Decoded decoded;
        // The PNG decoder refuses a JPEG at its signature; GDI+ reads it.
        if (VxResourceLoader::Instance().LoadResourceData(L"jpg", id, bytes))
            decoded = Decode(bytes, m_decoder);
        found = m_jpgImages.emplace(id, std::move(decoded)).first;
    }
    return found->second.image.get();
}

HBITMAP VxImageCache::GetBitmap(UINT id) {
    auto found = m_bitmaps.find(id);
    if (found == m_bitmaps.end()) {
        HANDLE loaded = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id & 0xFFFF),
                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        // A missing bitmap is remembered as empty and not looked for again.
        found = m_bitmaps.emplace(id, torva::unique_hgdiobj(static_cast<HGDIOBJ>(loaded))).first;
    }
    return static_cast<HBITMAP>(found->second.get());
}

void VxImageCache::WarmUpCodecs() {
    if (!m_uGdiplusToken || m_warmUp.joinable())
        return;
    const UINT id = VxResourceLoader::Instance().FirstResourceId(L"png");
    if (!id)
        return;
    try {
        m_warmUp = std::thread([id] {
            std::string bytes;
            VxWicPngDecoder decoder;
            if (VxResourceLoader::Instance().LoadResourceData(L"png", id, bytes))
                Decode(bytes, decoder);
        });
    } catch (const std::system_error&) {
        // No thread: the first paint loads the codecs itself.
    }
}
