/*
 * Superclasses the system EDIT class: one registration copies EDIT's class data under a new name
 * and puts its own window procedure in front, which hands every message on to EDIT's procedure and
 * only adjusts a few of them. That procedure shrinks the client area to one text line centred in
 * the control, paints the bands around it white, makes Control+A select everything and leaves Tab,
 * Enter and Escape to the window. GetText, SetText and PlaceText do nothing until Create has made
 * the window. PlaceText makes the line be measured again, and OnCtlColor gives the colours when
 * the parent passes WM_CTLCOLOREDIT on to it.
 */
#include "windows/KInstallPathEdit.h"

#include <vector>

#include "base/UniqueAny.h"
#include "skin/render/VxGdiScope.h"

namespace {

constexpr wchar_t kClassName[] = L"TorvaInstallPathEdit";
constexpr int kTextLeft = 7;
constexpr COLORREF kTextColour = RGB(173, 173, 173);
// EDIT's own procedure, saved by the registration; every message ends up there.
WNDPROC g_pEditProc = nullptr;

}  // namespace

ATOM KInstallPathEdit::RegisterSuperclass() {
    // The static runs the registration once per process; a failed one is kept as 0, so every later
    // Create fails too.
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        if (!::GetClassInfoExW(nullptr, L"EDIT", &wc))
            return ATOM(0);
        g_pEditProc = wc.lpfnWndProc;
        // Its own device context: the host's may hold another font and clipping.
        wc.style &= ~CS_PARENTDC;
        wc.lpfnWndProc = &KInstallPathEdit::WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW(&wc);
    }();
    return atom;
}

namespace {

// Height of a line of the control's text, with the font it was given.
int LineHeight(HWND hwnd) {
    TEXTMETRICW metrics{};
    const VxGdi::WindowDc dc(hwnd);
    const HFONT font =
        reinterpret_cast<HFONT>(::CallWindowProcW(g_pEditProc, hwnd, WM_GETFONT, 0, 0));
    const VxGdi::SelectScope selected(dc.get(), font);
    ::GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// A single-line edit writes at the top of its client area: the client area is
// made one line high in the middle of the control, the bands above and below
// belong to the frame and are painted white.
void CentreClientArea(HWND hwnd, RECT& rcClient) {
    const int height = rcClient.bottom - rcClient.top;
    const int line = LineHeight(hwnd);
    if (line <= 0 || height <= line)
        return;
    // A 30-pixel client height with a 16-pixel line gives top + 7 and a bottom 16 below that; an
    // odd remainder leaves the extra pixel in the lower band.
    rcClient.top += (height - line) / 2;
    rcClient.bottom = rcClient.top + line;
}

void PaintFrameBands(HWND hwnd) {
    RECT rcWindow;
    ::GetWindowRect(hwnd, &rcWindow);
    RECT rcClient;
    ::GetClientRect(hwnd, &rcClient);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    ::OffsetRect(&rcClient, -rcWindow.left, -rcWindow.top);
    ::OffsetRect(&rcWindow, -rcWindow.left, -rcWindow.top);
    const HDC hdc = ::GetWindowDC(hwnd);
    if (!hdc)
        return;
    const auto release = torva::scope_exit([hwnd, hdc] { ::ReleaseDC(hwnd, hdc); });
    ::ExcludeClipRect(hdc, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    ::FillRect(hdc, &rcWindow, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

}  // namespace

LRESULT CALLBACK KInstallPathEdit::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            // The high bit is set when Control was down at the time of this key message.
            if (wParam == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                ::CallWindowProcW(g_pEditProc, hwnd, EM_SETSEL, 0, -1);
                ::CallWindowProcW(g_pEditProc, hwnd, EM_SCROLLCARET, 0, 0);
                return 0;
            }
            break;
        case WM_NCCALCSIZE: {
            const LRESULT result = ::CallWindowProcW(g_pEditProc, hwnd, message, wParam, lParam);
            // When wParam is set, rgrc[0] holds the client rectangle that EDIT has just worked
            // out; otherwise lParam points to a plain RECT.
            RECT* rc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                              : reinterpret_cast<RECT*>(lParam);
            CentreClientArea(hwnd, *rc);
            return result;
        }
        case WM_NCPAINT:
            ::CallWindowProcW(g_pEditProc, hwnd, message, wParam, lParam);
            PaintFrameBands(hwnd);
            return 0;
        default:
            break;
    }
    if (message == WM_GETDLGCODE) {
        // One line, for all its multi-line style: Tab, Enter and Escape
        // belong to the window (the next stop, install, close).
        LRESULT code = ::CallWindowProcW(g_pEditProc, hwnd, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        return code;
    }
    return ::CallWindowProcW(g_pEditProc, hwnd, message, wParam, lParam);
}

bool KInstallPathEdit::Create(HWND parent, HFONT font, size_t limit, const std::wstring& text) {
    if (!RegisterSuperclass())
        return false;
    // A zero size: the layout moves and sizes the control later.
    m_hWnd = ::CreateWindowExW(WS_EX_WINDOWEDGE, kClassName, L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                               ::GetModuleHandleW(nullptr), nullptr);
    if (!m_hWnd)
        return false;
    if (font)
        ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(m_hWnd, EM_SETLIMITTEXT, limit, 0);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(kTextLeft, 0));
    SetText(text);
    return true;
}

std::wstring KInstallPathEdit::GetText(size_t maxLength) const {
    if (!m_hWnd)
        return std::wstring();
    // One extra slot for the terminator; any text longer than maxLength comes back cut to
    // maxLength characters.
    std::vector<wchar_t> buffer(maxLength + 1, L'\0');
    const int length = ::GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    // An empty control or a failed read both give an empty string.
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

void KInstallPathEdit::SetText(const std::wstring& text) {
    if (m_hWnd)
        ::SetWindowTextW(m_hWnd, text.c_str());
}

void KInstallPathEdit::PlaceText() {
    if (!m_hWnd)
        return;
    // The font may have changed since the last size: the line is measured again.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT KInstallPathEdit::OnCtlColor(HDC hdc) {
    ::SetTextColor(hdc, kTextColour);
    ::SetBkColor(hdc, RGB(255, 255, 255));
    // A stock brush, so nobody deletes it.
    return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
}
