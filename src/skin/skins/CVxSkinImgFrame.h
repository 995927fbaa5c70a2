#pragma once
// "imgframe": a frame from a bitmap: corners copied, edges stretched from the
// one-pixel line next to each corner, the inside filled with `crbg`; `part`
// leaves sides out (all, top, middle, bottom, left, center, right).

#include <string>

#include "skin/skins/CVxImageSkin.h"

class CVxSkinImgFrame : public CVxImageSkin {
public:
    const char* GetElementName() const override { return "imgframe"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void Draw(HDC hdc, const RECT& rc, int frame) override;

private:
    // Which sides are drawn.
    struct Sides {
        bool top, bottom, left, right;
    };
    Sides PartSides() const;

    int m_nLeft = 0;
    int m_nTop = 0;
    COLORREF m_crBg = static_cast<COLORREF>(-1);
    std::string m_strPart = "all";
};
