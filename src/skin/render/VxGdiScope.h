#pragma once
// Owners and state restorers for GDI: every device context, bitmap, region and
// selection the host and the controls take is given back when its scope ends.

#include <windows.h>

#include <utility>

#include "base/UniqueAny.h"

namespace VxGdi {

namespace detail {
struct MemoryDcTraits {
    using pointer = HDC;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::DeleteDC(h); }
};
template <typename T>
struct ObjectTraits {
    using pointer = T;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { ::DeleteObject(h); }
};
}  // namespace detail

// A memory device context (CreateCompatibleDC), deleted with DeleteDC.
using unique_hdc = torva::UniqueAny<detail::MemoryDcTraits>;
using unique_hbitmap = torva::UniqueAny<detail::ObjectTraits<HBITMAP>>;
using unique_hrgn = torva::UniqueAny<detail::ObjectTraits<HRGN>>;
using unique_hpen = torva::UniqueAny<detail::ObjectTraits<HPEN>>;
using unique_hbrush = torva::UniqueAny<detail::ObjectTraits<HBRUSH>>;

// Selects an object into a device context and selects the previous one back.
class SelectScope {
public:
    SelectScope(HDC hdc, HGDIOBJ object) noexcept
        : m_hdc(hdc), m_hOld(object ? ::SelectObject(hdc, object) : nullptr) {}
    ~SelectScope() {
        if (m_hOld)
            ::SelectObject(m_hdc, m_hOld);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_hOld;
};

// SaveDC / RestoreDC around a block that changes several settings at once
// (clip region, colours, modes, font).
class SavedDc {
public:
    explicit SavedDc(HDC hdc) noexcept : m_hdc(hdc), m_nSaved(::SaveDC(hdc)) {}
    ~SavedDc() {
        if (m_nSaved)
            ::RestoreDC(m_hdc, m_nSaved);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC m_hdc;
    int m_nSaved;
};

// GetDC / ReleaseDC (null window: the screen).
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : m_hWnd(window), m_hdc(::GetDC(window)) {}
    ~WindowDc() {
        if (m_hdc)
            ::ReleaseDC(m_hWnd, m_hdc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const noexcept { return m_hdc; }

private:
    HWND m_hWnd;
    HDC m_hdc;
};

// BeginPaint / EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND window) noexcept : m_hWnd(window) { m_hdc = ::BeginPaint(window, &m_ps); }
    ~PaintDc() { ::EndPaint(m_hWnd, &m_ps); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const noexcept { return m_hdc; }
    const RECT& PaintRect() const noexcept { return m_ps.rcPaint; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
    HDC m_hdc = nullptr;
};

// A 32-bit top-down DIB section selected into its own memory device context.
class DibSurface {
public:
    DibSurface() = default;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
    ~DibSurface() { Reset(); }

    // Makes a cleared surface of cx x cy; false (and empty) when GDI refuses.
    bool Create(int cx, int cy) noexcept {
        Reset();
        if (cx <= 0 || cy <= 0)
            return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        unique_hdc dc(::CreateCompatibleDC(nullptr));
        if (!dc)
            return false;
        unique_hbitmap bitmap(
            ::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || !bits)
            return false;
        m_hOld = ::SelectObject(dc.get(), bitmap.get());
        m_dc = std::move(dc);
        m_bitmap = std::move(bitmap);
        m_pBits = static_cast<DWORD*>(bits);
        m_nWidth = cx;
        m_nHeight = cy;
        return true;
    }
    void Reset() noexcept {
        if (m_dc && m_hOld)
            ::SelectObject(m_dc.get(), m_hOld);
        m_hOld = nullptr;
        m_dc.reset();
        m_bitmap.reset();
        m_pBits = nullptr;
        m_nWidth = m_nHeight = 0;
    }

    HDC Dc() const noexcept { return m_dc.get(); }
    HBITMAP Bitmap() const noexcept { return m_bitmap.get(); }
    DWORD* Bits() const noexcept { return m_pBits; }
    int Width() const noexcept { return m_nWidth; }
    int Height() const noexcept { return m_nHeight; }
    bool IsValid() const noexcept { return m_pBits != nullptr; }

private:
    unique_hdc m_dc;
    unique_hbitmap m_bitmap;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

}  // namespace VxGdi
