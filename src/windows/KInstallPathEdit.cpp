#include "windows/KInstallPathEdit.h"

#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"TorvaInstallPathEdit";
constexpr int kTextLeft = 7;
constexpr COLORREF kTextColour = RGB(173, 173, 173);
WNDPROC g_pEditProc = nullptr;

}  // namespace

ATOM KInstallPathEdit::RegisterSuperclass() {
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

LRESULT CALLBACK KInstallPathEdit::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        ::CallWindowProcW(g_pEditProc, hwnd, EM_SETSEL, 0, -1);
        ::CallWindowProcW(g_pEditProc, hwnd, EM_SCROLLCARET, 0, 0);
        return 0;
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
    m_hWnd =
        ::CreateWindowExW(WS_EX_WINDOWEDGE, kClassName, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE, 0, 0,
                          0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                          ::GetModuleHandleW(nullptr), nullptr);
    if (!m_hWnd)
        return false;
    if (font)
        ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(m_hWnd, EM_SETLIMITTEXT, limit, 0);
    SetText(text);
    return true;
}

std::wstring KInstallPathEdit::GetText(size_t maxLength) const {
    if (!m_hWnd)
        return std::wstring();
    std::vector<wchar_t> buffer(maxLength + 1, L'\0');
    const int length = ::GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}

void KInstallPathEdit::SetText(const std::wstring& text) {
    if (m_hWnd)
        ::SetWindowTextW(m_hWnd, text.c_str());
}

void KInstallPathEdit::PlaceText() {
    if (!m_hWnd)
        return;
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // Measured with the control's own font.
    TEXTMETRICW metrics{};
    HDC hdc = ::GetDC(m_hWnd);
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font ? ::SelectObject(hdc, font) : nullptr;
    ::GetTextMetricsW(hdc, &metrics);
    if (previous)
        ::SelectObject(hdc, previous);
    ::ReleaseDC(m_hWnd, hdc);
    if (rcClient.bottom <= metrics.tmHeight || rcClient.right <= kTextLeft)
        return;
    RECT rcText = rcClient;
    rcText.left = kTextLeft;
    rcText.top = (rcClient.bottom - metrics.tmHeight - metrics.tmExternalLeading) / 2;
    ::SendMessageW(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rcText));
}

LRESULT KInstallPathEdit::OnCtlColor(HDC hdc) {
    ::SetTextColor(hdc, kTextColour);
    ::SetBkColor(hdc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
}
