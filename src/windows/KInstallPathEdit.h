#pragma once
// The install-folder edit of the settings panel: a real single-line EDIT
// control (control id 106) that the layout's `realwnd` element 106 places, so
// that no line break can enter a folder. Control+A selects everything; the
// text sits 7 pixels in and centred vertically, in grey on white.

#include <windows.h>

#include <string>

class KInstallPathEdit {
public:
    static constexpr int kControlId = 106;

    // Creates the control on `parent` with the framework's default font and
    // the text; at most `limit` characters can be typed.
    bool Create(HWND parent, HFONT font, size_t limit, const std::wstring& text);
    HWND GetHwnd() const { return m_hWnd; }

    std::wstring GetText(size_t maxLength) const;
    void SetText(const std::wstring& text);

    // Centres the text line vertically again; called whenever the layout has
    // moved the control (not while it paints: the edit would lose the redraw
    // that the new frame asks for).
    void PlaceText();
    // WM_CTLCOLOREDIT of the parent for this control: colours and brush.
    LRESULT OnCtlColor(HDC hdc);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static ATOM RegisterSuperclass();

    HWND m_hWnd = nullptr;  // a child of the host window, destroyed with it
};
