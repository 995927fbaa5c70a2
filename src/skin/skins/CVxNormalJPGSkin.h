#pragma once
// "skinjpg": as "skinpng", with a JPEG resource when no file is found.

#include "skin/skins/CVxNormalPngSkin.h"

class CVxNormalJPGSkin : public CVxNormalPngSkin {
public:
    const char* GetElementName() const override { return "skinjpg"; }

protected:
    Gdiplus::Image* FetchResourceImage() override;
};
