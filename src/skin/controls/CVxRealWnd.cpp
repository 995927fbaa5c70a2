/*
 * Finds the real window, either one attached by the owner or the host's child with the element's
 * id, and makes it follow the element. A new rectangle moves it and notifies the host with
 * WM_NOTIFY. Visibility changes show or hide it, and the destructor hides it.
 */
#include "skin/controls/CVxRealWnd.h"

#include "skin/core/VxNotify.h"

CVxRealWnd::~CVxRealWnd() {
    if (HWND real = RealWindow())
        ::ShowWindow(real, SW_HIDE);
}

HWND CVxRealWnd::RealWindow() const {
    // An attached handle counts only while it is still a window; otherwise the id lookup is used.
    if (m_hAttached && ::IsWindow(m_hAttached))
        return m_hAttached;
    HWND host = GetContainerWindow();
    // An element id of 0 is never looked up.
    if (!host || !GetId() || !::IsWindow(host))
        return nullptr;
    return ::GetDlgItem(host, static_cast<int>(GetId()));
}

void CVxRealWnd::AttachWindow(HWND hwnd) {
    m_hAttached = hwnd;
    if (!hwnd)
        return;
    PlaceWindow(hwnd);
    OnRealWindowVisibility(IsVisible());
}

bool CVxRealWnd::IsTopLevel(HWND real) {
    // Any window without WS_CHILD is treated as top-level.
    return (::GetWindowLongPtrW(real, GWL_STYLE) & WS_CHILD) == 0;
}

// The real window paints itself; the element draws nothing.
void CVxRealWnd::PaintContent(HDC) {}

void CVxRealWnd::OnRealWindowVisibility(bool bShow) {
    HWND real = RealWindow();
    if (!real)
        return;
    // A top-level window shows only while its host does.
    HWND host = GetContainerWindow();
    // Showing a top-level window while its host is hidden is turned into a hide.
    if (bShow && IsTopLevel(real) && !(host && ::IsWindowVisible(host)))
        bShow = false;
    ::ShowWindow(real, bShow ? SW_SHOWNA : SW_HIDE);
}

void CVxRealWnd::PlaceWindow(HWND real) const {
    // For a child the rectangle is already in the host's client coordinates; for a top-level
    // window it is mapped to the screen.
    RECT rc = m_rc;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (IsTopLevel(real)) {
        HWND host = GetContainerWindow();
        // With no host nothing can be mapped, and the window stays where it is.
        if (!host)
            return;
        ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    } else {
        // A child moved this way is not redrawn by the move; it is repainted below if visible.
        flags |= SWP_NOREDRAW;
    }
    ::SetWindowPos(real, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, flags);
}

void CVxRealWnd::OnPlaced() {
    // An unchanged rectangle returns early, so placing the element again sends no move and no
    // notification.
    if (::EqualRect(&m_rcPlaced, &m_rc))
        return;
    m_rcPlaced = m_rc;
    HWND real = RealWindow();
    if (!real)
        return;
    PlaceWindow(real);
    HWND host = GetContainerWindow();
    VxNotifyMove move{};
    move.hdr.hwndFrom = host;
    // idFrom is the host's own control id, as WM_NOTIFY expects.
    move.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(host));
    move.hdr.code = VxNotifyCode::kRealWindowMoved;
    move.elementId = GetId();
    move.rc = m_rc;
    ::SendMessageW(host, WM_NOTIFY, move.hdr.idFrom, reinterpret_cast<LPARAM>(&move));
    // A visible window is repainted and has its frame recalculated at the new place.
    if (::IsWindowVisible(real)) {
        ::InvalidateRect(real, nullptr, TRUE);
        ::SetWindowPos(real, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                           SWP_FRAMECHANGED);
    }
}
