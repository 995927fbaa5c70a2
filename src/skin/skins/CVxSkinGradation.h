#pragma once
// "gradation": a fill of `to`, then a gradient from `from` to `to` over
// `size` pixels (0: all) from the left ("horz") or the top ("vert").

#include <windows.h>

#include "skin/skins/CVxSkinBase.h"

class CVxSkinGradation : public CVxSkinBase {
public:
    const char* GetElementName() const override { return "gradation"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void Draw(HDC hdc, const RECT& rc, int frame) override;
    void DrawNineGrid(HDC hdc, const RECT& rc, int frame, bool dpiScaled, BYTE alpha) override;

private:
    COLORREF m_crFrom = static_cast<COLORREF>(-1);
    COLORREF m_crTo = static_cast<COLORREF>(-1);
    bool m_bVertical = false;
    int m_nSize = 0;
};
