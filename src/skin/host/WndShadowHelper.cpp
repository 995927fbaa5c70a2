/*
 * Paints the shadow by looking up the named skin on every paint and drawing it over the rectangle
 * as a nine-grid. Returns false when no such skin exists.
 */
#include "skin/host/WndShadowHelper.h"

#include <utility>

#include "skin/skins/VxSkinTable.h"

WndShadowHelper::WndShadowHelper(std::string skinName) : m_strSkin(std::move(skinName)) {}

bool WndShadowHelper::Paint(HDC hdc, const RECT& rc) {
    CVxSkinBase* skin = GetSkin(m_strSkin);
    if (!skin)
        return false;
    skin->DrawNineGrid(hdc, rc, 0, false, 255);
    return true;
}
