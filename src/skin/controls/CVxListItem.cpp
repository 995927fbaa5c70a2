#include "skin/controls/CVxListItem.h"

#include "base/StringConv.h"

HRESULT CVxListItem::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "height") {
        m_nItemHeight = ScaleUp(torva::LeadingInt(value));
    } else if (name == "width") {
        m_nItemWidth = ScaleUp(torva::LeadingInt(value));
    } else if (name == "viewvisible") {
        m_bViewVisible = torva::LeadingInt(value) != 0;
        return S_OK;
    } else {
        return CVxDialog::SetAttribute(name, value, bLoading);
    }
    // The list places its rows; the common sizing reads the same names too.
    CVxDialog::SetAttribute(name, value, bLoading);
    return S_OK;
}
