/*
 * Turns the host window's mouse messages into element messages, hover and pushed states, and
 * notifications to the site. The hovered, left-pressed and right-pressed elements are held only as
 * handles. They are resolved again after each ProcessMessage or SiteNotify, because those calls
 * can reach owner code that reloads the layout. m_nHitCode decides whether a press starts sizing,
 * whether moves change the hover, and which sizing cursor is shown. A header press that the
 * element does not take acts as the caption. Capture and leave tracking are kept as flags, so
 * OnCaptureLost and OnMouseLeave can end a press or hover that no release will end.
 */
#include "skin/host/VxMouseRouter.h"

#include <string>

#include "skin/controls/VxMouseParams.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"
#include "skin/host/IVxMouseSite.h"

namespace {

// The range HTLEFT..HTBOTTOMRIGHT holds exactly the eight sizing borders and corners.
bool IsBorderCode(LRESULT code) {
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

}  // namespace

// An element that accepts header presses takes both kinds; otherwise single and double clicks are
// asked about separately.
bool VxMouseRouter::PressGoesToElement(const CVxWindow* element, bool bDoubleClick) {
    if (element->AcceptsHeaderPress())
        return true;
    return bDoubleClick ? element->TakesHeaderDoubleClick() : element->TakesHeaderPress();
}

void VxMouseRouter::Forget() {
    m_nHovered = 0;
    m_nPressed = 0;
    m_nRightPressed = 0;
}

// Redraws only when the state really changed and the element redraws on state changes.
void VxMouseRouter::ChangeAndRedraw(CVxWindow* element, DWORD dwAdd, DWORD dwRemove) {
    const DWORD old = element->ChangeState(dwAdd, dwRemove);
    if (old != element->GetState() && element->RedrawsOnStateChange())
        m_site.SiteRedraw(element);
}

void VxMouseRouter::Unhover(CVxWindow* element) {
    // The hover handle is cleared before the state change.
    if (element->GetHandle() == m_nHovered)
        m_nHovered = 0;
    ChangeAndRedraw(element, 0, VxState::kHover);
}

// Every element message and notification below can reach an owner's handler
// that reloads the layout: elements are found again by handle after each.
void VxMouseRouter::SetHovered(CVxWindow* element) {
    // The new handle is taken first, because the old element's leave handlers may destroy the new
    // element; it is resolved again afterwards.
    const VxHandle handle = element ? element->GetHandle() : 0;
    if (CVxWindow* old = ResolveHandle(m_nHovered)) {
        m_nHovered = 0;
        ChangeAndRedraw(old, 0, VxState::kHover);
        const UINT id = old->GetId();
        const char* name = old->GetElementName();
        LRESULT result = 0;
        old->ProcessMessage(WM_MOUSELEAVE, 0, 0, &result);
        m_site.SiteNotify(VxNotifyCode::kMouseLeave, id, name);
        element = ResolveHandle(handle);
    }
    // If the new element vanished during the old one's leave, nothing is hovered.
    m_nHovered = element ? handle : 0;
    if (!element)
        return;
    // A disabled element becomes the hovered one without the hover look, and its tooltip is still
    // set.
    if (!element->IsDisabled())
        ChangeAndRedraw(element, VxState::kHover, 0);
    m_site.SiteSetToolTip(element->GetToolTip());
}

void VxMouseRouter::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_site.SiteWindow();
    // Leave tracking is armed once per entry; OnMouseLeave clears the flag, so the next move arms
    // it again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        m_bTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    LRESULT result = 0;
    // While a press lasts, every move goes to the pressed element, even outside it; a handle that
    // no longer resolves ends the press.
    if (m_nPressed) {
        if (CVxWindow* pressed = ResolveHandle(m_nPressed)) {
            pressed->ProcessMessage(WM_MOUSEMOVE, wParam, lParam, &result);
            return;
        }
        m_nPressed = 0;
    }
    // Over a border or any other non-client code, the hover is left as it is.
    if (m_nHitCode != HTCLIENT)
        return;
    CVxWindow* hit = ResolveHandle(m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)));
    if (!hit) {
        SetHovered(nullptr);
        return;
    }
    const VxHandle handle = hit->GetHandle();
    // Disabled elements get no move message, but they still cause the notification and become the
    // hovered element.
    if (!hit->IsDisabled())
        hit->ProcessMessage(WM_MOUSEMOVE, wParam, lParam, &result);
    if ((hit = ResolveHandle(handle)) == nullptr)
        return;
    m_site.SiteNotify(VxNotifyCode::kMouseMove, hit->GetId(), hit->GetElementName());
    // SetHovered runs only when the element changes, so moving within one element sends no leave
    // and enter.
    if ((hit = ResolveHandle(handle)) != nullptr && handle != m_nHovered)
        SetHovered(hit);
}

bool VxMouseRouter::HeaderTakesPress(CVxWindow* element, bool bDoubleClick) const {
    return m_site.SiteIsInHeader(element) && !PressGoesToElement(element, bDoubleClick);
}

void VxMouseRouter::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_site.SiteWindow();
    // A press on a resizable border is resent as a non-client press in screen coordinates, so the
    // system runs the sizing loop.
    if (m_site.SiteIsResizable() && IsBorderCode(m_nHitCode)) {
        POINT pt{VxMouseX(lParam), VxMouseY(lParam)};
        ::ClientToScreen(hwnd, &pt);
        ::SendMessageW(hwnd, WM_NCLBUTTONDOWN, m_nHitCode, MAKELPARAM(pt.x, pt.y));
        return;
    }
    CVxWindow* hit = ResolveHandle(m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)));
    if (!hit)
        return;
    // Child windows are never dragged by their header.
    if (HeaderTakesPress(hit, false) && !m_site.SiteIsChildWindow()) {
        // The header is the window's caption: a press there drags the window.
        ::SetFocus(hwnd);
        if (!::IsIconic(hwnd) && m_site.SiteIsMovable()) {
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        }
        return;
    }
    // Disabled elements take no press, and a second press during a capture is ignored.
    if (hit->IsDisabled() || m_bCaptured)
        return;
    ::SetCapture(hwnd);
    m_bCaptured = true;
    const VxHandle handle = hit->GetHandle();
    if (handle != m_nHovered)
        SetHovered(hit);
    if ((hit = ResolveHandle(handle)) == nullptr)
        return;
    // The press is recorded only after the hover change, whose handlers may have destroyed the
    // element.
    m_nPressed = handle;
    ChangeAndRedraw(hit, VxState::kPushed, 0);
    LRESULT result = 0;
    hit->ProcessMessage(WM_LBUTTONDOWN, wParam, lParam, &result);
    if ((hit = ResolveHandle(handle)) != nullptr) {
        m_site.SiteNotify(VxNotifyCode::kLButtonDown, hit->GetId(), hit->GetElementName());
    }
}

void VxMouseRouter::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_site.SiteWindow();
    ::SetFocus(hwnd);
    if (m_bCaptured) {
        m_bCaptured = false;
        ::ReleaseCapture();
    }
    const VxHandle handle = m_nPressed;
    m_nPressed = 0;
    CVxWindow* pressed = ResolveHandle(handle);
    if (!pressed)
        return;
    ChangeAndRedraw(pressed, 0, VxState::kPushed);
    LRESULT result = 0;
    pressed->ProcessMessage(WM_LBUTTONUP, wParam, lParam, &result);
    if ((pressed = ResolveHandle(handle)) == nullptr)
        return;
    // The click counts only when the button is released over the element that was pressed.
    const bool bOver = m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)) == handle;
    if (!bOver) {
        ChangeAndRedraw(pressed, 0, VxState::kHover);
        const UINT id = pressed->GetId();
        const char* name = pressed->GetElementName();
        pressed->ProcessMessage(WM_MOUSELEAVE, 0, 0, &result);
        if (m_nHovered == handle)
            m_nHovered = 0;
        // An element with id 0 gets no leave notification here.
        if (id)
            m_site.SiteNotify(VxNotifyCode::kMouseLeave, id, name);
        return;
    }
    if (!pressed->GetHref().empty()) {
        // A local copy keeps the link intact even if opening it leads to the element being
        // destroyed. An element with neither a link nor an id does nothing.
        const std::wstring href = pressed->GetHref();
        m_site.SiteOpenLink(href);
    } else if (pressed->GetId()) {
        m_site.SiteNotify(VxNotifyCode::kCommand, pressed->GetId(), pressed->GetElementName());
    }
}

void VxMouseRouter::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_site.SiteWindow();
    CVxWindow* hit = ResolveHandle(m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)));
    if (!hit)
        return;
    // A header double click toggles maximize and restore on resizable windows; on others it does
    // nothing.
    if (HeaderTakesPress(hit, true)) {
        if (m_site.SiteIsResizable()) {
            const WPARAM command = ::IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
            ::SendMessageW(hwnd, WM_SYSCOMMAND, command | HTCAPTION, 0);
        }
        return;
    }
    const VxHandle handle = hit->GetHandle();
    LRESULT result = 0;
    hit->ProcessMessage(WM_LBUTTONDBLCLK, wParam, lParam, &result);
    if ((hit = ResolveHandle(handle)) != nullptr) {
        m_site.SiteNotify(VxNotifyCode::kDoubleClick, hit->GetId(), hit->GetElementName());
    }
}

void VxMouseRouter::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
    CVxWindow* hit = ResolveHandle(m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)));
    if (!hit)
        return;
    ::SetCapture(m_site.SiteWindow());
    m_nRightPressed = hit->GetHandle();
    LRESULT result = 0;
    hit->ProcessMessage(WM_RBUTTONDOWN, wParam, lParam, &result);
    if ((hit = ResolveHandle(m_nRightPressed)) != nullptr) {
        m_site.SiteNotify(VxNotifyCode::kRButtonDown, hit->GetId(), hit->GetElementName());
    }
}

void VxMouseRouter::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
    // Taken before the capture goes: releasing it reports a lost capture.
    const VxHandle handle = m_nRightPressed;
    m_nRightPressed = 0;
    // The capture is released only when no left press holds it.
    if (::GetCapture() == m_site.SiteWindow() && !m_bCaptured)
        ::ReleaseCapture();
    CVxWindow* pressed = ResolveHandle(handle);
    if (!pressed)
        return;
    LRESULT result = 0;
    pressed->ProcessMessage(WM_RBUTTONUP, wParam, lParam, &result);
    if ((pressed = ResolveHandle(handle)) == nullptr)
        return;
    // A right click is reported only when the button is released over the same element.
    if (m_site.SiteHitTest(VxMouseX(lParam), VxMouseY(lParam)) == handle) {
        m_site.SiteNotify(VxNotifyCode::kRButtonClick, pressed->GetId(), pressed->GetElementName());
    }
}

void VxMouseRouter::OnMouseLeave() {
    m_bTracking = false;
    // Both handles are cleared before any element message, so handlers see no hover and no press.
    const VxHandle hoveredHandle = m_nHovered;
    const VxHandle pressedHandle = m_nPressed;
    m_nHovered = 0;
    m_nPressed = 0;
    LRESULT result = 0;
    UINT id = 0;
    const char* name = "";
    if (CVxWindow* hovered = ResolveHandle(hoveredHandle)) {
        ChangeAndRedraw(hovered, 0, VxState::kHover);
        id = hovered->GetId();
        name = hovered->GetElementName();
        hovered->ProcessMessage(WM_MOUSELEAVE, 0, 0, &result);
    }
    // The notification names the pressed element if there is one, else the hovered one, else id 0
    // with an empty name; one notification is sent in every case.
    if (CVxWindow* pressed = ResolveHandle(pressedHandle)) {
        ChangeAndRedraw(pressed, 0, VxState::kPushed);
        id = pressed->GetId();
        name = pressed->GetElementName();
    }
    m_site.SiteNotify(VxNotifyCode::kMouseLeave, id, name);
}

void VxMouseRouter::OnCaptureLost() {
    const bool bCaptured = m_bCaptured;
    m_bCaptured = false;
    const VxHandle pressed = m_nPressed;
    // Without a left capture or a right press there is nothing to end.
    if (!bCaptured && !m_nRightPressed)
        return;
    // Taken away mid-press (a message box, a task switch): no release will
    // come, so the press ends here and the next one is taken again.
    m_nPressed = 0;
    m_nRightPressed = 0;
    if (CVxWindow* element = ResolveHandle(pressed))
        ChangeAndRedraw(element, 0, VxState::kPushed);
}

void VxMouseRouter::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    // The hovered element first, then its containers, so that a row's text
    // still scrolls the list it sits in.
    VxHandle handle = m_nHovered;
    // The loop stops at the first element that reports handling the wheel, or when the next handle
    // does not resolve.
    while (CVxWindow* element = ResolveHandle(handle)) {
        handle = element->GetParentHandle();
        LRESULT result = 0;
        if (element->ProcessMessage(WM_MOUSEWHEEL, wParam, lParam, &result))
            break;
    }
}

// Answers false only over an element hosting a real window, so that window sets its own cursor;
// otherwise true, with a sizing cursor overriding the element's cursor on borders.
bool VxMouseRouter::OnSetCursor() {
    CVxWindow* hovered = ResolveHandle(m_nHovered);
    if (hovered) {
        // Hosted real windows show their own cursor.
        if (hovered->HostsRealWindow())
            return false;
        if (!hovered->IsDisabled())
            hovered->OnSetCursor();
    } else {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    }
    LPCWSTR sizing = nullptr;
    switch (m_nHitCode) {
        case HTLEFT:
        case HTRIGHT:
            sizing = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            sizing = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            sizing = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            sizing = IDC_SIZENESW;
            break;
        default:
            break;
    }
    if (sizing)
        ::SetCursor(::LoadCursorW(nullptr, sizing));
    return true;
}
