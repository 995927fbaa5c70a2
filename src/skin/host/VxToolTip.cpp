/*
 * Keeps a tooltip control holding one tool whose id is the host window itself (TTF_IDISHWND), so
 * the tip covers the whole host. Create adds the tool with callback text, and the control then
 * asks for it through TTN_GETDISPINFOW, which FillDispInfo answers. SetText stores the text and
 * also pushes it to the control. Relay feeds mouse messages so the control can time the tip.
 */
#include "skin/host/VxToolTip.h"

#include <commctrl.h>

namespace {

// Adding and updating both build the tool here, so they always name the same tool.
TOOLINFOW MakeTool(HWND host) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = host;
    tool.uId = reinterpret_cast<UINT_PTR>(host);
    return tool;
}

}  // namespace

bool VxToolTip::Create(HWND host) {
    // The common controls are registered once per process. A failure shows up as the null window
    // checked below.
    static const bool initialised = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&init) != FALSE;
    }();
    (void)initialised;
    m_hHost = host;
    m_hWnd.reset(::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, host, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr));
    if (!m_hWnd)
        return false;
    TOOLINFOW tool = MakeTool(host);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(m_hWnd.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_hWnd.get(), TTM_ACTIVATE, TRUE, 0);
    ::SendMessageW(m_hWnd.get(), TTM_SETMAXTIPWIDTH, 0, 5000);
    return true;
}

void VxToolTip::Relay(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return;
    MSG msg{host, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
    const DWORD pos = ::GetMessagePos();
    // GetMessagePos packs screen coordinates as signed words; the short casts keep negative
    // positions on monitors left of or above the primary one.
    msg.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ::SendMessageW(m_hWnd.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void VxToolTip::SetText(const std::wstring& text) {
    // The text is kept even without a control, so GetText and FillDispInfo still have it. The
    // control reads this member's buffer directly.
    m_strText = text;
    if (!m_hWnd)
        return;
    TOOLINFOW tool = MakeTool(m_hHost);
    tool.lpszText = const_cast<wchar_t*>(m_strText.c_str());
    ::SendMessageW(m_hWnd.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void VxToolTip::FillDispInfo(NMTTDISPINFOW* info) {
    // The pointer stays valid only until the next SetText replaces the string.
    info->lpszText = const_cast<wchar_t*>(m_strText.c_str());
}
