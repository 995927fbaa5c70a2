#include "skin/layout/VxPosition.h"

#include <algorithm>

#include "base/StringConv.h"
#include "skin/resources/VxScaleMath.h"

namespace {

// One item: flags in their fixed order, then the number.
VxPosItem ParseItem(std::string_view item, bool* pbWidth, bool* pbHeight) {
    VxPosItem result;
    size_t i = 0;
    if (i < item.size() && item[i] == '|') {
        result.bCenter = true;
        ++i;
    }
    if (i < item.size() && item[i] == '-') {
        result.bMinus = true;
        ++i;
    }
    if (i < item.size() && item[i] == 'w') {
        *pbWidth = true;
        ++i;
    }
    if (i < item.size() && item[i] == 'h') {
        *pbHeight = true;
        ++i;
    }
    // Held to the coordinate range, so that the w/h additions, the scale and
    // the edges a position is resolved against cannot overflow.
    result.nValue =
        std::clamp(torva::LeadingInt(item.substr(i)), -kVxMaxScaledCoord, kVxMaxScaledCoord);
    return result;
}

}  // namespace

void VxPosition::Parse(std::string_view text, const Scale& scale) {
    m_nCount = 0;
    if (text.empty())
        return;
    bool widths[kMaxItems] = {};
    bool heights[kMaxItems] = {};
    size_t start = 0;
    while (m_nCount < kMaxItems) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        m_items[m_nCount] = ParseItem(item, &widths[m_nCount], &heights[m_nCount]);
        ++m_nCount;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // The w/h additions use the raw numbers of items 1 and 2, whatever their flags.
    if (m_nCount >= 3 && widths[2])
        m_items[2].nValue += m_items[0].nValue;
    if (m_nCount >= 4 && heights[3])
        m_items[3].nValue += m_items[1].nValue;
    if (scale) {
        for (int i = 0; i < m_nCount; ++i) m_items[i].nValue = scale(m_items[i].nValue);
    }
}

VxPosItem VxPosition::Item(int index) const {
    if (index < 0 || index >= m_nCount)
        return VxPosItem();
    return m_items[index];
}

int VxPosition::Resolve(const VxPosItem& item, int nearEdge, int farEdge) {
    if (item.bCenter) {
        const int mid = (farEdge - nearEdge) / 2 + nearEdge;
        return item.bMinus ? mid - item.nValue : mid + item.nValue;
    }
    if (item.bMinus)
        return farEdge - item.nValue;
    return nearEdge + item.nValue;
}

POINT VxPosition::Origin(const RECT& rcAvail) const {
    // One or three items are no position: the top-left corner.
    if (!IsSet())
        return POINT{rcAvail.left, rcAvail.top};
    return POINT{Resolve(Item(0), rcAvail.left, rcAvail.right),
                 Resolve(Item(1), rcAvail.top, rcAvail.bottom)};
}

SIZE VxPosition::RectSize(int cx, int cy) const {
    const int left = Resolve(Item(0), 0, cx);
    const int top = Resolve(Item(1), 0, cy);
    const int right = Resolve(Item(2), 0, cx);
    const int bottom = Resolve(Item(3), 0, cy);
    return SIZE{right - left, bottom - top};
}
