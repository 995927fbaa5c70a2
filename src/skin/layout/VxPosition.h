#pragma once
// The position language of the `pos` attribute: up to four comma-separated
// items, each an optional "|" (from the centre), an optional "-" (from the far
// edge), an optional "w"/"h" (a width/height added to item 1/2) and a number.
// Two items fix the top-left corner, four fix every edge; anything else is no
// position.

#include <windows.h>

#include <functional>
#include <string_view>

struct VxPosItem {
    bool bCenter = false;
    bool bMinus = false;
    int nValue = 0;
};

class VxPosition {
public:
    static constexpr int kMaxItems = 4;
    // Maps each parsed value; elements pass their ScaleUp.
    using Scale = std::function<int(int)>;

    // Replaces every item; an empty text leaves no items.
    void Parse(std::string_view text, const Scale& scale = Scale());
    void Clear() { m_nCount = 0; }

    int Count() const { return m_nCount; }
    bool IsCorner() const { return m_nCount == 2; }
    bool IsRect() const { return m_nCount == 4; }
    // Two or four items: the element is placed by its pos.
    bool IsSet() const { return IsCorner() || IsRect(); }
    // A missing item reads as 0 without flags.
    VxPosItem Item(int index) const;

    // One coordinate of an item against the extent [nearEdge, farEdge).
    static int Resolve(const VxPosItem& item, int nearEdge, int farEdge);
    // Top-left corner from items 1 and 2 inside rcAvail (its own corner
    // without a position).
    POINT Origin(const RECT& rcAvail) const;
    // Four items: the size they describe in a box of cx x cy at (0, 0).
    SIZE RectSize(int cx, int cy) const;

private:
    int m_nCount = 0;
    VxPosItem m_items[kMaxItems];
};
