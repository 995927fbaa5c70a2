#pragma once
// The drop shadow beside a host window: a layered, input-transparent popup
// owned by the host, grown by the shadow size on every side, that follows the
// host's moves and visibility and is painted with per-pixel alpha.

#include <windows.h>

#include "base/UniqueAny.h"

class IShadowPaintHook;

class CVxShadowWnd {
public:
    static constexpr wchar_t kClassName[] = L"VxShadowWndClass";
    static constexpr int kDefaultSize = 4;

    CVxShadowWnd() = default;
    CVxShadowWnd(const CVxShadowWnd&) = delete;
    CVxShadowWnd& operator=(const CVxShadowWnd&) = delete;

    // Creates the shadow window for `host`; false when the window cannot be made.
    bool Create(HWND host);
    void Destroy() { m_hWnd.reset(); }
    // The system destroyed the window with its owner: forget it.
    void Forget() {
        if (!::IsWindow(m_hWnd.get()))
            m_hWnd.release();
        m_hWnd.reset();
    }
    HWND GetHwnd() const { return m_hWnd.get(); }

    void SetSize(int size) { m_nSize = size; }
    int GetSize() const { return m_nSize; }
    // Not owned; null restores the default painter.
    void SetPaintHook(IShadowPaintHook* hook) { m_pHook = hook; }
    bool IsVisible() const { return m_hWnd && ::IsWindowVisible(m_hWnd.get()); }

    // The host's messages that move, show, hide, resize or destroy it.
    void OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Places the shadow around the host (or hides it) and repaints it;
    // bShowing: the host is about to be shown (WM_SHOWWINDOW).
    void Update(bool bShowing = false);

    // Draws the default shadow: the skin "dlg_shadow" as eight border pieces
    // along the edges of `rc`, the centre (under the host) left empty.
    static void PaintDefault(HDC hdc, const RECT& rc);

private:
    bool Place(bool bShowing = false);
    void Paint();

    torva::unique_hwnd m_hWnd;
    HWND m_hHost = nullptr;
    IShadowPaintHook* m_pHook = nullptr;
    int m_nSize = kDefaultSize;
};
