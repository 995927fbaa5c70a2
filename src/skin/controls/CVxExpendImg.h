#pragma once
// "expendimg": a skin's picture stretched over the element as a nine-grid
// (corners kept, edges stretched, centre stretched or kept at its size),
// composed off-screen and blended with a constant alpha.

#include <string>

#include "skin/element/CVxWindow.h"

class CVxExpendImg : public CVxWindow {
public:
    const char* GetElementName() const override { return "expendimg"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

protected:
    void PaintContent(HDC hdc) override;

private:
    std::string m_strSkin;
    int m_nSkinAlpha = 255;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    bool m_bStretch = true;
};
