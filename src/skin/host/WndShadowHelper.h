#pragma once
// Shadow paint hook that stretches one skin over the shadow window as a
// nine-grid (the skin's own margins keep the corners).

#include <string>

#include "skin/host/IShadowPaintHook.h"

class WndShadowHelper : public IShadowPaintHook {
public:
    explicit WndShadowHelper(std::string skinName = "new_cmn_shadow");
    bool Paint(HDC hdc, const RECT& rc) override;

private:
    std::string m_strSkin;
};
