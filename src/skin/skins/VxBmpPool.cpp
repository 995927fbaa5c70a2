/*
 * Caches bitmap resources by id in one process-wide pool. Each id is loaded once, and the pool
 * keeps the handle owned for as long as the pool lives.
 */
#include "skin/skins/VxBmpPool.h"

VxBmpPool& VxBmpPool::Instance() {
    static VxBmpPool pool;
    return pool;
}

HBITMAP VxBmpPool::GetBitmap(UINT id) {
    auto found = m_bitmaps.find(id);
    if (found == m_bitmaps.end()) {
        // A pool without a module reads from the executable itself.
        HMODULE module = m_hModule != nullptr ? m_hModule : ::GetModuleHandleW(nullptr);
        // Only the low 16 bits of the id select the resource, so ids that differ only above bit 15
        // load the same bitmap under separate cache entries.
        HANDLE loaded = ::LoadImageW(module, MAKEINTRESOURCEW(id & 0xFFFF), IMAGE_BITMAP, 0, 0,
                                     LR_CREATEDIBSECTION);
        // A missing bitmap is remembered as empty and not looked for again.
        found = m_bitmaps.emplace(id, torva::unique_hgdiobj(static_cast<HGDIOBJ>(loaded))).first;
    }
    return static_cast<HBITMAP>(found->second.get());
}
