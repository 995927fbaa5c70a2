/*
 * Hosts a loaded layout in a frameless window and can run it as a modal dialog. Create loads the
 * layout if needed and builds the window, which WindowProc binds to the object at WM_NCCREATE. It
 * then arranges the elements and shows the sections' real windows. DoModal disables the owner,
 * runs its own loop until EndDialog and then restores the owner and destroys the window. Messages
 * pass from WindowProc through HostWindowProc to the access, mouse and frame handlers, in that
 * order. Painting goes to an off-screen canvas, presented to the paint DC or as a layered update;
 * a timer after the first frame creates the tooltip and shadow.
 */
#include "skin/host/CVxDialogViewImplEx.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include "skin/controls/CVxRealWnd.h"
#include "skin/controls/VxMouseParams.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"
#include "skin/render/VxGdiScope.h"
#include "skin/host/VxNamedWindow.h"
#include "skin/resources/VxFontPool.h"
#include "skin/skins/VxSkinTable.h"

// The innermost running modal host. DoModal saves and restores it so nested modals unwind in
// order, and OnPaint of every host takes this host's paint lock.
CVxDialogViewImplEx* CVxDialogViewImplEx::s_pCurrentModal = nullptr;

namespace {

constexpr wchar_t kHostClassName[] = L"VxDialogViewEx";
// Width of the sizing border of resizable windows, in client pixels.
constexpr int kResizeBorder = 4;
// The host's own timer: the window's first frame is on the screen. Its id is
// far above the ids windows give their own timers. Timer messages come only
// when the queue is otherwise empty, so the thread has gone idle once and the
// frame has been handed to the display by then. A window shown but never
// painted (covered entirely) gets there after the longer delay.
constexpr UINT_PTR kFirstFrameTimer = 0x7F01;
constexpr UINT kFirstFrameDelayMs = 20;
constexpr UINT kFirstFrameUnpaintedMs = 500;

// DPI_AWARENESS_CONTEXT values, declared here because the Windows 7 headers lack them.
using DpiContext = HANDLE;
using SetThreadDpiContextFn = DpiContext(WINAPI*)(DpiContext);
const DpiContext kPerMonitorAwareV2 = reinterpret_cast<DpiContext>(static_cast<INT_PTR>(-4));

// Per-monitor awareness (version 2) for the creation of a DPI-aware window;
// the previous context comes back when the scope ends.
class ThreadDpiScope {
public:
    // The function is looked up at run time so the code still runs where user32 lacks it; in that
    // case the scope does nothing.
    explicit ThreadDpiScope(bool bEnable) {
        if (!bEnable)
            return;
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        m_pSet = user32 ? reinterpret_cast<SetThreadDpiContextFn>(
                              ::GetProcAddress(user32, "SetThreadDpiAwarenessContext"))
                        : nullptr;
        if (m_pSet)
            m_hOld = m_pSet(kPerMonitorAwareV2);
    }
    // The old context is put back only if the set call returned one.
    ~ThreadDpiScope() {
        if (m_pSet && m_hOld)
            m_pSet(m_hOld);
    }
    ThreadDpiScope(const ThreadDpiScope&) = delete;
    ThreadDpiScope& operator=(const ThreadDpiScope&) = delete;

private:
    SetThreadDpiContextFn m_pSet = nullptr;
    DpiContext m_hOld = nullptr;
};

class CriticalSectionLock {
public:
    // A null section means no locking; OnPaint passes null when no modal host is running.
    explicit CriticalSectionLock(CRITICAL_SECTION* cs) : m_pCs(cs) {
        if (m_pCs)
            ::EnterCriticalSection(m_pCs);
    }
    ~CriticalSectionLock() {
        if (m_pCs)
            ::LeaveCriticalSection(m_pCs);
    }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* m_pCs;
};

}  // namespace

// The paint lock is initialized here and deleted in the destructor. Other hosts may enter it while
// this host is the current modal.
CVxDialogViewImplEx::CVxDialogViewImplEx(UINT layoutId)
    : m_nLayoutId(layoutId), m_mouse(*this), m_focus(*this, m_layout) {
    ::InitializeCriticalSection(&m_csPaint);
}

CVxDialogViewImplEx::~CVxDialogViewImplEx() {
    // DestroyWindow runs WM_NCDESTROY through WindowProc while the object is still whole; that
    // unbinds the window and clears m_hWnd.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    // If this host is still recorded as the current modal, the record is cleared so no later paint
    // enters a deleted lock.
    if (s_pCurrentModal == this)
        s_pCurrentModal = nullptr;
    ::DeleteCriticalSection(&m_csPaint);
}

// ---------------------------------------------------------------- life cycle

ATOM CVxDialogViewImplEx::RegisterHostClass() {
    // The static initializer runs once per process. If registration fails, the atom stays 0 and
    // every later Create returns null.
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        // Double clicks reach the elements; no background brush: erasing is suppressed.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &CVxDialogViewImplEx::WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kHostClassName;
        return ::RegisterClassExW(&wc);
    }();
    return atom;
}

bool CVxDialogViewImplEx::EnsureLayout() {
    // The resource is loaded only once. A layout that is already loaded, including one given to
    // LoadLayoutDocument, is kept.
    if (m_layout.IsLoaded())
        return true;
    return m_layout.LoadFromResource(m_nLayoutId, &m_creator);
}

bool CVxDialogViewImplEx::LoadLayoutDocument(std::string_view document) {
    const bool bLoaded = m_layout.Load(document, &m_creator);
    // The mouse state and the command ids are reset even when loading fails. Arranging waits for a
    // window, since Create arranges by itself.
    m_mouse.Forget();
    m_focus.SetCommandIds(m_layout.Layer().m_nDefaultId, m_layout.Layer().m_nCancelId);
    if (bLoaded && m_hWnd) {
        m_layout.SetContainerWindow(m_hWnd);
        ArrangeLayout();
    }
    return bLoaded;
}

bool CVxDialogViewImplEx::IsLayered() const {
    return m_hWnd && (::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

HWND CVxDialogViewImplEx::Create(HWND owner, const RECT* rc) {
    if (!EnsureLayout())
        return nullptr;
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    // Both first-frame flags are reset, so a re-created window runs the first-frame timer again.
    m_bFirstFramePainted = false;
    m_bFirstFrameShown = false;
    const VxLayerInfo& layer = m_layout.Layer();
    // Without a rectangle, the window takes the layer's size at 0,0. Either way it grows to the
    // layer minimum; for example, width 200 with m_nMinWidth 320 gives right = left + 320.
    RECT rcWindow = rc ? *rc : RECT{0, 0, layer.m_nWidth, layer.m_nHeight};
    if (rcWindow.right - rcWindow.left < layer.m_nMinWidth) {
        rcWindow.right = rcWindow.left + layer.m_nMinWidth;
    }
    if (rcWindow.bottom - rcWindow.top < layer.m_nMinHeight) {
        rcWindow.bottom = rcWindow.top + layer.m_nMinHeight;
    }
    if (!RegisterHostClass())
        return nullptr;
    {
        // The DPI scope covers only CreateWindowExW. The window is created per-monitor aware, and
        // the thread's context returns right after.
        ThreadDpiScope dpi(layer.m_bDpiAware);
        ::CreateWindowExW(GetWndExStyle(layer.m_dwExStyle), kHostClassName,
                          layer.m_strTitle.c_str(), GetWndStyle(layer.m_dwStyle), rcWindow.left,
                          rcWindow.top, rcWindow.right - rcWindow.left,
                          rcWindow.bottom - rcWindow.top, owner, nullptr,
                          ::GetModuleHandleW(nullptr), this);
    }
    // m_hWnd is set in WindowProc at WM_NCCREATE, not from CreateWindowExW's return, and
    // WM_NCDESTROY clears it again, so a failed creation leaves it null.
    if (!m_hWnd)
        return nullptr;
    m_layout.SetContainerWindow(m_hWnd);
    VxAccessible::Register(m_hWnd, this);
    m_focus.SetCommandIds(layer.m_nDefaultId, layer.m_nCancelId);
    m_focus.ResetCueState();
    ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    OnAfterCreate();
    // m_bCreated is set only after WM_INITDIALOG and OnAfterCreate, so until now OnSize only
    // resized the canvas. The MoveWindow that follows sends the final size with the layout being
    // arranged.
    m_bCreated = true;
    ::MoveWindow(m_hWnd, rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
                 rcWindow.bottom - rcWindow.top, FALSE);
    ArrangeLayout();
    // The sections' real windows are shown last, after arrangement, so they appear at their final
    // positions.
    for (CVxDialog* section : {m_layout.Header(), m_layout.Body(), m_layout.Footer()}) {
        if (section)
            section->ShowRealWindows(true);
    }
    return m_hWnd;
}

void CVxDialogViewImplEx::ArrangeLayout() {
    RECT rcClient;
    if (!m_hWnd || !::GetClientRect(m_hWnd, &rcClient))
        return;
    m_layout.Arrange(rcClient);
    RedrawAll();
}

void CVxDialogViewImplEx::CenterWindow(HWND owner) {
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    RECT rcTarget{};
    HWND parent = ::GetParent(m_hWnd);
    // A child window centres in its parent's client area. Otherwise it centres on a visible,
    // non-minimized owner's window rectangle, or else on the work area.
    if (m_layout.Layer().m_bChild && parent) {
        ::GetClientRect(parent, &rcTarget);
    } else if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &rcTarget);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcTarget, 0);
    }
    // Example: a target from 0 to 1000 and a window width of 300 give x = 500 - 150 = 350.
    const int x = (rcTarget.left + rcTarget.right) / 2 - cx / 2;
    const int y = (rcTarget.top + rcTarget.bottom) / 2 - cy / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVxDialogViewImplEx::BringToFront() {
    ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // Zeroing the foreground lock timeout and briefly attaching to the foreground thread's input
    // let SetForegroundWindow take effect while another thread owns the foreground.
    HWND foreground = ::GetForegroundWindow();
    const DWORD foreignThread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD ownThread = ::GetCurrentThreadId();
    const bool bAttach = foreignThread && foreignThread != ownThread &&
                         ::AttachThreadInput(ownThread, foreignThread, TRUE);
    ::SetForegroundWindow(m_hWnd);
    // Input is detached only when the attach succeeded.
    if (bAttach)
        ::AttachThreadInput(ownThread, foreignThread, FALSE);
    // A layered window draws through layered updates, so a posted WM_PAINT makes OnPaint present a
    // fresh frame.
    if (IsLayered())
        ::PostMessageW(m_hWnd, WM_PAINT, 0, 0);
}

INT_PTR CVxDialogViewImplEx::DoModal(bool bUseRect, const RECT* rc) {
    // Inside another modal, that host becomes the owner and is the window disabled; otherwise the
    // active window is the owner.
    HWND owner =
        s_pCurrentModal && s_pCurrentModal->m_hWnd ? s_pCurrentModal->m_hWnd : ::GetActiveWindow();
    // The desktop and an owner that is already disabled are left alone, so the owner is re-enabled
    // at the end only if this call disabled it.
    const bool bDisableOwner = owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner);
    if (bDisableOwner)
        ::EnableWindow(owner, FALSE);
    // The flag is cleared so an EndDialog from an earlier run does not end this loop at once.
    m_bEnded = false;
    if (!Create(owner, bUseRect ? rc : nullptr)) {
        if (bDisableOwner)
            ::EnableWindow(owner, TRUE);
        return 0;
    }
    CVxDialogViewImplEx* previous = s_pCurrentModal;
    s_pCurrentModal = this;
    if (!bUseRect)
        CenterWindow(owner);
    if (m_bShowOnModal) {
        if (m_bBringToFront)
            BringToFront();
        else
            ::ShowWindow(m_hWnd, SW_SHOWNA);
        // A window shown but not yet painted by WM_PAINT still reaches FinishFirstFrame through
        // the longer timer.
        if (!m_bFirstFramePainted)
            ::SetTimer(m_hWnd, kFirstFrameTimer, kFirstFrameUnpaintedMs, nullptr);
    }
    OnBeforeModalLoop();
    // The first focus goes to the default element as the loop starts, after
    // the window has shown the elements it wanted.
    HWND focus = ::GetFocus();
    // Initial focus is set only when nothing has chosen focus deliberately and the focus lies on
    // this window or inside it.
    if (!m_focus.HasDeliberateFocus() && (focus == m_hWnd || (focus && ::IsChild(m_hWnd, focus))))
        m_focus.FocusInitial();
    const INT_PTR result = RunModalLoop();

    m_bEnded = false;
    // Activity is read before hiding, because hiding moves activation elsewhere.
    const bool bWasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    // The owner is re-enabled before SetActiveWindow, since a disabled window cannot be activated.
    if (bDisableOwner) {
        ::EnableWindow(owner, TRUE);
        if (bWasActive)
            ::SetActiveWindow(owner);
    }
    // The previous modal is restored before destruction, so messages during DestroyWindow already
    // see the outer host.
    s_pCurrentModal = previous;
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    return result;
}

INT_PTR CVxDialogViewImplEx::RunModalLoop() {
    MSG msg;
    // The loop ends when EndDialog sets m_bEnded, when a WM_QUIT is waiting (peeked without
    // removal) or when the window is gone.
    while (!m_bEnded && !::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        if (!m_hWnd || !::IsWindow(m_hWnd))
            break;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns -1 on error; the loop simply tries again.
        if (got == -1)
            continue;
        if (got == 0) {
            // Leave the quit for the outer loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // If the loop ended for another reason, this is whatever m_nResult last held.
    return m_nResult;
}

bool CVxDialogViewImplEx::PreTranslateMessage(MSG* msg) {
    // Only keyboard and mouse messages are pre-translated. The focus manager gets keys first, then
    // the focused real window's branch may claim the message, then the dialog manager.
    const bool bKey = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    const bool bMouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    if (!bKey && !bMouse)
        return false;
    if (bKey && m_focus.TranslateKey(*msg))
        return true;
    HWND focus = ::GetFocus();
    if (focus && focus != m_hWnd && ::IsChild(m_hWnd, focus)) {
        while (::GetParent(focus) && ::GetParent(focus) != m_hWnd) focus = ::GetParent(focus);
        if (::SendMessageW(focus, VxHostMsg::kForwardMessage, 0, reinterpret_cast<LPARAM>(msg)) ==
            1) {
            return true;
        }
    }
    return ::IsDialogMessageW(m_hWnd, msg) != FALSE;
}

void CVxDialogViewImplEx::EndDialog(INT_PTR result) {
    m_nResult = result;
    // The WM_NULL posted to the thread wakes GetMessageW, so the loop sees m_bEnded without
    // waiting for another message.
    m_bEnded = true;
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

void CVxDialogViewImplEx::OpenLink(const std::wstring& href) {
    ::ShellExecuteW(nullptr, L"open", href.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CVxDialogViewImplEx::OnDrawOverlay(HDC, HRGN) {}
void CVxDialogViewImplEx::OnBeforePresent(HDC) {}

bool CVxDialogViewImplEx::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

LRESULT CALLBACK CVxDialogViewImplEx::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    CVxDialogViewImplEx* self = nullptr;
    // The object arrives in lpCreateParams at WM_NCCREATE and is kept in GWLP_USERDATA. Messages
    // that come earlier find no object and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<CVxDialogViewImplEx*>(create->lpCreateParams);
        self->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CVxDialogViewImplEx*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The first-frame timer is handled before ProcessWindowMessage, so an override cannot swallow
    // it.
    if (message == WM_TIMER && wParam == kFirstFrameTimer) {
        ::KillTimer(hwnd, kFirstFrameTimer);
        self->FinishFirstFrame();
        return 0;
    }
    LRESULT result = 0;
    // A derived class sees every other message first and may claim it, setting result.
    if (self->ProcessWindowMessage(hwnd, message, wParam, lParam, result))
        return result;
    // At WM_NCDESTROY the window is unbound, so later messages and the destructor no longer reach
    // this object through the window.
    if (message == WM_NCDESTROY) {
        VxAccessible::Unregister(hwnd);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->m_bCreated = false;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HostWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- messages

LRESULT CVxDialogViewImplEx::HostWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_hWnd;
    // The tooltip gets every mouse message before any handler, including messages a handler later
    // claims.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        m_toolTip.Relay(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_DESTROY:
        case WM_MOVE:
        case WM_SIZE:
        case WM_PAINT:
        case WM_SHOWWINDOW:
        case WM_WININICHANGE:
        case WM_MOVING:
        case WM_EXITSIZEMOVE:
        case WM_WINDOWPOSCHANGED:
            // The shadow joins after the window's first frame (its own layered
            // update would hold that frame back); until then only the
            // window's end concerns it.
            if (m_bShadowEnabled && (m_bFirstFrameShown || message == WM_DESTROY))
                m_shadow.OnHostMessage(message, wParam, lParam);
            break;
        default:
            break;
    }
    // Each section gets only moves, shows and position changes, again before the handlers.
    for (CVxDialog* section : {m_layout.Header(), m_layout.Body(), m_layout.Footer()}) {
        if (section &&
            (message == WM_MOVE || message == WM_SHOWWINDOW || message == WM_WINDOWPOSCHANGED)) {
            section->HostMessage(message, wParam, lParam);
        }
    }
    if (message == WM_DESTROY)
        m_toolTip.Forget();
    LRESULT result = 0;
    // The first handler that returns true wins and its result is returned. Anything unclaimed goes
    // to DefWindowProcW.
    if (HandleAccessMessage(message, wParam, lParam, result))
        return result;
    if (HandleMouseMessage(message, wParam, lParam, result))
        return result;
    if (HandleFrameMessage(message, wParam, lParam, result))
        return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

bool CVxDialogViewImplEx::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_MOUSEMOVE:
            m_mouse.OnMouseMove(wParam, lParam);
            return true;
        case WM_LBUTTONDOWN:
            m_mouse.OnLButtonDown(wParam, lParam);
            return true;
        case WM_LBUTTONUP:
            m_mouse.OnLButtonUp(wParam, lParam);
            return true;
        case WM_LBUTTONDBLCLK:
            m_mouse.OnLButtonDblClk(wParam, lParam);
            return true;
        case WM_RBUTTONDOWN:
            m_mouse.OnRButtonDown(wParam, lParam);
            return true;
        case WM_RBUTTONUP:
            m_mouse.OnRButtonUp(wParam, lParam);
            return true;
        case WM_MOUSELEAVE:
            m_mouse.OnMouseLeave();
            return true;
        case WM_CAPTURECHANGED:
            // The capture counts as lost only when another window takes it, not when this window
            // takes it itself.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd)
                m_mouse.OnCaptureLost();
            return true;
        case WM_CANCELMODE:
            // The default handling then releases the capture.
            m_mouse.OnCaptureLost();
            return false;
        case WM_MOUSEWHEEL:
            m_mouse.OnMouseWheel(wParam, lParam);
            return true;
        case WM_NCHITTEST:
            // The hit code is stored with the mouse handler, so a resize border is not treated as
            // a press on an element.
            result = OnNcHitTest(lParam);
            m_mouse.SetHitCode(result);
            return true;
        case WM_SETCURSOR:
            // The cursor is set here only for this window; child windows and a refusal by the
            // mouse handler get the default. TRUE stops further cursor processing.
            if (reinterpret_cast<HWND>(wParam) != m_hWnd)
                return false;
            if (!m_mouse.OnSetCursor())
                return false;
            result = TRUE;
            return true;
        default:
            return false;
    }
}

bool CVxDialogViewImplEx::HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_ERASEBKGND:
            // The background is never erased: the canvas covers the whole client area, and erasing
            // would only flicker.
            result = 1;
            return true;
        case WM_NCPAINT:
            // No frame: the region the system handed over is ours to delete.
            if (wParam > 1)
                ::DeleteObject(reinterpret_cast<HRGN>(wParam));
            return true;
        case WM_NCACTIVATE:
            // Returning 1 without the default handling lets activation change while no frame is
            // drawn.
            result = 1;
            return true;
        case WM_MOVE:
            // WM_MOVE is claimed here; the shadow and the sections already received it in
            // HostWindowProc.
            result = 1;
            return true;
        case WM_NCCALCSIZE:
            // No frame: with wParam false the rectangle stays the window's too.
            if (wParam)
                OnNcCalcSize(wParam, lParam);
            return true;
        case WM_WINDOWPOSCHANGING:
            // With hold-size, each size change of a top-level window is forced back to the layer's
            // size. Returning false lets the default handling run on the edited WINDOWPOS.
            if (m_layout.Layer().m_bHoldSize && !m_layout.Layer().m_bChild) {
                auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
                pos->cx = m_layout.Layer().m_nWidth;
                pos->cy = m_layout.Layer().m_nHeight;
            }
            return false;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return true;
        case WM_SIZE:
            OnSize(wParam);
            return true;
        case WM_PAINT:
            OnPaint(nullptr);
            return true;
        case WM_PRINT:
        case WM_PRINTCLIENT:
            // Printing marks the whole canvas dirty first, so the print DC gets a full frame
            // rather than only the dirty parts.
            m_canvas.InvalidateAll();
            OnPaint(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_SETFOCUS:
            m_focus.OnSetFocus();
            return true;
        case WM_GETDLGCODE: {
            result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
            // Dialog keys stay with the dialog manager: wanting every key here
            // would keep Enter, Escape and Tab from becoming IDOK, IDCANCEL and
            // focus moves.
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN &&
                (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB)) {
                result &= ~DLGC_WANTALLKEYS;
            }
            return true;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                // Enter and Escape act as clicks on the default and cancel elements.
                m_focus.Command(LOWORD(wParam) == IDOK);
                return true;
            }
            return false;
        case WM_SHOWWINDOW:
            // On the first show, a layered window paints at once through a sent WM_PAINT, since it
            // shows nothing until a layered update has been made.
            if (wParam && m_bFirstShow && IsLayered()) {
                m_bFirstShow = false;
                ::SendMessageW(m_hWnd, WM_PAINT, 0, 0);
            }
            return false;
        case WM_ENTERSIZEMOVE:
            // Full-window drag is a system-wide setting. It is turned off only for the move or
            // size loop, and the saved value is restored at its end.
            if (m_bSuppressFullDrag) {
                ::SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &m_bSavedFullDrag, 0);
                ::SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
            }
            return false;
        case WM_EXITSIZEMOVE:
            if (m_bSuppressFullDrag) {
                ::SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, m_bSavedFullDrag, nullptr, 0);
            }
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Only redraw notifications from this window itself are taken; anything else with that
            // code falls through.
            if (header->code == VxNotifyCode::kRedrawRect && header->hwndFrom == m_hWnd) {
                RedrawRect(reinterpret_cast<VxNotifyRedraw*>(lParam)->rc);
                return true;
            }
            if (header->code == TTN_GETDISPINFOW && header->hwndFrom == m_toolTip.GetHwnd()) {
                m_toolTip.FillDispInfo(reinterpret_cast<NMTTDISPINFOW*>(lParam));
                return true;
            }
            return false;
        }
        case VxHostMsg::kSetToolTip:
            if (wParam)
                m_toolTip.SetText(reinterpret_cast<const wchar_t*>(wParam));
            return true;
        case VxHostMsg::kGetHostWindow:
            // The host window is written only when a pointer is given, but the reply is always 1.
            if (lParam)
                *reinterpret_cast<HWND*>(lParam) = m_hWnd;
            result = 1;
            return true;
        case VxHostMsg::kIsLayered:
            // A child layer reports not layered, even if its style says otherwise.
            result = !m_layout.Layer().m_bChild && IsLayered() ? 1 : 0;
            return true;
        default:
            return false;
    }
}

void CVxDialogViewImplEx::OnNcCalcSize(WPARAM, LPARAM lParam) {
    // Leaving rgrc[0] as proposed makes the client area the whole window, so there is no frame.
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    // The client area is the whole window (a child keeps the proposed rectangle).
    RECT& rc = params->rgrc[0];
    const VxLayerInfo& layer = m_layout.Layer();
    const bool bNoSize = params->lppos && (params->lppos->flags & SWP_NOSIZE);
    // With SWP_NOSIZE the rectangle is left alone. Otherwise, for example, a proposed width of 100
    // with a minimum of 320 becomes 320; hold-size then overrides both with the layer's size.
    if (!bNoSize) {
        if (rc.right - rc.left < layer.m_nMinWidth)
            rc.right = rc.left + layer.m_nMinWidth;
        if (rc.bottom - rc.top < layer.m_nMinHeight)
            rc.bottom = rc.top + layer.m_nMinHeight;
        if (layer.m_bHoldSize && !layer.m_bChild) {
            rc.right = rc.left + layer.m_nWidth;
            rc.bottom = rc.top + layer.m_nHeight;
        }
    }
}

void CVxDialogViewImplEx::OnGetMinMaxInfo(MINMAXINFO* info) {
    const VxLayerInfo& layer = m_layout.Layer();
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    HMONITOR handle = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    // A resizable layer maximizes to the work area of its monitor, placed relative to the
    // monitor's origin. For example, a 40-pixel bar at the top gives ptMaxPosition (0, 40).
    if (handle && ::GetMonitorInfoW(handle, &monitor) && layer.m_bResizable) {
        const RECT& work = monitor.rcWork;
        info->ptMaxPosition = {work.left - monitor.rcMonitor.left,
                               work.top - monitor.rcMonitor.top};
        info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
        info->ptMaxTrackSize = info->ptMaxSize;
    } else {
        info->ptMaxPosition = {0, 0};
        info->ptMaxSize = {layer.m_nWidth, layer.m_nHeight};
    }
    // The minimum tracking size is always the layer's own size.
    info->ptMinTrackSize = {layer.m_nWidth, layer.m_nHeight};
}

LRESULT CVxDialogViewImplEx::OnNcHitTest(LPARAM lParam) {
    const VxLayerInfo& layer = m_layout.Layer();
    // Only a resizable, top-level, not maximized window has sizing borders; everywhere else is
    // client.
    if (!layer.m_bResizable || layer.m_bChild || ::IsZoomed(m_hWnd))
        return HTCLIENT;
    POINT pt{VxMouseX(lParam), VxMouseY(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // The band is kResizeBorder pixels wide inside the client edges. For example, with client
    // width 800, x = 797 is right (797 >= 796) and y = 2 is top, so corners are checked first and
    // give HTTOPRIGHT.
    const bool bLeft = pt.x < rc.left + kResizeBorder;
    const bool bRight = pt.x >= rc.right - kResizeBorder;
    const bool bTop = pt.y < rc.top + kResizeBorder;
    const bool bBottom = pt.y >= rc.bottom - kResizeBorder;
    if (bTop && bLeft)
        return HTTOPLEFT;
    if (bTop && bRight)
        return HTTOPRIGHT;
    if (bBottom && bLeft)
        return HTBOTTOMLEFT;
    if (bBottom && bRight)
        return HTBOTTOMRIGHT;
    if (bTop)
        return HTTOP;
    if (bLeft)
        return HTLEFT;
    if (bBottom)
        return HTBOTTOM;
    if (bRight)
        return HTRIGHT;
    return HTCLIENT;
}

void CVxDialogViewImplEx::OnSize(WPARAM wParam) {
    // A non-resizable window that gets maximized drops WS_MAXIMIZE and is re-centred on its owner,
    // without arranging the layout.
    if (wParam == SIZE_MAXIMIZED && !m_layout.Layer().m_bResizable) {
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                            ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~WS_MAXIMIZE);
        CenterWindow(::GetWindow(m_hWnd, GW_OWNER));
        return;
    }
    // A minimize keeps the canvas and layout at their last size.
    if (wParam == SIZE_MINIMIZED)
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_canvas.Resize(rc.right - rc.left, rc.bottom - rc.top);
    // The layout is arranged only once Create has finished; before that, only the canvas follows
    // the size.
    if (m_bCreated) {
        m_layout.Arrange(rc);
        m_focus.Revalidate();
    }
    m_canvas.InvalidateAll();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVxDialogViewImplEx::OnPaint(HDC printDc) {
    const bool bLayered = IsLayered();
    // A layered window's first frame is painted while it is being shown.
    if (!printDc && !m_bFirstFramePainted &&
        (::IsWindowVisible(m_hWnd) || (bLayered && !m_bFirstShow))) {
        m_bFirstFramePainted = true;
        ::SetTimer(m_hWnd, kFirstFrameTimer, kFirstFrameDelayMs, nullptr);
    }
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    m_canvas.Resize(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top);
    // For a normal window, the system's update region is merged into the canvas's dirty area. This
    // must happen before the PaintDc below validates the window, which would empty that region.
    if (!printDc && !bLayered) {
        VxGdi::unique_hrgn system(::CreateRectRgn(0, 0, 0, 0));
        if (system && ::GetUpdateRgn(m_hWnd, system.get(), FALSE) != NULLREGION) {
            m_canvas.InvalidateRegion(system.get());
        }
    }
    std::unique_ptr<VxGdi::PaintDc> paint;
    // A print request draws into the given DC and never calls BeginPaint.
    if (!printDc)
        paint = std::make_unique<VxGdi::PaintDc>(m_hWnd);
    HDC dc = m_canvas.Dc();
    if (!dc)
        return;

    HRGN clip = m_canvas.BeginFrame(bLayered);
    {
        // Drawing holds the paint lock of the innermost modal host, and of no host when none is
        // running.
        CriticalSectionLock lock(s_pCurrentModal ? &s_pCurrentModal->m_csPaint : nullptr);
        VxGdi::SavedDc saved(dc);
        ::SelectClipRgn(dc, clip);
        ::SelectObject(dc, VxFontPool::Instance().GetFont(0, false));
        ::SetBkMode(dc, TRANSPARENT);
        const std::string& frame = m_layout.Layer().m_strFrame;
        if (!frame.empty()) {
            if (CVxSkinBase* skin = GetSkin(frame)) {
                // The frame skin is drawn as a nine-grid over the whole client area, under the
                // elements.
                skin->DrawNineGrid(dc, rcClient, -1, m_layout.Layer().m_bDpiAware, 255);
            }
        }
        m_layout.Draw(dc, clip);
        m_focus.DrawCue(dc);
        if (m_bPaintOverlay && !m_layout.Layer().m_bChild)
            OnDrawOverlay(dc, clip);
    }
    if (printDc) {
        m_canvas.PresentTo(printDc);
    } else {
        OnBeforePresent(dc);
        if (bLayered) {
            m_canvas.PresentLayered(m_hWnd, m_byAlpha);
        } else {
            m_canvas.PresentTo(paint->get());
        }
    }
    // The shadow follows the new frame only after presentation, only when visible and never for
    // printing.
    if (!printDc && m_bShadowEnabled && m_shadow.IsVisible())
        m_shadow.Update();
    m_canvas.EndFrame();
}

void CVxDialogViewImplEx::FinishFirstFrame() {
    // Runs only once per creation, whichever of the two timers fires first.
    if (m_bFirstFrameShown)
        return;
    m_bFirstFrameShown = true;
    // The tooltip and the shadow are windows of their own; made here, they
    // do not hold back the first frame.
    if (!m_toolTip.GetHwnd())
        m_toolTip.Create(m_hWnd);
    if (m_bShadowEnabled && !m_layout.Layer().m_bChild && !m_shadow.GetHwnd())
        m_shadow.Create(m_hWnd);
    if (m_bShadowEnabled)
        m_shadow.Update();
    OnFirstFrame();
}

// ---------------------------------------------------------------- mouse site

VxHandle CVxDialogViewImplEx::SiteHitTest(int x, int y) const {
    return m_layout.HitTest(x, y);
}

bool CVxDialogViewImplEx::SiteIsInHeader(const CVxWindow* element) const {
    const CVxDialog* header = m_layout.Header();
    if (!header)
        return false;
    // Walks from the element up through its parents; the element is in the header if the header is
    // met on the way.
    for (const CVxWindow* e = element; e; e = e->ParentElement()) {
        if (e == header)
            return true;
    }
    return false;
}

void CVxDialogViewImplEx::SiteNotify(UINT code, UINT elementId, const char* elementName) {
    // A left press also reports the pressed element to the focus manager, before the host is
    // notified.
    if (code == VxNotifyCode::kLButtonDown)
        m_focus.OnMousePress(m_mouse.Pressed());
    // The handle is taken before the notification, because the host's handler may delete the
    // element. Checking ResolveHandle afterwards sends the state event only if the element still
    // exists.
    CVxWindow* element = code == VxNotifyCode::kCommand ? FindElementById(elementId) : nullptr;
    const VxHandle handle = element ? element->GetHandle() : 0;
    SendHostNotify(code, elementId, elementName);
    // A click may have checked or unchecked it.
    if (handle && ResolveHandle(handle))
        VxAccessible::NotifyElement(m_hWnd, EVENT_OBJECT_STATECHANGE, handle);
}

void CVxDialogViewImplEx::SiteSetToolTip(const std::wstring& text) {
    m_toolTip.SetText(text);
}

// The notification goes synchronously to this window's own WM_NOTIFY, so ProcessWindowMessage of a
// derived class receives it. elementName is never null; a missing name becomes an empty string.
LRESULT CVxDialogViewImplEx::SendHostNotify(UINT code, UINT elementId, const char* elementName) {
    if (!m_hWnd)
        return 0;
    VxNotify notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = kVxHostNotifyId;
    notify.hdr.code = code;
    notify.elementId = elementId;
    notify.elementName = elementName ? elementName : "";
    return ::SendMessageW(m_hWnd, WM_NOTIFY, kVxHostNotifyId, reinterpret_cast<LPARAM>(&notify));
}

// ---------------------------------------------------------------- elements by id

CVxWindow* CVxDialogViewImplEx::FindElementById(UINT id) const {
    return m_layout.FindElementById(id);
}

void CVxDialogViewImplEx::RedrawRect(const RECT& rc) {
    m_canvas.Invalidate(rc);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &rc, FALSE);
}

void CVxDialogViewImplEx::RedrawAll() {
    m_canvas.InvalidateAll();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVxDialogViewImplEx::RedrawElement(const CVxWindow* element) {
    if (element && element->IsVisible())
        RedrawRect(element->GetRect());
}

bool CVxDialogViewImplEx::SetElementText(UINT id, const std::wstring& text) {
    CVxWindow* element = FindElementById(id);
    if (!element)
        return false;
    // Both the old and the new rectangle are redrawn, since the text may change the element's
    // size.
    RedrawRect(element->GetRect());
    element->SetText(text);
    RedrawRect(element->GetRect());
    // A progress bar reports a value change; every other element reports a name change.
    VxAccessible::NotifyElement(m_hWnd,
                                VxAccessible::RoleOf(element) == ROLE_SYSTEM_PROGRESSBAR
                                    ? EVENT_OBJECT_VALUECHANGE
                                    : EVENT_OBJECT_NAMECHANGE,
                                element->GetHandle());
    return true;
}

std::wstring CVxDialogViewImplEx::GetElementText(UINT id) const {
    const CVxWindow* element = FindElementById(id);
    return element ? element->GetText() : std::wstring();
}

bool CVxDialogViewImplEx::SetElementAttribute(UINT id, std::string_view name,
                                              std::string_view value) {
    CVxWindow* element = FindElementById(id);
    if (!element)
        return false;
    RedrawRect(element->GetRect());
    element->SetAttribute(name, value, false);
    RedrawRect(element->GetRect());
    // Changes to position or visibility can change which elements may hold focus, so the focus
    // manager checks again.
    if (name == "value")
        VxAccessible::NotifyElement(m_hWnd, EVENT_OBJECT_VALUECHANGE, element->GetHandle());
    else if (name == "pos" || name == "show")
        m_focus.Revalidate();
    return true;
}

bool CVxDialogViewImplEx::ShowElement(UINT id, bool bShow) {
    CVxWindow* element = FindElementById(id);
    if (!element)
        return false;
    LRESULT result = 0;
    const bool bWasShown = element->IsVisible();
    // Visibility changes through the element's own WM_SHOWWINDOW handling. Events and the focus
    // check follow only if visibility actually changed.
    element->ProcessMessage(WM_SHOWWINDOW, bShow ? TRUE : FALSE, 0, &result);
    RedrawRect(element->GetRect());
    if (bWasShown != element->IsVisible()) {
        VxAccessible::NotifyElement(m_hWnd, bShow ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE,
                                    element->GetHandle());
        if (bShow && VxAccessible::RoleOf(element) == ROLE_SYSTEM_ALERT)
            VxAccessible::NotifyElement(m_hWnd, EVENT_SYSTEM_ALERT, element->GetHandle());
        m_focus.Revalidate();
    }
    return true;
}

bool CVxDialogViewImplEx::AttachRealWindow(UINT id, HWND hwnd) {
    auto* place = dynamic_cast<CVxRealWnd*>(FindElementById(id));
    if (!place)
        return false;
    place->AttachWindow(hwnd);
    return true;
}

bool CVxDialogViewImplEx::IsElementVisible(UINT id) const {
    const CVxWindow* element = FindElementById(id);
    return element && !(element->GetState() & VxState::kInvisible);
}

bool CVxDialogViewImplEx::GetElementCheck(UINT id) const {
    const CVxWindow* element = FindElementById(id);
    return element && (element->GetState() & VxState::kChecked);
}

bool CVxDialogViewImplEx::SetElementCheck(UINT id, bool bCheck) {
    CVxWindow* element = FindElementById(id);
    if (!element)
        return false;
    const DWORD old =
        element->ChangeState(bCheck ? VxState::kChecked : 0, bCheck ? 0 : VxState::kChecked);
    RedrawElement(element);
    // The state event is raised only when the state differs from the value ChangeState returned.
    if (old != element->GetState())
        VxAccessible::NotifyElement(m_hWnd, EVENT_OBJECT_STATECHANGE, element->GetHandle());
    return true;
}

bool CVxDialogViewImplEx::EnableElement(UINT id, bool bEnable) {
    CVxWindow* element = FindElementById(id);
    if (!element)
        return false;
    if (bEnable) {
        element->ChangeState(0, VxState::kDisabled);
    } else {
        // Disabling also clears hover, so a disabled element does not keep a hover look.
        element->ChangeState(VxState::kDisabled, VxState::kHover);
    }
    RedrawElement(element);
    VxAccessible::NotifyElement(m_hWnd, EVENT_OBJECT_STATECHANGE, element->GetHandle());
    m_focus.Revalidate();
    return true;
}

bool CVxDialogViewImplEx::FocusElement(UINT id) {
    CVxWindow* element = FindElementById(id);
    // Focus is refused without a window or when the focus manager does not accept the element as a
    // tab stop.
    if (!m_hWnd || !m_focus.IsTabStop(element))
        return false;
    m_focus.Choose(element);
    return true;
}

UINT CVxDialogViewImplEx::GetFocusedElementId() const {
    const CVxWindow* element = m_focus.Focused();
    return element ? element->GetId() : 0;
}

void CVxDialogViewImplEx::SetDefaultElement(UINT id) {
    // Only the default id changes; the cancel id is taken from the layer again.
    m_focus.SetCommandIds(id, m_layout.Layer().m_nCancelId);
}

bool CVxDialogViewImplEx::HandleAccessMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_GETOBJECT:
            result = VxAccessible::OnGetObject(m_hWnd, wParam, lParam);
            // WM_GETOBJECT is claimed only for a non-zero result; otherwise the default handling
            // answers.
            return result != 0;
        case WM_PARENTNOTIFY:
            // A real window made for a place-holder takes its accessible name.
            if (LOWORD(wParam) == WM_CREATE) {
                if (const CVxWindow* holder = FindElementById(HIWORD(wParam)))
                    VxNamedWindow::Name(reinterpret_cast<HWND>(lParam), holder->GetAccName());
            }
            return false;
        case WM_KILLFOCUS:
            m_focus.OnKillFocus();
            return false;
        case WM_ACTIVATE:
            m_focus.OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return false;
        case WM_UPDATEUISTATE:
            m_focus.OnUpdateUiState(wParam);
            return false;  // the default handling passes it on to the children
        case WM_CHANGEUISTATE:
            if (m_layout.Layer().m_bChild)
                return false;  // the top-level window decides
            ::SendMessageW(m_hWnd, WM_UPDATEUISTATE, wParam, 0);
            return true;
        case VxAccessible::kDoDefaultAction: {
            CVxWindow* element = ResolveHandle(static_cast<VxHandle>(wParam));
            // The default action runs only for an element that lives in this host's window and
            // that the focus manager counts as shown. The message is claimed either way.
            if (element && element->GetContainerWindow() == m_hWnd && m_focus.IsShown(element))
                m_focus.Click(element);
            return true;
        }
        default:
            return false;
    }
}
