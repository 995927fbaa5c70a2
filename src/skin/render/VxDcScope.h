#pragma once
// Restores what a painter changed on a device context: the selected font, text
// colour, background mode and colour, and the clipping region. Each setting is
// remembered the first time it changes and given back when the scope ends.

#include <windows.h>

class VxDcScope {
public:
    explicit VxDcScope(HDC hdc) : m_hdc(hdc) {}
    ~VxDcScope();
    VxDcScope(VxDcScope&& other) noexcept;
    VxDcScope(const VxDcScope&) = delete;
    VxDcScope& operator=(const VxDcScope&) = delete;
    VxDcScope& operator=(VxDcScope&&) = delete;

    // A null font leaves whatever the device context holds.
    void UseFont(HFONT hFont);
    void SetTextColor(COLORREF cr);
    void SetBkMode(int mode);
    void SetBkColor(COLORREF cr);
    // Intersects the clipping region with rc until the scope ends.
    void ClipTo(const RECT& rc);

private:
    HDC m_hdc;
    HGDIOBJ m_hOldFont = nullptr;
    bool m_bFont = false;
    COLORREF m_crOldText = 0;
    bool m_bTextColor = false;
    int m_nOldBkMode = 0;
    bool m_bBkMode = false;
    COLORREF m_crOldBk = 0;
    bool m_bBkColor = false;
    int m_nSavedDc = 0;
};
