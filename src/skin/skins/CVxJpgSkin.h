#pragma once
// "jpg": a JPEG resource drawn in frames or as a horizontal three-part
// picture by its left and right margins, as the png skin draws.

#include "skin/skins/CVxPngSkin.h"

class CVxJpgSkin : public CVxPngSkin {
public:
    const char* GetElementName() const override { return "jpg"; }
    // src, subwidth, left, top, margin_left, margin_right; other names fail.
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

protected:
    Gdiplus::Image* FetchImage() override;
    Gdiplus::Image* FetchDpiImage(float* scale) override;
};
