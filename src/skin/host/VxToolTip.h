#pragma once
// The host's tooltip control: one tool covering the whole host window, whose
// text follows the hovered element's `tip`.

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "base/UniqueAny.h"

class VxToolTip {
public:
    VxToolTip() = default;
    VxToolTip(const VxToolTip&) = delete;
    VxToolTip& operator=(const VxToolTip&) = delete;

    // Creates the control owned by `host`; false when comctl32 refuses.
    bool Create(HWND host);
    void Destroy() { m_hWnd.reset(); }
    // The system destroyed the control with its owner: forget it.
    void Forget() {
        if (!::IsWindow(m_hWnd.get()))
            m_hWnd.release();
        m_hWnd.reset();
    }
    HWND GetHwnd() const { return m_hWnd.get(); }

    // Passes a mouse message on so the control can time its tip.
    void Relay(HWND host, UINT message, WPARAM wParam, LPARAM lParam);
    // Replaces the text shown for the host (empty: no tip).
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_strText; }
    // Answers the control's TTN_GETDISPINFOW with the current text.
    void FillDispInfo(NMTTDISPINFOW* info);

private:
    torva::unique_hwnd m_hWnd;
    HWND m_hHost = nullptr;
    std::wstring m_strText;
};
