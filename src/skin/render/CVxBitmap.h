#pragma once
// A 32-bit top-down DIB section holding premultiplied ARGB pixels, selected
// into a memory device context of its own so that it can be blended from at
// once. Skins keep their decoded pictures in these.

#include <windows.h>

#include <cstdint>

#include "base/UniqueAny.h"

class CVxBitmap {
public:
    CVxBitmap() = default;
    CVxBitmap(const CVxBitmap&) = delete;
    CVxBitmap& operator=(const CVxBitmap&) = delete;
    CVxBitmap(CVxBitmap&& other) noexcept;
    CVxBitmap& operator=(CVxBitmap&& other) noexcept;
    ~CVxBitmap();

    // A cleared (fully transparent) bitmap of width x height; false and empty
    // when the size is not positive or GDI refuses.
    bool Create(int width, int height);
    void Reset();

    bool IsEmpty() const { return m_pBits == nullptr; }
    HBITMAP Handle() const { return m_hBitmap; }
    HDC Dc() const { return m_hDc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    uint32_t* Bits() const { return m_pBits; }
    // Row stride in bytes.
    int Stride() const { return m_nWidth * 4; }
    uint32_t Pixel(int x, int y) const { return m_pBits[y * m_nWidth + x]; }

private:
    HDC m_hDc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    uint32_t* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
