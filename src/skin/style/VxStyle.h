#pragma once
// A style class: a named bundle of colours, fonts, text mode, margins, cursor
// and background skin that elements pick with their `class` attribute.

#include <windows.h>

#include <string>
#include <string_view>

#include "skin/core/CVxObject.h"
#include "skin/core/VxAttrValue.h"

class VxStyle : public CVxObject {
public:
    // A style with every default.
    VxStyle() = default;

    const char* GetElementName() const override { return "style"; }

    // Applies one attribute (name and value as in the style document, UTF-8).
    // S_OK when applied, S_FALSE for a `cursor` value that leaves the cursor,
    // E_FAIL for a name styles do not know.
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    const std::wstring& GetName() const { return m_strName; }
    const std::wstring& GetSkin() const { return m_strSkin; }
    COLORREF GetCrBg() const { return m_crBg; }
    COLORREF GetCrBgHover() const { return m_crBgHover; }
    COLORREF GetCrText() const { return m_crText; }
    COLORREF GetCrHover() const { return m_crHover; }
    COLORREF GetCrDisabled() const { return m_crDisabled; }
    COLORREF GetCrPush() const { return m_crPush; }
    // DrawText flags (DT_MODIFYSTRING never set).
    UINT GetTextMode() const { return m_uTextMode; }
    // Extra GDI+ alignment flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_SINGLELINE).
    UINT GetTextModeEx() const { return m_uTextModeEx; }
    // Font codes; 0 means none.
    WORD GetFont() const { return m_wFont; }
    WORD GetHoverFont() const { return m_wHoverFont; }
    WORD GetPushFont() const { return m_wPushFont; }
    int GetXMargin() const { return m_nXMargin; }
    int GetYMargin() const { return m_nYMargin; }
    int GetSpacing() const { return m_nSpacing; }
    int GetLineSpacing() const { return m_nLineSpacing; }
    // Cursor resource id for LoadCursor(nullptr, ...): IDC_ARROW or IDC_HAND.
    LPCWSTR GetCursor() const { return m_pszCursor; }
    int GetShadow() const { return m_nShadow; }
    COLORREF GetCrShadow() const { return m_crShadow; }
    int GetGdiPlus() const { return m_nGdiPlus; }
    int GetGdiPlusCalcTxt() const { return m_nGdiPlusCalcTxt; }
    int GetBgGdiPlus() const { return m_nBgGdiPlus; }
    int GetAlphaBg() const { return m_nAlphaBg; }
    int GetAlphaTxt() const { return m_nAlphaTxt; }
    int GetGdiTxtRndHint() const { return m_nGdiTxtRndHint; }
    int GetYhResizeDisable() const { return m_nYhResizeDisable; }
    // The keyboard focus cue: 0 none, 1 dotted, 2 solid; its colour; how far
    // inside the element's edge it runs (negative: outside).
    int GetFocusCue() const { return m_nFocusCue; }
    COLORREF GetCrFocus() const { return m_crFocus; }
    int GetFocusInset() const { return m_nFocusInset; }

private:
    std::wstring m_strName;
    std::wstring m_strSkin;
    COLORREF m_crBg = kVxNoColor;
    COLORREF m_crBgHover = kVxNoColor;
    COLORREF m_crText = kVxNoColor;
    COLORREF m_crHover = kVxNoColor;
    COLORREF m_crDisabled = RGB(0xCC, 0xCC, 0xCC);
    COLORREF m_crPush = kVxNoColor;
    UINT m_uTextMode = DT_SINGLELINE | DT_BOTTOM;
    UINT m_uTextModeEx = 0;
    WORD m_wFont = 0;
    WORD m_wHoverFont = 0;
    WORD m_wPushFont = 0;
    int m_nXMargin = 0;
    int m_nYMargin = 0;
    int m_nSpacing = 0;
    int m_nLineSpacing = 20;
    LPCWSTR m_pszCursor = IDC_ARROW;
    int m_nShadow = 0;
    COLORREF m_crShadow = RGB(0x01, 0x01, 0x01);
    int m_nGdiPlus = 0;
    int m_nGdiPlusCalcTxt = 0;
    int m_nBgGdiPlus = 0;
    int m_nAlphaBg = 255;
    int m_nAlphaTxt = 254;
    int m_nGdiTxtRndHint = 0;
    int m_nYhResizeDisable = 0;
    int m_nFocusCue = 1;
    COLORREF m_crFocus = kVxNoColor;
    int m_nFocusInset = -2;
};
