#include "skin/controls/CVxRealWnd.h"

#include "skin/element/VxNotify.h"

CVxRealWnd::~CVxRealWnd() {
    if (HWND real = RealWindow())
        ::ShowWindow(real, SW_HIDE);
}

HWND CVxRealWnd::RealWindow() const {
    HWND host = GetContainerWindow();
    if (!host || !GetId() || !::IsWindow(host))
        return nullptr;
    return ::GetDlgItem(host, static_cast<int>(GetId()));
}

void CVxRealWnd::PaintContent(HDC) {}

void CVxRealWnd::OnRealWindowVisibility(bool bShow) {
    HWND real = RealWindow();
    if (!real)
        return;
    ::ShowWindow(real, bShow ? SW_SHOWNA : SW_HIDE);
}

void CVxRealWnd::OnPlaced() {
    if (::EqualRect(&m_rcPlaced, &m_rc))
        return;
    m_rcPlaced = m_rc;
    HWND real = RealWindow();
    if (!real)
        return;
    ::SetWindowPos(real, nullptr, m_rc.left, m_rc.top, m_rc.right - m_rc.left,
                   m_rc.bottom - m_rc.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    HWND host = GetContainerWindow();
    VxNotifyMove move{};
    move.hdr.hwndFrom = host;
    move.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(host));
    move.hdr.code = VxNotifyCode::kRealWindowMoved;
    move.elementId = GetId();
    move.rc = m_rc;
    ::SendMessageW(host, WM_NOTIFY, move.hdr.idFrom, reinterpret_cast<LPARAM>(&move));
    if (::IsWindowVisible(real)) {
        ::InvalidateRect(real, nullptr, TRUE);
        ::SetWindowPos(real, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                           SWP_FRAMECHANGED);
    }
}
