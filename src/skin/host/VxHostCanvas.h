#pragma once
// The host's back buffer: a 32-bit surface of the client size, the pending
// update region and the redraw-everything flag, and the two ways of showing
// the buffer (UpdateLayeredWindow with per-pixel alpha, or BitBlt).

#include <windows.h>

#include "skin/render/VxGdiScope.h"
#include "skin/render/CVxBitmap.h"

class VxHostCanvas {
public:
    // Recreates the buffer at cx x cy (kept when the size is unchanged) and
    // asks for a full redraw when it changed.
    bool Resize(int cx, int cy);
    void Invalidate(const RECT& rc);
    void InvalidateRegion(HRGN hrgn);
    void InvalidateAll() { m_bRedrawAll = true; }
    bool HasPending() const { return m_bRedrawAll || m_hrgnUpdate; }

    // Clears what is about to be painted: everything (to transparent black)
    // after InvalidateAll, else the pending region when bClearRegion (layered
    // windows, whose old pixels would show through). Returns the clip region
    // for the elements, null for everything.
    HRGN BeginFrame(bool bClearRegion);
    // Drops the update region and the flags.
    void EndFrame();

    HDC Dc() const { return m_bitmap.Dc(); }
    const CVxBitmap& Bitmap() const { return m_bitmap; }
    int Width() const { return m_bitmap.Width(); }
    int Height() const { return m_bitmap.Height(); }

    // Layered window at its current place: per-pixel alpha and a constant alpha.
    bool PresentLayered(HWND hwnd, BYTE alpha) const;
    // Copies the whole buffer to (0, 0) of `target`.
    bool PresentTo(HDC target) const;

private:
    CVxBitmap m_bitmap;
    VxGdi::unique_hrgn m_hrgnUpdate;
    bool m_bRedrawAll = true;
};
