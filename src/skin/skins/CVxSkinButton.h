#pragma once
// "button": a button face drawn from colours: a background fill, a vertical
// gradient for the state (normal, hover, pushed; none while disabled) and,
// with `useborder`, a one-pixel outline around a face two pixels smaller.

#include <windows.h>

#include "skin/skins/CVxSkinBase.h"

class CVxSkinButton : public CVxSkinBase {
public:
    const char* GetElementName() const override { return "button"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    // `state` holds the element's state bits.
    void Draw(HDC hdc, const RECT& rc, int state) override;
    void DrawNineGrid(HDC hdc, const RECT& rc, int state, bool dpiScaled, BYTE alpha) override;
    bool IgnoreState() override { return false; }

private:
    COLORREF m_crBg = static_cast<COLORREF>(-1);
    COLORREF m_crBorder = static_cast<COLORREF>(-1);
    COLORREF m_crUp = static_cast<COLORREF>(-1);
    COLORREF m_crUpHover = static_cast<COLORREF>(-1);
    COLORREF m_crUpPush = static_cast<COLORREF>(-1);
    COLORREF m_crDown = static_cast<COLORREF>(-1);
    COLORREF m_crDownHover = static_cast<COLORREF>(-1);
    COLORREF m_crDownPush = static_cast<COLORREF>(-1);
    int m_nUseBorder = 0;
};
