#pragma once
// Process-wide cache of the Windows bitmaps that bitmap skins draw, by
// resource id: the executable's own bitmap resources (low 16 bits of the id).
// The pool owns the bitmaps and deletes them when it goes.

#include <windows.h>

#include <map>
#include <memory>

#include "base/UniqueAny.h"

class VxBmpPool {
public:
    explicit VxBmpPool(HMODULE module = nullptr) : m_hModule(module) {}

    static VxBmpPool& Instance();

    // The bitmap of resource `id` (a DIB section); null when there is none.
    HBITMAP GetBitmap(UINT id);

private:
    HMODULE m_hModule;
    std::map<UINT, torva::unique_hgdiobj> m_bitmaps;
};
