#include "skin/layout/VxLayoutParam.h"

#include "base/StringConv.h"
#include "skin/core/IVxWindow.h"

namespace VxWin {

int VxLayoutParam::Scale(int value) const {
    return m_pOwner ? m_pOwner->ScaleUp(value) : value;
}

// -1 and -2 keep their meaning; any other negative result of scaling becomes 0.
int VxLayoutParam::ScaleSize(int value) const {
    if (value == kLayoutWrapContent || value == kLayoutFillSpace)
        return value;
    const int scaled = Scale(value);
    return scaled < 0 ? 0 : scaled;
}

HRESULT VxLayoutParam::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    const int number = torva::LeadingInt(value);
    // Changes that move neighbours ask for a new layout at once; a new size
    // request waits for the next one.
    bool bRelayout = true;
    if (name == "layout_margin_left") {
        m_margins.nLeft = Scale(number);
    } else if (name == "layout_margin_right") {
        m_margins.nRight = Scale(number);
    } else if (name == "layout_margin_top") {
        m_margins.nTop = Scale(number);
    } else if (name == "layout_margin_bottom") {
        m_margins.nBottom = Scale(number);
    } else if (name == "layout_min_width") {
        m_nMinWidth = Scale(number);
    } else if (name == "layout_min_height") {
        m_nMinHeight = Scale(number);
    } else if (name == "layout_max_width") {
        m_nMaxWidth = Scale(number);
    } else if (name == "layout_max_height") {
        m_nMaxHeight = Scale(number);
    } else if (name == "layout_float") {
        m_nFloat = number;
    } else if (name == "layout_place_holder") {
        // A switch: left unscaled so that it keeps its meaning at any scale.
        m_bPlaceHolder = number == 1;
    } else if (name == "layout_width") {
        m_nWidth = ScaleSize(number);
        bRelayout = false;
    } else if (name == "layout_height") {
        m_nHeight = ScaleSize(number);
        bRelayout = false;
    } else {
        return E_FAIL;
    }
    if (bRelayout && !bLoading && m_pOwner)
        m_pOwner->RequestRelayout();
    return S_OK;
}

}  // namespace VxWin
