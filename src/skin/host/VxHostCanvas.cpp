/*
 * Keeps the back buffer and the part of it that needs repainting. Invalidate and InvalidateRegion
 * join rectangles into one update region, or fall back to a full redraw when a region cannot be
 * made. A frame runs BeginFrame (clear what will be painted and get the clip), painting into Dc(),
 * EndFrame (flush GDI and drop the pending state), then PresentLayered or PresentTo. While the
 * redraw-all flag is set, no region is collected, because everything will be painted anyway.
 */
#include "skin/host/VxHostCanvas.h"

#include <cstring>

// The same size keeps the bitmap and its pixels. Any other size, the first one included, sets the
// full-redraw flag before Create, so the flag is set even when Create fails.
bool VxHostCanvas::Resize(int cx, int cy) {
    if (!m_bitmap.IsEmpty() && m_bitmap.Width() == cx && m_bitmap.Height() == cy)
        return true;
    m_bRedrawAll = true;
    return m_bitmap.Create(cx, cy);
}

void VxHostCanvas::Invalidate(const RECT& rc) {
    // Empty or inverted rectangles add nothing; {10,10,10,40}, for example, has zero width.
    if (m_bRedrawAll || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    VxGdi::unique_hrgn piece(::CreateRectRgnIndirect(&rc));
    // When the piece cannot be made, the whole buffer is repainted instead, so that no area is
    // missed.
    if (!piece) {
        m_bRedrawAll = true;
        return;
    }
    InvalidateRegion(piece.get());
}

void VxHostCanvas::InvalidateRegion(HRGN hrgn) {
    if (m_bRedrawAll || !hrgn)
        return;
    if (!m_hrgnUpdate) {
        // The region starts empty and grows by union with each piece.
        m_hrgnUpdate.reset(::CreateRectRgn(0, 0, 0, 0));
        if (!m_hrgnUpdate) {
            m_bRedrawAll = true;
            return;
        }
    }
    ::CombineRgn(m_hrgnUpdate.get(), m_hrgnUpdate.get(), hrgn, RGN_OR);
}

HRGN VxHostCanvas::BeginFrame(bool bClearRegion) {
    if (m_bitmap.IsEmpty())
        return nullptr;
    // Stride times Height covers every row's padding as well, so the whole surface is zeroed. The
    // null return tells the elements to paint everything.
    if (m_bRedrawAll) {
        m_hrgnUpdate.reset();
        std::memset(
            m_bitmap.Bits(), 0,
            static_cast<size_t>(m_bitmap.Stride()) * static_cast<size_t>(m_bitmap.Height()));
        return nullptr;
    }
    if (!m_hrgnUpdate) {
        // Nothing pending: an empty clip, so a stray WM_PAINT repaints nothing.
        m_hrgnUpdate.reset(::CreateRectRgn(0, 0, 0, 0));
    }
    // The pending region is filled with the stock black brush before the elements repaint it.
    if (bClearRegion && m_hrgnUpdate) {
        ::GdiFlush();
        ::FillRgn(m_bitmap.Dc(), m_hrgnUpdate.get(),
                  static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    return m_hrgnUpdate.get();
}

void VxHostCanvas::EndFrame() {
    ::GdiFlush();
    m_hrgnUpdate.reset();
    // The next frame paints only what is invalidated after this one.
    m_bRedrawAll = false;
}

bool VxHostCanvas::PresentLayered(HWND hwnd, BYTE alpha) const {
    if (m_bitmap.IsEmpty())
        return false;
    RECT rcWindow;
    if (!::GetWindowRect(hwnd, &rcWindow))
        return false;
    VxGdi::WindowDc screen(nullptr);
    POINT dst{rcWindow.left, rcWindow.top};
    POINT src{0, 0};
    SIZE size{m_bitmap.Width(), m_bitmap.Height()};
    // Each pixel's own alpha is scaled by the constant alpha; 255 shows the buffer unchanged.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(hwnd, screen.get(), &dst, &size, m_bitmap.Dc(), &src, 0, &blend,
                                 ULW_ALPHA) != FALSE;
}

bool VxHostCanvas::PresentTo(HDC target) const {
    if (m_bitmap.IsEmpty() || !target)
        return false;
    return ::BitBlt(target, 0, 0, m_bitmap.Width(), m_bitmap.Height(), m_bitmap.Dc(), 0, 0,
                    SRCCOPY) != FALSE;
}
