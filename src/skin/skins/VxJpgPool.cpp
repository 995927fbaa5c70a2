/*
 * Caches GDI+ images of "jpg" resources by id in one process-wide pool. GetJpgImage loads the
 * resource bytes, Decode turns them into a stream and an image kept together, and the result, even
 * an empty one, is stored so each id is tried once.
 */
#include "skin/skins/VxJpgPool.h"

#include <algorithm>
#include <cstring>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxResourceLoader.h"

VxJpgPool::~VxJpgPool() = default;

VxJpgPool& VxJpgPool::Instance() {
    // GDI+ comes up with the PNG pool before the first image is decoded.
    VxImageCache::Instance();
    static VxJpgPool pool;
    return pool;
}

// Returns an empty Decoded, with no stream and no image, on empty input or on any failed step.
VxJpgPool::Decoded VxJpgPool::Decode(const std::string& bytes) {
    Decoded decoded;
    if (bytes.empty())
        return decoded;
    // The bytes are copied into movable global memory because a stream over global memory needs
    // its memory to come from GlobalAlloc.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr)
        return decoded;
    void* target = ::GlobalLock(memory);
    if (target == nullptr) {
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
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(decoded.stream.get()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        // Dropping the stream as well keeps a failed decode fully empty.
        decoded.stream.reset();
        return decoded;
    }
    decoded.image = std::move(image);
    return decoded;
}

Gdiplus::Image* VxJpgPool::GetJpgImage(UINT id) {
    auto found = m_images.find(id);
    if (found == m_images.end()) {
        std::string bytes;
        Decoded decoded;
        if (VxResourceLoader::Instance().LoadResourceData(L"jpg", id, bytes))
            decoded = Decode(bytes);
        // A missing or undecodable resource is stored empty, so later calls return null without
        // loading again.
        found = m_images.emplace(id, std::move(decoded)).first;
    }
    return found->second.image.get();
}
