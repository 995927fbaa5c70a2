/*
 * Keeps a layered drop-shadow popup in step with its host window. Create makes an
 * input-transparent layered popup owned by the host. OnHostMessage is fed the host's messages:
 * moves go to Place, while shows, resizes and settings changes go to Update, which places the
 * shadow and then repaints it. Place sizes the shadow to the host's window rectangle grown by
 * m_nSize on every side and puts it just behind the host. Paint draws into an off-screen surface
 * through the hook or PaintDefault and pushes the result with UpdateLayeredWindow using per-pixel
 * alpha.
 */
#include "skin/host/CVxShadowWnd.h"

#include "skin/host/IShadowPaintHook.h"
#include "skin/render/VxGdiScope.h"
#include "skin/skins/VxSkinTable.h"

namespace {

ATOM RegisterShadowClass() {
    // The lambda runs once, on the first call; its atom, 0 if registration failed, is returned to
    // every later call.
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        // DefWindowProcW is the procedure, so the shadow handles no messages of its own; every
        // change reaches it through the host's messages.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = CVxShadowWnd::kClassName;
        return ::RegisterClassExW(&wc);
    }();
    return atom;
}

// Hidden when the host is hidden, minimised or has no area.
bool HostShowsShadow(HWND host, bool bShowing, RECT& rc) {
    // During WM_SHOWWINDOW the host is not visible yet, so bShowing lets the shadow appear before
    // IsWindowVisible turns true; a minimised host never gets a shadow.
    if ((!bShowing && !::IsWindowVisible(host)) || ::IsIconic(host))
        return false;
    if (!::GetWindowRect(host, &rc))
        return false;
    // An empty or inverted host rectangle counts as hidden.
    return rc.right > rc.left && rc.bottom > rc.top;
}

}  // namespace

bool CVxShadowWnd::Create(HWND host) {
    // Stored before anything can fail, so Place always has a host to measure.
    m_hHost = host;
    if (!RegisterShadowClass() && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // WS_EX_TRANSPARENT lets clicks pass through to whatever lies below. The host as owner ties
    // the popup's lifetime to it. The window starts at zero size until the first Update.
    m_hWnd.reset(::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kClassName, nullptr,
                                   WS_POPUPWINDOW, 0, 0, 0, 0, host, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr));
    return static_cast<bool>(m_hWnd);
}

void CVxShadowWnd::OnHostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return;
    switch (message) {
        case WM_DESTROY:
            // The system destroys owned windows with their owner, so Forget drops the handle
            // instead of destroying it a second time.
            Forget();
            break;
        case WM_MOVE:
        case WM_MOVING:
            // A move keeps the size, so only the position changes and no repaint is needed.
            Place();
            break;
        case WM_SHOWWINDOW:
            if (wParam) {
                Update(true);
            } else {
                ::ShowWindow(m_hWnd.get(), SW_HIDE);
            }
            break;
        case WM_SIZE:
            // Minimising hides the shadow directly; any other size change re-places it and
            // repaints it at the new size.
            if (wParam == SIZE_MINIMIZED) {
                ::ShowWindow(m_hWnd.get(), SW_HIDE);
            } else {
                Update();
            }
            break;
        case WM_EXITSIZEMOVE:
        // A system settings change can alter metrics the shadow depends on, so it is repainted.
        case WM_WININICHANGE:
            Update();
            break;
        case WM_WINDOWPOSCHANGED: {
            // SetWindowPos shows and hides without WM_SHOWWINDOW.
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            // Without this case, a host shown or hidden by SetWindowPos would leave the shadow out
            // of step.
            if (pos->flags & SWP_SHOWWINDOW) {
                Update(true);
            } else if (pos->flags & SWP_HIDEWINDOW) {
                ::ShowWindow(m_hWnd.get(), SW_HIDE);
            }
            break;
        }
        default:
            break;
    }
}

bool CVxShadowWnd::Place(bool bShowing) {
    RECT rc;
    if (!HostShowsShadow(m_hHost, bShowing, rc)) {
        ::ShowWindow(m_hWnd.get(), SW_HIDE);
        return false;
    }
    ::InflateRect(&rc, m_nSize, m_nSize);
    // Right behind the host, so the host always covers the inner part.
    ::SetWindowPos(m_hWnd.get(), m_hHost, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOACTIVATE);
    // False tells Update to skip painting a shadow that was just hidden.
    return true;
}

void CVxShadowWnd::Update(bool bShowing) {
    if (!m_hWnd || !Place(bShowing))
        return;
    // SW_SHOWNA shows the shadow without taking activation from the host.
    if (!::IsWindowVisible(m_hWnd.get()))
        ::ShowWindow(m_hWnd.get(), SW_SHOWNA);
    Paint();
}

void CVxShadowWnd::Paint() {
    RECT rc;
    // Reads its own rectangle as set by Place, so the surface always matches the window size.
    if (!::GetWindowRect(m_hWnd.get(), &rc))
        return;
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    VxGdi::DibSurface surface;
    if (!surface.Create(cx, cy))
        return;
    const RECT local{0, 0, cx, cy};
    // A hook that returns false leaves the surface to the default pieces.
    if (!m_pHook || !m_pHook->Paint(surface.Dc(), local))
        PaintDefault(surface.Dc(), local);

    VxGdi::WindowDc screen(nullptr);
    POINT dst{rc.left, rc.top};
    POINT src{0, 0};
    SIZE size{cx, cy};
    // A constant alpha of 255 together with AC_SRC_ALPHA means only the surface's per-pixel alpha
    // decides the transparency.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWnd.get(), screen.get(), &dst, &size, surface.Dc(), &src, 0, &blend,
                          ULW_ALPHA);
}

void CVxShadowWnd::PaintDefault(HDC hdc, const RECT& rc) {
    CVxSkinBase* skin = GetSkin("dlg_shadow");
    if (!skin)
        return;
    const SIZE skinSize = skin->GetSkinSize();
    // Example: a 22-pixel-wide skin gives c = 10, leaving two middle columns to stretch; the skin
    // must also be at least 2c tall.
    const int c = (skinSize.cx - 2) / 2;  // corner piece, square
    if (c <= 0 || skinSize.cy < 2 * c)
        return;
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // Corners keep their size; edges are stretched between them; the centre
    // (under the host) stays empty; small windows shrink the corners.
    const int d = c < w / 2 && c < h / 2 ? c : (w < h ? w : h) / 2;
    const int sw = skinSize.cx;
    const int sh = skinSize.cy;
    struct Piece {
        RECT dst;
        RECT src;
    };
    // Four corners first, then the top and bottom edges, then the left and right edges.
    const Piece pieces[] = {
        {{0, 0, d, d}, {0, 0, c, c}},           {{w - d, 0, w, d}, {sw - c, 0, sw, c}},
        {{0, h - d, d, h}, {0, sh - c, c, sh}}, {{w - d, h - d, w, h}, {sw - c, sh - c, sw, sh}},
        {{d, 0, w - d, d}, {c, 0, sw - c, c}},  {{d, h - d, w - d, h}, {c, sh - c, sw - c, sh}},
        {{0, d, d, h - d}, {0, c, c, sh - c}},  {{w - d, d, w, h - d}, {sw - c, c, sw, sh - c}},
    };
    for (const Piece& p : pieces) {
        RECT dst = p.dst;
        ::OffsetRect(&dst, rc.left, rc.top);
        // When d is half the width or height, the edges between the corners collapse to nothing
        // and are skipped.
        if (dst.right > dst.left && dst.bottom > dst.top)
            skin->DrawPart(hdc, dst, p.src);
    }
}
