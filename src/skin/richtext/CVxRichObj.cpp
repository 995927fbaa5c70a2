/*
 * Handles the notifymsg attribute shared by all rich objects, passes other attributes to the base
 * object, and gives painting and hit testing empty defaults.
 */
#include "skin/richtext/CVxRichObj.h"

HRESULT CVxRichObj::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "notifymsg") {
        m_uNotifyMsg = static_cast<UINT>(VxParseInt(value));
        return S_OK;
    }
    return CVxObject::SetAttribute(name, value, bLoading);
}

void CVxRichObj::Paint(VxRich2Context&, bool) {}

bool CVxRichObj::HitTest(POINT) const {
    return false;
}
