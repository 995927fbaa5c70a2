#pragma once
// "imghorzex": a horizontal three-part bitmap: the left end `left` pixels
// wide, the right end, and the one-pixel column after the left end stretched
// between them; the frame follows the state (disabled 3, pushed 2, hover 1).

#include "skin/skins/CVxImageSkin.h"

class CVxSkinImgHorzExtend : public CVxImageSkin {
public:
    const char* GetElementName() const override { return "imghorzex"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    // `state` holds the element's state bits.
    void Draw(HDC hdc, const RECT& rc, int state) override;

private:
    int m_nLeft = 0;
};
