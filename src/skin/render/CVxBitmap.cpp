/*
 * Owns a memory device context, the 32-bit DIB section selected into it and the pointer to its
 * pixels. Create builds all three together, Reset releases them in the order GDI needs, and the
 * move operations hand them over so that only one object ever frees them.
 */
#include "skin/render/CVxBitmap.h"

#include <utility>

CVxBitmap::CVxBitmap(CVxBitmap&& other) noexcept {
    *this = std::move(other);
}

CVxBitmap& CVxBitmap::operator=(CVxBitmap&& other) noexcept {
    if (this != &other) {
        // This object's own handles are released before it takes over other's; other is left
        // empty, so its destructor frees nothing.
        Reset();
        m_hDc = std::exchange(other.m_hDc, nullptr);
        m_hBitmap = std::exchange(other.m_hBitmap, nullptr);
        m_hOldBitmap = std::exchange(other.m_hOldBitmap, nullptr);
        m_pBits = std::exchange(other.m_pBits, nullptr);
        m_nWidth = std::exchange(other.m_nWidth, 0);
        m_nHeight = std::exchange(other.m_nHeight, 0);
    }
    return *this;
}

CVxBitmap::~CVxBitmap() {
    Reset();
}

bool CVxBitmap::Create(int width, int height) {
    Reset();
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return false;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return false;
    }
    m_hDc = dc;
    m_hBitmap = bitmap;
    // The previous bitmap is kept so that Reset can select it back before deleting the device
    // context.
    m_hOldBitmap = ::SelectObject(dc, bitmap);
    m_pBits = static_cast<uint32_t*>(bits);
    m_nWidth = width;
    m_nHeight = height;
    // A fresh DIB section is zero-filled: transparent black.
    return true;
}

void CVxBitmap::Reset() {
    if (m_hDc != nullptr) {
        // The DIB is deselected first because a bitmap still selected into a device context cannot
        // be deleted.
        if (m_hOldBitmap != nullptr)
            ::SelectObject(m_hDc, m_hOldBitmap);
        ::DeleteDC(m_hDc);
    }
    if (m_hBitmap != nullptr)
        ::DeleteObject(m_hBitmap);
    m_hDc = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = 0;
}
